// The score's blue flags: a car that holds up a faster one under green is warned and, after
// 75 s of the same car, given a stop/go.
#include "app/race/Score.h"

#include "app/core/GameState.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"

namespace qorv
{

namespace
{

// A check that finds the car this far outside the track edges (m), or slower (m/s), ends.
constexpr float kBlueFlagEdgeLimit = 8.0f;
constexpr float kBlueFlagMinSpeed = 1.0f;
// Reach (m) and time window (s) of a faster car: wide in qualifying, close otherwise.
constexpr float kQualifyingBlueRange = 63.0f;
constexpr float kQualifyingBlueWindow = 1.2f;
constexpr float kBlueRange = 22.0f;
constexpr float kBlueWindow = 0.5f;
// A faster car slower than this (m/s) is no threat.
constexpr float kBlueOpponentMinSpeed = 5.0f;
// Held-up seconds of the second and third warnings, and of the penalty.
constexpr float kBlueSecondWarning = 25.0f;
constexpr float kBlueThirdWarning = 50.0f;
constexpr float kBluePenaltyTime = 75.0f;
constexpr int32_t kBluePenaltySeconds = 10;
constexpr int32_t kBlueFirstSound = 42;
constexpr int32_t kBlueSecondSound = 43;
constexpr int32_t kBlueThirdSound = 44;
constexpr int32_t kBluePenaltySound = 35;

bool IsQualifyingSession()
{
    return gGameState.mSession == GSESS_QUALIFY || gGameState.mSession == GSESS_QUALIFY2;
}

} // namespace

// Each call rebuilds the flag and the closest car from nothing; only mBlueTime builds up across
// calls, and only in races.
void Score::CheckBlueFlags(float dt)
{
    // Read before mBlueCar is cleared, since the hold-up time counts only while two checks in a
    // row name the same car.
    const int32_t previousCar = mBlueCar;
    mBlueFlag = 0;
    mBlueCar = -1;
    if (mSlot == nullptr)
        return;
    Vehicle& vehicle = mSlot->mVehicle;
    const Waypoint* nearest = vehicle.GetBestWaypoint();
    const float speed = vehicle.mVelocity.Length();
    const bool inPitLane = vehicle.mPitModel.mInPitLane != 0;
    if (gGameState.GetPhase() != GPHASE_GREEN || inPitLane || vehicle.GetEdgeExcess() > kBlueFlagEdgeLimit ||
        speed < kBlueFlagMinSpeed)
    {
        // Leaving here drops the time held so far and also skips the caution check at the end,
        // which therefore runs only in the green phase.
        mBlueTime = 0.0f;
        return;
    }

    const bool qualifying = IsQualifyingSession();
    const float range = qualifying ? kQualifyingBlueRange : kBlueRange;
    const float window = qualifying ? kQualifyingBlueWindow : kBlueWindow;
    const bool race = gGameState.IsRaceSession();
    const float lapLength = gAIDatabase.mLapLength;
    const float myDist = vehicle.GetTrackDistance();
    float closestGap = range;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        Slot& other = *gDynMan.PSlot(index);
        if (&other == mSlot || other.mVehicle.mPitModel.mInPitLane != 0)
            continue;
        if ((other.mVehicle.mPosition - vehicle.mPosition).Length() >= range)
            continue;
        // Distances restart at the line, so a car with a larger distance is taken as a lap back.
        // With a 4000 m lap, this car at 10 and the other at 3995, the other becomes -5 and the
        // gap 15 m. A car 5 m ahead gets a gap of 3995 m and fails the range test.
        float otherDist = other.mVehicle.GetTrackDistance();
        if (otherDist > myDist)
            otherDist -= lapLength;
        const float gap = myDist - otherDist;
        if (gap >= range)
            continue;
        const float otherSpeed = other.mVehicle.mVelocity.Length();
        // The minimum speed is tested first, which keeps the division away from zero. In a race,
        // 20 m at 50 m/s is 0.4 s and counts; at 30 m/s it is 0.67 s and does not.
        if (otherSpeed < kBlueOpponentMinSpeed || gap / otherSpeed >= window)
            continue;
        // In a race the other car must be better placed and either have more laps, or be in
        // another sector with a lap done. Elsewhere it must be on a timed lap while this car is
        // not.
        const Score& theirs = other.mScore;
        bool blue;
        if (race)
            blue = theirs.mPlace < mPlace &&
                   (theirs.mLaps > mLaps || (theirs.mSector != mSector && theirs.mLaps >= 1));
        else
            blue = theirs.mTimingState == 2 && mTimingState != 2 && nearest != nullptr &&
                   speed > 0.5f * nearest->mMaxAllowableSpeed;
        if (!blue)
            continue;
        mBlueFlag = 1;
        if (mBlueCar < 0 || gap < closestGap)
        {
            mBlueCar = index;
            closestGap = gap;
        }
    }

    // A change of closest car restarts the count, even if the earlier one is still near.
    if (race && mBlueFlag != 0 && mBlueCar == previousCar)
    {
        const bool heard = mSlot == gDynMan.PPlayerOrNull();
        const float before = mBlueTime;
        if (heard && before == 0.0f)
            gPitSounds.Play(kBlueFirstSound, mSlot);
        mBlueTime += dt;
        // Comparing the time before and after the step makes the sound play once, at the check
        // that passes the mark.
        if (heard && before <= kBlueSecondWarning && mBlueTime > kBlueSecondWarning)
            gPitSounds.Play(kBlueSecondSound, mSlot);
        if (heard && before <= kBlueThirdWarning && mBlueTime > kBlueThirdWarning)
            gPitSounds.Play(kBlueThirdSound, mSlot);
        if (mBlueTime > kBluePenaltyTime && GetFlagRules() != 0)
        {
            PostStopGoPenalty("Ignored Blue Flags", kBluePenaltySeconds);
            if (heard)
                gPitSounds.Play(kBluePenaltySound, mSlot);
            // Another penalty for the same car needs a further 75 s, with the warnings starting
            // over.
            mBlueTime = 0.0f;
        }
    }
    else
    {
        mBlueTime = 0.0f;
    }

    if (RulesApply(2) && gSteward.mRaceFlag != RF_GREEN)
        CheckFollowingUnderCaution(dt);
}

} // namespace qorv
