// The AI tick of one slot, 40 times a second: the order of the work, the reviews, the drive
// states (stuck and reversing, stopped in the pit box or garage, leaving the garage) and the
// hand-over of steering, brakes and throttle to the vehicle.
#include "app/track/Driver.h"

#include "app/core/GameState.h"
#include "app/race/PitOccupancy.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

constexpr float kCheckInterval = 4.0f;
constexpr float kStoppedRetry = 4.0f;
// A car standing this far across from the driving line is clear of a car passing on it: its
// own half width and the other's, with some room, m.
constexpr float kClearOfLine = 2.5f;

} // namespace

void Driver::Update()
{
    mBlockedNegative = 0;
    mBlockedPositive = 0;
    mWaitsInQueue = 0;
    if (mSlot == nullptr)
        return;
    Vehicle& vehicle = mSlot->mVehicle;
    const int32_t control = vehicle.GetControl();
    if (control != CONTROL_AI && control != CONTROL_PLAYER)
        return;
    mTickTime = SimNow();
    if (vehicle.GetSpeed() >= kCrawlSpeed)
        mMovingAt = mTickTime;

    if (mDrivingReleased == 0 && control == CONTROL_AI)
    {
        WaitForStart();
        return;
    }

    float yawCos;
    float yawSin;
    YawCosSin(vehicle.mAngles.y, yawCos, yawSin);
    mHeadingX = -yawSin;
    mHeadingZ = -yawCos;
    if (!UpdatePath() || control != CONTROL_AI)
        return;

    if (mTickTime > mNextReview)
    {
        mNextReview = kNever;
        // Under the chequered flag a car heads in once it has taken the flag itself: a race car
        // that crossed the line just before the leader still has its last lap to run.
        const bool raceRunning = gGameState.IsRaceSession() && mSlot != nullptr &&
                                 mSlot->mScore.mFinishStatus == FINISH_RUNNING;
        if (gGameState.mPhase == GPHASE_CHECKERED && !raceRunning)
            mWantedBranch = BID_PIT;
        else if (gGameState.mPhase != GPHASE_CHECKERED)
            EndOfLapReview();
        ArmScriptedFailures();
    }
    // A car still running when the race's time is up takes the flag instead of the stop it
    // planned: the race no longer needs the stop, and the box would cost it its place.
    if (gSteward.IsRaceTimeUp() && mSlot->mScore.mFinishStatus == FINISH_RUNNING &&
        mSlot != &gDynMan.RASlot(AV_SAFETY_CAR) && mWantedBranch == BID_PIT &&
        vehicle.mPitModel.mInPitLane == 0)
        ClearPitRequest();
    if (mTickTime > mNextQuarterReview)
    {
        mNextQuarterReview = mTickTime + 4.0f;
        QuarterReview();
    }
    if (mStopDeadline < mTickTime)
    {
        StopCar();
        mStopDeadline = kNever;
        mCheckTime = SimNow() + 4.0f;
        vehicle.StartEngine(false);
    }
    if (mDriveState == 4 || mDriveState == 5)
    {
        RunStoppedStep();
        return;
    }

    if (mYieldTarget == nullptr && !IsEngineDead(vehicle) && !IsOutOfFuel(vehicle) && mWeavePeriod != 0.0f)
        mWeave = std::sin(mTickTime / mWeavePeriod) * mWeaveAmplitude;

    ScanTraffic();
    mSpeedCap = kNoLimit;
    PlanSpeed();
    if (mBranch < gAIDatabase.mFirstGridBranch)
        DecideLine();
    if (gGameState.IsRaceSession())
        RaceStartTick();
    Steer();
    ComputePedals();
    const bool heldInLane = HoldBehindInPitLane();
    // On the run to the first corner the start's cap holds a car standing behind a car close
    // ahead that comes back towards it (backing out of a jam): it waits there too.
    const bool heldAtStart = mStartRun != 0 && mSpeedCap < kStandingSpeed;
    const bool held = HoldBehindOnTrack() || heldInLane || heldAtStart;
    mWaitsInQueue = held ? 1 : 0;
    ChooseGear();

    switch (mDriveState)
    {
    case 0:
    case 6:
        // A car waiting behind another in the pit lane or on the track is not stuck: it waits
        // where it stands (backing away, it would run into the car waiting behind it).
        if (held)
        {
            mCheckPosition = vehicle.mPosition;
            mCheckTime = mTickTime + kCheckInterval;
        }
        else
        {
            CheckStuck();
        }
        break;
    case 1:
        mBrakes = 1.0f;
        mThrottle = 0.0f;
        if (mSpeed < 4.0f ||
            (vehicle.mWheel[W_RL].mGripUsage > 0.9f && vehicle.mWheel[W_RR].mGripUsage > 0.9f))
            mDriveState = 2;
        break;
    case 2:
        mDriveState = 0;
        return;
    case 3:
    {
        Vector3 pos;
        Vector3 ori;
        gAIDatabase.GetPitPosition(mSlot->mGarageIndex, pos, ori);
        const float d = HorizontalDistanceSquared(vehicle.mPosition, pos);
        if (d <= mPitBoxDistance)
            mPitBoxDistance = d;
        else
            mDriveState = 0;
        break;
    }
    case 7:
        mSteering = 0.0f;
        mBrakes = 1.0f;
        mThrottle = 0.0f;
        mThrottleGoal = 0.0f;
        if (mSpeed < 0.2f)
            mDriveState = 0;
        break;
    default:
        break;
    }
    HandOver();
}

