/*
 * Runs a session forward without driving it, in steps of 45 simulated seconds, and writes laps,
 * times, places and retirements into the scores of the computer-driven cars. Step is called again
 * and again until it returns 0; its first working call prepares a reference lap time and completes
 * the laps already under way. After that each car saves up simulated time, and once this exceeds
 * its randomly drawn lap time, the lap is counted or the car retires. The drawn times and saved
 * time are held by vehicle index, so the order of the vehicles must not change between steps.
 */
#include "app/player/SessionSimulator.h"

#include "app/core/DataNumber.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Game.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace qorv
{

namespace
{

// Step counts at most one lap per car in each step of this length; time left over stays in
// mAccumulated for the next step.
constexpr float kSimulationStep = 45.0f;
// Normalised best laps outside (1, kNoBestLap) count as none.
constexpr float kNoBestLap = 99999.9f;

// Season failures strike on laps planned per driver in RollIncident, not by chance, which is why
// Prepare treats that rate like no failures.
enum FailureRate : int32_t
{
    FAILURES_NONE = 0,
    FAILURES_NORMAL = 1,
    FAILURES_TIMESCALED = 2,
    FAILURES_SEASON = 3,
};

// The vehicle's "ComparativeTime"; 1.0 for a car outside the vehicle list or without a
// positive one, so that no lap time is scaled by zero or divided by it.
float ComparativeTime(const Slot& slot)
{
    const int32_t index = gVehMan.FindIndex(slot.mVehicleFile);
    if (index < 0)
        return 1.0f;
    const float value = gVehMan.GetVehicle(index)->mComparativeTime;
    return value > 0.0f ? value : 1.0f;
}

float SessionStart()
{
    // FLT_MAX marks a phase start that is not set; subtracting it in CountLap would ruin the race
    // time.
    return gSteward.mPhaseStart == FLT_MAX ? 0.0f : gSteward.mPhaseStart;
}

float Clock()
{
    return static_cast<float>(gSimClock.mTime);
}

bool IsAIDriven(const Slot& slot)
{
    // The player's car is left out even while the computer controls it.
    return slot.mVehicle.GetControl() == CONTROL_AI && !slot.IsPlayer();
}

// In a race more laps win, then the earlier line crossing; elsewhere the faster best lap wins, and
// a negative best lap means none. An exact tie is no win, so the car already holding the place
// keeps it.
bool Beats(const Score& s, const Score& x, bool race)
{
    if (race)
        return x.mLaps < s.mLaps || (x.mLaps == s.mLaps && s.mLapStartET < x.mLapStartET);
    return s.mBest[0] > 0.0f && (x.mBest[0] < 0.0f || s.mBest[0] < x.mBest[0]);
}

// The mapped slot at a place, other than skip; null when none holds it.
Slot* SlotAtPlace(int32_t place, const Slot* skip)
{
    // While UpdatePositions shifts cars, two of them briefly hold the same place; skip leaves out
    // the one just moved there.
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        Slot* slot = gDynMan.PSlot(index);
        if (slot != skip && slot->mScore.mPlace == place)
            return slot;
    }
    return nullptr;
}

// A completed lap: one more lap, the line crossing and race time offset seconds after the
// simulated time reached.
void CountLap(Score& score, float elapsed, float offset)
{
    ++score.mLaps;
    // The offset is negative for a lap that ended within the step: with 500 reached and 12 seconds
    // of excess, the crossing is set at 488. Prepare passes a positive one for a crossing still
    // ahead.
    score.mLapStartET = std::max(0.0f, elapsed + offset);
    score.mRaceTime = elapsed - SessionStart() + offset;
}

void TakeBestLap(Score& score, float lapTime)
{
    // Kept from before the update, since both tests ask whether there was a best lap until now; a
    // first lap thus sets both times.
    const float best = score.mBest[0];
    if (best <= 0.0f || lapTime < best)
        score.mBest[0] = lapTime;
    if (best <= 0.0f || score.GetSectorTime(0) > lapTime)
        score.SetSectorTime(0, lapTime);
}

} // namespace

SessionSimulator::SessionSimulator()
{
    // Every car starts without a drawn lap, so that finishing before any preparation reads
    // defined values.
    std::fill(std::begin(mLapTime), std::end(mLapTime), -1.0f);
    std::fill(std::begin(mAccumulated), std::end(mAccumulated), 0.0f);
}

bool SessionSimulator::IsRace() const
{
    // Relies on mSessionType, which Step refreshes at its start, before anything asks this.
    return mSessionType == GSESS_RACE1 || mSessionType == GSESS_RACE2;
}

