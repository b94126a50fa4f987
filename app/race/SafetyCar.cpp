#include "app/race/SafetyCar.h"

#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

namespace qorv
{

SafetyCar gSafetyCar;

void SafetyCar::PlaceForStart(bool holdForField)
{
    Slot& slot = gDynMan.RASlot(AV_SAFETY_CAR);
    slot.mDriver.ClearOutOfRace();
    mLaps = 0;
    mHoldForField = holdForField;
    // Other machines learn of the deployment through an event once the event queue carries
    // race-control events.
    mDeployed = true;
    mSector = 0;
    // Sent out from the pits, it starts at its pit box, which comes with the pit spots.
    if (holdForField)
        return;
    Vector3 pos;
    Vector3 ori;
    gSteward.GetGridPosition(slot, pos, ori);
    mDeployDist = gAIDatabase.GetLapDistance(pos);
}

void SafetyCar::Reset(bool)
{
    Slot& slot = gDynMan.RASlot(AV_SAFETY_CAR);
    slot.ResetToStartPosition(false, false);
    slot.RefreshNetFlag(true);
    slot.SetActive(true);
    slot.SetMoving(true);
    slot.mDriver.TakeOutOfRace();
    mSector = 0;
    mOnPitPath = 1;
}

} // namespace qorv
