/*
 * Keeps one car's standing through a session: its laps and sector times, overall and class place,
 * points, and whether it still runs, finished, retired or was disqualified. Retirement and
 * disqualification take two steps: a post method queues an event, and the matching handler changes
 * the status when that event arrives. Session starts rebuild the per-lap lists, while best times
 * survive until they are reset on their own. Saving, loading and checking a stored state share a
 * single field list, so the three agree on the layout.
 */
#include "app/race/Score.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/race/PitCrew.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/slots/SlotLimits.h"
#include "engine/util/RecordFields.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qorv
{

// Reason 0, which a score holds before a retirement has been given a cause, falls to the default
// and reads "DNF", as does a number outside 1..9.
const char* GetDnfReasonName(int32_t reason)
{
    switch (reason)
    {
    case 1:
        return "Engine";
    case 2:
        return "Gearbox";
    case 3:
    case 7:
        return "Clutch";
    case 4:
        return "Suspension";
    case 5:
        return "Brakes";
    case 6:
        return "Accident";
    case 8:
        return "Electronics";
    case 9:
        return "Fuel";
    default:
        return "DNF";
    }
}

Score::Score()
{
    ReleaseLapData();
    ResetSectorTimes();
}

void Score::ClearStatus()
{
    mFinishStatus = FINISH_RUNNING;
    mFines = 0.0f;
}

// The order matters: ReleaseLapData first zeroes the laps, sets sector 2 and stops the timing,
// then the session's own values go over those defaults. The best times and splits are left alone;
// ResetSectorTimes clears them.
void Score::ResetForSession()
{
    ReleaseLapData();
    std::fill(std::begin(mQuarterPlace), std::end(mQuarterPlace), -1);
    std::fill(std::begin(mQuarterClassPlace), std::end(mQuarterClassPlace), -1);
    mLastQuarter = 0;
    mFinishStatus = FINISH_RUNNING;
    mCutActive = 0;
    mCutCount = 0;
    if (gGameState.IsRaceSession())
    {
        // A race car starts in the last sector with no lap being timed. Elsewhere the state is 1,
        // from which StartTiming begins a lap.
        mPhase = GPHASE_FORMATION;
        mSector = 2;
        mTimingState = 0;
    }
    else
    {
        mPhase = GPHASE_GREEN;
        mSector = 0;
        mTimingState = 1;
    }
    // This has to follow the branch above, since both modes replace its timing state with 0.
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    if (mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL)
        mTimingState = 0;

    // The clamp also keeps a negative lap limit from turning into a huge size in the casts below.
    // In the lists -1 marks a time not set and 0 a place not set.
    mLapCapacity = std::clamp(gSteward.mMaxLaps, 0, kMaxLapCapacity);
    mStartETPerLap.assign(static_cast<size_t>(mLapCapacity), -1.0f);
    mLapTime.assign(static_cast<size_t>(mLapCapacity), -1.0f);
    mLapPlace.assign(static_cast<size_t>(mLapCapacity), 0);
    // The laps carried over must be put back after ReleaseLapData has zeroed the count. Their list
    // entries stay at -1, so with 12 carried laps GetLapTime(5) answers -1 until a time is stored
    // there.
    if (gGameState.IsRaceSession() && mode == SETTING_CHAMPIONSHIP)
        mLaps = mCarriedLaps;
}

// Drops the per-lap lists and returns the running values to "nothing driven yet". With a capacity
// of 0 the lap getters answer -1 for any lap, so a score is readable before its first session.
void Score::ReleaseLapData()
{
    mLapCapacity = 0;
    mStartETPerLap.clear();
    mLapTime.clear();
    mLapPlace.clear();
    mLaps = 0;
    mTrackDist = 0.0f;
    mSector = 2;
    std::fill(std::begin(mCurLap), std::end(mCurLap), -1.0f);
    mBestLapStartET = -1.0f;
    mDnfReason = 0;
    mNumStopGos = 0;
    mTimingState = 0;
    mLapStartET = 0.0f;
    mRaceTime = 0.0f;
    mLastQuarter = 0;
    mAhead = nullptr;
    mBehind = nullptr;
    mPitSpeeding = 0.0f;
    mWrongWayDist = 0.0f;
    mInPitLane = 0;
    mSafetyCarLapDelta = 0;
    mCutPlace = -1;
    mCutBranch = -1;
    mBlueCar = -1;
    ResetFollowing();
    mShownTarget = -2;
}

// The times start at -FLT_MAX, earlier than any clock reading, and the target at INT32_MAX, which
// is no car's slot number.
void Score::ResetFollowing()
{
    mPassReported = 0;
    mInLine = 1;
    mEarlyTimer = 0.0f;
    mSlowTimer = 0.0f;
    mSlowStartGap = 0.0f;
    mLastGap = 0.0f;
    mFollowSince = -FLT_MAX;
    mLastPassPenalty = -FLT_MAX;
    mFollowTarget = INT32_MAX;
}

void Score::OnResetToStart()
{
    // A score without a slot counts as CONTROL_NONE, which also protects the condition below:
    // *mSlot is reached only once the control has proved to be the player or the AI.
    const int32_t control = mSlot != nullptr ? mSlot->mVehicle.GetControl() : CONTROL_NONE;
    Vector3 start;
    Vector3 angles;
    // A car that starts away from its garage (the time trial's and the driver duel's on the
    // grid) is not swept: the walk to the garage would take it round the whole lap and count it.
    if (gGameState.mSession >= GSESS_TESTDAY && gGameState.mSession <= GSESS_WARMUP &&
        (control == CONTROL_PLAYER || control == CONTROL_AI) &&
        !gSteward.GetStartPosition(*mSlot, start, angles))
    {
        // Before the races the car goes back to its garage through the pit lane, its laps and
        // sectors counting the lines on the way. Its running lap is abandoned first, so that
        // those crossings time nothing, and again after, as the finish line starts a new one.
        StopTimingInPits();
        mSlot->mVehicle.SweepToGarage();
        StopTimingInPits();
        // The lines crossed on the sweep may have left sector times of a lap nobody drove, so the
        // running lap's entries are emptied too.
        std::fill(std::begin(mCurLap), std::end(mCurLap), -1.0f);
    }
    mWrongWayDist = 0.0f;
    mPitSpeeding = 0.0f;
    mInPitLane = 0;
    mBlueTime = 0.0f;
    mCutActive = 0;
}

void Score::ResetSectorTimes()
{
    std::fill(std::begin(mBest), std::end(mBest), -1.0f);
    std::fill(std::begin(mBestLapSplits), std::end(mBestLapSplits), -1.0f);
    mValidBest = -1.0f;
}

// State 2 means a lap is being timed from mLapStartET. It is the one state that StopTimingInPits
// abandons.
void Score::StartTiming(float startTime)
{
    mSector = 0;
    mLapStartET = startTime;
    mTimingState = 2;
}

// Drops the running lap back to state 1 without touching stored times. In a race session it does
// nothing, so the lap keeps running through a pit stop.
void Score::StopTimingInPits()
{
    if (!gGameState.IsRaceSession() && mTimingState == 2)
        mTimingState = 1;
}

// Laps count from 0 here and only completed ones answer: after 3 laps, 0..2 are valid and 3 gives
// -1. The capacity is checked as well because the lap count can exceed the lists.
float Score::GetLapTime(int32_t lap) const
{
    if (lap >= 0 && lap < std::min(mLaps, mLapCapacity))
        return mLapTime[static_cast<size_t>(lap)];
    return -1.0f;
}

// Laps count from 1 here, unlike GetLapTime, and the running lap is included: after 3 laps, lap 4
// reads entry 3, while lap 5 gives -1.
float Score::GetLapStartTime(int32_t lap) const
{
    if (lap >= 1 && lap - 1 <= mLaps && lap - 1 < mLapCapacity)
        return mStartETPerLap[static_cast<size_t>(lap - 1)];
    return -1.0f;
}

float Score::GetSectorTime(int32_t id) const
{
    // The range is tested again apart from the assert, so a bad id yields -1 instead of reading
    // past the array. The accessors below follow the same pattern, and the setters ignore such an
    // id.
    const bool valid = (id >= 0) && (id < NUM_SECTORS);
    DIALOG_ASSERT((id >= 0) && (id < NUM_SECTORS));
    return valid ? mBestLapSplits[id] : -1.0f;
}

void Score::SetSectorTime(int32_t id, float value)
{
    DIALOG_ASSERT((id >= 0) && (id < NUM_SECTORS));
    if ((id >= 0) && (id < NUM_SECTORS))
        mBestLapSplits[id] = value;
}

float Score::GetSectorValue(int32_t id) const
{
    DIALOG_ASSERT((id >= 0) && (id < NUM_SECTORS));
    return (id >= 0) && (id < NUM_SECTORS) ? mBest[id] : -1.0f;
}

void Score::SetSectorValue(int32_t id, float value)
{
    DIALOG_ASSERT((id >= 0) && (id < NUM_SECTORS));
    if ((id >= 0) && (id < NUM_SECTORS))
        mBest[id] = value;
}

float Score::GetCurrentSectorValue(int32_t id) const
{
    DIALOG_ASSERT((id >= 0) && (id < NUM_SECTORS));
    return (id >= 0) && (id < NUM_SECTORS) ? mCurLap[id] : -1.0f;
}

int32_t Score::GetQuarterPlace(int32_t quarter) const
{
    DIALOG_ASSERT((quarter > 0) && (quarter < 5));
    return (quarter > 0) && (quarter < 5) ? mQuarterPlace[quarter - 1] : -1;
}

int32_t Score::GetQuarterClassPlace(int32_t quarter) const
{
    DIALOG_ASSERT((quarter > 0) && (quarter < 5));
    return (quarter > 0) && (quarter < 5) ? mQuarterClassPlace[quarter - 1] : -1;
}

void Score::SetQualifyingPlace(int32_t qual)
{
    DIALOG_ASSERT((qual >= 1) && (qual <= (104)));
    if ((qual >= 1) && (qual <= (104)))
        mStartPlace = qual;
}

// Freezes the present place and the first best value as the start of a race. ResetPlaceToStart
// later returns to this place.
void Score::StoreStartPlace()
{
    mStartPlace = mPlace;
    mStartTime = mBest[0];
}

// Passing true also sets the points, so in a race session the car holds those of its start place
// until its place changes.
void Score::ResetPlaceToStart()
{
    SetPlace(mStartPlace, true);
}

namespace
{

int32_t VehicleClassOf(const Score& score)
{
    return score.mSlot != nullptr ? score.mSlot->mVehicleClass : 0;
}

} // namespace

// The class place is one more than the number of cars of the same class with a better overall
// place: at 7th, with classmates 2nd and 5th, the car is 3rd in class. It is worked out from the
// places the others hold at this moment and is not refreshed when theirs change.
void Score::SetPlace(int32_t place, bool withPoints)
{
    mPlace = place;
    const int32_t ownClass = VehicleClassOf(*this);
    int32_t ahead = 0;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Score& other = gDynMan.PSlot(index)->mScore;
        // The strict comparison keeps the car from counting itself, which works because mPlace
        // already has the new value.
        if (VehicleClassOf(other) == ownClass && other.mPlace < mPlace)
            ++ahead;
    }
    mClassPlace = ahead + 1;

    if (!withPoints || !gGameState.IsRaceSession())
        return;
    const bool out = mFinishStatus == FINISH_DNF || mFinishStatus == FINISH_DQ;
    // A car that is out, or has no place yet (-1), scores nothing whatever place it is given.
    const float points = out || place < 1 ? 0.0f : RaceCareer::GetPoints(place, 0);
    if (gGameState.mSession == GSESS_RACE1)
    {
        // Points in the first race wipe those of the second, so a restarted weekend adds nothing
        // stale to the total. The second race leaves the first one's points standing.
        mRacePoints[0] = points;
        mRacePoints[1] = 0.0f;
    }
    else
    {
        mRacePoints[1] = points;
    }
}