bool SessionSimulator::IsEligible(const Slot& slot) const
{
    const Score& score = slot.mScore;
    // Outside the races a car runs the laps its driver planned for the run: at the run's stop
    // lap it is due in its garage, and another lap would take it past its plan.
    if (!IsRace() && score.mLaps >= slot.mDriver.GetRunLaps())
        return false;
    // In an endurance event the lap limit stops nobody: the time limit or the session end
    // does.
    const bool lapsLeft = score.mLaps < mLapLimit || gPlrFile.GAMEOPT_endurance_event.Get() != 0;
    return IsAIDriven(slot) && lapsLeft && score.mFinishStatus == FINISH_RUNNING;
}

// Advances the session by one step and returns 1 while it goes on, 0 once it has been closed. A
// timeLimit of 0 or less means no limit.
int32_t SessionSimulator::Step(uint8_t& done, float timeLimit)
{
    done = 0;
    mLapLimit = gSteward.mMaxLaps;
    mSessionType = gGameState.mSession;
    bool goingOn = true;
    bool anyLap = false;
    bool finishNow = false;
    const int32_t count = std::min(gDynMan.NumVehicles(), kMaxRaceVehicles);

    // Before the first step the simulated time reached is the clock's.
    const float reached = mReferenceReady ? mElapsed : Clock();
    if (timeLimit > 0.0f && reached >= timeLimit)
    {
        finishNow = true;
        goingOn = false;
    }
    else if (IsRace())
    {
        finishNow = gGameState.GetPhase() == GPHASE_CHECKERED;
        // One finished car is enough: from then on every other car finishes with the next lap it
        // completes, as under a chequered flag.
        for (int32_t index = 0; index < count && !finishNow; ++index)
            finishNow = gDynMan.PSlot(index)->mScore.mFinishStatus == FINISH_FINISHED;
    }
    if (!mReferenceReady)
    {
        // A race is prepared even past the phase end, while other sessions then go straight to the
        // closing steps below.
        if (Clock() < gSteward.mPhaseEnd || IsRace())
            Prepare(timeLimit, finishNow);
        else
            goingOn = false;
    }
    // Advanced before the laps are handled, because a car's excess is measured back from the end
    // of this step.
    mElapsed += mStep;

    if (goingOn)
    {
        for (int32_t index = 0; index < count; ++index)
        {
            Slot& slot = *gDynMan.PSlot(index);
            mAccumulated[index] += mStep;
            if (!IsEligible(slot))
                continue;
            anyLap = true;
            if (mLapTime[index] < 0.0f)
                mLapTime[index] = RollLapTime(slot, mReferenceLapTime);
            // A lap needs more saved time than its length: a 100-second lap started at 0 stands at
            // 45, 90 and then 135, so it ends in the third step and 35 seconds carry over.
            if (mLapTime[index] >= mAccumulated[index])
                continue;
            // The draw falls at the end of a lap and comes before counting it, so a car that
            // retires does not get credit for that lap.
            const int32_t incident = RollIncident(slot, 1.0f);
            if (incident == kNoIncident)
            {
                CompleteLap(slot, mLapTime[index], mAccumulated[index] - mLapTime[index], finishNow, goingOn);
                mAccumulated[index] -= mLapTime[index];
            }
            else
            {
                Retire(slot,
                       incident == kAccident ? kAccidentReason : FailureReason(gRandomTable.NextUniform()));
            }
            // A negative time means no lap is drawn; the next step draws a new one. It also keeps
            // FinishAll from adding another lap to a car that finished in this step.
            mLapTime[index] = -1.0f;
        }
    }

    // The clock moves only after the laps, so CompleteLap compares the phase end with the time at
    // which this step began.
    gSimClock.mTime += mStep;
    const bool more = goingOn && anyLap;
    if (!more)
    {
        // Must come before the cars are taken out and restarted, since it completes their last
        // laps and places from the current scores.
        FinishAll();
        gGame.SetPhase(GPHASE_CHECKERED);
        for (int32_t index = 0; index < count; ++index)
        {
            Slot& slot = *gDynMan.PSlot(index);
            if (slot.IsPlayer())
                continue;
            slot.mDriver.TakeOutOfRace();
            slot.Restart(false);
        }
    }
    for (int32_t pass = 0; pass < (goingOn ? 1 : 2); ++pass)
        for (int32_t index = 0; index < count; ++index)
            gSteward.RecordRaceQuarter(*gDynMan.PSlot(index), Clock());
    return more ? 1 : 0;
}

