// The pit model's part of a slot's saved state. The clock times of a stop are kept as their
// distance to the simulation clock at the save, so that a stop saved in a service resumes on
// the clock it is restored at.
#include "app/race/PitModel.h"

#include "app/race/PitCrewState.h"

#include "app/core/SimClock.h"
#include "engine/util/RecordFields.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace qorv
{

namespace
{

// The stop's clock times, kept relative to the clock: request, arrival, service start and
// end, fuel flow start, tyre work start and end.
constexpr int32_t kPitClockTimes = 7;
// The pit-stop camera's state: status, event index, its two clocks, the control byte, the
// trigger count, the trigger times and the fired byte.
constexpr size_t kCinematicStateSize = 6 * 4 + CinematicSnapshot::kMaxTriggerTimes * 4 + 4;
// What the fields fill; the rest of the block is zero.
constexpr size_t kPitFieldsSize = PMC_MAXIMUM * (8 + 8 + 4 + 4 + 4 + 4) + PMC_MAXIMUM * 4 + 11 * 4 +
                                  PitModel::kMaxPlannedStops * 8 + 7 * 4 + PitModel::SERVICE_MAXIMUM * 4 +
                                  7 * 4 + PitModel::kNumRepairs * 4 + kPitClockTimes * 4 + 4 + kCrewStateSize + 4 +
                                  kCinematicStateSize;
static_assert(kPitFieldsSize <= PitModel::kStateSize);

// The working crew's snapshot; present 0 when the car had none working.
struct PitCrewPart
{
    uint8_t mPresent = 0;
    CrewState mState;
};

template <class Film, class Visitor>
void VisitCinematicState(Film& film, Visitor& v)
{
    v.Int(film.status, CINEMATIC_FAILED, CINEMATIC_ENDED);
    v.Int(film.eventIndex, 0);
    v.Float(film.totalTime);
    v.Float(film.sinceLast);
    v.ByteCell(film.holdsControl, 0, 1);
    v.Int(film.triggerCount, 0, CinematicSnapshot::kMaxTriggerTimes);
    for (int32_t i = 0; i < CinematicSnapshot::kMaxTriggerTimes; ++i)
        v.Float(film.triggerTimes[i]);
    v.ByteCell(film.triggerFired, 0, 1);
}

template <class Model, class Times, class Crew, class Film, class Visitor>
void VisitPitFields(Model& m, Times& times, Crew& crew, Film& film, Visitor& v)
{
    for (int32_t i = 0; i < PMC_MAXIMUM; ++i)
    {
        v.Double(m.mMod[i].base);
        v.Double(m.mMod[i].step);
        v.Int(m.mMod[i].number, 0);
        v.Int(m.mMod[i].setting, 0);
        v.Int(m.mMod[i].applied);
        v.ByteCell(m.mMod[i].wraps, 0, 1);
    }
    for (int32_t i = 0; i < PMC_MAXIMUM; ++i)
        v.ByteCell(m.mItemEnabled[i], 0, 1);
    v.ByteCell(m.mInPitLane, 0, 1);
    v.ByteCell(m.mStopPending, 0, 1);
    v.Int(m.mState, PITSTATE_NONE, PITSTATE_MAXIMUM - 1);
    v.ByteCell(m.mCarSettled, 0, 1);
    v.ByteCell(m.mStopInProgress, 0, 1);
    v.ByteCell(m.mAutoDrive, 0, 1);
    v.ByteCell(m.mGridStart, 0, 1);
    v.ByteCell(m.mForceTireChange, 0, 1);
    v.Int(m.mNumPlannedStops, 0, PitModel::kMaxPlannedStops);
    v.Float(m.mStateTime);
    v.Float(m.mLapsPerLitre);
    for (int32_t i = 0; i < PitModel::kMaxPlannedStops; ++i)
    {
        v.Int(m.mStop[i].mLap);
        v.Int(m.mStop[i].mFuelSetting, 0);
    }
    v.ByteCell(m.mServiceShown, 0, 1);
    v.Float(m.mStopDuration);
    v.Float(m.mRepairsEnd);
    v.Float(m.mFuelAtFillStart);
    v.Float(m.mFuelPause);
    v.Float(m.mFuelTarget);
    v.Int(m.mFirstFrontCompound, -1);
    for (int32_t i = 0; i < PitModel::SERVICE_MAXIMUM; ++i)
        v.Int(m.mServiceFlag[i], 0, 1);
    v.Float(m.mTireWorkLength);
    v.Float(m.mTireLength);
    v.Float(m.mFrontShare);
    v.Float(m.mRearShare);
    v.Float(m.mFuelTime);
    v.Float(m.mDriverChangeTime);
    v.Int(m.mFirstRearCompound, -1);
    for (int32_t i = 0; i < PitModel::kNumRepairs; ++i)
        v.Float(m.mRepairEnd[i]);
    for (int32_t i = 0; i < kPitClockTimes; ++i)
        v.Float(times[i]);
    v.ByteCell(crew.mPresent, 0, 1);
    VisitCrewState(crew.mState, v);
    v.ByteCell(m.mCinematicOn, 0, 1);
    VisitCinematicState(film, v);
    v.Pad(PitModel::kStateSize - kPitFieldsSize);
}

float PitSnapshotClock()
{
    return static_cast<float>(gSimClock.mTime);
}

} // namespace

void PitModel::SaveState(uint8_t* record) const
{
    const float now = PitSnapshotClock();
    const float times[kPitClockTimes] = {mRequestTime - now, mArrivalTime - now,   mServiceStart - now,
                                         mServiceEnd - now,  mFuelFlowStart - now, mTireWorkStart - now,
                                         mTireWorkEnd - now};
    auto crew = std::make_unique<PitCrewPart>();
    if (mActiveCrew != nullptr)
    {
        crew->mPresent = 1;
        mActiveCrew->SaveState(crew->mState, now);
    }
    CinematicSnapshot film;
    if (mCinematicOn != 0)
        mCinematic->SaveState(film);
    RecordWriter writer(record, kStateSize);
    VisitPitFields(*this, times, *crew, film, writer);
}

void PitModel::RestoreState(const uint8_t* record)
{
    float times[kPitClockTimes] = {};
    auto crew = std::make_unique<PitCrewPart>();
    CinematicSnapshot film;
    RecordReader reader(record, kStateSize);
    VisitPitFields(*this, times, *crew, film, reader);
    const float now = PitSnapshotClock();
    float* const clocks[kPitClockTimes] = {&mRequestTime,   &mArrivalTime,   &mServiceStart, &mServiceEnd,
                                           &mFuelFlowStart, &mTireWorkStart, &mTireWorkEnd};
    for (int32_t i = 0; i < kPitClockTimes; ++i)
        *clocks[i] = now + times[i];
    // A setting beyond its item's choices is never acted on.
    for (PitMenuItem& item : mMod)
        item.setting = std::clamp(item.setting, 0, std::max(0, item.number - 1));
    if (mCinematicOn != 0)
    {
        // The script starts again and walks on to where the stop's film was.
        LoadPitStopCinematic();
        if (mCinematic->IsActive())
            mCinematic->RestoreState(film);
    }
    if (crew->mPresent != 0 && mActiveCrew != nullptr)
        mActiveCrew->RestoreState(crew->mState, now);
}

bool PitModel::CheckState(const uint8_t* record, const char** why)
{
    RecordChecker checker(record, kStateSize);
    const PitModel fields;
    const float times[kPitClockTimes] = {};
    const auto crew = std::make_unique<const PitCrewPart>();
    const CinematicSnapshot film;
    VisitPitFields(fields, times, *crew, film, checker);
    if (why != nullptr)
        *why = checker.Fault();
    return checker.Fault() == nullptr;
}

} // namespace qorv
