// The camera helicopter of a track scene: the scene's "HELICOPTER" instance flown along its
// keyframe animation on the session clock (so a replay shows it where the live session did)
// with a looping engine sound at its position. The steward owns it.
#pragma once

#include <cstdint>

class zelkInstance;
class zelkKeyframeAnimation;
class zelkMaterial;

namespace qorv
{

class TonkSound;

class Helicopter
{
public:
    Helicopter() = default;
    ~Helicopter() { Shutdown(); }
    Helicopter(const Helicopter&) = delete;
    Helicopter& operator=(const Helicopter&) = delete;

    // Binds the instance (never null), creates the sound when a sound system runs, takes the
    // first mesh's first animation and stops its own clock on every mesh.
    void Init(zelkInstance* instance);
    // A new offset into the flight from the game's uniform random table.
    void RandomizePhase();
    // Places the instance and its sound for that session time.
    void Update(float time);
    // Deletes the sound and forgets the scene objects.
    void Shutdown();

    zelkInstance* mInstance = nullptr;
    TonkSound* mSound = nullptr;
    // Seconds of the flight; 0 without an animation.
    float mLength = 0.0f;
    zelkKeyframeAnimation* mAnimation = nullptr;
    zelkMaterial* mMaterial = nullptr;
    // Offset into the flight, 0 .. mLength.
    float mPhase = 0.0f;
};

} // namespace qorv