void SessionSimulator::CompleteLap(Slot& slot, float lapTime, float excess, bool finishNow,
                                   bool& goingOn) const
{
    Score& score = slot.mScore;
    CountLap(score, mElapsed, -excess);
    TakeBestLap(score, lapTime);
    // Places are compared on laps, crossing time and best lap, so all of these have to be updated
    // first.
    UpdatePositions(slot);
    const bool lapsDone = score.mLaps >= mLapLimit && gPlrFile.GAMEOPT_endurance_event.Get() == 0;
    if (lapsDone || finishNow || gSimClock.mTime >= gSteward.mPhaseEnd)
    {
        score.SetFinished();
        // The first finisher ends a race: the loop in Step still handles the remaining cars, then
        // FinishAll completes their laps. In other sessions a car finishes alone and the rest go
        // on.
        if (gGameState.IsRaceSession())
            goingOn = false;
    }
}

// The event is handed straight to the score instead of passing through a queue, so it takes effect
// within the same step.
void SessionSimulator::Retire(Slot& slot, int32_t reason) const
{
    Event event;
    event.Set(ECLASS_SYS, ETYPE_DNF, 1, slot.mSlotID, Clock(), 0);
    event.mPayload[0] = static_cast<uint8_t>(reason);
    slot.mScore.HandleDnfEvent(event);
}

// Takes the cars over from wherever they are on the track: each eligible one completes its current
// lap, then all are brought to one common time. It runs once, because ComputeReferenceLapTime sets
// mReferenceReady.
void SessionSimulator::Prepare(float timeLimit, bool finishNow)
{
    gReplayMan.SetActivation(1);
    mElapsed = Clock();
    mTimeLimit = timeLimit;
    const float strength = static_cast<float>(gPlrFile.GAMEOPT_ai_driver_strength.Get()) * 0.01f;
    ComputeReferenceLapTime(mSessionType, gPlrFile.SCENE_desc.Get().c_str(), strength);

    switch (gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Get())
    {
    case FAILURES_NORMAL:
        if (IsRace())
        {
            // A longer time scale makes failures rarer per lap in proportion: a scale of 4 gives a
            // factor of 0.25.
            const float scale = gSteward.SessionTimescale();
            DIALOG_ASSERT(gSteward.SessionTimescale() != 0.0F);
            // A time scale of 0 or below would divide by zero: failures then come at the
            // normal rate.
            mFailureScale = scale > 0.0f ? 1.0f / scale : 1.0f;
            mFailuresEnabled = mFailureScale != 0.0f;
            break;
        }
        [[fallthrough]];
    case FAILURES_TIMESCALED:
        mFailureScale = 1.0f;
        mFailuresEnabled = true;
        break;
    default:
        mFailureScale = 0.0f;
        mFailuresEnabled = false;
        break;
    }
    mCrashesEnabled = true;
    mStep = kSimulationStep;
    std::fill(std::begin(mLapTime), std::end(mLapTime), -1.0f);
    std::fill(std::begin(mAccumulated), std::end(mAccumulated), 0.0f);

    const int32_t count = std::min(gDynMan.NumVehicles(), kMaxRaceVehicles);
    const float length = gAIDatabase.mLapLength;
    float rest[kMaxRaceVehicles] = {};
    float longest = 0.0f;
    for (int32_t index = 0; index < count; ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        if (!IsEligible(slot))
            continue;
        Score& score = slot.mScore;
        const float lapTime = RollLapTime(slot, mReferenceLapTime);
        // In timing states 0 and 1 the distance travelled is not used and the whole lap counts as
        // still to run. Otherwise only the remaining share counts: 2000 of 5000 covered with a
        // 100-second lap leaves 60 seconds.
        const float covered =
            score.mTimingState == 0 || score.mTimingState == 1 ? 0.0f : score.mLapDistTravelled;
        // Without a track length the whole lap is still to run.
        rest[index] = length > 0.0f ? std::max(0.0f, (length - covered) / length * lapTime) : lapTime;
        CountLap(score, mElapsed, rest[index]);
        TakeBestLap(score, lapTime);
        UpdatePositions(slot);
        mLapTime[index] = lapTime;
        const bool lapsDone = score.mLaps >= mLapLimit && gPlrFile.GAMEOPT_endurance_event.Get() == 0;
        if (lapsDone || finishNow)
        {
            // Clearing the drawn lap keeps FinishAll from counting one more lap for a car that is
            // already done.
            mLapTime[index] = -1.0f;
            score.SetFinished();
        }
        longest = std::max(longest, rest[index]);
    }
    // Simulated time jumps to the moment the last car crosses the line. Cars that crossed earlier
    // have the difference saved towards their next lap: with 60 and 20 seconds to run, the second
    // starts with 40.
    mElapsed += longest;
    for (int32_t index = 0; index < count; ++index)
        mAccumulated[index] = longest - rest[index];
}

