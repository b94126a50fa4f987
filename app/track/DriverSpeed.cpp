// Speed planning: the speed the car could still reach at each waypoint ahead if it braked
// now, against what each waypoint allows (its corner speed, the pit-lane limit, the pit box),
// with the approach to the car's own pit box and the stop there.
#include "app/track/Driver.h"

#include "app/core/GameState.h"
#include "app/race/PitModel.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

constexpr float kDriverSpeedCornerSearchStep = 16.0f;
// The speed the car may take through a side branch it does not want.
constexpr float kSideBranchSpeed = 12.0f;
// Above this brake demand the throttle is shut: the simple model would otherwise drive the
// wheels it brakes and lock the lighter ones.
constexpr float kBrakeShutsThrottle = 0.05f;
// A car braking for a limit ahead keeps braking until it is 3 m/s under it, but not below this
// speed: under the pit box's 3 m/s every speed is within 3 m/s of it, and a car held on its
// brakes there stops short of its box and never moves on.
constexpr float kHoldBrakesAbove = 3.0f;

// t moved by step towards 0, not past it.
float TowardsZero(float t, float step)
{
    if (t > 0.0f)
        return std::max(0.0f, t - step);
    return std::min(0.0f, t + step);
}

// The pit-lane distance of a pit-box waypoint: the mean of its pit-lane waypoint's and the one
// before, as for a box that a pit-lane waypoint links to. Taken from the waypoint it is bound
// to, it holds for every box, linked or not; one that is not bound keeps its own.
float PitLaneDistanceOf(const Waypoint& pit)
{
    const Waypoint* lane = pit.branch;
    if (lane == nullptr || lane->prev == nullptr || lane->mBranchID != BID_PIT)
        return pit.mPitLaneDist;
    return 0.5f * (lane->prev->mPitLaneDist + lane->mPitLaneDist);
}

} // namespace

// The driver's corner speeds as one speed plan asks for them: the memo, the car and the driver's
// factors taken once, none of which the plan changes.
class Driver::CornerSpeeds
{
public:
    explicit CornerSpeeds(const Driver& driver)
        : mMemo(driver.CornerSpeedMemoOf()), mVehicle(driver.mSlot->mVehicle), mMult(driver.mCorneringMult),
          mAdd(driver.mCorneringAdd),
          // In a race the pace multiplier carries the cold brain already (the pace is set from it
          // and the race tick builds the multiplier from the pace); counted twice it took a tenth
          // off every corner speed two minutes into a race.
          mColdBrain(gGameState.IsRaceSession() ? 1.0f : driver.mColdBrainFactor),
          mPace(driver.mPaceMultiplier)
    {
    }
    // held: the car is unchanged since this reader's last ask, which checked its inputs.
    float At(const Waypoint& w, bool held) const
    {
        const uintptr_t place = reinterpret_cast<uintptr_t>(&w) / sizeof(Waypoint);
        const float c = held ? mMemo.GetHeld(mVehicle, place, w.mVertCurvature, w.mLocalGravity, w.mCurvature,
                                             kDriverSpeedCornerSearchStep)
                             : mMemo.Get(mVehicle, place, w.mVertCurvature, w.mLocalGravity, w.mCurvature,
                                         kDriverSpeedCornerSearchStep);
        return (c * mMult + mAdd) * mColdBrain * mPace * w.mGrip;
    }

private:
    CornerSpeedMemo& mMemo;
    const Vehicle& mVehicle;
    const float mMult;
    const float mAdd;
    const float mColdBrain;
    const float mPace;
};

CornerSpeedMemo& Driver::CornerSpeedMemoOf() const
{
    if (mCornerSpeeds == nullptr)
        mCornerSpeeds = std::make_unique<CornerSpeedMemo>();
    return *mCornerSpeeds;
}

float Driver::GetCornerSpeed(const Waypoint& w, bool held) const
{
    return CornerSpeeds(*this).At(w, held);
}

void Driver::CapSpeed(float v)
{
    mSpeedCap = std::max(5.0f, std::min(mSpeedCap, v));
}

