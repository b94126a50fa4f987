// The on-screen display: the head-up display and the message centre. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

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
};

extern OnScreen gOnScreen;

} // namespace qorv
