// The collision manager: the objects of a session that move and collide, stepped at 40 Hz by
// the physics tick. The cars are its objects from their slot's Init to its Unload. The loose
// track objects (cones, posts, signs, broken-off pieces) and the contacts come with the
// collision work; until then the manager holds and steps the cars.
#pragma once

#include "app/slots/SlotLimits.h"

#include <cstdint>

namespace qorv
{

class Vehicle;

class CollisionMan
{
public:
    // The cars' objects exist for the whole run, bound to their slots; only their being
    // active follows the sessions.
    CollisionMan();

    // Builds the objects of the session; no car is active yet.
    void Init();
    // Frees the session's objects; no car stays active.
    void Clear();
    // A car joins (Slot::Init) or leaves (Slot::Unload) the active objects; refreshing
    // recomputes its bounds.
    void AddVehicle(Vehicle& vehicle);
    void RemoveVehicle(Vehicle& vehicle);
    void RefreshVehicle(Vehicle& vehicle);
    // The 40 Hz step of every active object: each car whose slot moves runs its update.
    void StepObjects(float tickTime);
    // Puts the scene's loose objects back at a session restart.
    void ResetObjects();
    // The per-frame display refresh; the cars' frame drive comes with the vehicle model.
    void Update(float now);

    bool IsActive(const Vehicle& vehicle) const;
    int32_t NumActive() const { return mNumActive; }

private:
    void Activate(int32_t slotID);
    void Deactivate(int32_t slotID);

    Vehicle* mVehicle[kSlotCount] = {};
    // Position in the active list by slot ID; -1 when not active.
    int32_t mActiveIndex[kSlotCount] = {};
    int32_t mActive[kSlotCount] = {};
    int32_t mNumActive = 0;
};

extern CollisionMan gCollisionMan;

} // namespace qorv
