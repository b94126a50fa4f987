// Between the driver's pedals and the driveline: launch control, the automatic clutch, the
// brake hold, and the engine limits of the gearbox step (rev limiter, pit limiter, idle
// governor, stall recovery, cranking, roughness of a failing engine and fuel starvation).
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"

#include "app/audio/VehSoundType.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/input/HWInput.h"
#include "app/race/Steward.h"

#include "app/slots/Slot.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Throttle below which an active launch ends, and from which a standing car arms it.
constexpr double kLaunchEndThrottle = 0.8;
// Below this speed (m/s) the car stands for a launch; below this brake the driver has let go.
constexpr double kLaunchStandingSpeed = 0.5;
constexpr double kLaunchBrakeReleased = 0.05;
// Share of the low idle speed at or below which the engine counts as stalled.
constexpr double kStalledShare = 0.0078125;

// The uniform random table read at a position, blended linearly toward the next entry.
double BlendedUniform(double position)
{
    const double whole = std::floor(position);
    const int32_t k = static_cast<int32_t>(static_cast<int64_t>(whole) & 0xFF);
    const double a = gRandomTable.UniformAt(k);
    const double b = gRandomTable.UniformAt(k + 1);
    return a + (b - a) * (position - whole);
}

VehSound* SoundOf(Slot* slot)
{
    return slot != nullptr ? &slot->mVehicle.mSound : nullptr;
}

} // namespace

void HDVehicle::LaunchTransitions(int32_t& sequentialRequest)
{
    switch (mLaunchState)
    {
    case LAUNCH_OFF:
        if (LaunchReady())
            mLaunchState = LAUNCH_ARMED;
        break;
    case LAUNCH_ARMED:
        mLaunchState = LAUNCH_ACTIVE;
        if (VehSound* sound = SoundOf(mSlot))
        {
            const float s = gRandomTable.NextSigned();
            const float u = gRandomTable.NextUniform();
            sound->PlaySound(VS_LAUNCH_CONTROL_TOGGLE, 2, 1.0f - 0.15f * u, 1.0f + 0.1f * s);
        }
        sequentialRequest = 0;
        break;
    case LAUNCH_ACTIVE:
        if (mThrottle < kLaunchEndThrottle)
            mLaunchState = LAUNCH_OFF;
        break;
    default:
        DIALOG_ASSERT(!"Launch control is in illegal state");
        mLaunchState = LAUNCH_OFF;
        break;
    }
    if (mLaunchState != LAUNCH_OFF)
    {
        uint8_t& shiftMode = mStepAidLevel[AID_SHIFT_MODE];
        if (shiftMode == 0 || shiftMode == 2)
            ++shiftMode;
        mStepAidLevel[AID_TRACTION_CONTROL] = 2;
    }
}

bool HDVehicle::LaunchReady() const
{
    // Launch control works the automatic clutch of a car that has it, standing in first with
    // its engine running, outside the pit lane's limiter and the crew's hold.
    return mStepAidLevel[AID_AUTO_CLUTCH] != 0 && mLaunchEfficiency > 0.0 && mGear == 1 &&
           mShiftDirection == 0 && mEngineSpeed >= mIdleSpeed[0] && !mPitLimiter &&
           mHoldBrake != HB_PITSTOP && GetSpeed() < kLaunchStandingSpeed &&
           mDriverBrake < kLaunchBrakeReleased && mThrottle >= kLaunchEndThrottle;
}

void HDVehicle::LaunchThrottleWindow()
{
    if (!(mEngineSpeed > mLaunchSpeed[0]))
        return;
    // An empty window cuts the throttle at its start instead of dividing by zero.
    const double span = mLaunchSpeed[1] - mLaunchSpeed[0];
    if (mEngineSpeed >= mLaunchSpeed[1] || !(span > 0.0))
        mThrottle = 0.0;
    else
        mThrottle = std::min(mThrottle, (mLaunchSpeed[1] - mEngineSpeed) / span);
}

void HDVehicle::UpdateClutch()
{
    if (mLaunchState == LAUNCH_ARMED)
    {
        mClutch = 1.0;
        LaunchThrottleWindow();
    }
    else if (mLaunchState == LAUNCH_ACTIVE)
    {
        mClutch = 0.0;
        if (mGear == 1 && mEngineSpeed > mGearboxInputSpeed)
        {
            // Slip the clutch so that it passes what the driven tyres can carry.
            int32_t first = 0;
            int32_t count = 0;
            DrivenWheels(first, count);
            double carried = 0.0;
            for (int32_t w = first; w < first + count; ++w)
                carried += mWheel[w].GripTorque();
            if (mGearRatio[1] != 0.0 && mClutchTorque != 0.0)
                mClutch =
                    std::clamp(1.0 - carried * (mLaunchEfficiency / mGearRatio[1]) / mClutchTorque, 0.0, 1.0);
            LaunchThrottleWindow();
        }
        if (mEngineSpeed < mIdleSpeed[0])
            mClutch = 1.0;
    }
    else if (mStepAidLevel[AID_AUTO_CLUTCH] != 0)
    {
        AutoClutch();
    }
    mClutch = std::clamp(mClutch, 0.0, 1.0);
}