float Score::GetRacePoints(int32_t raceNum) const
{
    DIALOG_ASSERT(raceNum >= 0 && raceNum < 2);
    return raceNum >= 0 && raceNum < 2 ? mRacePoints[raceNum] : -1.0f;
}

// Quarters are accepted in rising order, once each. After quarter 1, recording 3 leaves quarter 2
// at -1 for good, as a later call for 2 is refused. Outside a race the quarter is noted but no
// place is kept, and the answer is -1.
int32_t Score::RecordQuarter(int32_t quarter)
{
    if (quarter <= mLastQuarter)
        return -1;
    mLastQuarter = quarter;
    if (!gGameState.IsRaceSession())
        return -1;
    DIALOG_ASSERT((quarter > 0) && (quarter < 5));
    if ((quarter > 0) && (quarter < 5))
    {
        mQuarterPlace[quarter - 1] = mPlace;
        mQuarterClassPlace[quarter - 1] = mClassPlace;
    }
    return mClassPlace;
}

// A disqualification is final and is not overwritten by crossing the line.
void Score::SetFinished()
{
    if (mFinishStatus == FINISH_DQ)
        return;
    // A pass of the car to follow under caution is judged once more as the car finishes.
    if (mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull() && mPhase == kScorePhaseCaution)
        CheckFollowing(0.0f, PEN_IMM_FINISH);
    mFinishStatus = FINISH_FINISHED;
    // The player's crew greets the car with its lead actors.
    if (mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull())
        if (PitCrew* crew = mSlot->mVehicle.mPitModel.ActiveCrew())
            crew->Begin(false, true);
}

