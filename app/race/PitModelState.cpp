// The pit model's part of a slot's saved state.
#include "app/race/PitModel.h"

#include "engine/util/RecordFields.h"

#include <climits>

namespace qorv
{

namespace
{

// The pit states 0 (none) to 4 (leaving), and the item states 0 (unset), 1 (not needed) and
// 2 (needed).
constexpr int32_t kLastPitState = 4;
constexpr int32_t kLastItemState = 2;
// What the fields fill; the rest of the block is zero.
constexpr size_t kFieldsSize = PitModel::kNumItems * 16 + 10 * 4;

template <class Model, class Visitor> void VisitFields(Model& m, Visitor& v)
{
    for (int32_t i = 0; i < PitModel::kNumItems; ++i)
    {
        v.Int(m.mItem[i].mState, 0, kLastItemState);
        v.ByteCell(m.mItem[i].mFlag[0], 0, 1);
        v.ByteCell(m.mItem[i].mFlag[1], 0, 1);
        // The tyre choices run over 0..7.
        const bool tyres = i == 3 || i == 4;
        v.Int(m.mItemValue[i], tyres ? 0 : INT_MIN, tyres ? 7 : INT_MAX);
    }
    v.ByteCell(m.mInPitLane, 0, 1);
    v.ByteCell(m.mStopPending, 0, 1);
    v.Int(m.mState, 0, kLastPitState);
    v.ByteCell(m.mCarSettled, 0, 1);
    v.ByteCell(m.mStopInProgress, 0, 1);
    v.ByteCell(m.mAutoDrive, 0, 1);
    v.ByteCell(m.mGridStart, 0, 1);
    v.Int(m.mCurrentDriver, 0, 1);
    v.Float(m.mFuelAmount, 0.0f);
    v.ByteCell(m.mTyreChange, 0, 1);
    // The service's timers, the pit-stop camera's and the crew's own states join the record
    // with the pit procedure, the cinematic and the crew's stop cycle.
    v.Pad(PitModel::kStateSize - kFieldsSize);
}

} // namespace

void PitModel::SaveState(uint8_t* record) const
{
    RecordWriter writer(record, kStateSize);
    VisitFields(*this, writer);
}

void PitModel::RestoreState(const uint8_t* record)
{
    RecordReader reader(record, kStateSize);
    VisitFields(*this, reader);
}

bool PitModel::CheckState(const uint8_t* record, const char** why)
{
    RecordChecker checker(record, kStateSize);
    const PitModel fields;
    VisitFields(fields, checker);
    if (why != nullptr)
        *why = checker.Fault();
    return checker.Fault() == nullptr;
}

} // namespace qorv
