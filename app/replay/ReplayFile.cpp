#include "app/replay/ReplayFile.h"

#include "app/slots/Event.h"

namespace qorv
{

bool ReplayFile::GetLocationAt(int32_t slotID, Event& out, float t)
{
    if (slotID < 0 || slotID >= kSlotCount)
        return false;
    if (t == kNoPreviousTime)
        t = mImpl->mET;
    xPolator& bracket = mImpl->mBrackets[slotID];
    const bool previous = bracket.PreviousValid();
    const bool next = bracket.NextValid();
    if (previous && next)
        return bracket.Interpolate(t, out, 0.0f);
    // A recording carries no gravity: the estimate from one event keeps to its plane.
    if (previous)
        return bracket.Predict(t, bracket.GetPrevious(), out, 0.0f);
    if (next)
        return bracket.Predict(t, bracket.GetNext(), out, 0.0f);
    return false;
}

} // namespace qorv
