// The on-screen display: the head-up display and the message centre. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

#include <cstdint>

namespace qorv
{

class OnScreen
{
public:
    void Enter();
    void Setup();
    void Init();
    void Restart();
    void Post();
    void Exit();
    void Update();

    // The display mode 0..5; mode 1 is text entry, which takes the keyboard.
    void SetMode(int32_t mode) { mMode = mode; }
    int32_t GetMode() const { return mMode; }

private:
    int32_t mMode = 0;
};

extern OnScreen gOnScreen;

} // namespace qorv
