// The per-frame parameters of the force-feedback effects.
#include "app/input/ForceFeedback.h"

#include "app/input/ForceFeedbackOptions.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qorv
{

namespace
{

// One second in microseconds; paired with magnitude 0 it stands for "no vibration".
constexpr int32_t kFfbIdlePeriod = 1000000;
// 1/300: a wheel spin of 300 rad/s scales to 1.
constexpr float kFfbRumblePadScale = 0.0033333334f;

// A change threshold: the option in 1/10000 units, as its description means it.
int32_t FfbThreshold(float option)
{
    // An option of 0.5 becomes 5000, half of the 10000 full scale.
    return static_cast<int32_t>(option * 10000.0f);
}

// A period constant over a rate, in microseconds; -1 when it does not fit (no vibration).
int32_t FfbPeriodOf(float constant, float rate)
{
    // A zero rate needs no check by the callers: the division gives infinity or NaN, which the
    // test below turns into -1 before the cast, where such a value would be undefined.
    const double period = static_cast<double>(constant) / static_cast<double>(rate);
    if (!std::isfinite(period) || std::fabs(period) > 2147483647.0)
        return -1;
    return static_cast<int32_t>(period);
}

// A float to a whole number, saturating where it does not fit.
int32_t FfbWhole(double value)
{
    // Tested first because a NaN passes through std::clamp unchanged and has no defined integer
    // value.
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483647.0, 2147483647.0));
}

bool FfbMoved(int32_t stored, int32_t now, int32_t threshold)
{
    // Widened to 64 bits so that values of opposite sign cannot overflow the subtraction.
    return std::llabs(static_cast<int64_t>(stored) - now) > threshold;
}

} // namespace

// Goes by role, so a controller bound to several of them gets the same call more than once; roles
// without a controller or a force-feedback handle are skipped.
void ForceFeedback::SendActuators(bool on)
{
    HapticDevices& haptics = Haptics();
    for (const Role* role : {&mSteer, &mReserved, &mThrottle, &mBrake})
    {
        if (role->mController >= 0 && mHaptic[role->mController] >= 0)
            haptics.SetActuators(mHaptic[role->mController], on);
    }
}

// Callers write the new values into the slot first. It therefore keeps what was last sent, which
// the next frame's thresholds are measured against.
void ForceFeedback::Send(EffectSlot& slot, bool start)
{
    Haptics().SetParameters(mHaptic[slot.mController], slot.mId, slot.mEffect, start);
}

void ForceFeedback::Update()
{
    ForceFeedbackFrame frame;
    GatherFrame(frame);
    Update(frame);
}

// Works out what the effects share (wheel rates, surface flags, pull and grip weight), then lets
// each running slot update itself. The surface flags must be final before the loop, since the jolt
// and the rumble read them from the members.
void ForceFeedback::Update(const ForceFeedbackFrame& frame)
{
    if (mOwner == nullptr)
        return;
    const PlayerFile& p = gPlrFile;
    // The actuators are switched on a change of the pause state, not every frame. The flag is set
    // before the slots run, so they already send silent parameters in the same frame.
    if (frame.mPaused && !mActuatorsOff)
    {
        SendActuators(false);
        mActuatorsOff = true;
    }
    else if (!frame.mPaused && mActuatorsOff)
    {
        SendActuators(true);
        mActuatorsOff = false;
    }

    // Wheel 1 speaks for the front axle and wheel 0 replaces it once it is off. With both gone the
    // rate is 0, which ends the steering vibration and starts no rumble.
    const float frontRate = frame.mAttached[1]   ? std::fabs(frame.mSpin[1])
                            : frame.mAttached[0] ? std::fabs(frame.mSpin[0])
                                                 : 0.0f;
    const float rearRate = std::max(std::fabs(frame.mSpin[2]), std::fabs(frame.mSpin[3]));
    mRumble = false;
    mOffRoad = false;
    mTerrain = 0;
    float pull = 0.0f;
    float weight = 0.2f;
    const bool assisted = frame.mAssisted;
    // The sign gives the side and the size the axle: a strip under wheels 0 and 2 pulls with 1.25,
    // one under both front wheels cancels to 0.
    static constexpr float kFfbPulls[4] = {1.0f, -1.0f, 0.25f, -0.25f};
    for (int32_t i = 0; i < 4; ++i)
    {
        const int32_t type = frame.mTerrain[i];
        if (type == 0)
            continue;
        // The sum serves as a signature of the surfaces under the car; UpdateJolt() compares it
        // with the previous one.
        mTerrain += type;
        // Only the front wheels add to the grip weight. With a factor of 0.4 and both on such a
        // surface it is 0.2 + 0.8 = 1, before the scaling below.
        if ((type == 23 || type == 24) && i < 2)
            weight += p.FFB_steer_force_grip_factor.Get();
        else if (type == 26 || type == 27)
            mOffRoad = true;
        else if (type == 28)
        {
            mRumble = true;
            pull += kFfbPulls[i];
        }
    }
    if (assisted)
    {
        pull = 0.0f;
        if (p.CONTROL_mimic_steering.Get() == 0)
            mRumble = mOffRoad = false;
    }
    weight *= p.FFB_steer_force_grip_weight.Get();

    for (int32_t t = 0; t < FFB_SLOT_MAXIMUM; ++t)
    {
        // The update methods index the handles with the slot's controller unchecked and rely on
        // this test.
        if (!mSlots[t].mStarted || mSlots[t].mId < 0 || mSlots[t].mController < 0)
            continue;
        switch (t)
        {
        case FFB_SLOT_STEER:
            UpdateSteer(frame, assisted, weight);
            break;
        case FFB_SLOT_ENGINE:
            UpdateEngine(frame, assisted, rearRate);
            break;
        case FFB_SLOT_BRAKE:
            UpdateBrake(frame, assisted, rearRate);
            break;
        case FFB_SLOT_JOLT:
            UpdateJolt(frame, assisted, frontRate);
            break;
        case FFB_SLOT_RUMBLE:
            UpdateRumble(assisted, frontRate, pull);
            break;
        // The friction, damper and spring slots are not recomputed per frame.
        default:
            break;
        }
    }
    // Impulses gathered since the last update count for one frame, even when the jolt was skipped.
    mForce = Vector3d{};
}

