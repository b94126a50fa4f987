// The steward's saved session state and the race-quarter bookkeeping at the finish line.
#include "app/race/Steward.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/LittleEndian.h"

#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

// Packs the steward's session state into a fixed-size byte record, restores it, and works out race
// quarters at the finish line. SaveState and RestoreState must agree on the offsets given here and
// by the kState constants of Steward. RestoreState takes a record only once IsStateSound accepts
// it, and moves the phase window onto the present clock with Rebase. RecordRaceQuarter later
// divides that same window into four.
enum StateField : size_t
{
    ST_MAX_LAPS = 0,
    ST_PHASE_START = 4,
    ST_RACE_DURATION = 16,
    ST_START_TIME_OF_DAY = 24,
    ST_RACE_FLAG = 28,
    ST_SAFETY_CAR_LAPS = 32,
    ST_PIT_EXIT_LIGHT = 36,
    ST_PIT_ENTER_LIGHT = 40,
    ST_TRACK_ORDER_TIMER = 44,
    ST_TRACK_ORDER = 48,
    ST_SESSION_BEST = 1836,
};
// The track order's image must end exactly where the next field begins; a change of its size stops
// the build here instead of overlapping the bytes behind it.
static_assert(ST_TRACK_ORDER + TrackOrder::kImageSize == ST_SESSION_BEST);
static_assert(ST_SESSION_BEST + 4 == Steward::kStateSize);

// A window time moved by the time passed since saving; an open end stays open.
float Rebase(float stored, float shift)
{
    // Adding the shift keeps a time's distance from the clock. Saved at 100 and restored at 40,
    // the shift is -60, so a phase start of 90 becomes 30, still 10 before the clock.
    return stored == FLT_MAX ? FLT_MAX : stored + shift;
}

} // namespace

void Steward::SaveState(uint8_t* record) const
{
    PutInt(record, ST_MAX_LAPS, mMaxLaps);
    PutFloat(record, ST_PHASE_START, mPhaseStart);
    PutFloat(record, kStatePhaseEnd, mPhaseEnd);
    // The clock is saved too, since RestoreState needs it to work out the shift of the phase
    // times.
    PutFloat(record, kStateSavedTime, static_cast<float>(gSimClock.mTime));
    PutFloat(record, ST_RACE_DURATION, mRaceDuration);
    PutFloat(record, kStateRaceLengthFactor, mRaceLengthFactor);
    PutFloat(record, ST_START_TIME_OF_DAY, mStartTimeOfDay);
    PutInt(record, ST_RACE_FLAG, mRaceFlag);
    PutInt(record, ST_SAFETY_CAR_LAPS, mSafetyCarLaps);
    PutInt(record, ST_PIT_EXIT_LIGHT, GetPitExitLight());
    PutInt(record, ST_PIT_ENTER_LIGHT, GetPitEnterLight());
    PutFloat(record, ST_TRACK_ORDER_TIMER, mTrackOrderTimer);
    mTrackOrder.Write(record + ST_TRACK_ORDER);
    std::memcpy(record + ST_SESSION_BEST, mSessionBestSlot, sizeof mSessionBestSlot);
    record[ST_SESSION_BEST + 3] = 0;
}

bool Steward::IsStateSound(const uint8_t* record)
{
    // FLT_MAX counts as finite, so an open phase end passes while NaN and infinity are refused.
    for (size_t offset : {size_t(ST_PHASE_START), kStatePhaseEnd, kStateSavedTime, size_t(ST_RACE_DURATION),
                          kStateRaceLengthFactor, size_t(ST_START_TIME_OF_DAY), size_t(ST_TRACK_ORDER_TIMER)})
        if (!std::isfinite(GetFloat(record, offset)))
            return false;
    const int32_t flag = GetInt(record, ST_RACE_FLAG);
    const int32_t exitLight = GetInt(record, ST_PIT_EXIT_LIGHT);
    const int32_t enterLight = GetInt(record, ST_PIT_ENTER_LIGHT);
    if (GetInt(record, ST_MAX_LAPS) < 1 || flag < RF_GREEN || flag >= RF_MAXIMUM || exitLight < PITEXIT_OFF ||
        exitLight > PITEXIT_GREEN_AND_BLUE || enterLight < PITENTER_OFF || enterLight > PITENTER_RED)
        return false;
    for (size_t c = 0; c < 3; ++c)
    {
        const uint8_t holder = record[ST_SESSION_BEST + c];
        // Besides a race slot's ID only 255 passes, so no other number can reach mSessionBestSlot
        // from a record.
        if (holder >= kMaxRaceVehicles && holder != 255)
            return false;
    }
    return TrackOrder::IsImageSound(record + ST_TRACK_ORDER);
}

