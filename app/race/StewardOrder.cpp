// The steward's changes to the track order: taking a car out, pulling it to the end of its
// line, and the order's upkeep and broadcast.
#include "app/race/Steward.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"

#include <cfloat>

namespace qorv
{

namespace
{

// The formation lap's cars in the pit lane leave the order this long after it began.
constexpr float kPitLaneLeaveDelay = 4.0f;
constexpr float kTrackOrderInterval = 1.0f;

// A network client's request for its own player's car goes to the race-control machine.
bool PostRequestFromClient(const Slot& slot, int32_t type)
{
    if ((gGameState.GetMode() & GMODE_SERVER) != 0 || &slot != gDynMan.PPlayerOrNull())
        return false;
    Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_GUARANTEED);
    event->Set(ECLASS_SYS, type, 0, slot.mSlotID, static_cast<float>(gSimClock.mTime), ESEND_GUARANTEED);
    return true;
}

} // namespace

bool Steward::RemoveFromTrackOrder(Slot& slot)
{
    PostRequestFromClient(slot, ETYPE_REMOVE_FROM_ORDER);
    return mTrackOrder.Remove(&slot);
}

void Steward::PullVehicle(Slot& slot)
{
    if (PostRequestFromClient(slot, ETYPE_PULL_VEHICLE))
        return;
    if (!mTrackOrder.Contains(&slot))
        return;
    mTrackOrder.Remove(&slot);
    mTrackOrder.AddBehind(&slot, FLT_MAX);
}

void Steward::UpdateTrackOrder()
{
    const auto now = static_cast<float>(gSimClock.mTime);
    if (gGameState.mPhase == GPHASE_FORMATION && mPhaseStart != FLT_MAX && now > mPhaseStart + kPitLaneLeaveDelay)
    {
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        {
            Slot& slot = *gDynMan.PSlot(index);
            if (slot.mVehicle.mPitModel.mInPitLane != 0 && mTrackOrder.Contains(&slot))
            {
                RemoveFromTrackOrder(slot);
                mTrackOrderTimer = 0.0f;
            }
        }
    }
    mTrackOrderTimer -= static_cast<float>(gSimClock.mFrameStep);
    if (mTrackOrderTimer <= 0.0f)
    {
        mTrackOrderTimer = kTrackOrderInterval;
        mTrackOrder.Pack();
    }
}

} // namespace qorv
