// The driver part's construction, the session resets and preparation, and the references it
// keeps to the pit box, the team-mate and the other cars.
#include "app/track/Driver.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/race/PitOccupancy.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"
#include "framework/GameGlobal.h"
#include "framework/GameRand.h"

#include <algorithm>
#include <iterator>

namespace qorv
{

uint8_t Driver::sStartInProgress = 0;
// Put back with the game's globals: a start left running by one race must not cap the next.
static const GameGlobal sGameGlobal_DriverStartInProgress(Driver::sStartInProgress,
                                                          "Driver::sStartInProgress");

// Corrects by one full turn at most, which is enough for two angles that each lie within -pi ..
// pi. From 3.0 to -3.0 the plain difference is -6.0, and adding 2 pi gives about 0.28, the short
// way round.
float AngleDifference(float a, float b)
{
    constexpr float kPi = 3.14159265358979f;
    float d = b - a;
    if (std::fabs(d) >= kPi)
        d += d > 0.0f ? -2.0f * kPi : 2.0f * kPi;
    return d;
}

Driver::Driver()
{
    mNextReview = kNever;
    mSpeedCap = kNever;
    mLateralOverride = kNever;
    mPrevOverride = kNever;
}

void Driver::SetBranch(int32_t branch)
{
    if (branch != BID_MAIN && branch != BID_PIT)
        return;
    mBranch = branch;
    // Only entering the lane is recorded here; a change to BID_MAIN leaves the occupancy mark as
    // it is. PrepareStart and ResetForSession assign mBranch directly and so do not pass through
    // this step.
    if (branch == BID_PIT && mSlot != nullptr)
        gPitOccupancy.Set(*mSlot, true);
}

void Driver::SetSpeedLimit(int32_t value)
{
    // Since 18 is the marker for the steward's limit, a literal limit of 18 cannot be set through
    // this method.
    mSpeedLimit = value == 18 ? gSteward.mPitSpeedLimit : static_cast<float>(value);
}

// Afterwards CurrentWaypoint() returns null until the path is found again, so callers must allow
// for that.
void Driver::ClearLookAhead()
{
    for (Waypoint*& w : mLookAhead)
        w = nullptr;
}

void Driver::ForgetPath()
{
    ClearLookAhead();
    mPathChanged = 1;
}

// Unlinks the neighbours from their memory records and marks the records free, but leaves the
// records' contents in place; ResetForSession wipes the hold time, look index and slot ID itself.
void Driver::ResetTraffic()
{
    for (Neighbour& entry : mNeighbours)
    {
        entry.mMemory = -1;
        entry.mCar = nullptr;
        entry.mDistance2 = kNoLimit;
    }
    for (Memory& record : mMemory)
        record.mInUse = 0;
}

void Driver::ForgetCar(const Slot* slot)
{
    if (slot == nullptr)
        return;
    // The yield ends with the car it was for, so the pace returns to the driver's base pace and
    // the weave stops.
    if (mYieldTarget == slot)
    {
        mYieldTarget = nullptr;
        mPace = mBasePace;
        mWeave = 0.0f;
    }
    if (mTeammate == slot)
        mTeammate = nullptr;
    // The entry is emptied in place rather than removed, so the other neighbours keep their
    // positions and their memory indices.
    for (Neighbour& entry : mNeighbours)
    {
        if (entry.mCar == slot)
        {
            entry.mCar = nullptr;
            entry.mDistance2 = kNoLimit;
            entry.mMemory = -1;
        }
    }
}

void Driver::RestartLateral()
{
    if (mSlot != nullptr)
        UpdatePath();
    // The path update anchors at the car: nothing driven since, whatever the last race drove.
    mTravelled = 0.0f;
    // Without a waypoint near the car the old base stays, as there is no driving line to take it
    // from.
    if (const Waypoint* w = CurrentWaypoint())
        mLateralBase = w->mPathLatDry;
    // Both targets start from the lateral the car has now, so they do not begin with a jump left
    // over from its former place.
    mLateralSmoothed = mLateral;
    mLateralCommitted = mLateral;
}

void Driver::ResetState()
{
    ResetTraffic();
    mSteering = 0.0f;
    mCommitDirection = 0.0f;
    mCommitUntil = 0.0f;
    // Must come before RestartLateral, whose path update would otherwise start from the waypoint
    // of the car's old place.
    ClearLookAhead();
    RestartLateral();
    mLateralOverride = kNever;
    mPrevOverride = kNever;
    mCheckTime = SimNow() + 10.0f;
    // In a race the drive state and release flag stay as they were; the rest concerns only cars
    // outside races.
    if (gGameState.IsRaceSession() || mSlot == nullptr)
        return;
    if (!mSlot->mVehicle.IsInGarage())
    {
        // A car that is out of the race gets its drive state back to driving below, but is not
        // released to move.
        if (mOutOfRace == 0)
        {
            mBoxLateral = 0.0f;
            mDrivingReleased = 1;
        }
        mDriveState = 0;
    }
}

void Driver::PrepareStart(bool onPitLane)
{
    if (mSlot != nullptr)
    {
        Vector3 pos;
        Vector3 ori;
        const bool onGrid = gSteward.GetStartPosition(*mSlot, pos, ori);
        mGarageExitDistance = onGrid ? 9999.9f : 0.0f;
    }
    // Gives a whole number from 2 to 9, and the amplitude below runs from 0.1 to 0.345 in steps of
    // 0.005. Adding, dropping or reordering these draws changes the numbers that later GameRand
    // calls receive.
    mWeavePeriod = static_cast<float>(GameRand() % 8 + 2);
    mWeaveAmplitude = 0.1f + static_cast<float>(GameRand() % 50) * 0.005f;

    mCommitDirection = 0.0f;
    mPaceDrop = 0.0f;
    mCommitUntil = 0.0f;
    mCheckPosition = {0.0f, 999.0f, 0.0f};
    mNextReview = kNever;
    ResetTraffic();
    mLateralOverride = kNever;
    mPrevOverride = kNever;
    mPitApproach = 0;
    mPitDistance = 0.0f;
    mReconLeaveTime = -1.0f;
    mFormationTimer = 0.0f;
    mFormationLateral = 0.0f;
    mFormationSpacing = 0.0f;
    mFormationChange = 0.0f;
    mPaceMultiplier = 1.0f;
    ClearLookAhead();
    mSteering = 0.0f;
    mSpeedCap = kNoLimit;
    mStartRun = 0;
    mMovingAt = SimNow();
    mSpeedLimit = kNoLimit;
    mRacing = 1;
    mFollowWeave = 0;
    mWantedBranch = BID_MAIN;
    // Even a start from the pit lane wants the main path, so such a car takes the track at the
    // next fork.
    mBranch = onPitLane ? BID_PIT : BID_MAIN;
    mJoinSide = 0;
    mJoinLeft = 0.0f;
    mLaneSide = 0;
    mDriveState = 0;
    mStuckLimit = 50;
    RestartBlips();
    mNextQuarterReview = -1.0f;
    mEventLast = -1;
    mStuckCount = 0;
    mDrivingReleased = 0;
    mPitBoxDistance = kNoLimit;

    OnRaceEvent(0, nullptr);
    mSeenPhase = 0;
    NewReactionTime();

    // Comes after the branch is set and the look-ahead emptied, because the current waypoint is
    // searched on the car's branch.
    RestartLateral();
    mExtraStop = 0;
}

void Driver::RestartBlips()
{
    // The blips start afresh with the times, so the grid's engines rev the same way in every
    // run whatever the last one ended on.
    mBlipStart = 0.0f;
    mBlipEnd = 0.0f;
    mBlipDirection = 0;
}

void Driver::FindPitWaypoint()
{
    mPitWaypoint = nullptr;
    mPitBranch = -1;
    if (mSlot == nullptr)
        return;
    const int32_t team = mSlot->mGarageIndex;
    // Each team has its own box path, numbered on from the first: with a first branch of 2, team 3
    // gets branch 5. The number is stored even when no waypoint is found on it.
    mPitBranch = gAIDatabase.mFirstPitSpotBranch + team;
    if (team >= 0 && gAIDatabase.mNumWaypoints > 0)
    {
        Vector3 pos;
        Vector3 ori;
        gAIDatabase.GetPitPosition(team, pos, ori);
        // An undefined spot comes back as zeros, and searching from it would pick a waypoint near
        // the world's origin instead of the team's box.
        if (AIDatabase::IsSpotDefined(pos, ori))
            mPitWaypoint = gAIDatabase.FindNearestWaypointInList(pos, mPitBranch);
    }
    if (mPitWaypoint == nullptr && gGameState.GetState() != GSTATE_DYN)
        TRACE_LINE(TRACE_ERROR, "Warning: No pit-spot assigned");
}

void Driver::ResetForSession(bool full)
{
    mOutOfRace = 0;
    mRecheckReach = 0;
    mCheckTime = 0.0f;
    mPaceDrop = 0.0f;
    // The count is static, so resetting one car clears it for all drivers.
    sPaceDropCount = 0;
    mWeave = 0.0f;
    mStopDeadline = kNever;

    // Wipes the fields that ResetTraffic leaves alone, so no hold or slot ID from the last session
    // survives into a reused record.
    for (Memory& record : mMemory)
    {
        record.mHoldUntil = -999.0f;
        record.mLookIndex = -1;
        record.mSlotId = -1;
        record.mInUse = 0;
    }
    ResetTraffic();
    mPressureReset = 1;

    mLateralOverride = kNever;
    mPrevOverride = kNever;
    mPitDistance = 0.0f;
    mFormationLateral = 0.0f;
    mFormationSpacing = 0.0f;
    mFormationChange = 0.0f;
    mSeenPhase = 0;
    mPaceMultiplier = 1.0f;
    mReconLeaveTime = -1.0f;
    ClearLookAhead();
    // A car standing on the grid plans only its first steps; the traffic read the rest, which
    // must not be what the last race planned.
    std::fill(std::begin(mPlannedSpeed), std::end(mPlannedSpeed), 0.0f);

    if (mSlot != nullptr)
        mSteeringLock = mSlot->mVehicle.mMaxSteerAngle;
    mPace = 1.0f;
    // The speed planner runs before the pedals refresh the warm-up, so the first plan of a
    // session would read the factor the last session ended on.
    mColdBrainFactor = 1.0f;
    mTrackAggression = 1.0f;
    mPassing = 1.0f;

    mSpeedCap = kNoLimit;
    mSpeedLimit = kNoLimit;
    mPitBoxDistance = kNoLimit;
    mYieldTarget = nullptr;
    mSteering = 0.0f;
    mRacing = 1;
    mFollowWeave = 0;
    mTrafficCount = 0;
    mWantedBranch = BID_MAIN;
    mBranch = BID_MAIN;
    mJoinSide = 0;
    mJoinLeft = 0.0f;
    mLaneSide = 0;
    mDriveState = 0;
    mStuckLimit = 50;
    RestartBlips();
    mPitApproach = 0;
    mNextQuarterReview = -1.0f;
    mEventLast = -1;
    mStuckCount = 0;
    mDrivingReleased = 0;

    if (full)
    {
        mReleaseTime = 0.0f;
        // Clears the laps before loading, so an event from the previous setup cannot stay in an
        // entry the new script does not fill.
        for (RaceEvent& event : mRaceEvents)
            event.mLap = -1;
        LoadAttributes();
        LoadRaceEvents();

        mEvents = {};
        // Set before OnRaceEvent is called, because a newly constructed driver has a capacity of
        // 0.
        mEventCapacity = kEventCapacity;
        OnRaceEvent(0, nullptr);
        mSeenPhase = 0;
        mEventLast = -1;

        mTeammate = nullptr;
        if (mSlot != nullptr)
        {
            // Looks through all the cars without stopping, so when several share the garage index
            // the last one becomes the team-mate. A negative index means no garage and matches
            // nobody.
            for (int32_t index = 0; index < gNumVehicles; ++index)
            {
                Slot* other = gDynMan.PSlot(index);
                if (other != mSlot && other->mGarageIndex == mSlot->mGarageIndex && mSlot->mGarageIndex >= 0)
                    mTeammate = other;
            }
        }
        FindPitWaypoint();
        PlanPitStops();
    }

    // Runs on every reset, not just a full one, so the table follows the tyre choices the
    // vehicle's pit model has now.
    for (int32_t i = 0; i < 8; ++i)
        mCompoundTable[i] = mSlot != nullptr ? mSlot->mVehicle.mPitModel.GetTireChoiceType(i) : 0;

    mNextReview = kNever;
    ApplyPerformanceFactor();
}

} // namespace qorv
