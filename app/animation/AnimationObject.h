// An animated object standing in the scene: an engine mesh instance driven by an actor, with a
// small state machine whose states play motions, and the operations that put it on the track
// surface or turn it relative to the track. The actor stays with the animation manager, the
// instance with its scene.
#pragma once

#include "app/animation/AnimStateMachine.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

class zelkInstance;

namespace qorv
{

class AnimationActor;
class HTreePoly;

class AnimationObject : public AnimStateMachine
{
public:
    AnimationObject() = default;
    AnimationObject(const AnimationObject&) = delete;
    AnimationObject& operator=(const AnimationObject&) = delete;

    // Loads the actor (recentring off) and connects it to the instance; false, with a trace
    // line, when either fails (the actor is then released). This class reads no motion names.
    virtual bool Load(const char* actorFile, zelkInstance* instance, const std::vector<std::string>* motions);
    // A new session: back to the object's first state.
    virtual void Reset() {}
    // Places the instance at position, turned by heading about the vertical.
    virtual void SetPosition(const Vector3& position, float heading);

    // Hides or shows the instance with its children, and stops or lets the actor count as
    // visible.
    void SetHidden(bool hidden);
    bool IsHidden() const { return mHidden; }
    // The frame of every animated material of the instance.
    void SetTextureFrame(int32_t frame);
    // The instance's position and heading; 0 without an instance.
    Vector3 GetPosition() const;
    float GetHeading() const;
    // The point on the track surface under point, the instance's lowest point standing on it;
    // point itself where there is no surface.
    Vector3 GetGroundPoint(const Vector3& point);
    void PlaceOnGround(const Vector3& position, float heading);
    // Turns towards the nearest AI path point's track, give or take 1 rad; or along it, give or
    // take 0.05 rad. Nothing without AI waypoints.
    void FaceTowardsTrack();
    void FaceAlongTrack();
    // Whether the object stands on the side of the nearest waypoint away from its lateral
    // vector; true without AI waypoints.
    bool IsLeftOfTrack() const;

    AnimationActor* mActor = nullptr;
    zelkInstance* mInstance = nullptr;

protected:
    // The heading from the nearest waypoint's direction and the next random value: towards the
    // track, or along it with a quarter turn by the side.
    void TurnByTrack(bool along);

    bool mHidden = false;
    // The surface found under the object last, tried first the next time.
    const HTreePoly* mGroundCache = nullptr;
};

} // namespace qorv
