// The input manager: keyboard, mouse, controllers and force feedback. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

#include <cstdint>

namespace qorv
{

class HWInput
{
public:
    int32_t Enter();
    void Setup();
    void Init();
    void Restart();
    void Post();
    void Exit();
    void Update();

    // The main window has the keyboard focus; set and cleared by the window procedure.
    bool mWindowFocus = false;
};

extern HWInput gHWInput;

} // namespace qorv
