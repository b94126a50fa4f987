// The game's animation manager: drivers, marshals and pit crews. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

namespace qorv
{

class AnimationLoader
{
public:
    void Init();
    void Restart();
    void Post();
    void Update(float frameTime, bool flag);
};

extern AnimationLoader gAnimationLoader;

} // namespace qorv