void Driver::HandOver()
{
    Vehicle& vehicle = mSlot->mVehicle;
    if (IsEngineDead(vehicle))
    {
        mThrottle = 0.0f;
        const float side = std::fabs(mLateral);
        float brakes = 0.01f;
        if (side > 7.0f)
            brakes = 0.21f;
        else if (side >= 5.0f)
            brakes = 0.01f + (side - 5.0f) * 0.1f;
        // Rolling, the car goes on towards the edge it pulls off to (its weave) and stops there:
        // braked lightly while it moves across, all the way once it is clear of a car passing
        // on the driving line or its line has got to the edge and the car to its line, and as
        // its speed plan asks before a bend. Stopped where its engine died, it stood on the
        // racing line. Standing, the car's own brakes hold it.
        if (mSpeed >= 1.0f)
        {
            const float across =
                std::max(std::fabs(mWeave - mLateralBase), std::fabs(mLateralTarget - mLateral));
            const float clear = std::fabs(mLateral) - (kClearOfLine - 1.0f);
            brakes = std::max({brakes, 1.0f - across, clear, mBrakes});
        }
        mBrakes = brakes;
    }
    vehicle.SetSteering(std::clamp(mSteering, -1.0f, 1.0f));
    vehicle.SetBrakes(std::clamp(mBrakes, 0.0f, 1.0f));
    vehicle.SetThrottle(std::clamp(mThrottle, 0.0f, 1.0f));
    mYieldTarget = nullptr;
}

void Driver::RunStoppedStep()
{
    Vehicle& vehicle = mSlot->mVehicle;
    const float now = SimNow();
    if (mDriveState == 4 || now > mReleaseTime)
    {
        const bool race = gGameState.IsRaceSession();
        if ((mStopIndex >= mPlannedStops && !race) || mSlot->mScore.mFinishStatus == FINISH_DNF)
            mDrivingReleased = 0;
        if (mDrivingReleased == 0 || !gPitOccupancy.MayLeaveGarage(*mSlot))
        {
            mReleaseTime = now + kStoppedRetry;
        }
        else if (mDriveState == 5)
        {
            FitChosenCompound();
            vehicle.StartEngine(false);
            mDriveState = 3;
        }
        else
        {
            vehicle.StartEngine(false);
            mDriveState = 0;
        }
    }
    mSteering = 0.0f;
    mBrakes = 1.0f;
    mThrottle = 0.0f;
    vehicle.SetSteering(0.0f);
    vehicle.SetBrakes(1.0f);
    vehicle.SetThrottle(0.0f);
}

bool Driver::SlidesAway(float yaw, const Vector3& v) const
{
    // A car moving within 0.45 rad of its heading (the cosine above 0.9, the bearing's and the
    // heading's rounding far inside the margin) is not asked for the bearing's arc tangent;
    // a yaw beyond half a turn goes the long way, as the difference takes it.
    constexpr float kHalfTurn = 3.14159265358979f;
    if (std::fabs(yaw) <= kHalfTurn)
    {
        float yawCos;
        float yawSin;
        YawCosSin(yaw, yawCos, yawSin);
        const float along = -(yawSin * v.x + yawCos * v.z);
        if (along > 0.0f && along * along > 0.81f * (v.x * v.x + v.z * v.z))
            return false;
    }
    return std::fabs(AngleDifference(yaw, std::atan2(-v.x, -v.z))) > 0.5f;
}

// A car that slid or made no progress has left its run to the first corner: that run's cap
// holds a car at its own speed less 6 m/s behind a car close ahead, so two cars stopped nose
// to nose in the first corner (one spun round) would stand on their brakes for good.
void Driver::CheckStuck()
{
    Vehicle& vehicle = mSlot->mVehicle;
    const Vector3& pos = vehicle.mPosition;
    const float yaw = vehicle.mAngles.y;
    const float now = SimNow();
    if (mDriveState == 6)
    {
        float bearing = 1.5707964f;
        if (const Waypoint* w = CurrentWaypoint())
        {
            const float dx = w->mPathPoint.x - pos.x;
            const float dz = w->mPathPoint.z - pos.z;
            if (dz != 0.0f)
                bearing = std::atan2(-dx, -dz);
        }
        if (std::fabs(AngleDifference(yaw, bearing)) < 0.5f || now > mCheckTime)
            mDriveState = 7;
    }
    else
    {
        if (mSpeed > 0.5f && SlidesAway(yaw, vehicle.mVelocity))
            mStuckCount += 5;
        else
            mStuckCount = std::max(0, mStuckCount - 1);
        if (mStuckCount > mStuckLimit)
        {
            if (vehicle.mGear > 2)
                vehicle.ShiftDown();
            mStuckCount = 0;
            ClearLookAhead();
            mDriveState = 1;
            mStartRun = 0;
        }
    }
    if (now > mCheckTime)
    {
        if ((pos - mCheckPosition).Length() < 1.0f)
        {
            mDriveState = mDriveState == 6 ? 0 : 6;
            mStartRun = 0;
        }
        mCheckPosition = pos;
        mCheckTime = now + kCheckInterval;
    }
}

} // namespace qorv
