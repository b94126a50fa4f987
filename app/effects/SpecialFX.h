// The special effects: particles, surface reactions and animated track-side objects. Its own work comes with
// its subsystem; until then each step only writes its trace line.
#pragma once

namespace qorv
{

class SpecialFX
{
public:
    void Enter();
    void Setup();
    void Init();
    void Restart();
    void Post();
    void Exit();
    void Update();
    void SetAnimationPaused(bool paused);
};

extern SpecialFX gSpecialFX;

} // namespace qorv
