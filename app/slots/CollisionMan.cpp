#include "app/slots/CollisionMan.h"

#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"

namespace qorv
{

CollisionMan gCollisionMan;

CollisionMan::CollisionMan()
{
    // Only addresses are taken: the slots may be constructed after the manager.
    for (int32_t id = 0; id < kSlotCount; ++id)
        mVehicle[id] = &gSlots[id].mVehicle;
    Clear();
}

void CollisionMan::Init()
{
    // The scene's loose, scoring and track objects are built here once the collision work
    // exists.
    Clear();
}

void CollisionMan::Clear()
{
    for (int32_t id = 0; id < kSlotCount; ++id)
        mActiveIndex[id] = -1;
    mNumActive = 0;
}

void CollisionMan::Activate(int32_t slotID)
{
    DIALOG_ASSERT(mNumActive < kSlotCount);
    if (mActiveIndex[slotID] >= 0 || mNumActive >= kSlotCount)
        return;
    mActiveIndex[slotID] = mNumActive;
    mActive[mNumActive++] = slotID;
}

void CollisionMan::Deactivate(int32_t slotID)
{
    const int32_t index = mActiveIndex[slotID];
    DIALOG_ASSERT((index >= 0) && "Attempt to deactivate collision object that is not activated");
    if (index < 0)
        return;
    const int32_t last = mActive[--mNumActive];
    mActive[index] = last;
    mActiveIndex[last] = index;
    mActiveIndex[slotID] = -1;
}

void CollisionMan::AddVehicle(Vehicle& vehicle)
{
    const int32_t id = vehicle.mSlotIndex;
    DIALOG_ASSERT(id >= 0 && id < kSlotCount && "mVehicle != 0");
    if (id < 0 || id >= kSlotCount)
        return;
    DIALOG_ASSERT(mVehicle[id] == &vehicle && "collVeh->Object() == veh");
    Activate(id);
}

void CollisionMan::RemoveVehicle(Vehicle& vehicle)
{
    const int32_t id = vehicle.mSlotIndex;
    DIALOG_ASSERT(id >= 0 && id < kSlotCount && "mVehicle != 0");
    if (id < 0 || id >= kSlotCount)
        return;
    Deactivate(id);
}

void CollisionMan::RefreshVehicle(Vehicle& vehicle)
{
    // The car's bounds for the search grid come with the collision work.
    DIALOG_ASSERT(vehicle.mSlotIndex >= 0 && vehicle.mSlotIndex < kSlotCount && "mVehicle != 0");
}

void CollisionMan::StepObjects(float tickTime)
{
    for (int32_t i = 0; i < mNumActive; ++i)
    {
        Vehicle& vehicle = *mVehicle[mActive[i]];
        if ((vehicle.mSlot->mSlotFlags & SLOTFLAG_MOVING) != 0)
            vehicle.Update(tickTime);
        vehicle.UpdateGraphicsTransform();
    }
}

void CollisionMan::ResetObjects()
{
    // The scene's loose objects go back to their first poses here once they exist.
}

void CollisionMan::Update(float now)
{
    // The cars' surface-effect refresh joins their frame drive with the surface effects.
    if (gReplayMan.GetMode() == kReplayPlayback)
    {
        for (int32_t id = gDynMan.FirstSlotID(); id < kSlotCount; id = gDynMan.NextSlotID())
            gDynMan.PAbsoluteSlot(id)->mVehicle.UpdateFrame(now);
        return;
    }
    for (int32_t i = 0; i < mNumActive; ++i)
        mVehicle[mActive[i]]->UpdateFrame(now);
}

bool CollisionMan::IsActive(const Vehicle& vehicle) const
{
    const int32_t id = vehicle.mSlotIndex;
    return id >= 0 && id < kSlotCount && mActiveIndex[id] >= 0;
}

} // namespace qorv
