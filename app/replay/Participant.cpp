#include "app/replay/Participant.h"

#include "engine/util/StringUtil.h"

#include <cstring>

namespace qorv
{
namespace
{

// The text cut as a field of size bytes keeps it.
bool SameAsField(const char* field, const char* text, size_t size)
{
    return std::strncmp(field, text, size - 1) == 0;
}

} // namespace

void Participant::InitFromSlot(int32_t slotID, const SlotIdentity& slot)
{
    mSlot = static_cast<uint8_t>(slotID);
    for (int32_t d = 0; d < 2; ++d)
        CopyOut(mDriverNames[d], sizeof mDriverNames[d], slot.mDriverNames[d]);
    CopyOut(mVehicleFile, sizeof mVehicleFile, PathFileName(slot.mVehicleFile));
    CopyOut(mSecondFile, sizeof mSecondFile, PathFileName(slot.mSecondFile));
    SetEntryTime(kTimeNotSet);
    mExitTime = kTimeNotSet;
    mGhost = slot.mGhost ? 1 : 0;
    mCurrentDriver = static_cast<uint8_t>(slot.mCurrentDriver);
    mBracket.Reset();
}

bool Participant::MatchesSlot(const SlotIdentity& slot) const
{
    // Which of the two drives counts too: with only the first name compared, a car handed to
    // its second driver would never match its new record and take another every frame.
    return SameAsField(mVehicleFile, PathFileName(slot.mVehicleFile), sizeof mVehicleFile) &&
           SameAsField(mDriverNames[0], slot.mDriverNames[0], sizeof mDriverNames[0]) &&
           SameAsField(mDriverNames[1], slot.mDriverNames[1], sizeof mDriverNames[1]) &&
           mCurrentDriver == slot.mCurrentDriver && (mGhost != 0) == slot.mGhost;
}

} // namespace qorv
