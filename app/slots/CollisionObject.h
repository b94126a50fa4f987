// One thing of a session that a car can touch apart from the track surface: a car, a loose
// object (cone, post, sign, wheel, wing, body part, shard), a scoring polygon or a static scene
// object with collision geometry. The collision manager builds and owns them and registers them
// with the search grid, which stamps each one it hands to a narrow-phase test.
#pragma once

#include "engine/util/Vector3.h"

#include <climits>
#include <cstdint>

class zelkInstance;

namespace qorv
{

class LooseBody;
class Vehicle;
struct CollisionContact;
struct DetachedPartPhysics;
struct LooseState;

enum CollisionObjectType : int32_t
{
    COT_CONE = 0,
    COT_POST = 1,
    COT_SIGN = 2,
    COT_WHEEL = 3,
    COT_WING = 4,
    COT_PART = 5,
    COT_SHARD = 6,
    COT_VEHICLE = 7,
    COT_SCORING = 8,
    COT_TRACK = 9,
    COT_NONE = 10, // not yet set up
};

// Kinds 0..6 own a body and move when hit.
inline bool IsLooseType(int32_t type)
{
    return type >= COT_CONE && type <= COT_SHARD;
}

class CollisionObject
{
public:
    // What the object stands for: the scene instance of a static or scoring object, the car of
    // a vehicle, the body of a loose object.
    void* Object() const { return mObject; }
    // The body of a loose object; null for the other kinds.
    LooseBody* Body() const;
    // The car of a vehicle object; null for the other kinds.
    Vehicle* Car() const;
    // The scene instance that shows the object, or null.
    zelkInstance* Instance() const;

    // Recomputes mCentre and mRadius from the instance, the car or the static geometry.
    void UpdateBounds();
    // Shows a loose or scoring object by the instance; a loose one's body builds its feelers
    // and takes the instance's pose as its initial one. Not activating, the object rests in
    // the search grid.
    void AttachInstance(zelkInstance* instance, bool activating);
    // The 40 Hz step; false when the object leaves the active list.
    bool Step(float tickTime);
    // The per-frame display refresh of an active object.
    void UpdateDisplay(float now);
    // A loose object back at its initial pose, resting in the search grid.
    void Reset();

    // The narrow-phase test of this object against a car near it, by the object's kind.
    void TestVehicle(Vehicle& car);
    // The contact's impulse on the partner: a loose object wakes and takes it at the contact
    // point; a car takes it through its collision response.
    void ApplyImpulse(const CollisionContact& contact, float time);
    // The contact's depth along its normal moves the partner.
    void ApplyOffset(const CollisionContact& contact);
    // A resting loose object joins the active list and the grid's active lists.
    void Wake();
    // Posts the location event of a loose object, its send mode by mReportState, which then
    // becomes 1; shards are not reported.
    void PostLocation();
    // A loose object takes the pose and motion and, resting, joins the active objects.
    void SetState(const LooseState& state);
    // A broken-off piece's mass, inertia and contact values.
    void SetBodyParameters(const DetachedPartPhysics& physics);
    // The instance of a car's wheel, wing or part while it is fixed to the car; null unbinds.
    void SetPieceInstance(zelkInstance* instance);
    // The partner's mass (kg) for sharing a contact's depth; 0 for kinds without one.
    float GetMass() const;

    // Position in the manager's active list; -1 when not active.
    int32_t mActiveIndex = -1;
    // The number of the last search-grid query that handled this object.
    int32_t mQueryStamp = INT_MAX;
    // Index within its kind's array.
    int16_t mIndex = -1;
    // What the next location report means: 0 moved by a car, 1 nothing, 2 just broken off.
    int32_t mReportState = 1;
    // World centre (metres) and radius of the bounding sphere.
    float mCentre[3] = {};
    float mRadius = 0.0f;
    int32_t mType = COT_NONE;
    void* mObject = nullptr;
};

// Moves a moveable instance's origin to an estimate of its centre of mass: between the mean of
// its first mesh's vertices and the centre of its bounds.
void CentreMovableInstance(zelkInstance& instance, int32_t type);
// The bounding sphere of a static instance's first mesh: from the centre of its bounds, a
// greedy pattern search in steps of 2 % of the box size.
void ComputeStaticSphere(const zelkInstance& instance, float centre[3], float& radius);

} // namespace qorv
