// One thing of a session that a car can touch apart from the track surface: a car, a loose
// object (cone, post, sign, wheel, wing, body part, shard), a scoring polygon or a static scene
// object with collision geometry. The collision manager builds and owns them and registers them
// with the search grid, which stamps each one it hands to a narrow-phase test.
#pragma once

#include <climits>
#include <cstdint>

namespace qorv
{

class Vehicle;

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

class CollisionObject
{
public:
    // What the object stands for: the scene instance of a static or scoring object, the car of
    // a vehicle, the body of a loose object.
    void* Object() const { return mObject; }

    // The narrow-phase test of this object against a car near it, by the object's kind. The
    // tests come with the collision manager; until then nothing is tested.
    void TestVehicle(Vehicle& car);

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

} // namespace qorv