void Driver::PlanSpeed()
{
    Vehicle& vehicle = mSlot->mVehicle;
    const float brakesBefore = mBrakes;
    // The search the drivers about this car make for it: asked here first, it serves them too.
    Waypoint* nearest = NearestWaypointOnBranch(mBranch);
    Waypoint* f0 = Successor(nearest);
    Waypoint* f = Successor(f0);
    // A broken path would report at every tick of every car: once is enough.
    if (f == nullptr && gAIDatabase.mOpenPathPlans++ == 0)
        DIALOG_ASSERT(f != 0 && "crrtwp != 0");
    const bool approaching = mPitApproach != 0 && mPitWaypoint != nullptr;

    if (approaching)
    {
        float s = 1.0f;
        Vector3 ref;
        Vector3 angles;
        vehicle.GetReferencePose(ref, angles);
        const Waypoint* current = CurrentWaypoint();
        mPitDistance =
            current != nullptr ? PitLaneDistanceOf(*mPitWaypoint) - current->mPitLaneDist : 99999.0f;
        const Waypoint* box = mPitWaypoint->branch;
        if (mPitDistance < 50.0f && mPitDistance > -10.0f)
        {
            mPitDistance =
                box != nullptr ? std::sqrt(HorizontalDistanceSquared(ref, mPitWaypoint->mPos)) : 100.0f;
            if (box != nullptr)
                s = HorizontalDot(mPitWaypoint->mPos - ref, box->mToNextCentre);
        }
        if (mPitDistance < 0.5f || s < 0.0f)
        {
            mBrakes = 1.0f;
            mThrottle = 0.0f;
            // Placed on its spot while a team-mate stands there, the car would be put into it.
            if (mSpeed >= 2.0f || vehicle.mPitModel.IsBoxHeldByMate())
                return;
            mDrivingReleased = 0;
            mPitApproach = 0;
            vehicle.ResetMotion();
            ClearLookAhead();
            mDriveState = gGameState.IsRaceSession() ? 4 : 5;
            Vector3 pos;
            Vector3 ori;
            gSteward.GetPitPosition(*mSlot, pos, ori);
            vehicle.PlaceAt(pos, ori);
            mPitDistance = 0.0f;
            mWantedBranch = BID_MAIN;
            mBranch = BID_PIT;
            mBoxLateral = 0.0f;
            UpdatePath();
            if (mSlot == &gDynMan.RASlot(AV_SAFETY_CAR))
                gSafetyCar.Reset(true);
            return;
        }
        const float t = mPitWaypoint->mPathLatDry;
        const float u = BoxReach(*mPitWaypoint);
        if (mPitDistance < 0.5f * u)
        {
            mSpeedClass = 0;
            mBoxLateral = t;
        }
        else if (mPitDistance < u)
        {
            mBoxLateral = TowardsZero(t, 3.0f);
        }
        else if (mPitDistance < kBoxTurnInReaches * u)
        {
            mBoxLateral = TowardsZero(t, 5.0f);
        }
    }

    // Nothing in the plan changes the car: the first corner speed checks its inputs for all.
    bool held = false;
    const CornerSpeeds corners(*this);
    const auto cornerSpeed = [&](const Waypoint& w)
    {
        const float speed = corners.At(w, held);
        held = true;
        return speed;
    };
    int32_t filled = 0;
    float c = mSpeed;
    float g = kNever;
    mSpeedTarget = 9999.0f;
    mSpeedMargin = 9999.0f;
    mFirstSlowWaypoint = nullptr;
    if (f != nullptr)
    {
        float m;
        if (f->mWpse[0] == 1)
            m = static_cast<float>(f->mWpse[1]) * 10.0f / 13.0f;
        else
            m = cornerSpeed(*f);
        if (approaching && f == mPitWaypoint->branch)
            m = 4.0f;
        else if (approaching && mPitWaypoint->branch != nullptr && f == Successor(mPitWaypoint->branch))
            m = 3.0f;

        // The look-ahead before f plans the car's own speed.
        for (; filled < kLookAhead && mLookAhead[filled] != nullptr && mLookAhead[filled] != f; ++filled)
            mPlannedSpeed[filled] = mSpeed;
        f->mPlanSpeed = mSpeed;

        // One lap of waypoints bounds the walk whatever the braking and distances.
        const int32_t lap = gAIDatabase.mNumWaypoints;
        for (int32_t steps = 0; c > 0.0f && steps < lap; ++steps)
        {
            if (c >= m)
            {
                for (int32_t i = std::max(filled, 1); i < kLookAhead; ++i)
                    mPlannedSpeed[i] = mPlannedSpeed[i - 1] - 1.8f;
                sStartInProgress = 0;
                mSpeedTarget = m;
                break;
            }
            g = std::min(g, m - c);
            mSpeedMargin = std::min(mSpeedMargin, m - c);
            Waypoint* p = Successor(f);
            if (p == nullptr)
                break;
            float l;
            if (p->mWpse[0] == 1)
                l = gSteward.mPitSpeedLimit;
            else if (p->branch != nullptr && p->branch->mBranchID == mWantedBranch &&
                     mWantedBranch != BID_PIT && p->branch->mBranchID != BID_MAIN)
                l = kSideBranchSpeed;
            else
                l = cornerSpeed(*p);
            if (approaching && p == mPitWaypoint->branch)
                l = 4.0f;
            if (l < mSpeed && mFirstSlowWaypoint == nullptr)
                mFirstSlowWaypoint = p;
            const float d =
                0.915f * vehicle.GetMaxDeceleration(c, p->mVertCurvature, p->mLocalGravity, p->mCurvature);
            const float e = c * c - 2.0f * d * p->mDistToNext;
            if (c > 1.0f && e > 0.0f)
            {
                c -= mPassing * (c - std::sqrt(e));
                if (c < 0.5f)
                    c = 0.0f;
            }
            else
            {
                c = 0.0f;
            }
            if (filled < kLookAhead)
                mPlannedSpeed[filled++] = c;
            p->mPlanSpeed = c;
            f = p;
            m = l;
        }
    }

    if (const Waypoint* current = CurrentWaypoint())
        mInLane = current->mMarginPos + 1.5f > mLateral && current->mMarginNeg + 1.5f > -mLateral ? 1 : 0;

    if (c > 0.0f || (brakesBefore > 0.0f && g < 3.0f && mSpeed > kHoldBrakesAbove))
    {
        mBrakes = vehicle.GetMaxBrake();
        mThrottle = mThrottleGoal = mBrakes > kBrakeShutsThrottle ? 0.0f : vehicle.GetMaxThrottle();
    }
    else
    {
        mBrakes = 0.0f;
        if (g > 5.0f)
        {
            float v;
            if (mInLane != 0)
                v = mStuckCount != 0 ? vehicle.GetMaxThrottle() : 1.0f;
            else
                v = mSpeed > 25.0f ? 0.5f : 0.4f;
            mThrottleGoal = v;
            const float rate = 0.2f * (sStartInProgress != 0 ? mStartSkill : mRaceAbility);
            mThrottle = std::min(v, mThrottle + rate);
        }
        else if (mFirstSlowWaypoint != nullptr && mBranch != BID_PIT)
        {
            // Within 5 m/s of the braking curve of a waypoint ahead slower than the car, the car
            // holds its speed. Given full throttle as soon as its brakes had taken it 3 m/s under
            // that curve, it braked again a moment later, and the load thrown to the rear and back
            // to the front let the rear go where the braking zone before the hairpin curves. Not in
            // the pit lane: a car held at its limit there may never reach the lane's end.
            mThrottle = mThrottleGoal = std::min(vehicle.GetMaxThrottle(), vehicle.GetCruiseThrottle());
        }
        else
        {
            mThrottle = mThrottleGoal = vehicle.GetMaxThrottle();
        }
    }

    if (vehicle.mPitModel.mState == 3)
    {
        vehicle.ResetMotion();
        vehicle.SelectGear(0);
        mBrakes = 1.0f;
        mThrottle = 0.0f;
        mSteering = 0.0f;
    }
}

} // namespace qorv
