/*
 * Builds the force-feedback effects for up to kControllers controllers from the player profile.
 * Setup releases what was there, opens the devices, lets FindRoles decide which actuator serves
 * steering, throttle and brake, then has FillSlot describe each effect before creating and
 * starting it. The roles, open device indices and axis counts are shared state that must be ready
 * before FillSlot reads them. Release undoes the work and can be called repeatedly.
 */
#include "app/input/ForceFeedback.h"

#include "app/input/HWInput.h"
#include "app/input/ForceFeedbackOptions.h"
#include "app/player/PlayerFile.h"

#include <cmath>
#include <limits>

namespace qorv
{

namespace
{

// 2 pi x 1,000,000 in single precision: the period in microseconds of one turn per second.
constexpr float kFfbMicrosecondTurn = 6283185.5f;

constexpr int32_t kFfbHalfAxes = 6;

// A multiplier of 0 gives no vibration: an unbounded period.
float FfbPeriodConstant(float multiplier)
{
    // A multiplier of 2 halves the period constant to about 3,141,593. The test also keeps the
    // division away from zero.
    return multiplier != 0.0f ? kFfbMicrosecondTurn / multiplier : std::numeric_limits<float>::infinity();
}

int32_t FfbWaveType(int32_t option)
{
    // An option outside the range falls back to sine; the test relies on the wave types being
    // consecutive values.
    return option >= HAPTIC_SINE && option <= HAPTIC_SAWTOOTH_DOWN ? option : HAPTIC_SINE;
}

// One axis at a data offset, in a direction.
void FfbOneAxis(HapticEffect& effect, int32_t offset, int32_t direction)
{
    effect.mAxisCount = 1;
    effect.mAxes[0] = offset;
    effect.mDirections[0] = direction;
}

// Scales fractions to whole numbers out of 10000, so 0.35 becomes 3500, with the same strength on
// both sides of the centre.
HapticCondition FfbCondition(float coefficient, float saturation)
{
    HapticCondition condition;
    condition.mPositiveCoefficient = condition.mNegativeCoefficient = static_cast<int32_t>(coefficient * 10000.0f);
    condition.mPositiveSaturation = condition.mNegativeSaturation = static_cast<int32_t>(saturation * 10000.0f);
    return condition;
}

} // namespace

// Needs an owner: callers test mOwner for null first, as Release and Setup do.
HapticDevices& ForceFeedback::Haptics() const
{
    return mOwner->Haptics();
}

void ForceFeedback::Release()
{
    mEffectsExist = 0;
    if (mOwner == nullptr)
        return;
    HapticDevices& haptics = Haptics();
    // Effects go before the devices are closed, because releasing one needs its controller's open
    // device index.
    for (EffectSlot& slot : mSlots)
    {
        if (slot.mId >= 0 && slot.mController >= 0)
            haptics.Release(mHaptic[slot.mController], slot.mId);
        // Resetting the id keeps a second Release from freeing the same effect twice.
        slot.mId = -1;
        slot.mStarted = false;
    }
    for (int32_t& haptic : mHaptic)
    {
        if (haptic >= 0)
            haptics.Close(haptic);
        haptic = -1;
    }
}

// Matches each function's analog source with an axis half of a force-feedback controller, and
// takes the role only if that axis is an actuator. The devices must be open already, since mHaptic
// is consulted. A function bound to a key or button keeps the empty role Setup gave it.
void ForceFeedback::FindRoles()
{
    HapticDevices& haptics = Haptics();
    struct Search
    {
        Role* role;
        int32_t function;
    };
    const Search searches[] = {{&mSteer, CF_STEER_LEFT}, {&mThrottle, CF_ACCELERATE}, {&mBrake, CF_BRAKE}};
    for (const Search& search : searches)
    {
        const HWControl& control = mOwner->Control(search.function);
        if (control.mKind != HWControl::KIND_ANALOG || control.mAnalogSource == nullptr)
            continue;
        bool matched = false;
        for (int32_t c = 0; c < kControllers && !matched; ++c)
        {
            const HWJoystick& joystick = mOwner->mJoysticks[c];
            if (!joystick.mCaps.mForceFeedback)
                continue;
            for (int32_t half = 0; half < 2 * kFfbHalfAxes && !matched; ++half)
            {
                // Halves come in pairs, plus then minus: half 5 is the minus side of axis 2.
                const int32_t axis = half / 2;
                const bool minus = (half & 1) != 0;
                // Compared by address: the control points at the very catalogue entry it reads
                // from.
                if (&mOwner->mCatalogue.AxisHalf(c, axis, minus) != control.mAnalogSource)
                    continue;
                // Set before the device test, so the search ends at the bound axis even when its
                // controller has no device.
                matched = true;
                if (!joystick.HasDevice())
                    continue;
                // Noted even if the axis itself is no actuator, because the rumble pad case below
                // needs only the controller.
                if (search.role == &mSteer)
                    mSteeringController = c;
                // Offsets run in steps of 4 per axis, so axis 2 is at 8. A binding to the minus
                // half turns the force round.
                if (haptics.IsActuator(mHaptic[c], axis * 4))
                    *search.role = Role{c, minus ? -1 : 1, axis * 4};
            }
        }
    }

    // Effects with nowhere else to go, or asked to, share the steering axis.
    if (mSteer.mController >= 0 && mSteer.mDirection != 0)
    {
        if (mThrottle.mController < 0 || gPlrFile.FFB_throttle_fx_on_steer_axis.Get() != 0)
        {
            mThrottle = mSteer;
            // Written back to the profile, so later setups go on sharing the axis until the option
            // is changed.
            gPlrFile.FFB_throttle_fx_on_steer_axis.Set(1);
        }
        if (mBrake.mController < 0 || gPlrFile.FFB_brake_fx_on_steer_axis.Get() != 0)
        {
            mBrake = mSteer;
            gPlrFile.FFB_brake_fx_on_steer_axis.Set(1);
        }
    }

    // A rumble pad shakes along Y, the pedals' effects along X where it can.
    const int32_t pad = mSteeringController;
    if (gPlrFile.FFB_device_type.Get() == FFB_DEVICE_RUMBLE_PAD && pad >= 0 &&
        mOwner->mJoysticks[pad].HasDevice() && haptics.IsActuator(mHaptic[pad], 4))
    {
        // Replaces whatever the search found. An effect whose share option is on, including one
        // switched on just above, stays on offset 4 with the steering.
        mSteer = mThrottle = mBrake = Role{pad, 1, 4};
        if (haptics.IsActuator(mHaptic[pad], 0))
        {
            if (gPlrFile.FFB_throttle_fx_on_steer_axis.Get() == 0)
                mThrottle.mOffset = 0;
            if (gPlrFile.FFB_brake_fx_on_steer_axis.Get() == 0)
                mBrake.mOffset = 0;
        }
    }
}

// Describes effect t in out and returns whether it is wanted. A false result can leave out partly
// filled, so the caller must discard it. The effects level admits more as it rises: steering from
// 1; friction, damper, jolt and rumble strips from 2; springs and brake from 3; engine from 4.
bool ForceFeedback::FillSlot(int32_t t, EffectSlot& out) const
{
    const PlayerFile& p = gPlrFile;
    const int32_t level = p.FFB_effects_level.Get();
    const bool steerRole = mSteer.mController >= 0 && mSteer.mDirection != 0;
    HapticEffect& e = out.mEffect;
    e = HapticEffect{};
    switch (t)
    {
    case FFB_SLOT_STEER:
        if (level < 1 || p.FFB_steer_force_exponent.Get() == 0.0f || p.FFB_steer_force_input_max.Get() == 0.0f ||
            !steerRole)
            return false;
        e.mType = FfbWaveType(p.FFB_steer_vibe_wave_type.Get());
        out.mController = mSteer.mController;
        FfbOneAxis(e, mSteer.mOffset, mSteer.mDirection);
        return true;
    case FFB_SLOT_FRICTION:
    case FFB_SLOT_DAMPER:
    {
        const bool friction = t == FFB_SLOT_FRICTION;
        const float coefficient =
            friction ? p.FFB_steer_friction_coefficient.Get() : p.FFB_steer_damper_coefficient.Get();
        const float saturation =
            friction ? p.FFB_steer_friction_saturation.Get() : p.FFB_steer_damper_saturation.Get();
        // Zero strength or zero saturation would give no force, so no effect is created for it.
        if (level < 2 || coefficient == 0.0f || saturation == 0.0f || !steerRole)
            return false;
        e.mType = friction ? HAPTIC_FRICTION : HAPTIC_DAMPER;
        out.mController = mSteer.mController;
        FfbOneAxis(e, mSteer.mOffset, mSteer.mDirection);
        e.mConditionCount = 1;
        e.mConditions[0] = FfbCondition(coefficient, saturation);
        return true;
    }
    case FFB_SLOT_SPRING1:
    case FFB_SLOT_SPRING1 + 1:
    case FFB_SLOT_SPRING1 + 2:
    {
        // The spring slots are consecutive, one per controller, and do not depend on the steering
        // role.
        const int32_t c = t - FFB_SLOT_SPRING1;
        const int32_t axes = mAxisCount[c];
        if (level < 3 || !mOwner->mJoysticks[c].mCaps.mForceFeedback || axes < 1)
            return false;
        e.mType = HAPTIC_SPRING;
        // The axes here are the ids Setup stored in mAxisIds, not data offsets as in the other
        // effects, hence the flag.
        e.mFlags = HAPTIC_CARTESIAN | HAPTIC_OBJECT_IDS;
        e.mAxisCount = axes;
        e.mConditionCount = axes;
        out.mController = c;
        // A writable name for the profile: although the method is const, it clears spring options
        // below.
        PlayerFile& file = gPlrFile;
        for (int32_t a = 0; a < kMaxAxes; ++a)
        {
            // Each controller owns kMaxAxes consecutive profile entries, so controller 1 starts at
            // entry kMaxAxes.
            const int32_t entry = c * kMaxAxes + a;
            e.mDirections[a] = a == 0 ? 1 : 0;
            if (a < axes)
            {
                e.mAxes[a] = mAxisIds[c][a];
                HapticCondition& condition = e.mConditions[a];
                condition.mPositiveCoefficient = static_cast<int32_t>(p.FFB_spring_coefficient_pos[entry].Get() * 10000.0f);
                condition.mNegativeCoefficient = static_cast<int32_t>(p.FFB_spring_coefficient_neg[entry].Get() * 10000.0f);
                condition.mPositiveSaturation = static_cast<int32_t>(p.FFB_spring_saturation_pos[entry].Get() * 10000.0f);
                condition.mNegativeSaturation = static_cast<int32_t>(p.FFB_spring_saturation_neg[entry].Get() * 10000.0f);
            }
            else
            {
                // The axes the controller lacks keep no spring in the profile either.
                file.FFB_spring_saturation_pos[entry].Set(0.0f);
                file.FFB_spring_coefficient_pos[entry].Set(0.0f);
                file.FFB_spring_saturation_neg[entry].Set(0.0f);
                file.FFB_spring_coefficient_neg[entry].Set(0.0f);
            }
        }
        return true;
    }
    case FFB_SLOT_ENGINE:
        // Either a base magnitude or a slope is enough to make the engine felt; only when both are
        // 0 is the effect dropped.
        if (level < 4 || p.FFB_throttle_vibe_freq_mult.Get() == 0.0f ||
            (p.FFB_throttle_vibe_zero_magnitude.Get() == 0.0f && p.FFB_throttle_vibe_slope.Get() == 0.0f) ||
            mThrottle.mController < 0)
            return false;
        e.mType = FfbWaveType(p.FFB_throttle_vibe_wave_type.Get());
        out.mController = mThrottle.mController;
        FfbOneAxis(e, mThrottle.mOffset, mThrottle.mDirection);
        return true;
    case FFB_SLOT_BRAKE:
        if (level < 3 || p.FFB_brake_vibe_freq_mult.Get() == 0.0f ||
            (p.FFB_brake_vibe_zero_magnitude.Get() == 0.0f && p.FFB_brake_vibe_slope.Get() == 0.0f) ||
            mBrake.mController < 0)
            return false;
        e.mType = FfbWaveType(p.FFB_brake_vibe_wave_type.Get());
        out.mController = mBrake.mController;
        FfbOneAxis(e, mBrake.mOffset, mBrake.mDirection);
        return true;
    case FFB_SLOT_JOLT:
    {
        // Steering or brake alone will do, as the cases below fall back from one to the other.
        if (level < 2 || p.FFB_jolt_magnitude.Get() == 0.0f || (mSteer.mController < 0 && mBrake.mController < 0))
            return false;
        const bool pad = p.FFB_device_type.Get() == FFB_DEVICE_RUMBLE_PAD;
        e.mType = HAPTIC_CONSTANT;
        e.mDuration = pad ? 300000 : 150000;
        e.mHasEnvelope = true;
        e.mEnvelope = HapticEnvelope{10000, 0, 0, 100000};
        // The order of the cases matters: a pad shakes both its axes; without a steering actuator
        // the brake's takes the jolt; a brake with its own axis on the same controller joins in;
        // otherwise steering takes it alone.
        if (pad && mSteer.mController >= 0)
        {
            out.mController = mSteer.mController;
            e.mAxisCount = 2;
            e.mAxes[0] = 0;
            e.mAxes[1] = 4;
            e.mDirections[0] = e.mDirections[1] = 1;
        }
        else if (mSteer.mController < 0)
        {
            out.mController = mBrake.mController;
            FfbOneAxis(e, mBrake.mOffset, 1);
        }
        else if (p.FFB_brake_fx_on_steer_axis.Get() == 0 && mBrake.mController == mSteer.mController)
        {
            out.mController = mSteer.mController;
            e.mAxisCount = 2;
            e.mAxes[0] = mSteer.mOffset;
            e.mAxes[1] = mBrake.mOffset;
            e.mDirections[0] = e.mDirections[1] = 1;
        }
        else
        {
            out.mController = mSteer.mController;
            FfbOneAxis(e, mSteer.mOffset, 1);
        }
        return true;
    }
    case FFB_SLOT_RUMBLE:
        if (level < 2 || p.FFB_rumble_strip_magnitude.Get() == 0.0f || mSteer.mController < 0)
            return false;
        e.mType = FfbWaveType(p.FFB_rumble_strip_wave_type.Get());
        out.mController = mSteer.mController;
        FfbOneAxis(e, mSteer.mOffset, mSteer.mDirection);
        return true;
    default:
        return false;
    }
}

// Rebuilds everything from the current bindings and options. The order is fixed: old effects go
// first, devices open before FindRoles asks about actuators, and axes are counted before FillSlot
// sizes the springs.
void ForceFeedback::Setup()
{
    if (mOwner == nullptr)
        return;
    Release();
    mEffectsExist = 0;
    mSteer = mReserved = mThrottle = mBrake = Role{};
    mSteeringController = -1;
    HapticDevices& haptics = Haptics();
    for (int32_t c = 0; c < kControllers; ++c)
    {
        const HWJoystick& joystick = mOwner->mJoysticks[c];
        // An index of -1 marks a controller without usable force feedback, and later steps skip
        // it.
        mHaptic[c] = joystick.HasDevice() && joystick.mCaps.mForceFeedback ? haptics.Open(joystick.mHandle) : -1;
    }
    FindRoles();

    for (int32_t c = 0; c < kControllers; ++c)
    {
        mAxisCount[c] = 0;
        if (mHaptic[c] < 0)
            continue;
        const int32_t axes = haptics.CountAxes(mHaptic[c]);
        // Limited to 0..kMaxAxes, because a failed count may be negative and a larger one would
        // overrun mAxisIds.
        mAxisCount[c] = axes < 0 ? 0 : (axes > kMaxAxes ? kMaxAxes : axes);
        for (int32_t a = 0; a < mAxisCount[c]; ++a)
            mAxisIds[c][a] = a;
    }

    const PlayerFile& p = gPlrFile;
    bool configured[kControllers] = {};
    for (int32_t t = 0; t < FFB_SLOT_MAXIMUM; ++t)
    {
        EffectSlot& slot = mSlots[t];
        slot = EffectSlot{};
        // With level or gain at 0 each slot is still reset, but nothing is created.
        if (p.FFB_effects_level.Get() == 0 || p.FFB_gain.Get() == 0.0f)
            continue;
        // A filled slot also needs an open device; clearing the controller marks the slot as
        // unused.
        if (!FillSlot(t, slot) || slot.mController < 0 || mHaptic[slot.mController] < 0)
        {
            slot.mController = -1;
            continue;
        }
        const int32_t haptic = mHaptic[slot.mController];
        slot.mId = haptics.CreateEffect(haptic, slot.mEffect);
        if (slot.mId < 0)
        {
            slot.mController = -1;
            continue;
        }
        // Gain and auto-centre belong to the whole controller, so they are set with its first
        // effect, before that effect is downloaded. A gain of 0.8 is sent as 8000.
        if (!configured[slot.mController])
        {
            haptics.SetGain(haptic, static_cast<int32_t>(p.FFB_gain.Get() * 10000.0f));
            // A controller whose auto-centre stays on is tried again with its next effect.
            configured[slot.mController] = haptics.SetAutocenterOff(haptic);
        }
        // The effect stays created but silent; it keeps its id, so Release still frees it.
        if (!configured[slot.mController])
            continue;
        haptics.Download(haptic, slot.mId);
        if (t == FFB_SLOT_JOLT)
        {
            // The jolt plays on demand.
            slot.mStarted = true;
            // Set by the first effect that is ready, so it stays 0 when none could be started or
            // made ready.
            mEffectsExist = 1;
        }
        else if (haptics.Start(haptic, slot.mId, HapticEffect::kInfinite))
        {
            slot.mStarted = true;
            mEffectsExist = 1;
        }
    }

    // Worked out even when no effect was created, so the constants always match the profile as of
    // this setup.
    mSteerPeriodConstant = FfbPeriodConstant(p.FFB_steer_vibe_freq_mult.Get());
    mEnginePeriodConstant = FfbPeriodConstant(p.FFB_throttle_vibe_freq_mult.Get());
    mBrakePeriodConstant = FfbPeriodConstant(p.FFB_brake_vibe_freq_mult.Get());
    mRumblePeriodConstant = FfbPeriodConstant(p.FFB_rumble_strip_freq_mult.Get());
    mRumble = mRumblePrevious = false;
    mActuatorsOff = false;
}

} // namespace qorv
