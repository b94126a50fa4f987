#include "app/slots/Slot.h"

namespace qorv
{

Slot gSlots[kSlotCount];

Slot::Slot() : mSlotID(static_cast<int32_t>(this - gSlots))
{
    mScore.mSlot = this;
    mScore.mSlotID = mSlotID;
}

void Slot::ResetToStartPosition(bool, bool storeStartPlace)
{
    if (storeStartPlace)
        mScore.StoreStartPlace();
}

} // namespace qorv
