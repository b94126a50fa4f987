// What a recording reads of the cars: the slot IDs in use, and of each slot its control, who
// and what it shows, its vehicle location event and, for a ghost's path, its motion. The game's
// table reads the vehicle slots; a test or a benchmark hands the recorder a table of its own.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

class Event;

// Who and what a slot shows; the texts are the slot's own, valid until it changes.
struct SlotIdentity
{
    // The vehicle file with its folders.
    const char* mVehicleFile = "";
    // The slot's second file, kept unchanged by replays.
    const char* mSecondFile = "";
    const char* mDriverNames[2] = {"", ""};
    // 0 or 1: the driver at the wheel.
    int32_t mCurrentDriver = 0;
    bool mGhost = false;
    const char* mVehicleName = "";
    const char* mNumberText = "";
    const char* mTeamName = "";
};

// A car's motion and pedals.
struct SlotMotion
{
    Vector3 mPosition;
    Vector3 mVelocity;
    float mSpeed = 0.0f;
    // The car's stored yaw angle, rad.
    float mYaw = 0.0f;
    float mBrake = 0.0f;
    float mThrottle = 0.0f;
    // A wheel on the ground stands off the track's legal surfaces (grass, gravel), whose
    // bumps are no change of gradient.
    bool mOffLegalSurface = false;
};

class ReplaySlotTable
{
public:
    virtual ~ReplaySlotTable() = default;

    // The slot IDs of the cars, then the auxiliary slot, then kSlotCount.
    virtual int32_t FirstSlotID() = 0;
    virtual int32_t NextSlotID() = 0;
    // The player's slot ID, and whether a slot is the local player's.
    virtual int32_t GetPlayerSlotID() const = 0;
    virtual bool IsPlayer(int32_t slotID) const = 0;
    // The car's control (CONTROL_PLAYER 0, ..., CONTROL_TIMETRIAL 4); -1 for a slot without one.
    virtual int32_t GetControl(int32_t slotID) const = 0;
    // The car's vehicle location event at time.
    virtual void MakeLocationEvent(int32_t slotID, Event& out, float time) = 0;
    virtual SlotIdentity GetIdentity(int32_t slotID) const = 0;
    virtual SlotMotion GetMotion(int32_t slotID) const = 0;
};

// The game's vehicle slots.
ReplaySlotTable& GameSlotTable();

class Slot;
// The slot's car is a ghost: a time trial's recorded lap.
bool CarriesGhostMarker(const Slot& slot);

} // namespace qorv
