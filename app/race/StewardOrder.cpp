// The steward's changes to the track order for a single car: taking it out, and pulling it to
// the end of its line.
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

} // namespace qorv