// One periodic effect carries both parts: the steering force is its offset, the wheel vibration
// its magnitude and period. They are computed apart and sent together.
void ForceFeedback::UpdateSteer(const ForceFeedbackFrame& frame, bool assisted, float weight)
{
    const PlayerFile& p = gPlrFile;
    const bool mimic = p.CONTROL_mimic_steering.Get() != 0;
    const float inputMax = p.FFB_steer_force_input_max.Get();
    const float exponent = p.FFB_steer_force_exponent.Get();
    float force = 0.0f;
    bool forceCounts = false;
    // Also keeps the division by the input maximum below from meeting a zero.
    if (inputMax == 0.0f || exponent == 0.0f)
        force = 0.0f;
    else if (assisted)
    {
        if (mimic)
        {
            // The wheel follows the steering of the AI or the pit-lane help.
            forceCounts = true;
            // Steering and wheel position are both mapped to 0..1 with 0.5 as centre. Steering
            // 0.25 gives the target (1 + 0.5) / 2 = 0.75; a centred wheel is then 0.25 short,
            // which already reaches the limit of -5000, half of full force.
            const float s = frame.mSteering;
            const float sign = s > 0.0f ? 1.0f : (s < 0.0f ? -1.0f : 0.0f);
            const float target = (1.0f + sign * std::sqrt(std::fabs(s))) * 0.5f;
            const float position =
                frame.mSteerLeft > 0.0f ? (1.0f - frame.mSteerLeft) * 0.5f : frame.mSteerRight * 0.5f + 0.5f;
            force = std::clamp((position - target) * 20000.0f, -5000.0f, 5000.0f);
            if (inputMax < 0.0f)
                force = -force;
        }
    }
    else
    {
        forceCounts = true;
        // A detached wheel counts as no grip but still halves the sum.
        const double grip = 0.5 * ((frame.mPlayerAttached[0] ? frame.mGrip[0] : 0.0) +
                                   (frame.mPlayerAttached[1] ? frame.mGrip[1] : 0.0));
        // The factor w equals 1 - e * (1 - grip), so full grip leaves it at 1. Grip 0.5 with
        // weight 0.5 gives e = 0.35 and w = 0.825. It scales the load before the exponent and the
        // output after it.
        const double e = (1.2 - grip) * weight;
        const double w = grip * e + (1.0 - e);
        const double raw = frame.mSteeringMult * frame.mSteeringLoad / inputMax * w;
        // Each form yields a magnitude without sign, so the sign is put back below, opposite to
        // the load: raw 0.25 with exponent 0.5 becomes -0.5.
        double shaped = exponent == 0.5f ? std::sqrt(std::fabs(raw))
                        : exponent == 2.0f ? raw * raw
                                           : std::pow(std::fabs(raw), static_cast<double>(exponent));
        if (raw > 0.0)
            shaped = -shaped;
        const double f = p.FFB_steer_force_output_max.Get() * w * shaped;
        const float average = p.FFB_steer_force_average_weight.Get();
        DIALOG_ASSERT(average > 0.0f && average <= 1.0);
        // A running average: with a weight of 0.25, a jump from 0 to 0.8 gives 0.2 in the first
        // frame. A weight of 1 turns the smoothing off.
        mSmoothedSteer = static_cast<float>((1.0 - average) * mSmoothedSteer + average * f);
        // One bad frame (an infinite load) must not hold the wheel at full force for good.
        if (!std::isfinite(mSmoothedSteer))
            mSmoothedSteer = 0.0f;
        force = std::clamp(mSmoothedSteer, -1.0f, 1.0f) * 10000.0f;
    }

    EffectSlot& slot = mSlots[FFB_SLOT_STEER];
    HapticPeriodic& stored = slot.mEffect.mPeriodic;
    const int32_t threshold = FfbThreshold(p.FFB_steer_update_thresh.Get());
    const int32_t offset = static_cast<int32_t>(force);
    // Without a force to follow, a change of offset alone sends nothing.
    const bool changed = forceCounts && FfbMoved(stored.mOffset, offset, threshold);

    const float frontRate = frame.mAttached[1]   ? std::fabs(frame.mSpin[1])
                            : frame.mAttached[0] ? std::fabs(frame.mSpin[0])
                                                 : 0.0f;
    int32_t period = kFfbIdlePeriod;
    int32_t magnitude = 0;
    if (frontRate != 0.0f && p.FFB_steer_vibe_freq_mult.Get() != 0.0f && p.FFB_effects_level.Get() >= 4 &&
        !(assisted && !mimic))
    {
        // A constant of 6000000 at 30 rad/s gives 200000 microseconds, or 5 Hz. At 2 rad/s it
        // would be three seconds, past the limit, and the effect idles.
        const int32_t vibration = FfbPeriodOf(mSteerPeriodConstant, frontRate);
        if (vibration > 0 && vibration <= 2000000)
        {
            period = vibration;
            // The slope is in device units per rad/s, the zero magnitude a fraction of full scale:
            // slope 20 at 100 rad/s plus 0.1 gives 2000 + 1000 = 3000.
            magnitude = std::clamp(FfbWhole(p.FFB_steer_vibe_slope.Get() * frontRate +
                                            p.FFB_steer_vibe_zero_magnitude.Get() * 10000.0f),
                                   0, 10000);
        }
    }

    // A vibration that ends is sent whatever the threshold, otherwise a small period change could
    // leave it running. A threshold of 0 sends every frame.
    if (FfbMoved(stored.mPeriod, period, threshold) || (magnitude == 0 && stored.mMagnitude != 0) || changed ||
        p.FFB_steer_update_thresh.Get() == 0.0f || mActuatorsOff)
    {
        if (mActuatorsOff)
            stored = HapticPeriodic{0, 0, 0, 1};
        else
            stored = HapticPeriodic{magnitude, offset, 0, period};
        Send(slot, false);
    }
}

