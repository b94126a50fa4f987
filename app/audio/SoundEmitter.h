// The track-side sound sources: one emitter per scene object whose second user tag names its
// kind (1 crowd, 2 air horns, 5 environment zone, 6 public-address announcer, 7 pit horn).
// Each stands at the centre of its object's first mesh, wakes at its own interval and, while
// its object is visible in the active view, plays its sounds there as 3D samples.
#pragma once

#include "engine/util/Vector3.h"

#include <cfloat>
#include <cstdint>
#include <memory>

class zelkInstance;
class zelkView;

namespace qorv
{

class TonkSound;

enum SoundEmitterKind : uint32_t
{
    EMITTER_CROWD = 1,
    EMITTER_AIR_HORNS = 2,
    EMITTER_ENVIRONMENT_ZONE = 5,
    EMITTER_ANNOUNCER = 6,
    EMITTER_PIT_HORN = 7,
};

class SoundEmitter
{
public:
    // The pit horn's interval: it wakes only when the pit horn is triggered.
    static constexpr float kNever = FLT_MAX;

    // interval 0 or less wakes once a second; the first wake-up comes after the interval plus
    // up to 1.5 s, so that emitters of one kind do not fire together.
    explicit SoundEmitter(float interval);
    virtual ~SoundEmitter() = default;
    SoundEmitter(const SoundEmitter&) = delete;
    SoundEmitter& operator=(const SoundEmitter&) = delete;

    // The kind's sounds; 0, or 1 when the emitter cannot sound (it is then dropped).
    virtual int32_t Load() { return 0; }
    virtual void Release() {}
    // Plays the kind's sounds at the emitter; 0.
    virtual int32_t Fire() = 0;

    // Attaches the emitter to a scene object and loads its sounds; 1 for a null object or a
    // failed load.
    int32_t Bind(zelkInstance* instance);
    // One frame of dt seconds: at each wake-up the emitter fires when its object is visible
    // in view (null: no active view, nothing fires).
    void Tick(float dt, const zelkView* view);

    zelkInstance* mInstance = nullptr;
    Vector3 mPosition;
    float mInterval;
    float mTimer;
};

// The emitter of a tag value; null for values that name no kind.
std::unique_ptr<SoundEmitter> CreateSoundEmitter(uint32_t tag);

// The crowd: a loop of fans in slot 0 that follows the crowd level once a second; silent in
// the test day and under the menus.
class CrowdEmitter : public SoundEmitter
{
public:
    CrowdEmitter();
    ~CrowdEmitter() override { Release(); }
    int32_t Load() override;
    void Release() override;
    int32_t Fire() override;

    int32_t mCrowdMode = 0;
    std::unique_ptr<TonkSound> mSounds[3];
};

// Three air horns; at each wake-up one may blow, more often the louder the crowd, never two
// at once; silent in the test day.
class AirHornEmitter : public SoundEmitter
{
public:
    AirHornEmitter();
    ~AirHornEmitter() override { Release(); }
    int32_t Load() override;
    void Release() override;
    int32_t Fire() override;

    std::unique_ptr<TonkSound> mSounds[3];
};

// A place that changes the sound's surroundings (under a bridge, between stands): the
// environment is on for a frame in which the listener is within 10 m of it.
class EnvironmentZoneEmitter : public SoundEmitter
{
public:
    EnvironmentZoneEmitter();
    int32_t Fire() override;
};

// The public-address announcer: a loop that keeps playing once started, except in the
// walk-through.
class AnnouncerEmitter : public SoundEmitter
{
public:
    AnnouncerEmitter();
    ~AnnouncerEmitter() override { Release(); }
    int32_t Load() override;
    void Release() override;
    int32_t Fire() override;

    int32_t mCurrent = 0;
    std::unique_ptr<TonkSound> mSound;
};

// The pit horn: one blast each time the pit horn is triggered (its timer set to 0).
class PitHornEmitter : public SoundEmitter
{
public:
    PitHornEmitter();
    ~PitHornEmitter() override { Release(); }
    int32_t Load() override;
    void Release() override;
    int32_t Fire() override;

    std::unique_ptr<TonkSound> mSound;
};

} // namespace qorv
