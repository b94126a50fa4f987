// What the particles meet: the cars' flow spheres sorted for the frame, the push out of a
// sphere, the cars' body boxes, the ground under an emission and the rain's tables.
#include "app/effects/EffectUtil.h"
#include "app/effects/Reaction.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/track/HTree.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/RandomTable.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

// Supplies what particles are tested against. Build refreshes each car's flow centre and sorts the
// cars by one flat key, so that a search by key range works on the frame's positions. FlowPush
// then moves one particle out of one car's sphere, and FindEffectGround asks the track tree for
// the surface under a point. BuildRainTables fills the shared disc offsets and streaks from the
// common random table.
RainDisc gRainDisc;
GAME_GLOBAL(gRainDisc);

namespace
{

// Ground more than this far above an emission point is a roof, not the ground.
constexpr double kGroundReach = 0.25;
constexpr float kDiscRadius = 20.0f;

// Two points a flat distance r apart differ in this key by at most r times the square root of 2.
// The reverse does not hold: (3, 0) and (0, 3) share the key 3, so a key match still needs a
// distance test.
float FlowKey(const Vector3& centre)
{
    return centre.x + centre.z;
}

} // namespace

void FlowKeys::Build()
{
    mCount = 0;
    const int32_t cars = std::min(gNumVehicles, kMaxVehicles);
    for (int32_t i = 0; i < cars; ++i)
    {
        Vehicle* vehicle = gDynMan.PVehicle(i);
        if (vehicle == nullptr)
            continue;
        vehicle->mFlowCentre = vehicle->mPosition + Matrix3Transform(vehicle->mOrientation, vehicle->mFlowOffset);
        mVehicles[mCount++] = vehicle;
    }
    std::sort(mVehicles, mVehicles + mCount,
              [](const Vehicle* a, const Vehicle* b) { return FlowKey(a->mFlowCentre) < FlowKey(b->mFlowCentre); });
    // Filled after the sort, so that mKeys[i] belongs to mVehicles[i].
    for (int32_t i = 0; i < mCount; ++i)
        mKeys[i] = FlowKey(mVehicles[i]->mFlowCentre);
}

EffectBox BodyBoxOf(const Vehicle& vehicle)
{
    return {vehicle.mPosition, vehicle.mOrientation, vehicle.mGraphics.mBoundsMin, vehicle.mGraphics.mBoundsMax};
}

// Solves for the distance along d, a unit vector, at which the particle's lower end leaves the
// sphere. With limit 4, d straight up and the lower end 1 below the centre, t is -1, q is 4 and
// the push is 3. Returns 0 when nothing moved.
float FlowPush(Vector3& position, float& scaleY, const Vector3& d, const Vector3& centre, bool spray)
{
    const Vector3 base = position - d * (scaleY * 0.5f);
    const Vector3 v = base - (centre - d * gReactionFlow.offset);
    float limit = gReactionFlow.radiusSquared;
    if (spray)
        limit += gPlrFile.GRAPHIC_spray_flow_offset.Get();
    const float lengthSquared = v.LengthSquared();
    if (lengthSquared >= limit)
        return 0.0f;
    const float t = Vector3::Dot(v, d);
    const Vector3 across = v - d * t;
    const float q = limit - across.LengthSquared();
    if (q <= 0.0f)
        return 0.0f;
    const float push = std::sqrt(q) - t;
    if (push <= 0.0f)
        return 0.0f;
    position.x += push * d.x;
    position.z += push * d.z;
    // Part of the lift is taken from the height, at most half of it. Height 2 and lift 3 give
    // shrink 1: the centre rises 2.5, so the lower end still rises by the full 3.
    const float lift = push * d.y;
    const float shrink = std::min(scaleY * 0.5f, lift);
    scaleY -= shrink;
    position.y += lift - shrink * 0.5f;
    return push;
}

EffectGround FindEffectGround(const Vector3& point, const HTreePoly*& hint)
{
    HTreeQuery query;
    query.Set(point.x, point.y, point.z, kGroundReach, hint);
    float normal[3];
    EffectGround ground;
    if (gHTree.FindPolyAndNormal(query, normal) == nullptr)
    {
        // A miss gives a height 0.25 below the point and leaves the caller's hint as it was.
        ground.height = point.y - static_cast<float>(kGroundReach);
        return ground;
    }
    hint = query.hit;
    ground.height = static_cast<float>(query.height);
    ground.normal = {normal[0], normal[1], normal[2]};
    ground.found = true;
    return ground;
}

void BuildRainTables()
{
    gRainDisc.cursor = 0;
    // The index advances only when a point falls inside the circle; a rejected pair is drawn
    // again.
    for (int32_t i = 0; i < RainDisc::kCount;)
    {
        const float x = kDiscRadius * gRandomTable.NextSigned();
        const float z =
            (static_cast<float>(gRandomTable.NextInt() & 0x1FFFF) / 65536.0f - 1.0f) * kDiscRadius;
        if (x * x + z * z >= kDiscRadius * kDiscRadius)
            continue;
        gRainDisc.x[i] = x;
        gRainDisc.z[i] = z;
        ++i;
    }
    for (RainStreak& streak : gRainStreaks)
    {
        // Separate locals fix the order of the draws, which one braced expression of calls would
        // hide.
        const float r1 = gRandomTable.NextSigned();
        const float r2 = gRandomTable.NextSigned();
        const float r3 = gRandomTable.NextSigned();
        streak.axis = {r3, r2, r1};
        if (streak.axis.IsZero())
            streak.axis = {0.0f, 1.0f, 0.0f};
        else
            streak.axis.Normalize();
        streak.fallSpeed = -24.0f - 3.0f * gRandomTable.NextUniform();
    }
}

} // namespace qorv