// Finds the lap time of a car with comparative time 1 and a driver of ability 1. It is derived
// from laps already driven when two computer drivers differ enough to compare, else read from the
// track's data and slowed by the strength setting.
void SessionSimulator::ComputeReferenceLapTime(int32_t sessionType, const char* trackDescription,
                                               float strength)
{
    const bool race = sessionType == GSESS_RACE1 || sessionType == GSESS_RACE2;
    const int32_t count = std::min(gDynMan.NumVehicles(), kMaxRaceVehicles);
    float reference = 600.0f;
    float fastest = kNoBestLap;
    float a = 0.0f;
    for (int32_t index = 0; index < count; ++index)
    {
        const Slot& slot = *gDynMan.PSlot(index);
        const float best = slot.mScore.mBest[0] / ComparativeTime(slot);
        if (IsAIDriven(slot) && best > 1.0f && best < fastest)
        {
            fastest = best;
            a = race ? slot.mDriver.mRaceAbility : slot.mDriver.mQualifyingAbility;
        }
    }
    if (fastest < 9000.0f)
    {
        float slowest = 0.0f;
        float b = 10.0f;
        for (int32_t index = 0; index < count; ++index)
        {
            const Slot& slot = *gDynMan.PSlot(index);
            const float best = slot.mScore.mBest[0] / ComparativeTime(slot);
            // Laps more than 15 percent off the fastest are ignored, so one spoilt lap does not
            // distort the slope between ability and time.
            if (IsAIDriven(slot) && best > 0.0f && best < fastest * 1.15f && best > slowest)
            {
                slowest = best;
                b = race ? slot.mDriver.mRaceAbility : slot.mDriver.mQualifyingAbility;
            }
        }
        if (slowest > 1.0f && slowest != fastest)
        {
            // Extends the line through the fastest and slowest driver to ability 1: 90 seconds at
            // 0.9 and 93 at 0.6 give 90 - 0.1 * 3 / 0.3 = 89. The 0.01 prevents a division by zero
            // or a negative gap, and the next line allows at most 3 percent below the fastest lap.
            reference = fastest - (1.0f - a) * (slowest - fastest) / std::max(a - b, 0.01f);
            mReferenceLapTime = std::max(reference, fastest * 0.97f);
            mReferenceReady = true;
            return;
        }
    }
    const char* key =
        sessionType >= GSESS_PRACTICE2 && sessionType <= GSESS_QUALIFY2 ? "Qualify Laptime" : "Race Laptime";
    char text[64];
    if (trackDescription != nullptr &&
        gSceneList.GetSeasonRaceValue(text, sizeof text, key, trackDescription) == 0)
    {
        const NumberRead<float> value = ReadDataFloat(key, text, 0.0f);
        // A value that is not positive leaves the default of 600 seconds in place.
        if (value.value > 0.0f)
            reference = value.value;
    }
    mDriverStrength = strength;
    mReferenceReady = true;
    // Weaker settings slow the field by up to 30 percent at strength 0: 600 seconds at 0.9 become
    // 618.
    mReferenceLapTime = reference + reference * 0.3f * (1.0f - strength);
}

float SessionSimulator::RollLapTime(const Slot& slot, float reference) const
{
    const float base = reference * ComparativeTime(slot);
    const float c = IsRace() ? slot.mDriver.mRaceAbility : slot.mDriver.mQualifyingAbility;
    // Lower ability and a draw of -0.01 to 0.38 add up to the driver's shortfall. An ability of 1
    // with the lowest draw would be negative, and the power below is not defined for that, hence
    // the clamp.
    const float d = std::clamp(static_cast<float>(std::rand() % 40) * 0.01f - 0.01f + (1.0f - c), 0.0f, 1.0f);
    const float e = std::pow(d, 1.334f);
    const float f = std::min(static_cast<float>(std::rand() % 50) * 0.01f + 0.5f, 1.0f);
    // The shortfall adds at most a quarter of the base time, and weight slows the result: a base
    // of 100 with no shortfall gives 99.75, and a weight penalty of 50 makes it about 100.32.
    return (base + e * f * base * 0.25f - 0.25f) * (1.0f + slot.mVehicle.mWeightPenalty * 0.000115f);
}

