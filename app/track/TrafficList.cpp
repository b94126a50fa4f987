#include "app/track/TrafficList.h"

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <algorithm>

namespace qorv
{

TrafficList gTrafficList;

void TrafficList::Take(int32_t index)
{
    Slot* slot = gDynMan.PSlot(index);
    Car& car = mCar[index];
    car.mSlot = slot;
    car.mX = slot->mVehicle.mPosition.x;
    car.mZ = slot->mVehicle.mPosition.z;
    car.mLaps = slot->mScore.mLaps;
    car.mOnTrack =
        slot->mVehicle.GetControl() != CONTROL_NONE && slot->mDriver.mBranch < gAIDatabase.mFirstGridBranch;
}

void TrafficList::Open()
{
    mCount = std::clamp(gNumVehicles, 0, kMaxRaceVehicles);
    for (int32_t index = 0; index < mCount; ++index)
        Take(index);
    mOpen = true;
}

void TrafficList::Refresh(int32_t index)
{
    if (mOpen && index >= 0 && index < mCount)
        Take(index);
}

} // namespace qorv