void ForceFeedback::UpdateEngine(const ForceFeedbackFrame& frame, bool assisted, float rearRate)
{
    const PlayerFile& p = gPlrFile;
    const float rate = frame.mEngineRate;
    // Where throttle and brake share an axis, the engine effect goes quiet while the brake is
    // applied and the rear wheels turn, leaving the axis to the brake effect.
    const bool brakeShares = frame.mBrake != 0.0f && rearRate != 0.0f && mSlots[FFB_SLOT_BRAKE].mId >= 0 &&
                             mThrottle.mController == mBrake.mController && mThrottle.mOffset == mBrake.mOffset;
    int32_t period = kFfbIdlePeriod;
    int32_t magnitude = 0;
    double offset = 0.0;
    if (rate <= 0.0f || mActuatorsOff || brakeShares || (assisted && p.CONTROL_mimic_steering.Get() == 0))
    {
    }
    else if (p.FFB_device_type.Get() == FFB_DEVICE_RUMBLE_PAD)
    {
        // On a rumble pad the strength goes into the offset and the magnitude stays 0. The period
        // rises with the rate, from 0 at 400 rad/s to about 4000 at 980; a zero magnitude of 0.5
        // then gives an offset near 2000.
        period = std::max(0, FfbWhole((rate - 400.0f) * 6.8965516f));
        offset = std::clamp(period * static_cast<double>(p.FFB_throttle_vibe_zero_magnitude.Get()), -10000.0, 10000.0);
    }
    else
    {
        const int32_t vibration = FfbPeriodOf(mEnginePeriodConstant, rate);
        period = vibration < 0 ? 0 : vibration;
        if (period == 0 || period > kFfbIdlePeriod)
            period = kFfbIdlePeriod;
        else
            magnitude = std::clamp(FfbWhole(p.FFB_throttle_vibe_slope.Get() * rate +
                                            p.FFB_throttle_vibe_zero_magnitude.Get() * 10000.0f),
                                   0, 10000);
    }
    EffectSlot& slot = mSlots[FFB_SLOT_ENGINE];
    HapticPeriodic& stored = slot.mEffect.mPeriodic;
    if (p.FFB_throttle_vibe_update_thresh.Get() == 0.0f || mActuatorsOff ||
        FfbMoved(stored.mPeriod, period, FfbThreshold(p.FFB_throttle_vibe_update_thresh.Get())) ||
        (magnitude == 0 && stored.mMagnitude != 0))
    {
        stored.mPeriod = period;
        stored.mMagnitude = magnitude;
        stored.mOffset = static_cast<int32_t>(offset);
        Send(slot, false);
    }
}