namespace
{

constexpr int32_t kDisqualifyMessagePriority = 3;
constexpr float kDisqualifyMessageSeconds = 5.0f;

// The event is returned so that the caller can fill in its payload, which must match the size
// given here.
Event* PostStandingEvent(int32_t type, int32_t size, int32_t owner)
{
    Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_GUARANTEED);
    event->Set(ECLASS_SYS, type, size, owner, static_cast<float>(gSimClock.mTime), ESEND_GUARANTEED);
    return event;
}

} // namespace

// Does not change the finish status itself; HandleDnfEvent does so when the event comes round. A
// retirement carries its reason in one payload byte, an undo carries none.
void Score::PostDnfEvent(bool retire)
{
    if (!gGameState.IsRaceSession())
        return;
    if (mSlot != nullptr)
        gSteward.RemoveFromTrackOrder(*mSlot);
    Event* event = PostStandingEvent(retire ? ETYPE_DNF : ETYPE_UNDO_DNF, retire ? 1 : 0, mSlotID);
    if (retire)
        event->mPayload[0] = static_cast<uint8_t>(mDnfReason);
}

void Score::HandleDnfEvent(const Event& event)
{
    if (event.GetType() == ETYPE_DNF)
    {
        if (mFinishStatus != FINISH_RUNNING)
            return;
        mFinishStatus = FINISH_DNF;
        // A reason already known here wins over the one in the event, which serves a machine that
        // has none of its own.
        if (mDnfReason == 0)
            mDnfReason = static_cast<int8_t>(event.mPayload[0]);
        if (mSlot != nullptr)
        {
            mSlot->mVehicle.mGraphics.mDriverPresent = 0;
            // Taking the driver out of the race takes the car out of the track order.
            mSlot->mDriver.TakeOutOfRace();
        }
        // Retiring from the first race clears both races' points, from the second only its own.
        if (gGameState.mSession == GSESS_RACE1)
            mRacePoints[0] = mRacePoints[1] = 0.0f;
        else if (gGameState.mSession == GSESS_RACE2)
            mRacePoints[1] = 0.0f;
        StoreRetirementTimeLeft();
        return;
    }
    DIALOG_ASSERT(event.GetType() == ETYPE_UNDO_DNF);
    if (event.GetType() != ETYPE_UNDO_DNF || mFinishStatus != FINISH_DNF)
        return;
    mFinishStatus = FINISH_RUNNING;
    if (mSlot != nullptr)
    {
        // Takes back the time credit that StoreRetirementTimeLeft gave when the car retired.
        mSlot->mRepairTimeBonus = 0.0f;
        mSlot->mVehicle.mGraphics.mDriverPresent = 1;
    }
}

