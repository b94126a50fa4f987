/*
 * Keeps the order in which the game walks its vehicle slots and answers every lookup by mapped
 * index or by slot ID. MapSlots rebuilds that order from the slots that hold a car, so it has to
 * run again, mostly through SetNumVehicles, after cars come or go. The player's and the viewed
 * slot are held both as pointer and as index: the pointers outlast a new mapping, the indices are
 * searched for again. Slots are built lazily, and the mapping code takes care to compare addresses
 * without building them.
 */
#include "app/slots/DynMan.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "app/hud/OnScreen.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/SafetyCar.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <cmath>

namespace qorv
{

DynMan gDynMan;
GAME_GLOBAL(gDynMan);
int32_t gNumVehicles = 1;
GAME_GLOBAL(gNumVehicles);
uint8_t gOutOfFuelPushEnabled = 0;
GAME_GLOBAL(gOutOfFuelPushEnabled);

namespace
{

// Serves mapped indices and slot IDs alike, as both run over the same range with the auxiliary
// slot at its end.
bool ValidIndex(int32_t index)
{
    return index >= 0 && index < kSlotCount;
}

} // namespace

DynMan::DynMan()
{
    // The slots of the map are built when first asked for (PUnmappedSlot), not here.
    for (int32_t index = 0; index < kSlotCount; ++index)
        mMappedId[index] = index;
    mPlayerSlot = &gSlots[0];
    // mCurrentIndex is still -1 here, so GetCurrentIndex reports until a mapping or a setter has
    // run.
    mCurrentSlot = mPlayerSlot;
}

Slot* DynMan::MappedAddress(int32_t index) const
{
    return gSlots.Address(mMappedId[index]);
}

// The null kept for an unbuilt slot stays after that slot is built, until the next mapping; PSlot
// then takes the longer way through PUnmappedSlot to the same slot.
void DynMan::MapAt(int32_t index, int32_t id)
{
    mMappedId[index] = id;
    mSlotMap[index] = gSlots.IsBuilt(id) ? &gSlots[id] : nullptr;
}

// Two passes over the race slots give each ID exactly one index. With cars in slots 0, 2 and 5,
// indices 0 to 2 hold 0, 2 and 5, and index 3 onwards holds 1, 3, 4, 6 and so on.
int32_t DynMan::MapSlots()
{
    // A slot not built yet has no car (a new slot's control is CONTROL_NONE): it is mapped
    // without being built.
    const auto hasCar = [](int32_t id)
    { return gSlots.IsBuilt(id) && gSlots[id].mVehicle.GetControl() != CONTROL_NONE; };
    int32_t n = 0;
    for (int32_t id = 0; id < kMaxRaceVehicles; ++id)
    {
        if (hasCar(id))
            MapAt(n++, id);
    }
    const int32_t cars = n;
    DIALOG_ASSERT((gNumVehicles <= (104)) && "Invalid mNumSlots value");
    for (int32_t id = 0; id < kMaxRaceVehicles && n < kMaxRaceVehicles; ++id)
    {
        if (!hasCar(id))
            MapAt(n++, id);
    }
    MapAt(kMaxRaceVehicles, kMaxRaceVehicles);

    // Only indices with a car are searched: a player's or viewed slot without one gets index 0,
    // while its pointer stays where it was.
    mCurrentIndex = 0;
    mPlayerIndex = 0;
    for (int32_t index = 0; index < cars; ++index)
    {
        if (MappedAddress(index) == mCurrentSlot)
            mCurrentIndex = index;
        if (MappedAddress(index) == mPlayerSlot)
            mPlayerIndex = index;
    }
    return cars;
}

// The count is the caller's word and is not compared with the cars MapSlots finds. 120 is stored
// as 104, -3 as 0.
void DynMan::SetNumVehicles(int32_t num)
{
    DIALOG_ASSERT(num <= (104));
    gNumVehicles = num > kMaxRaceVehicles ? kMaxRaceVehicles : (num < 0 ? 0 : num);
    MapSlots();
}

// Runs by slot ID, so it reaches each slot whatever order the map holds.
void DynMan::ResetSlots()
{
    mSlotDataReady = false;
    for (int32_t id = 0; id < kSlotCount; ++id)
    {
        // A slot not built yet has its ID and no car already.
        if (Slot* slot = gSlots.IfBuilt(id))
            slot->SetSlotID(id);
        Slot::TakeCarOut(id);
    }
}

void DynMan::UpdateSessionFlag()
{
    // A network player who only watches or rides along drives no car of this machine.
    NetPlayer own;
    // own is read only when GetMyPlayerInfo succeeds; otherwise nobody counts as watching.
    const bool watching = gNetComm.GetMyPlayerInfo(own) && own.GetPlayerType() != NETCOMM_PLAYER_PARTICIPANT;
    mLocalPlayer = gPlrFile.mNoPlayer == 0 && !gNetComm.IsDedicated() && !watching;
}

Slot* DynMan::PUnmappedSlot(int32_t index) const
{
    DIALOG_ASSERT(((index >= 0) && (index < ((104) + TAVRIK_MAX_AUX_VEHICLES))) &&
                  "index not within valid range");
    if (!ValidIndex(index))
        return &gSlots[kMaxRaceVehicles];
    return mSlotMap[index] != nullptr ? mSlotMap[index] : &gSlots[mMappedId[index]];
}

Vehicle* DynMan::PVehicle(int32_t index) const
{
    return &PSlot(index)->mVehicle;
}

VehGraphics* DynMan::GetVehGraphics(int32_t index) const
{
    return &PSlot(index)->mVehicle.mGraphics;
}

// Bypasses the map: with cars in slots 0 and 2 only, PSlot(1) gives slot 2 but this gives slot 1.
Slot* DynMan::PAbsoluteSlot(int32_t index) const
{
    DIALOG_ASSERT(((index >= 0) && (index < ((104) + TAVRIK_MAX_AUX_VEHICLES))));
    return ValidIndex(index) ? &gSlots[index] : &gSlots[kMaxRaceVehicles];
}

Slot& DynMan::RASlot(int32_t kind) const
{
    DIALOG_ASSERT((kind >= 0) && (kind < TAVRIK_MAX_AUX_VEHICLES));
    return gSlots[kMaxRaceVehicles + ((kind >= 0 && kind < TAVRIK_MAX_AUX_VEHICLES) ? kind : 0)];
}

Slot* DynMan::PPlayer() const
{
    DIALOG_ASSERT(mPlayerSlot != 0);
    return mPlayerSlot;
}

Slot* DynMan::PCurrent() const
{
    DIALOG_ASSERT(mCurrentSlot != 0);
    return mCurrentSlot;
}

// mLocalPlayer decides the answer, since mPlayerSlot stays set even when nobody drives here.
Slot* DynMan::PPlayerOrNull() const
{
    DIALOG_ASSERT(mPlayerSlot != 0);
    return mLocalPlayer ? mPlayerSlot : nullptr;
}

int32_t DynMan::GetPlayerIndex() const
{
    DIALOG_ASSERT(((mPlayerIndex >= 0) && (mPlayerIndex < ((104) + TAVRIK_MAX_AUX_VEHICLES))));
    return mPlayerIndex;
}

int32_t DynMan::GetCurrentIndex() const
{
    DIALOG_ASSERT(((mCurrentIndex >= 0) && (mCurrentIndex < ((104) + TAVRIK_MAX_AUX_VEHICLES))));
    return mCurrentIndex;
}

int32_t DynMan::GetPlayerSlotID() const
{
    return PSlot(GetPlayerIndex())->ID();
}

int32_t DynMan::GetCurrentSlotID() const
{
    return PSlot(GetCurrentIndex())->ID();
}

void DynMan::SetPlayerSlot(int32_t slotID)
{
    DIALOG_ASSERT(((slotID >= 0) && (slotID < ((104) + TAVRIK_MAX_AUX_VEHICLES))));
    if (!ValidIndex(slotID))
        return;
    mPlayerSlot = &gSlots[slotID];
    // Searches all race indices, not just the first gNumVehicles, so a slot without a car is found
    // too.
    for (int32_t index = 0; index < kMaxRaceVehicles; ++index)
    {
        if (MappedAddress(index) == mPlayerSlot)
        {
            mPlayerIndex = index;
            break;
        }
    }
}

void DynMan::SetCurrentSlot(int32_t slotID)
{
    DIALOG_ASSERT(((slotID >= 0) && (slotID < ((104) + TAVRIK_MAX_AUX_VEHICLES))));
    if (!ValidIndex(slotID))
        return;
    mCurrentSlot = &gSlots[slotID];
    for (int32_t index = 0; index < kMaxRaceVehicles; ++index)
    {
        if (MappedAddress(index) == mCurrentSlot)
        {
            mCurrentIndex = index;
            break;
        }
    }
}

// Works from index to slot, so no search is needed. Index 104 is accepted as well and views the
// auxiliary slot.
void DynMan::SetCurrentIndex(int32_t index)
{
    DIALOG_ASSERT(((index >= 0) && (index < ((104) + TAVRIK_MAX_AUX_VEHICLES))));
    if (!ValidIndex(index))
        return;
    mCurrentSlot = PSlot(index);
    mCurrentIndex = index;
}

// The walk's position is a member, so a second walk started inside the first would disturb it.
// With three cars in slots 0, 2 and 5 the calls give 0, 2, 5, 104, 105.
int32_t DynMan::FirstSlotID()
{
    if (gNumVehicles > 0)
    {
        mSlotIterator = 0;
        return PSlot(0)->ID();
    }
    mSlotIterator = TAVRIK_MAX_AUX_VEHICLES > 0 ? kMaxRaceVehicles : kSlotCount;
    return mSlotIterator;
}

int32_t DynMan::NextSlotID()
{
    ++mSlotIterator;
    if (mSlotIterator >= kSlotCount)
    {
        // Held at the end mark, so further calls keep returning 105.
        mSlotIterator = kSlotCount;
        return kSlotCount;
    }
    // Skips the mapped slots without a car, from index gNumVehicles straight to 104.
    if (mSlotIterator >= gNumVehicles && mSlotIterator < kMaxRaceVehicles)
        mSlotIterator = kMaxRaceVehicles;
    if (mSlotIterator < kMaxRaceVehicles)
        return PSlot(mSlotIterator)->ID();
    return kMaxRaceVehicles;
}

void DynMan::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Enter()");
}

// mLocalPlayer is worked out here, so a player file or network role that changes later needs
// another UpdateSessionFlag.
void DynMan::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Setup()");
    UpdateSessionFlag();
}

void DynMan::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Exit()");
}

} // namespace qorv
