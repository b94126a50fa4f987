#include "app/track/TrafficList.h"

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <algorithm>
#include <iterator>

namespace qorv
{

TrafficList gTrafficList;

void TrafficList::Take(int32_t index)
{
    Slot* slot = gDynMan.PSlot(index);
    mSlot[index] = slot;
    mX[index] = slot->mVehicle.mPosition.x;
    mZ[index] = slot->mVehicle.mPosition.z;
    mLaps[index] = slot->mScore.mLaps;
    mOnTrack[index] =
        slot->mVehicle.GetControl() != CONTROL_NONE && slot->mDriver.mBranch < gAIDatabase.mFirstGridBranch ? 1 : 0;
    const uint8_t joining = mOnTrack[index] != 0 && slot->mDriver.IsJoiningTrack() ? 1 : 0;
    mJoiningCount += joining - mJoining[index];
    mJoining[index] = joining;
}

void TrafficList::Measure(float x, float z, float hx, float hz, float* distance2, float* ahead) const
{
    for (int32_t index = 0; index < mCount; ++index)
    {
        const float dx = x - mX[index];
        const float dz = z - mZ[index];
        distance2[index] = dx * dx + dz * dz;
        ahead[index] = (mZ[index] - z) * hz + (mX[index] - x) * hx;
    }
}

void TrafficList::Open()
{
    mCount = std::clamp(gNumVehicles, 0, kMaxRaceVehicles);
    std::fill(std::begin(mJoining), std::end(mJoining), uint8_t{0});
    mJoiningCount = 0;
    for (int32_t index = 0; index < mCount; ++index)
        Take(index);
    ++mOpenings;
    mOpen = true;
}

void TrafficList::Refresh(int32_t index)
{
    if (mOpen && index >= 0 && index < mCount)
        Take(index);
}

} // namespace qorv