// The rear wheels set the frequency and the pedal the strength: slope 0.5, brake 0.6 and zero
// magnitude 0.1 give 3000 + 1000 = 4000. The offset is left as it was.
void ForceFeedback::UpdateBrake(const ForceFeedbackFrame& frame, bool assisted, float rearRate)
{
    const PlayerFile& p = gPlrFile;
    const float brake = frame.mBrake;
    int32_t period = kFfbIdlePeriod;
    int32_t magnitude = 0;
    if (brake > 0.0f && rearRate != 0.0f && !mActuatorsOff && !(assisted && p.CONTROL_mimic_steering.Get() == 0))
    {
        const int32_t vibration = FfbPeriodOf(mBrakePeriodConstant, rearRate);
        if (vibration > 0 && vibration <= 2000000)
        {
            period = vibration;
            magnitude = std::clamp(FfbWhole(p.FFB_brake_vibe_slope.Get() * brake * 10000.0f +
                                            p.FFB_brake_vibe_zero_magnitude.Get() * 10000.0f),
                                   0, 10000);
        }
    }
    EffectSlot& slot = mSlots[FFB_SLOT_BRAKE];
    HapticPeriodic& stored = slot.mEffect.mPeriodic;
    if (p.FFB_brake_vibe_update_thresh.Get() == 0.0f || mActuatorsOff ||
        FfbMoved(stored.mPeriod, period, FfbThreshold(p.FFB_brake_vibe_update_thresh.Get())) ||
        (magnitude == 0 && stored.mMagnitude != 0))
    {
        stored.mPeriod = period;
        stored.mMagnitude = magnitude;
        Send(slot, false);
    }
}

void ForceFeedback::UpdateJolt(const ForceFeedbackFrame& frame, bool assisted, float frontRate)
{
    const PlayerFile& p = gPlrFile;
    if (assisted || mActuatorsOff)
        return;
    const bool pad = p.FFB_device_type.Get() == FFB_DEVICE_RUMBLE_PAD;
    // On a pad a change of surface adds a kick of its own, 4000 at 30 rad/s. Coming from no
    // feedback surface at all, the sum is just remembered.
    if (pad && mTerrain != mTerrainPrevious)
    {
        const int32_t before = mTerrainPrevious;
        mTerrainPrevious = mTerrain;
        if (before != 0)
            mForce.x += frontRate * kFfbRumblePadScale * 40000.0f;
    }
    if (mForce.x == 0.0 && mForce.y == 0.0 && mForce.z == 0.0)
        return;
    Vector3d local = mForce;
    if (frame.mHasBody)
    {
        // Multiplying by the transposed rotation takes the impulse from world to body axes;
        // without a body it stays in world axes.
        const double* m = frame.mBody;
        local = Vector3d{m[0] * mForce.x + m[3] * mForce.y + m[6] * mForce.z,
                         m[1] * mForce.x + m[4] * mForce.y + m[7] * mForce.z,
                         m[2] * mForce.x + m[5] * mForce.y + m[8] * mForce.z};
    }
    EffectSlot& slot = mSlots[FFB_SLOT_JOLT];
    HapticEffect& e = slot.mEffect;
    // The impulse steers the direction only where steering and brake share a controller and the
    // option leaves the brake axis to it; otherwise fixed directions are used and just the
    // strength varies.
    if (pad && mSteer.mController >= 0)
        e.mDirections[0] = e.mDirections[1] = 1;
    else if (mSteer.mController == mBrake.mController && p.FFB_brake_fx_on_steer_axis.Get() == 0)
    {
        e.mDirections[0] = FfbWhole(local.x);
        e.mDirections[1] = FfbWhole(-local.z);
    }
    else
        e.mDirections[0] = 1;
    // Taken from the unrotated force, since a rotation keeps the length. A length of 20000 with a
    // jolt option of 1 gives 2000.
    const double length = std::sqrt(mForce.x * mForce.x + mForce.y * mForce.y + mForce.z * mForce.z);
    e.mConstant = std::clamp(FfbWhole(length * p.FFB_jolt_magnitude.Get() * 0.1), -10000, 10000);
    Send(slot, false);
    // There is no threshold here: a frame with an impulse starts the effect anew.
    Haptics().Start(mHaptic[slot.mController], slot.mId, 1);
}

