// The score's station keeping: whether a car keeps its place in the formation and caution
// lines of the track order, behind the car it follows or the safety car, and at the front
// of the line against the pace.
#include "app/race/Score.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/net/NetComm.h"
#include "app/race/PitSounds.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace qorv
{

namespace
{

// The station-keeping warnings a new check takes off the display.
constexpr const char* kFollowingWarnings[] = {
    "Warning: Driving Too Slow",
    "Warning: Driving Too Slow Under Yellow",
    "Warning: Accelerating Too Early",
    "Warning: You Are Ahead Of The Car You Should Be Following",
};
constexpr int32_t kFollowMessagePriority = 3;
constexpr int32_t kFollowTargetPriority = 2;
constexpr float kFollowMessageSeconds = 5.0f;
constexpr int32_t kFollowPenaltySeconds = 10;
// The followed car's place must be newer than this (s).
constexpr float kFollowDataAge = 0.8f;
// Within this distance (m) the cars are compared along the track by their positions.
constexpr float kFollowCloseRange = 20.0f;
// How far (m) a car may run past the car it follows, or past the one that car follows.
constexpr float kFollowFrontMargin = 15.0f;
constexpr float kFollowLeaderMargin = 5.0f;
// Front of the line: below this share of the pace a car is too slow, above these too early.
constexpr float kFrontSlowShare = 0.3f;
constexpr float kFrontEarlyShare = 1.25f;
constexpr float kFrontRushShare = 1.75f;
constexpr float kFrontSlowTime = 5.0f;
constexpr float kFrontEarlyTime = 5.0f;
constexpr float kFrontRushTime = 1.5f;
// The first car of the line less than this far ahead (m) leaves the car at the front.
constexpr float kFrontFirstCarMargin = 1.0f;
// Behind: gaps (m) that count, the target's top speed above the pace (m/s), the settling
// times (s) after a new target and after the safety car went out, and the slow timer's marks.
constexpr float kBehindQuietGap = 250.0f;
constexpr float kBehindSlowGap = 1000.0f;
constexpr float kBehindOutOfLineGap = 200.0f;
constexpr float kBehindTargetSpeedMargin = 15.0f;
constexpr float kBehindTargetSettle = 3.0f;
constexpr float kBehindSafetyCarSettle = 10.0f;
constexpr float kBehindSlowTime = 21.5f;
constexpr float kBehindWarnFrom = 5.0f;
constexpr float kBehindWarnUntil = 9.5f;
constexpr float kBehindOutOfLineTime = 4.5f;
// Timers after a penalty: the car gets this long before it is judged again.
constexpr float kFollowPenaltyTimer = -5.0f;
constexpr int32_t kAheadSound = 69;
constexpr int32_t kSlowWarningSound = 70;
constexpr int32_t kSlowPenaltySound = 38;
constexpr int32_t kMovedToEndSound = 72;

bool IsNetworkGame()
{
    return gNetComm.IsActive();
}

void PostFollowMessage(const char* key)
{
    gMessageCenter.PostMessage(gDictionary.Translate(key), kFollowMessagePriority, MSG_DEFAULT_COLOUR,
                               kFollowMessageSeconds);
}

// "<prefix> <Stay Behind> ..." naming the car by number, team and vehicle, or in a network
// game by driver and vehicle.
void FormatStayBehind(char* text, size_t size, const char* prefix, const Slot& target)
{
    const std::string stay = gDictionary.Translate("Stay Behind");
    // The separating space depends on a non-empty prefix, so a text without one does not begin
    // with a blank.
    const char* separator = prefix[0] != '\0' ? " " : "";
    if (IsNetworkGame())
    {
        // Any value other than 1 reads entry 0, which keeps the index within 0 and 1.
        const int32_t driver = target.mCurrentDriver == 1 ? 1 : 0;
        std::snprintf(text, size, "%s%s%s %s (%s)", prefix, separator, stay.c_str(),
                      target.mDriverInfo[driver].mName, target.mVehicleName);
    }
    else
    {
        // The remainder limits the number to three digits: car 1023 is shown as #23.
        std::snprintf(text, size, "%s%s%s #%d %s %s", prefix, separator, stay.c_str(), target.mNumber % 1000,
                      target.mTeamName, target.mVehicleName);
    }
}

// The car's slot that the line's order starts with; null when the order is empty.
Slot* FirstOfLine()
{
    const TrackOrder& order = gSteward.mTrackOrder;
    // The order is spread over two lines, so both must be empty before it counts as having no
    // first car.
    if (order.mOutside.count == 0 && order.mInside.count == 0)
        return nullptr;
    const int32_t id = order.SlotAt(0);
    return id >= 0 && id < kSlotCount ? gDynMan.PAbsoluteSlot(id) : nullptr;
}

} // namespace

// Settles the cases with nothing to judge first, then picks what the car is measured against: the
// car ahead in the order, the deployed safety car or, with neither, the pace. A
// penalizeImmediately other than PEN_IMM_NONE asks for a verdict on a pass at this moment, so a
// car behind its target is then left alone.
void Score::CheckFollowing(float dt, int32_t penalizeImmediately)
{
    // mInLine is set to 1 for the early exits below. The earlier value is kept because the two
    // Follow methods put it back before they decide whether the car drops out of line.
    const uint8_t wasInLine = mInLine;
    mInLine = 1;
    for (const char* warning : kFollowingWarnings)
        gMessageCenter.RemoveMessage(gDictionary.Translate(warning), false);
    // Clearing the timer here makes each exit below restart the slow count. FollowBehindTarget
    // alone carries it on, from slowBefore. A car that was slow for 12 s and then closes to 240 m
    // therefore starts again from zero.
    const float slowBefore = mSlowTimer;
    mSlowTimer = 0.0f;
    if (mSlot == nullptr)
        return;

    Vehicle& vehicle = mSlot->mVehicle;
    const bool inPitLane = vehicle.mPitModel.mInPitLane != 0;
    // A car is judged in a race session while it is still running, and in the pit lane just until
    // the green phase. Otherwise it is exempt and also loses its place in the track order.
    const bool exempt = !((!inPitLane || gGameState.GetPhase() < GPHASE_GREEN) &&
                          gGameState.IsRaceSession() && mFinishStatus == FINISH_RUNNING);
    const bool playerDriven = vehicle.GetControl() == CONTROL_PLAYER;
    if (!playerDriven || exempt)
    {
        if (exempt && gSteward.mTrackOrder.Contains(mSlot))
            gSteward.RemoveFromTrackOrder(*mSlot);
        mEarlyTimer = 0.0f;
        return;
    }
    // Reached in the pit lane before green: the car keeps its place in the order but is not
    // judged, and the front-of-line count restarts.
    if (inPitLane)
    {
        mEarlyTimer = 0.0f;
        return;
    }

    const float now = static_cast<float>(gSimClock.mTime);
    // Lenient covers the restart flag and the stretch where the session is already green but this
    // score is still in its caution phase. Being ahead, falling behind and accelerating early are
    // then let pass; the disqualification for laps gained and the slow check at the front still
    // apply.
    const bool lenient = gSteward.mRaceFlag == RF_RESTART ||
                         (gGameState.GetPhase() == GPHASE_GREEN && mPhase == kScorePhaseCaution);
    const int32_t carAhead = gSteward.mTrackOrder.CarAhead(mSlot);
    // A new target restarts the settling time that FollowBehindTarget waits for before it calls
    // the car slow.
    if (carAhead != mFollowTarget)
    {
        mFollowTarget = carAhead;
        mFollowSince = now;
    }
    // A negative id means no car is ahead in the order, so this car leads the line. It follows the
    // safety car if that is out, and is otherwise held to the pace.
    const bool followsSafetyCar = carAhead < 0;
    if (followsSafetyCar && !gSafetyCar.mDeployed)
    {
        KeepFrontOfLine(dt, lenient);
        return;
    }

    Slot& target = followsSafetyCar ? gDynMan.RASlot(AV_SAFETY_CAR) : *gDynMan.PAbsoluteSlot(carAhead);
    float targetTime = now;
    float targetDist = 0.0f;
    if (followsSafetyCar)
    {
        targetTime = gSafetyCar.GetClock();
        targetDist = gSafetyCar.GetLapTrackDistance();
    }
    else
    {
        // A remote car's place is as old as its last location time, while other cars count as
        // current and pass the age test below.
        if (target.mVehicle.GetControl() == CONTROL_REMOTE)
            targetTime = target.mLastLocTime;
        targetDist = target.mVehicle.GetTrackDistanceForLap();
    }
    // At a time of 100.0 s a place from 99.3 s is used, but one from 99.1 s is too old and the
    // check ends with the car counted in line.
    if (!(targetTime > now - kFollowDataAge))
        return;

    // Positive when this car's lap count is higher than its target's. It is weighed before the
    // distances, which start again with every lap.
    const int32_t lapDelta = mSafetyCarLapDelta - target.mScore.mSafetyCarLapDelta;
    const float myDist = vehicle.GetTrackDistanceForLap();
    if (std::fabs(myDist - targetDist) < kFollowCloseRange)
    {
        // Side by side the waypoints cannot tell the order; the positions along the track can.
        if (const Waypoint* waypoint = vehicle.GetBestWaypoint())
            targetDist = myDist + Vector3::Dot(target.mVehicle.mPosition - vehicle.mPosition, waypoint->mDir);
    }
    const bool ahead = myDist > targetDist;
    // With two laps more the car must also be further round the lap: at 900 m against a target at
    // 1500 m it goes on to the warning below instead of being disqualified.
    if (lapDelta > 2 || (lapDelta == 2 && ahead))
    {
        Disqualify("Lapped Field Multiple Times");
        return;
    }
    if (lapDelta == 1 || lapDelta == 2 || (lapDelta == 0 && ahead))
    {
        if (lenient)
            return;
        FollowAheadOfPlace(target, followsSafetyCar, lapDelta, myDist, targetDist, wasInLine,
                           penalizeImmediately);
        return;
    }
    if (penalizeImmediately != PEN_IMM_NONE || lenient)
        return;
    FollowBehindTarget(target, followsSafetyCar, myDist, targetDist, dt, slowBefore, wasInLine);
}

// Decides first whether the car drops out of line, then warns or penalizes. The warning does not
// depend on the first result: a car 4 m past its target is warned though it is still within the
// margin.
void Score::FollowAheadOfPlace(const Slot& target, bool followsSafetyCar, int32_t lapDelta, float myDist,
                               float targetDist, uint8_t wasInLine, int32_t penalizeImmediately)
{
    mInLine = wasInLine;
    // A car with more laps than its target is out of line wherever it stands on the track.
    bool outOfLine = lapDelta > 0;
    if (lapDelta == 0)
    {
        // The car may run up to 15 m past its target, or close up to 5 m of the car its
        // target follows.
        float front = targetDist + kFollowFrontMargin;
        // The -2 is just a negative id that skips both branches below, so the safety car itself
        // may be overrun by 15 m.
        const int32_t targetAhead = followsSafetyCar ? -2 : gSteward.mTrackOrder.CarAhead(&target);
        if (targetAhead >= 0)
            front = gDynMan.PAbsoluteSlot(targetAhead)->mVehicle.GetTrackDistance() + kFollowLeaderMargin;
        else if (!followsSafetyCar && gSafetyCar.mDeployed)
            front = gSafetyCar.GetTrackDistance() + kFollowLeaderMargin;
        // The limit may lie across the start line from the car, so the difference is folded to
        // half a lap. On a 5000 m lap, with the car at 4990 and the limit at 5, -4985 becomes 15
        // and the limit 5005, so the car is still in line.
        front = myDist + gAIDatabase.WithinHalfLap(front - myDist);
        outOfLine = myDist > front;
    }
    if (outOfLine)
        mInLine = 0;

    // Once a pass has been reported, further immediate checks end in the warning, so the same pass
    // is not penalized again.
    if (penalizeImmediately == PEN_IMM_NONE || mPassReported != 0)
    {
        PostFollowMessage("Warning: You Are Ahead Of The Car You Should Be Following");
        gPitSounds.Play(kAheadSound, mSlot);
        char text[256];
        if (followsSafetyCar)
            std::snprintf(text, sizeof text, "%s", gDictionary.Translate("Stay Behind The Safety Car"));
        else
            FormatStayBehind(text, sizeof text, "", target);
        gMessageCenter.PostMessage(text, kFollowMessagePriority, MSG_DEFAULT_COLOUR, kFollowMessageSeconds);
        return;
    }
    mPassReported = 1;
    // A lap difference marks the pass as reported but brings no passing penalty.
    if (lapDelta != 0)
        return;
    switch (penalizeImmediately)
    {
    // Before green and before the finish any lead over the target is enough; the pit entrance case
    // below needs more than 15 m.
    case PEN_IMM_GREEN:
        PostPassingPenalty("Illegally Passed Before Green");
        break;
    case PEN_IMM_FINISH:
        PostPassingPenalty("Illegally Passed Before Finish");
        break;
    default:
        DIALOG_ASSERT(penalizeImmediately == PEN_IMM_PITENTER);
        // The value is tested again after the assertion so that an unexpected one cannot lead to a
        // penalty.
        if (penalizeImmediately == PEN_IMM_PITENTER && myDist > targetDist + kFollowFrontMargin)
            PostPassingPenalty("Illegally Passed Before Pit Entrance");
        break;
    }
}

// Measures the gap forward to the target and times how long it stays too large. The exits before
// the timer is set leave it at the zero that CheckFollowing wrote, and store the gap for the next
// comparison.
void Score::FollowBehindTarget(const Slot& target, bool followsSafetyCar, float myDist, float targetDist,
                               float dt, float slowBefore, uint8_t wasInLine)
{
    const float lapLength = gAIDatabase.mLapLength;
    float gap = targetDist - myDist;
    // fmod needs a length other than zero and keeps the sign of the gap, so a negative rest gets
    // one lap added. On a 5000 m lap, a target at 100 m and a car at 4800 m give -4700, which
    // becomes 300.
    if (lapLength > 0.0f)
    {
        gap = std::fmod(gap, lapLength);
        if (gap < 0.0f)
            gap += lapLength;
    }
    if (gap <= kBehindQuietGap)
    {
        mLastGap = gap;
        return;
    }
    const float now = static_cast<float>(gSimClock.mTime);
    const float pace = gSteward.mFormationSpeed;
    // A large gap is held against the driver only if the target is not itself far above the pace,
    // and after a new target or a newly deployed safety car has had time to settle.
    const bool judged = gap > kBehindSlowGap &&
                        target.mVehicle.mVelocity.Length() < pace + kBehindTargetSpeedMargin &&
                        now - mFollowSince > kBehindTargetSettle &&
                        (!followsSafetyCar || now - gSafetyCar.mDeployTime > kBehindSafetyCarSettle);
    if (!judged)
    {
        mLastGap = gap;
        return;
    }

    // Exactly zero marks the start of a count. After a penalty the timer is negative, so the old
    // starting gap stays in force.
    if (slowBefore == 0.0f)
        mSlowStartGap = gap;
    mSlowTimer = slowBefore + dt;
    if (mSlowTimer > kBehindSlowTime)
    {
        // The verdict depends on progress: a gap that grew from 1500 m to 1600 m is punished,
        // while one that shrank to 1450 m starts a new count from there.
        if (gap >= mSlowStartGap)
        {
            // The last car cannot be moved further back, so it gets a stop-and-go instead, up to
            // the formation phase and when more than half a lap behind. If a condition fails, the
            // timer runs on and the case is tried again at the next judged check.
            if (gSteward.mTrackOrder.IsLast(mSlot))
            {
                if (gGameState.GetPhase() <= GPHASE_FORMATION && mNumStopGos == 0 && gap > 0.5f * lapLength)
                {
                    PostStopGoPenalty("Driving Too Slow", kFollowPenaltySeconds);
                    mSlowTimer = kFollowPenaltyTimer;
                    gPitSounds.Play(kSlowPenaltySound, mSlot);
                }
            }
            else
            {
                AnnounceMovedToEndOfLine();
                gSteward.PullVehicle(*mSlot);
                mSlowTimer = 0.0f;
            }
        }
        else
        {
            mSlowStartGap = gap;
            mSlowTimer = 0.0f;
        }
    }
    // The sound plays while the gap is still growing and stops at 9.5 s, which leaves 12 s before
    // the verdict.
    if (mSlowTimer > kBehindWarnFrom && mSlowTimer < kBehindWarnUntil && gap > mLastGap && !IsNetworkGame())
        gPitSounds.Play(kSlowWarningSound, mSlot);
    mInLine = wasInLine;
    // Only a gap that grows both since the count began and since the last check takes the car out
    // of line, so a driver who is catching up is spared.
    if (gap > kBehindOutOfLineGap && gap > mSlowStartGap && gap > mLastGap &&
        mSlowTimer > kBehindOutOfLineTime)
        mInLine = 0;
    // Stored last, because the comparisons above need the gap of the previous check.
    mLastGap = gap;
}

// Holds the leading car to a band around the pace. One timer, mEarlyTimer, counts both driving too
// slow and accelerating too early, and here a speed within the band clears it.
void Score::KeepFrontOfLine(float dt, bool lenient)
{
    Vehicle& vehicle = mSlot->mVehicle;
    const float pace = gSteward.mFormationSpeed;
    const float speed = vehicle.mVelocity.Length();
    // At a pace of 20 m/s the car is too slow below 6, within the band up to 25 and too early
    // above it; beyond 35 the shorter rush time applies.
    if (speed < kFrontSlowShare * pace)
    {
        if (gGameState.GetPhase() < GPHASE_FORMATION)
            return;
        mEarlyTimer += dt;
        if (mEarlyTimer > kFrontSlowTime)
        {
            mEarlyTimer = 0.0f;
            // A car that is already last has nowhere to go, so just its count restarts.
            if (!gSteward.mTrackOrder.IsLast(mSlot))
            {
                AnnounceMovedToEndOfLine();
                gSteward.PullVehicle(*mSlot);
            }
        }
        else if (!IsNetworkGame())
        {
            gPitSounds.Play(kSlowWarningSound, mSlot);
        }
        return;
    }
    if (speed <= kFrontEarlyShare * pace)
    {
        mEarlyTimer = 0.0f;
        return;
    }
    // These cases leave the timer as it is, neither counting nor clearing.
    if (lenient || gSteward.mRaceFlag == RF_FULL_COURSE_YELLOW || gSteward.mRaceFlag == RF_SAFETY_CAR_OUT ||
        IsNetworkGame())
        return;
    // Another car that heads the order and is at least 1 m in front excuses this one: 3 m ahead
    // ends the check, 0.5 m does not.
    Slot* first = FirstOfLine();
    const bool early =
        first == nullptr || first == mSlot ||
        gAIDatabase.WithinHalfLap(first->mVehicle.GetTrackDistance() - vehicle.GetTrackDistance()) < kFrontFirstCarMargin;
    if (!early)
        return;
    // CheckFollowing takes this warning down at its next run, so it stays up only while the car
    // keeps earning it.
    PostFollowMessage("Warning: Accelerating Too Early");
    mEarlyTimer += dt;
    if (mEarlyTimer > kFrontEarlyTime || (mEarlyTimer > kFrontRushTime && speed > kFrontRushShare * pace))
    {
        // Starting from -5, the next penalty is more than 10 s of early driving away, or 6.5 s at
        // rush speed.
        mEarlyTimer = kFollowPenaltyTimer;
        PostStopGoPenalty("Accelerated Too Early", kFollowPenaltySeconds);
    }
}

// Lets the check run under the listed flags, for a car that is in the order and whose score is in
// its caution phase. A full course yellow alone is not among them.
void Score::CheckFollowingUnderCaution(float dt)
{
    switch (gSteward.mRaceFlag)
    {
    case RF_SAFETY_CAR_OUT:
    case RF_SAFETY_CAR_LAP:
    case RF_SAFETY_CAR_LAP_COUNTED:
    case RF_SAFETY_CAR_IN:
    case RF_RESTART:
    case RF_RED:
        break;
    default:
        return;
    }
    if (mSlot == nullptr || mSlot->mVehicle.GetControl() == CONTROL_AI || mPhase != kScorePhaseCaution ||
        !gSteward.mTrackOrder.Contains(mSlot))
        return;
    CheckFollowing(dt, PEN_IMM_NONE);
}

// Unlike the caution variant this asks for neither a flag nor a place in the order, just for flag
// rules that are switched on.
void Score::CheckFollowingWhenEnforced(float dt)
{
    if (mSlot == nullptr || mSlot->mVehicle.GetControl() == CONTROL_AI || GetFlagRules() == 0)
        return;
    CheckFollowing(dt, PEN_IMM_NONE);
}

void Score::ShowFollowTarget(int32_t target)
{
    if (target == mShownTarget)
        return;
    // Remembered before the tests below, so a change that arrives while no message may be shown is
    // not announced later.
    mShownTarget = target;
    const int32_t leaderId = gSteward.SlotAtPlace(0);
    if (leaderId < 0 || leaderId >= kSlotCount)
        return;
    // Counted from the leader's laps: with 20 laps and 19 done, one is left and no message
    // appears. The subtraction is made in 64 bits so that extreme lap counts cannot overflow.
    const int64_t lapsToGo =
        static_cast<int64_t>(gSteward.mMaxLaps) - gDynMan.PAbsoluteSlot(leaderId)->mScore.mLaps;
    if (lapsToGo <= 1 || gGameState.GetPhase() == GPHASE_CHECKERED)
        return;
    const std::string title =
        gDictionary.Translate(gGameState.GetPhase() > GPHASE_COUNTDOWN ? "Caution Lap:" : "Formation Lap:");
    char text[256];
    if (target >= 0 && target < kSlotCount)
        FormatStayBehind(text, sizeof text, title.c_str(), *gDynMan.PAbsoluteSlot(target));
    else if (target < 0 && gSafetyCar.mDeployed)
        std::snprintf(text, sizeof text, "%s %s", title.c_str(),
                      gDictionary.Translate("Stay Behind The Safety Car"));
    else
        return;
    gMessageCenter.PostMessage(text, kFollowTargetPriority, MSG_DEFAULT_COLOUR, kFollowMessageSeconds);
}

void Score::AnnounceMovedToEndOfLine()
{
    PostFollowMessage("Driving Too Slow: Moved To End Of Line");
    gPitSounds.Play(kMovedToEndSound, mSlot);
}

} // namespace qorv
