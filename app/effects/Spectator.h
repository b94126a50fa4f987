// A track-side spectator: a figure that idles, and turns to watching while a running car within
// 100 m lies ahead of where it faces. The enter and exit thresholds differ, so it neither
// flickers between the two nor keeps watching a car that has gone.
#pragma once

#include "app/animation/CharacterObject.h"

#include <string>
#include <vector>

namespace qorv
{

class Spectator;

// A spectator's state: its motion, and the check that switches to the other state.
class SpectatorState : public ObjectMotion
{
public:
    Spectator* mOwner = nullptr;
};

class SpectatorIdleState : public SpectatorState
{
public:
    // Plays the idle motion from a random point of it at a slightly random rate.
    void Enter(AnimState* previous) override;
    void Update(float dt) override;
};

class SpectatorWatchingState : public SpectatorState
{
public:
    void Update(float dt) override;
};

class Spectator : public CharacterObject
{
public:
    // Loads the figure with its idle motion (looping) and its watching motion (once), the first
    // two names; false when the figure cannot be loaded or fewer than two names are given.
    bool Load(const char* actorFile, zelkInstance* instance,
              const std::vector<std::string>* motions) override;
    // Back to idling.
    void Reset() override;
    // How squarely the nearest cars lie ahead: the best of cos(heading) x d.z + sin(heading) x
    // d.x over the running cars within 100 m (d the unit offset from the car to the spectator
    // across), stopping once it reaches limit; 0 without one.
    float GetCarAlignment(float limit) const;

    SpectatorIdleState mIdle;
    SpectatorWatchingState mWatching;
    float mEnterThreshold = 0.6f;
    float mExitThreshold = 0.2f;
};

} // namespace qorv