int32_t SessionSimulator::RollIncident(const Slot& slot, float lapFraction) const
{
    if (!IsRace())
        return kNoIncident;
    for (int32_t wheel = 0; wheel < W_MAX; ++wheel)
        if (slot.mVehicle.mGraphics.mWheel[wheel].tire.attached == 0)
            return kAccident;
    if (slot.mVehicle.mFailureState == 2)
        return kFailure;
    const Driver& driver = slot.mDriver;
    if (gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Get() == FAILURES_SEASON)
    {
        // The lap being completed is not yet counted here, so a failure planned for lap 5 strikes
        // at the end of the sixth lap. Negative entries match nothing.
        for (const Driver::RaceEvent& planned : driver.mRaceEvents)
            if (planned.mLap >= 0 && planned.mLap == slot.mScore.mLaps)
                return kFailure;
        return kNoIncident;
    }
    // The chances below apply to a whole race and are spread over its laps: a crash value of 10
    // over 50 laps is 0.1 / 50 = 0.002 per lap. The minimum of 1 avoids dividing by zero.
    const float laps = static_cast<float>(std::max(mLapLimit, 1));
    if (mCrashesEnabled && gRandomTable.NextUniform() <= driver.mCrash * 0.01f / laps * lapFraction)
        return kAccident;
    if (mFailuresEnabled && gRandomTable.NextUniform() <= (1.0f - driver.mCompletedLapsPercent * 0.01f) /
                                                              laps * lapFraction * mFailureScale)
        return kFailure;
    return kNoIncident;
}

int32_t SessionSimulator::FailureReason(float u)
{
    struct Band
    {
        float below;
        int32_t reason;
    };
    // The limits are cumulative and must stay in ascending order, since the first one above u
    // decides: 0.5 passes 0.3 and 0.45 and gives reason 3. From 0.96 upwards the result is 0.
    static constexpr Band kBands[] = {{0.3f, 1},  {0.45f, 2}, {0.6f, 3},  {0.75f, 4},
                                      {0.89f, 5}, {0.91f, 7}, {0.93f, 8}, {0.96f, 9}};
    for (const Band& band : kBands)
        if (u < band.below)
            return band.reason;
    return 0;
}

// Moves a car up to the first place whose holder it beats and shifts the cars in between down by
// one. Going from 5 to 2, the holders of 2, 3 and 4 move to 3, 4 and 5. A car is never moved down
// here.
void SessionSimulator::UpdatePositions(Slot& slot) const
{
    const int32_t count = std::min(gDynMan.NumVehicles(), kMaxRaceVehicles);
    const int32_t oldPlace = slot.mScore.mPlace;
    const bool race = IsRace();
    const Slot* lastMoved = nullptr;
    bool moved = false;
    for (int32_t place = 1; place <= count; ++place)
    {
        if (!moved)
        {
            Slot* holder = SlotAtPlace(place, nullptr);
            if (holder == &slot)
                return;
            if (holder == nullptr || !Beats(slot.mScore, holder->mScore, race))
                continue;
            slot.mScore.SetPlace(place, true);
            holder->mScore.SetPlace(place + 1, true);
            moved = true;
            lastMoved = holder;
        }
        else
        {
            Slot* holder = SlotAtPlace(place, lastMoved);
            if (holder == nullptr || holder == &slot)
                return;
            holder->mScore.SetPlace(place + 1, true);
            lastMoved = holder;
        }
        // The place the car left has just been filled, so the cars behind it keep theirs.
        if (place + 1 == oldPlace)
            return;
    }
}

void SessionSimulator::FinishAll()
{
    gSteward.mHalfTime = 1;
    const int32_t count = std::min(gDynMan.NumVehicles(), kMaxRaceVehicles);
    for (int32_t index = 0; index < count; ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        Score& score = slot.mScore;
        if (score.mFinishStatus == FINISH_DNF || score.mFinishStatus == FINISH_DQ)
            continue;
        // A car with a lap under way is credited with it at the time it would have ended: 100
        // seconds drawn and 70 saved puts the crossing 30 seconds ahead. Cars without a drawn lap,
        // such as the player's, are only marked as finished.
        if (mLapTime[index] > 0.0f)
        {
            CountLap(score, mElapsed, mLapTime[index] - mAccumulated[index]);
            score.SetFinished();
            UpdatePositions(slot);
        }
        if (score.mFinishStatus == FINISH_RUNNING)
            score.SetFinished();
    }
    // Events still waiting belong to the session just closed and are dropped, so they cannot
    // change its result afterwards.
    gMainQueue.Clear();
    gIncomingQueue.Clear();
}

} // namespace qorv
