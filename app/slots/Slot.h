// One car of a session: its AI driver, its vehicle, its score and the values the session
// code reads. The driver's identity, the vehicle data, the garage and the car's condition
// come with the vehicle slots; until then the slot holds only these.
#pragma once

#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/SlotLimits.h"
#include "app/track/Driver.h"
#include "app/vehicle/Vehicle.h"

#include <cstdint>

namespace qorv
{

class Slot
{
public:
    Slot();

    // Resetting the car for the session (the score stays) comes with the vehicle slots.
    void Restart(int32_t) {}
    // Puts the car on its start or garage position, with storeStartPlace storing the
    // score's start place first. Moving the car comes with the vehicle slots.
    void ResetToStartPosition(bool force, bool storeStartPlace);
    // The slot's next state update copies its stored state record back.
    void MarkStateRestore() { mStateRestorePending = true; }

    int32_t mSlotID = -1;
    // Cars with equal codes share a class for the place within the class.
    int32_t mVehicleClass = 0;
    // The vehicle's name from the vehicle list, at most 63 characters.
    char mVehicleName[64] = {};
    Driver mDriver;
    Vehicle mVehicle;
    Score mScore;
    // The pit timing word; the flow clears it when a race restarts.
    int32_t mPitTiming = 0;
    bool mStateRestorePending = false;
};

extern Slot gSlots[kSlotCount];

} // namespace qorv
