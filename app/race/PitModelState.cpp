// The pit model's part of a slot's saved state.
#include "app/race/PitModel.h"

#include "engine/util/RecordFields.h"

#include <algorithm>
#include <climits>

namespace qorv
{

namespace
{

// What the fields fill; the rest of the block is zero.
constexpr size_t kPitFieldsSize = PMC_MAXIMUM * (8 + 8 + 4 + 4 + 4 + 4) + PMC_MAXIMUM * 4 + 11 * 4 + 8 * 8;

template <class Model, class Visitor> void VisitPitFields(Model& m, Visitor& v)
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
    v.Float(m.mRequestTime);
    for (int32_t i = 0; i < PitModel::kMaxPlannedStops; ++i)
    {
        v.Int(m.mStop[i].mLap);
        v.Int(m.mStop[i].mFuelSetting, 0);
    }
    // The service's timers, the pit-stop camera's and the crew's own states join the record
    // with the pit-stop service, the cinematic and the crew's stop cycle.
    v.Pad(PitModel::kStateSize - kPitFieldsSize);
}

} // namespace

void PitModel::SaveState(uint8_t* record) const
{
    RecordWriter writer(record, kStateSize);
    VisitPitFields(*this, writer);
}

void PitModel::RestoreState(const uint8_t* record)
{
    RecordReader reader(record, kStateSize);
    VisitPitFields(*this, reader);
    // A setting beyond its item's choices is never acted on.
    for (PitMenuItem& item : mMod)
        item.setting = std::clamp(item.setting, 0, std::max(0, item.number - 1));
}

bool PitModel::CheckState(const uint8_t* record, const char** why)
{
    RecordChecker checker(record, kStateSize);
    const PitModel fields;
    VisitPitFields(fields, checker);
    if (why != nullptr)
        *why = checker.Fault();
    return checker.Fault() == nullptr;
}

} // namespace qorv
