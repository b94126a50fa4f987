// The steward's places and session bests: a car's place in the session, the holders of the
// best times at the line and the splits, and ending the session's running cars.
#include "app/race/Steward.h"

#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"

namespace qorv
{

namespace
{

bool IsRaceSlotID(int32_t slotID)
{
    return slotID >= 0 && slotID < kMaxRaceVehicles;
}

// A slot ID that holds a car taking part now.
bool IsSlotInUse(int32_t slotID)
{
    if (!IsRaceSlotID(slotID))
        return false;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        if (gDynMan.PSlot(index)->mSlotID == slotID)
            return true;
    return false;
}

} // namespace

bool Steward::BestLapBefore(const Slot& a, const Slot& b)
{
    const Score& sa = a.mScore;
    const Score& sb = b.mScore;
    const bool dqA = sa.mFinishStatus == FINISH_DQ;
    const bool dqB = sb.mFinishStatus == FINISH_DQ;
    if (dqA != dqB)
        return dqB;
    const float lapA = sa.mBest[XID_FINISH];
    const float lapB = sb.mBest[XID_FINISH];
    if (!dqA && (lapA >= 0.0f) != (lapB >= 0.0f))
        return lapA >= 0.0f;
    if (!dqA && lapA >= 0.0f && lapA != lapB)
        return lapA < lapB;
    if (sa.mPlace != sb.mPlace)
        return sa.mPlace < sb.mPlace;
    return a.mSlotID < b.mSlotID;
}

int32_t Steward::GetPlace(int32_t slotID) const
{
    const int32_t unmappedID = slotID;
    DIALOG_ASSERT((unmappedID >= 0) && (unmappedID < (104)));
    if (!IsRaceSlotID(slotID))
        return -1;
    const Slot& car = gSlots[slotID];
    if (gGameState.IsRaceSession())
        return car.mScore.mPlace;
    int32_t place = 1;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Slot* other = gDynMan.PSlot(index);
        if (other != &car && BestLapBefore(*other, car))
            ++place;
    }
    return place;
}

bool Steward::UpdateSessionBest(int32_t checkpoint, int32_t slotID, bool force)
{
    const int32_t sector = checkpoint;
    const int32_t unmappedSlot = slotID;
    DIALOG_ASSERT(sector >= 0 && sector < NUM_SECTORS);
    DIALOG_ASSERT(unmappedSlot >= 0 && unmappedSlot < (104));
    if (sector < 0 || sector >= NUM_SECTORS || !IsRaceSlotID(slotID))
        return false;
    if (!force)
    {
        const float time = gSlots[slotID].mScore.mBest[sector];
        if (time < 0.0f)
            return false;
        // The holder counts only while its slot holds a car: a slot ID is no vehicle count.
        const int32_t holder = mSessionBestSlot[sector];
        if (holder != slotID && IsSlotInUse(holder))
        {
            const float held = gSlots[holder].mScore.mBest[sector];
            if (held >= 0.0f && held < time)
                return false;
        }
        gCamMan.OnNewBestSplit(slotID, 1);
    }
    mSessionBestSlot[sector] = static_cast<uint8_t>(slotID);
    return true;
}

void Steward::SetAllFinished()
{
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        Score& score = gDynMan.PSlot(index)->mScore;
        if (score.mFinishStatus == FINISH_RUNNING)
        {
            score.SetFinished();
            return;
        }
    }
}

} // namespace qorv
