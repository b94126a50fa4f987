// The track-side sounds: one emitter per tagged scene object (crowd, air horns, announcer, pit
// horn, environment zone), each waking at its own interval, and the crowd level they share,
// which follows the session, the race phase and the race's progress.
#pragma once

#include "engine/util/PtrList.h"

#include <cstdint>
#include <memory>

class zelkInstance;

namespace qorv
{

class SoundEmitter;

class Ambience
{
public:
    // The crowd level is recomputed every 0.4 s and moves at most 0.05 a step.
    static constexpr float kCrowdStep = 0.4f;
    static constexpr float kCrowdMaxMove = 0.05f;
    // At crowd level 1 an air horn blows on this share of its wake-ups.
    static constexpr float kHornChance = 0.15f;

    Ambience();
    ~Ambience();
    Ambience(const Ambience&) = delete;
    Ambience& operator=(const Ambience&) = delete;

    // One emitter per tagged top-level object of the loaded track scene; race control's
    // pit-horn object becomes the pit horn.
    void CreateEmitters();
    // Deletes every emitter and frees the list.
    void DeleteEmitters();
    // One live frame: the crowd level's step, the environment off until a zone sees the
    // listener, and every emitter's tick.
    void Update();
    // Moves the crowd level toward the target of the session and phase by at most
    // min(dt / 8, 0.05).
    void UpdateCrowdLevel(float dt);
    // The level the crowd tends to now.
    float GetCrowdTarget() const;
    // The first emitter on the object, null when none is.
    SoundEmitter* FindEmitter(const zelkInstance* instance) const;
    int32_t CountEmitters() const;

    // Elapsed time of the last pit-horn event (race control posts one at most every 3 s).
    float mLastPitHornTime = -1.0e9f;
    // Seconds until the crowd level is recomputed; 0 recomputes it on the next step.
    float mCrowdStepTimer = 0.0f;
    // 0..1.
    float mCrowdLevel = 0.0f;
    // Owned; null while there are none.
    std::unique_ptr<PtrList<SoundEmitter>> mEmitters;
};

extern Ambience gAmbience;

} // namespace qorv