bool Steward::RestoreState(const uint8_t* record)
{
    if (!IsStateSound(record))
        return false;
    const float start = GetFloat(record, ST_PHASE_START);
    const float end = GetFloat(record, kStatePhaseEnd);
    const float saved = GetFloat(record, kStateSavedTime);
    // The order is read into a local and the window is checked before the first member changes, so
    // a refused record leaves the steward as it was.
    TrackOrder order;
    order.Read(record + ST_TRACK_ORDER);
    const float shift = static_cast<float>(gSimClock.mTime) - saved;
    const float phaseStart = Rebase(start, shift);
    const float phaseEnd = Rebase(end, shift);
    // A window that no longer fits the clock's numbers would be saved as no state at all.
    if (!std::isfinite(phaseStart) || !std::isfinite(phaseEnd))
        return false;
    mMaxLaps = GetInt(record, ST_MAX_LAPS);
    mPhaseStart = phaseStart;
    mPhaseEnd = phaseEnd;
    mRaceDuration = GetFloat(record, ST_RACE_DURATION);
    mRaceLengthFactor = GetFloat(record, kStateRaceLengthFactor);
    mStartTimeOfDay = GetFloat(record, ST_START_TIME_OF_DAY);
    mRaceFlag = GetInt(record, ST_RACE_FLAG);
    mSafetyCarLaps = GetInt(record, ST_SAFETY_CAR_LAPS);
    SetPitExitLight(GetInt(record, ST_PIT_EXIT_LIGHT));
    mPitEnterLightPair.Set(GetInt(record, ST_PIT_ENTER_LIGHT));
    mTrackOrderTimer = GetFloat(record, ST_TRACK_ORDER_TIMER);
    mTrackOrder = order;
    std::memcpy(mSessionBestSlot, record + ST_SESSION_BEST, sizeof mSessionBestSlot);
    WriteResultsHeader(false);
    return true;
}

// Returns -1 when no quarter is to be recorded, otherwise the result of the score's RecordQuarter.
int32_t Steward::RecordRaceQuarter(Slot& slot, float t)
{
    Score& score = slot.mScore;
    if (score.mFinishStatus == FINISH_DNF || score.mFinishStatus == FINISH_DQ || !IsRaceStarted())
        return -1;
    // An empty window or a time off the clock has no quarter.
    const float length = (mPhaseEnd - mPhaseStart) * 0.25f;
    if (!std::isfinite(t) || !std::isfinite(length) || !(length > 0.0f))
        return -1;
    int32_t quarter = 4;
    // The division truncates to the quarters completed: in a window from 0 to 400, a crossing at
    // 250 gives 2 and one at 90 gives 0. From the window's end, or under the chequered phase, it
    // stays 4.
    if (t < mPhaseEnd && gGameState.GetPhase() != GPHASE_CHECKERED)
        quarter = static_cast<int32_t>((t - mPhaseStart) / length);
    if (score.mPlace == 1)
        mLeaderQuarter = quarter;
    // Quarter 0 records nothing, and a car cannot record a quarter beyond the one set at the last
    // crossing by the car in first place, which updates the limit just above.
    if (quarter > 0 && quarter < 5 && quarter <= mLeaderQuarter)
        return score.RecordQuarter(quarter);
    return -1;
}

bool Steward::AllVehiclesFinished() const
{
    // Only a running car holds this up: retired and disqualified cars count as finished, and an
    // empty field gives true.
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        if (gDynMan.PSlot(index)->mScore.mFinishStatus == FINISH_RUNNING)
            return false;
    return true;
}

} // namespace qorv