// Takes the car out of the track order and tells the player at once, but the status becomes
// FINISH_DQ only in HandleDisqualifyEvent.
void Score::Disqualify(const char* reason)
{
    DIALOG_ASSERT(mSlotID != kMaxRaceVehicles + AV_SAFETY_CAR);
    if (mFinishStatus == FINISH_DQ || mSlot == nullptr)
        return;
    if (mSlot == gDynMan.PPlayerOrNull())
    {
        char text[256];
        std::snprintf(text, sizeof text, "%s %s", gDictionary.Translate("Disqualified:"), reason);
        gMessageCenter.PostMessage(text, kDisqualifyMessagePriority, MSG_DEFAULT_COLOUR,
                                   kDisqualifyMessageSeconds);
    }
    gSteward.RemoveFromTrackOrder(*mSlot);
    PostStandingEvent(ETYPE_DISQUALIFY, 0, mSlotID);
}

void Score::HandleDisqualifyEvent(bool raceControl)
{
    mFinishStatus = FINISH_DQ;
    if (raceControl && mSlot != nullptr)
        gSteward.RemoveFromTrackOrder(*mSlot);
    StoreRetirementTimeLeft();
}

// Credits a car that drops out of the first race with the share of the race it did not run. The
// credit is zeroed first, so each early return after that leaves none.
void Score::StoreRetirementTimeLeft()
{
    if (mSlot == nullptr)
        return;
    mSlot->mRepairTimeBonus = 0.0f;
    if (gGameState.mSession != GSESS_RACE1)
        return;
    const int32_t maxLaps = gSteward.mMaxLaps;
    DIALOG_ASSERT(maxLaps != 0);
    // Before the race's window is known there is no time left to carry.
    if (maxLaps == 0 || gSteward.mPhaseStart == FLT_MAX || gSteward.mPhaseEnd == FLT_MAX)
        return;
    const float raceTime = gSteward.mPhaseEnd - gSteward.mPhaseStart;
    // The lap under way counts as run: with 9 laps done of 20 and a window of 3600 s, (1 - 10/20)
    // * 3600 leaves 1800 s.
    const float timeLeft =
        (1.0f - static_cast<float>(static_cast<double>(mLaps + 1) / static_cast<double>(maxLaps))) * raceTime;
    DIALOG_ASSERT(timeLeft <= raceTime);
    mSlot->mRepairTimeBonus = timeLeft;
}

