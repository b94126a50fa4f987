/*
 * Sets up the global slots as a field of cars and clears them again when the field goes.
 * Constructor and destructor both run ClearSlots, so what it resets neither reaches a test from an
 * earlier one nor outlives it. The static readers go through gDynMan's index mapping, while the
 * constructor fills gSlots directly from slot 0.
 */
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

namespace test
{

namespace
{

void ClearSlots()
{
    for (qorv::Slot& slot : qorv::gSlots)
    {
        slot.mVehicle.SetControl(qorv::CONTROL_NONE, false);
        // Its motion and its waypoint, which a test's AI database takes along when it goes.
        slot.mVehicle.Clear();
        slot.mVehicle.mPitModel = qorv::PitModel{};
        // The fresh model has not been told its slot, so the owner is set again; the fresh driver
        // below needs its owner and its slot id for the same reason.
        slot.mVehicle.mPitModel.SetOwner(&slot);
        slot.mScore.mPlace = -1;
        slot.mScore.mStartPlace = -1;
        slot.mScore.mFinishStatus = qorv::FINISH_RUNNING;
        slot.mScore.mLaps = 0;
        slot.mScore.mInLine = 1;
        slot.mDriver = qorv::Driver{};
        slot.mDriver.SetOwner(&slot);
        slot.mDriver.SetSlotId(slot.mSlotID);
        slot.mScore.mRacePoints[0] = 0.0f;
        slot.mScore.mRacePoints[1] = 0.0f;
        slot.mScore.ResetSectorTimes();
        slot.mVehicleClass = 0;
        slot.mPitTiming = 0;
        slot.mRestoreStoredCondition = false;
        slot.mPitStart = false;
    }
}

} // namespace

RaceField::RaceField(int32_t cars)
{
    // Clears every slot, not just the first ones, so that a larger earlier field leaves no cars
    // behind.
    ClearSlots();
    for (int32_t id = 0; id < cars; ++id)
    {
        // Slot 0 becomes the player's car and the rest AI cars; with three cars, slots 0 to 2 get
        // places 1, 2 and 3.
        qorv::gSlots[id].mVehicle.SetControl(id == 0 ? qorv::CONTROL_PLAYER : qorv::CONTROL_AI, false);
        qorv::gSlots[id].mScore.mPlace = id + 1;
        qorv::gSlots[id].mScore.mStartPlace = id + 1;
    }
    qorv::gDynMan.SetNumVehicles(cars);
}

RaceField::~RaceField()
{
    ClearSlots();
    qorv::gDynMan.SetNumVehicles(1);
    qorv::gDynMan.mLocalPlayer = true;
    qorv::gSimClock.mFrameStep = 0.0;
    qorv::gGameDatabase.Clear();
    qorv::gNetComm.SetMode(qorv::NETCOMM_MODE_NONE);
    qorv::gGameState.mSession = qorv::GSESS_PRACTICE1;
    qorv::gGameState.mPhase = qorv::GPHASE_BEFORE;
    qorv::gGameState.mSessionAdvance = 0;
    for (int32_t index = 0; index < qorv::gPlrFile.mMasterList.Count(); ++index)
        qorv::gPlrFile.mMasterList.GetField(index)->Reset();
}

qorv::Score& RaceField::At(int32_t index)
{
    // The index must lead to a slot, since the pointer is used unchecked.
    return qorv::gDynMan.PSlot(index)->mScore;
}

std::vector<int32_t> RaceField::StartPlaces()
{
    std::vector<int32_t> places;
    for (int32_t index = 0; index < qorv::gDynMan.NumVehicles(); ++index)
        places.push_back(At(index).mStartPlace);
    return places;
}

std::vector<int32_t> RaceField::Places()
{
    std::vector<int32_t> places;
    for (int32_t index = 0; index < qorv::gDynMan.NumVehicles(); ++index)
        places.push_back(At(index).mPlace);
    return places;
}

} // namespace test
