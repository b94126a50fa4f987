// Force-feedback effects on game controllers, described in DirectInput's units: magnitudes,
// offsets, coefficients and saturations in 1/10000 of full scale, times in microseconds, axes by
// their data offset (X 0, Y 4, Z 8, RX 12, RY 16, RZ 20) or, for springs, by identifier (the
// axis' number among the controller's force-feedback axes). Two implementations: SDL2's haptic
// layer (the real one) and a recorder for tests.
#pragma once

#include <cstdint>

namespace qorv
{

enum HapticEffectType : int32_t
{
    HAPTIC_SINE = 0,
    HAPTIC_SQUARE = 1,
    HAPTIC_TRIANGLE = 2,
    HAPTIC_SAWTOOTH_UP = 3,
    HAPTIC_SAWTOOTH_DOWN = 4,
    HAPTIC_CONSTANT,
    HAPTIC_SPRING,
    HAPTIC_DAMPER,
    HAPTIC_FRICTION,
};

enum HapticEffectFlags : uint32_t
{
    HAPTIC_OBJECT_IDS = 0x01,
    HAPTIC_OBJECT_OFFSETS = 0x02,
    HAPTIC_CARTESIAN = 0x10,
};

struct HapticPeriodic
{
    int32_t mMagnitude = 0;
    int32_t mOffset = 0;
    int32_t mPhase = 0; // hundredths of a degree
    int32_t mPeriod = 0;
};

struct HapticCondition
{
    int32_t mOffset = 0;
    int32_t mPositiveCoefficient = 0;
    int32_t mNegativeCoefficient = 0;
    int32_t mPositiveSaturation = 0;
    int32_t mNegativeSaturation = 0;
    int32_t mDeadBand = 0;
};

struct HapticEnvelope
{
    int32_t mAttackLevel = 0;
    int32_t mAttackTime = 0;
    int32_t mFadeLevel = 0;
    int32_t mFadeTime = 0;
};

struct HapticEffect
{
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;
    static constexpr int32_t kMaxAxes = 8;

    int32_t mType = HAPTIC_SINE;
    uint32_t mFlags = HAPTIC_CARTESIAN | HAPTIC_OBJECT_OFFSETS;
    uint32_t mDuration = kInfinite;
    int32_t mGain = 10000;
    int32_t mAxisCount = 0;
    int32_t mAxes[kMaxAxes] = {};
    int32_t mDirections[kMaxAxes] = {};
    bool mHasEnvelope = false;
    HapticEnvelope mEnvelope;
    // The type's own parameters: periodic waves, conditions (one per axis) or a constant force.
    HapticPeriodic mPeriodic;
    int32_t mConditionCount = 0;
    HapticCondition mConditions[kMaxAxes];
    int32_t mConstant = 0;
};

class HapticDevices
{
public:
    virtual ~HapticDevices() = default;

    // Opens the force feedback of an input-device controller handle; a haptic handle, or -1
    // when the controller has none.
    virtual int32_t Open(int32_t controllerHandle) = 0;
    // Closes a handle and destroys the effects still on it; unknown handles are ignored.
    virtual void Close(int32_t haptic) = 0;
    // The force-feedback axes, at most HapticEffect::kMaxAxes.
    virtual int32_t CountAxes(int32_t haptic) = 0;
    // Whether the axis at a data offset carries force feedback.
    virtual bool IsActuator(int32_t haptic, int32_t offset) = 0;
    // The device gain, 0..10000.
    virtual bool SetGain(int32_t haptic, int32_t gain) = 0;
    virtual bool SetAutocenterOff(int32_t haptic) = 0;
    // Actuators off (paused) or on.
    virtual bool SetActuators(int32_t haptic, bool on) = 0;
    // An effect id >= 0, or -1.
    virtual int32_t CreateEffect(int32_t haptic, const HapticEffect& effect) = 0;
    virtual bool Download(int32_t haptic, int32_t effect) = 0;
    // Plays for a number of iterations (HapticEffect::kInfinite: until stopped).
    virtual bool Start(int32_t haptic, int32_t effect, uint32_t iterations) = 0;
    // New parameters; with start the effect plays again from its beginning.
    virtual bool SetParameters(int32_t haptic, int32_t effect, const HapticEffect& values, bool start) = 0;
    virtual bool Stop(int32_t haptic, int32_t effect) = 0;
    // Unloads and destroys an effect.
    virtual void Release(int32_t haptic, int32_t effect) = 0;
};

// SDL2's haptic layer over the controllers of SdlInputDevices (one for the run).
HapticDevices& SdlHapticDevices();

} // namespace qorv
