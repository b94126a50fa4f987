// A ghost's lap timing: its length and split points, stretched to a record's time, and the
// player's car shown in the ghost's slot.
#include "app/core/SimClock.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/replay/ReplaySlotTable.h"

#include <cmath>

namespace qorv
{

// Takes the window as it stands and leaves the slices' times alone; the splits are the record's
// sector times unchanged, as for a factor of 1.
void ReplayFileImpl::ResetGhostTiming()
{
    mGhostLapTime = mETWindowEnd - mETWindowStart;
    mTimeScale = 1.0f;
    for (int32_t i = 0; i < 3; ++i)
        mGhostSplits[i] = mHotLap.mSectorTimes[i];
}

void ReplayFileImpl::ScaleTimes(float factor)
{
    if (mSlices.empty() || !(factor > 0.0f) || !std::isfinite(factor))
        return;
    mTimeScale = factor;
    // The window's start is the fixed point. After ReadHeader the first slice lies on it, so the
    // loop can begin at the second. With a start of 10 and a factor of 1.5, a slice at 30 moves to
    // 20 * 1.5 + 10 = 40.
    for (size_t i = 1; i < mSlices.size(); ++i)
        mSlices[i].mTime = (mSlices[i].mTime - mETWindowStart) * factor + mETWindowStart;
    mGhostLapTime *= factor;
    mETWindowEnd = mETWindowStart + mGhostLapTime;
    for (int32_t i = 0; i < 3; ++i)
        mGhostSplits[i] = mHotLap.mSectorTimes[i] * factor;
}

void ReplayFileImpl::UpdateGhostParticipant()
{
    constexpr int32_t kShown = 0;
    constexpr int32_t kGhost = 1;
    const SlotIdentity identity = mSlotTable->GetIdentity(kShown);
    PtrList<Participant>& list = mParticipants[kGhost];
    Participant* last = list.Count() > 0 ? list.PeekAt(list.Count() - 1) : nullptr;
    if (last != nullptr && last->MatchesSlot(identity))
        return;
    // The open entry is closed before the two early returns below, so it ends even when no new
    // entry can follow it.
    if (last != nullptr && last->mExitTime == Participant::kTimeNotSet)
        last->mExitTime = static_cast<float>(gSimClock.mTime);
    if (mSlotTable->GetControl(kShown) < 0)
        return;
    Participant* fresh = mParticipantPool.Take();
    if (fresh == nullptr)
        return;
    fresh->InitFromSlot(kGhost, identity);
    fresh->SetEntryTime(mET);
    list.Append(fresh, false);
}

} // namespace qorv
