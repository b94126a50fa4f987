/*
 * Ties an actor to an engine mesh instance and moves, turns, hides and grounds that instance. Load
 * must succeed before the rest has an effect on the mesh: without an instance the setters skip it
 * and the getters return zeros. Placing and turning end in the virtual SetPosition, so a derived
 * class that overrides it sees those moves too. Turning takes its heading from the nearest AI
 * waypoint and a random value, and ground searches share a cached polygon that each search
 * replaces.
 */
#include "app/animation/AnimationObject.h"

#include "app/animation/AnimationActor.h"
#include "app/animation/AnimationLoader.h"
#include "app/animation/AnimationTrace.h"
#include "app/render/InstanceBounds.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/Waypoint.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/util/RandomTable.h"

#include <cmath>

namespace qorv
{
namespace
{

constexpr float kHalfTurn = 3.14159265f;

// The waypoint nearest the point, with the unit direction to the next one (zero without one)
// turned about when the point lies on the side the waypoint's lateral vector points to; null,
// with a trace line, without waypoints.
const Waypoint* NearestTrackDirection(const Vector3& at, Vector3& direction, bool& flipped)
{
    const Waypoint* best = gAIDatabase.FindNearestWaypointInList(at, BID_NONE);
    if (best == nullptr)
    {
        ANIMATION_TRACE(TRACE_ERROR, "animation: no AI waypoint to turn an object by");
        return nullptr;
    }
    direction = {};
    if (best->next != nullptr)
    {
        direction = best->next->mPos - best->mPos;
        const float length = direction.Length();
        // Two waypoints at the same place give length 0; the direction then stays zero instead of
        // being divided by it.
        direction = length > 0.0f ? direction * (1.0f / length) : Vector3{};
    }
    flipped = Vector3::Dot(at - best->mPos, best->mPerp) > 0.0f;
    if (flipped)
        direction = direction * -1.0f;
    return best;
}

} // namespace

bool AnimationObject::Load(const char* actorFile, zelkInstance* instance, const std::vector<std::string>*)
{
    const char* name = actorFile != nullptr ? actorFile : "";
    mActor = gAnimMan.LoadActor(name, false);
    if (mActor == nullptr)
    {
        ANIMATION_TRACE(TRACE_PROGRESS, "Failed to load %s", name);
        return false;
    }
    if (mActor->ConnectInstance(instance))
    {
        // Set only once the connection holds, since the other methods take a non-null instance as
        // ready for use.
        mInstance = instance;
        return true;
    }
    ANIMATION_TRACE(TRACE_PROGRESS, "Failed to connect %s with HVX mesh", name);
    gAnimMan.UnloadActor(mActor);
    return false;
}

void AnimationObject::SetHidden(bool hidden)
{
    if (mInstance != nullptr)
        mInstance->SetVisible(hidden ? 0 : 1, hidden ? 0 : 1, 1);
    if (mActor != nullptr)
        mActor->mActive = !hidden;
    mHidden = hidden;
}

void AnimationObject::SetTextureFrame(int32_t frame)
{
    if (mInstance != nullptr)
        mInstance->SetTextureFrame(frame);
}

void AnimationObject::SetPosition(const Vector3& position, float heading)
{
    if (mInstance != nullptr)
        mInstance->SetPositionAndOrientation(position.x, position.y, position.z, 0.0f, heading, 0.0f);
}

Vector3 AnimationObject::GetPosition() const
{
    if (mInstance == nullptr)
        return {};
    Vector3 at;
    float angles[3];
    mInstance->GetPositionAndOrientation(&at.x, &at.y, &at.z, &angles[0], &angles[1], &angles[2]);
    return at;
}

float AnimationObject::GetHeading() const
{
    if (mInstance == nullptr)
        return 0.0f;
    float at[3];
    float angles[3];
    mInstance->GetPositionAndOrientation(&at[0], &at[1], &at[2], &angles[0], &angles[1], &angles[2]);
    return angles[1];
}

Vector3 AnimationObject::GetGroundPoint(const Vector3& point)
{
    HTreeQuery query;
    query.Set(point.x, point.y, point.z, 1000000.0, mGroundCache);
    // The last polygon goes in as the hint and the result replaces it, so a miss clears the hint
    // for the next search.
    mGroundCache = gHTree.FindPoly(query);
    if (mGroundCache == nullptr)
        return point;
    float lowest[3] = {0.0f, 0.0f, 0.0f};
    float highest[3];
    if (mInstance == nullptr || !ComputeInstanceBounds(*mInstance, lowest, highest))
        lowest[1] = 0.0f;
    // Lifts the origin by the depth of the mesh below it: surface 2.0 and lowest point -0.5 give
    // 2.5. Without bounds the origin itself lands on the surface.
    return {point.x, static_cast<float>(query.height) - lowest[1], point.z};
}

void AnimationObject::PlaceOnGround(const Vector3& position, float heading)
{
    SetPosition(GetGroundPoint(position), heading);
}

void AnimationObject::FaceTowardsTrack()
{
    TurnByTrack(false);
}

void AnimationObject::FaceAlongTrack()
{
    TurnByTrack(true);
}

void AnimationObject::TurnByTrack(bool along)
{
    const Vector3 at = GetPosition();
    Vector3 direction;
    bool flipped = false;
    if (NearestTrackDirection(at, direction, flipped) == nullptr)
        return;
    const float r = gRandomTable.NextSigned();
    const float track = -std::atan2(direction.z, direction.x);
    if (!along)
    {
        SetPosition(at, r + track);
        return;
    }
    // The turn about and the quarter turn's sign cancel, so both sides get the same heading. For a
    // track along +z, the unflipped side has -90 + 90 = 0 degrees and the flipped one, its
    // direction now -z, has 90 - 90 = 0, each before the random part.
    SetPosition(at, 0.05f * r + track + (flipped ? -0.5f * kHalfTurn : 0.5f * kHalfTurn));
}

bool AnimationObject::IsLeftOfTrack() const
{
    const Vector3 at = GetPosition();
    const Waypoint* best = gAIDatabase.FindNearestWaypointInList(at, BID_NONE);
    if (best == nullptr)
    {
        ANIMATION_TRACE(TRACE_ERROR, "animation: no AI waypoint to tell the track's side by");
        return true;
    }
    // A point exactly on the waypoint's line gives 0 and counts as not left.
    return Vector3::Dot(at - best->mPos, best->mPerp) < 0.0f;
}

} // namespace qorv