void HDVehicle::AutoClutch()
{
    if (mGear == 0)
    {
        mClutch = 1.0;
        return;
    }
    // The floor: fully out below the low idle speed, the driver's own from the high one, in
    // between enough to keep the engine turning.
    double floor = mClutch;
    if (mEngineSpeed < mIdleSpeed[0])
        floor = 1.0;
    else if (mEngineSpeed < mIdleSpeed[1])
        floor = std::max({mClutch, 1.0 - mDriverThrottle,
                          (mIdleSpeed[1] - mEngineSpeed) / (mIdleSpeed[1] - mIdleSpeed[0])});
    const double previous = mPrevClutch;
    if (previous <= floor || mEngineSpeed <= mGearboxInputSpeed || (mGear != 1 && mGear != -1))
    {
        mClutch = floor;
        return;
    }
    // Let out gradually, faster the higher the engine turns.
    const double range = mRevLimitHigh - mIdleSpeed[0];
    const double fraction = range > 0.0 ? (mEngineSpeed - mIdleSpeed[0]) / range : 1.0;
    DIALOG_ASSERT((fraction >= 0.0) && "Make sure this does not happen again");
    mClutch = std::max(floor, previous - std::max(fraction, 0.0) * mClutchEngageStep);
}

void HDVehicle::UpdateBrakeHold()
{
    switch (mHoldBrake)
    {
    case HB_NONE:
        break;
    case HB_START:
        if (mGear == 0 || mLaunchState == LAUNCH_ARMED)
            mBrake = 1.0;
        else
            mHoldBrake = HB_NONE;
        break;
    default:
        DIALOG_ASSERT(mHoldBrake == HB_PITSTOP);
        mBrake = 1.0;
        mClutch = 1.0;
        break;
    }
}

void HDVehicle::ApplyEngineLimits()
{
    const float dt = static_cast<float>(mStepTime);

    // 1. Rev limiter: a cut of "RevLimitDuration" each time the limit is reached.
    if (mRevCutTimer > 0.0f)
    {
        mRevCutTimer -= dt;
        mThrottleCut = mThrottle;
        mThrottle = 0.0;
    }
    if (mEngineSpeed >= mRevLimit)
    {
        mRevCutTimer = mRevCutTime;
        mThrottle = 0.0;
        if (VehSound* sound = SoundOf(mSlot))
            sound->PlayRevLimit(1.0f);
    }

    // 2. Pit limiter: pulses of "SpeedLimitDuration" while the car is at the limit.
    if (mPitLimiter && mGear != 0)
    {
        mLimiterCutTimer -= dt;
        if (mLimiterCutTimer > 0.0f)
        {
            mThrottle = 0.0;
            mThrottleCut = 1.0;
        }
        else
        {
            DIALOG_ASSERT(mGearRatio[(mGear == (-1)) ? 0 : mGear] != 0.0F);
            mLimiterCutTimer = 0.0f;
            if (GetSpeed() >= gSteward.mPitSpeedLimit)
                mLimiterCutTimer = mLimiterCutTime;
        }
    }

    // 3. Idle governor.
    if (mEngineSpeed < mIdleSpeed[1])
    {
        const double floor = mEngineSpeed <= mIdleSpeed[0] ? mIdleThrottle
                                                           : mIdleThrottle * (mIdleSpeed[1] - mEngineSpeed) /
                                                                 (mIdleSpeed[1] - mIdleSpeed[0]);
        mThrottle = std::max(mThrottle, floor);
    }

    // 4. A stalled engine restarts by itself when the player has no starter control.
    if (mEngineSpeed <= mIdleSpeed[0] * kStalledShare && mCrankTimer <= 0.0 &&
        gGameState.GetPhase() != GPHASE_WALKTHROUGH && !gGameState.IsMenuMode() &&
        gHWInput.Control(CF_STARTER).IsUnbound() && CanStartEngine())
    {
        SelectGear(0, SHIFT_AUTOMATIC);
        StartEngine(false);
    }

    // 5. Cranking: the starter sound near the end, then the engine fires.
    if (mCrankTimer > 0.0)
    {
        const double before = mCrankTimer;
        mCrankTimer -= mStepTime;
        const bool belowIdle = mEngineSpeed < mIdleSpeed[0];
        if (before > mStarterTiming[2] && mCrankTimer <= mStarterTiming[2] && belowIdle)
        {
            if (VehSound* sound = SoundOf(mSlot))
                sound->PlaySound(VS_ENGINE_STARTER, 2, 1.0f, 1.0f);
        }
        if (mCrankTimer <= 0.0 && belowIdle)
            mEngineSpeed = mIdleSpeed[0];
    }

    // 6. A failing engine runs rough.
    if (mEngineExtraWear > 0.0 && mRevLimit != 0.0)
    {
        const double position =
            std::fabs(std::fmod(gSimClock.mTime / mRevLimit * mEngineSpeed * 11.5, 2147483647.0));
        const double w = BlendedUniform(position);
        mThrottle *= 1.0 - mEngineExtraWear * w * w;
    }

    // 7. Fuel starvation.
    mThrottle = std::clamp(mThrottle * FuelSupplyFactor(), 0.0, 1.0);
}

double HDVehicle::FuelNoise() const
{
    const double s = 4.0 * mSimTime;
    const double k = std::round(s - 0.5);
    const int32_t index = static_cast<int32_t>(static_cast<int64_t>(k) & 0xFF);
    const double a = gRandomTable.UniformAt(index);
    const double b = gRandomTable.UniformAt(index + 1);
    return a + (b - a) * (s - k);
}

double HDVehicle::FuelSupplyFactor() const
{
    if (!mIgnition || mFuel <= 0.0)
        return 0.0;
    if (mFuel >= 0.9)
        return 1.0;
    // A tank running dry stutters.
    const double a = mFuel + 0.1;
    const double b = mFuel + 1.6;
    return std::min(a + FuelNoise() * (b - a), 1.0);
}

} // namespace qorv
