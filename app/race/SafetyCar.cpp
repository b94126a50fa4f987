#include "app/race/SafetyCar.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/util/LittleEndian.h"
#include "framework/GameGlobal.h"

namespace qorv
{

SafetyCar gSafetyCar;
GAME_GLOBAL(gSafetyCar);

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

float SafetyCar::GetTrackDistance() const
{
    return gDynMan.RASlot(AV_SAFETY_CAR).mVehicle.GetTrackDistance();
}

float SafetyCar::GetLapTrackDistance() const
{
    return gDynMan.RASlot(AV_SAFETY_CAR).mVehicle.GetTrackDistanceForLap(mSector);
}

float SafetyCar::GetClock() const
{
    if ((gGameState.GetMode() & GMODE_SERVER) == 0)
        return gDynMan.RASlot(AV_SAFETY_CAR).mLastLocTime;
    return static_cast<float>(gSimClock.mTime);
}

void SafetyCar::GetState(uint8_t* record) const
{
    record[0] = mDeployed ? 1 : 0;
    record[1] = mHoldForField ? 1 : 0;
    record[2] = mLapCounted ? 1 : 0;
    record[3] = 0;
    PutInt(record, 4, mSector);
    PutInt(record, 8, mOnPitPath);
    PutInt(record, 12, mLaps);
    PutFloat(record, 16, mDeployDist);
    PutFloat(record, 20, mDeployTime);
}

void SafetyCar::SetState(const uint8_t* record)
{
    mDeployed = record[0] != 0;
    mHoldForField = record[1] != 0;
    mLapCounted = record[2] != 0;
    mSector = GetInt(record, 4);
    mOnPitPath = GetInt(record, 8);
    mLaps = GetInt(record, 12);
    mDeployDist = GetFloat(record, 16);
    mDeployTime = GetFloat(record, 20);
}

} // namespace qorv