namespace
{

// Places reach the auxiliary slot's; -1 is no place yet.
constexpr int32_t kLastPlace = kMaxRaceVehicles + TAVRIK_MAX_AUX_VEHICLES;

// The state record's fields in their stored order, with the values each may take; every
// field is 4 bytes. The running lap is stored as the time already spent in it.
template <class ScoreRecord, class Visitor> void VisitStateFields(ScoreRecord& s, Visitor& v, float& lapSpent)
{
    // The order of these calls is the record's layout. Inserting, removing or moving one shifts
    // the fields after it and makes older records unreadable, and kStateSize has to match the
    // total.
    v.Int(s.mPlace, -1, kLastPlace);
    v.Int(s.mClassPlace, -1, kLastPlace);
    v.Int(s.mLaps, 0);
    v.Int(s.mSector, 0, NUM_SECTORS - 1);
    v.Int(s.mLastQuarter, 0, 4);
    for (int32_t q = 0; q < 4; ++q)
        v.Int(s.mQuarterPlace[q], -1, kLastPlace);
    for (int32_t q = 0; q < 4; ++q)
        v.Int(s.mQuarterClassPlace[q], -1, kLastPlace);
    v.Int(s.mTimingState, 0, 2);
    v.Int(s.mFinishStatus, FINISH_RUNNING, FINISH_DQ);
    v.Int(s.mDnfReason);
    for (auto& stopGo : s.mStopGo)
    {
        v.Int(stopGo.lapsLeft, 0);
        v.Int(stopGo.seconds, 0);
    }
    // The grid spot of the start place is looked up on a restart: -1 (none yet) or a spot.
    v.Int(s.mStartPlace, -1, kLastPlace);
    v.Float(s.mStartTime);
    for (auto& split : s.mBestLapSplits)
        v.Float(split);
    for (auto& best : s.mBest)
        v.Float(best);
    for (auto& current : s.mCurLap)
        v.Float(current);
    v.Float(lapSpent);
    v.Float(s.mFines);
    v.Float(s.mPitSpeeding);
    v.Float(s.mWrongWayDist);
    v.Int(s.mPhase, 0, kScorePhaseCaution);
    v.Float(s.mRaceTime);
}

} // namespace