void ForceFeedback::UpdateRumble(bool assisted, float frontRate, float pull)
{
    const PlayerFile& p = gPlrFile;
    const bool pad = p.FFB_device_type.Get() == FFB_DEVICE_RUMBLE_PAD;
    const bool mimic = p.CONTROL_mimic_steering.Get() != 0;
    EffectSlot& slot = mSlots[FFB_SLOT_RUMBLE];
    HapticPeriodic& stored = slot.mEffect.mPeriodic;
    // Driving off the road counts on a rumble pad alone; other devices play for the strips.
    const bool play = frontRate != 0.0f && (mRumble || (pad && mOffRoad)) && !(assisted && !mimic);
    if (!play)
    {
        const bool stop = pad ? (!mRumble && !mOffRoad && (mRumblePrevious || mOffRoadPrevious))
                              : (!mRumble && mRumblePrevious);
        if (stop)
        {
            // Clearing the previous flags too makes the next strip count as a fresh start.
            mRumble = mRumblePrevious = mOffRoad = mOffRoadPrevious = false;
            Haptics().Stop(mHaptic[slot.mController], slot.mId);
        }
        return;
    }

    const float magnitudeOption = p.FFB_rumble_strip_magnitude.Get();
    // A multiplier of 0 has no rumble period: the effect idles.
    const bool noPeriod = p.FFB_rumble_strip_freq_mult.Get() == 0.0f;
    int32_t period = kFfbIdlePeriod;
    int32_t magnitude = 0;
    double offset = 0.0;
    if (pad)
    {
        // At 150 rad/s s is 0.5. With a magnitude option of 0.6 a strip gives the offset 3000 and
        // no wave; off the road it is 2400 with a wave of 1800 at twice the strip's period.
        const float s = frontRate * kFfbRumblePadScale;
        if (mRumble)
        {
            period = FfbWhole(10000.0f * s);
            offset = magnitudeOption * s * 10000.0f;
        }
        else
        {
            offset = magnitudeOption * s * 8000.0f;
            const int32_t wave = FfbPeriodOf(2.0f * mRumblePeriodConstant, frontRate);
            if (!noPeriod && wave >= 0)
            {
                magnitude = FfbWhole(offset * 0.75);
                period = wave;
            }
        }
    }
    else
    {
        const int32_t wave = FfbPeriodOf(mRumblePeriodConstant, frontRate);
        if (!noPeriod && wave >= 0 && wave <= 2000000)
        {
            period = wave;
            magnitude = std::clamp(FfbWhole(magnitudeOption * 10000.0f), 0, 10000);
            // Uses the magnitude held from the last send, not the one just computed: 6000 with a
            // pull factor of 0.5 and a pull of 1.25 gives 3750.
            offset = static_cast<double>(stored.mMagnitude) * p.FFB_rumble_strip_pull_factor.Get() * pull;
        }
    }
    offset = std::clamp(offset, -10000.0, 10000.0);

    if (!mRumblePrevious && !mOffRoadPrevious)
    {
        // Just onto the strip or off the road: start again; the new values follow next frame.
        Send(slot, true);
    }
    else if (p.FFB_rumble_strip_update_thresh.Get() == 0.0f || mActuatorsOff ||
             FfbMoved(stored.mPeriod, period, FfbThreshold(p.FFB_rumble_strip_update_thresh.Get())) ||
             (magnitude == 0 && stored.mMagnitude != 0))
    {
        if (mActuatorsOff)
            stored = HapticPeriodic{0, 0, 0, kFfbIdlePeriod};
        else
            stored = HapticPeriodic{magnitude, static_cast<int32_t>(offset), 0, period};
        Send(slot, false);
    }
    // Reached only while the effect plays; when it stops, the branch above resets these instead.
    mRumblePrevious = mRumble;
    mOffRoadPrevious = mOffRoad;
}

} // namespace qorv