// The time spent in the lap is stored because the clock may read differently on loading: a lap
// begun at 100 s and saved at 130 s stores 30, and loading it at 500 s sets the start to 470.
void Score::SaveState(uint8_t* record, float now) const
{
    float lapSpent = now - mLapStartET;
    RecordWriter writer(record, kStateSize);
    VisitStateFields(*this, writer, lapSpent);
}

void Score::LoadState(const uint8_t* record, float now)
{
    float lapSpent = 0.0f;
    RecordReader reader(record, kStateSize);
    VisitStateFields(*this, reader, lapSpent);
    mLapStartET = now - lapSpent;
    // The record keeps no count of the penalties held: they are the leading entries with a
    // stop time.
    mNumStopGos = 0;
    // Stops at the first entry without a stop time: seconds of 10, 5, 0 give a count of 2. The
    // bound is tested first so that a full list is not read past its end.
    while (mNumStopGos < kMaxStopGos && mStopGo[mNumStopGos].seconds > 0)
        ++mNumStopGos;
}

// Tests a record without touching a live score. The reason in why is null when the record passes,
// and why itself may be null.
bool Score::CheckState(const uint8_t* record, const char** why)
{
    float lapSpent = 0.0f;
    RecordChecker checker(record, kStateSize);
    // Supplies just the field list and its limits; the values tested come from the record.
    const Score fields;
    VisitStateFields(fields, checker, lapSpent);
    const char* fault = checker.Fault();
    if (fault == nullptr)
    {
        // The range for the start place runs from -1 and so lets 0 through, though 0 is neither a
        // grid spot nor "none yet". The record is loaded into a scratch score to catch that, once
        // its ranges have passed.
        Score read;
        read.LoadState(record, 0.0f);
        if (read.mStartPlace == 0)
            fault = "a start place of 0";
    }
    if (why != nullptr)
        *why = fault;
    return fault == nullptr;
}

// Sorts the higher total first: 18 + 18 goes before 25 + 10. Equal totals answer false both ways,
// as a sort requires of its comparison, so ties are not decided here.
bool CompareOverallPoints(const OverallPoints& a, const OverallPoints& b)
{
    return a.race1 + a.race2 > b.race1 + b.race2;
}

} // namespace qorv
