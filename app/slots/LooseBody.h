// The body of a loose object (cone, post, sign, loose wheel, wing, body part, shard): a rigid
// body moved by gravity, quadratic drag and spring-and-damper contacts at a few feeler
// points against the scene's collision geometry (or, simplified, the track surface), two
// 12.5 ms midpoint sub-steps per 40 Hz step, a rest test and the timers that take a resting or
// expired object off the track.
#pragma once

#include "engine/physics/RigidBody.h"
#include "engine/util/Vector3.h"

#include <cstdint>

class zelkInstance;

namespace qorv
{

// A pose and motion handed to a loose object from outside (a remote report, a break-off).
struct LooseState
{
    float time = 0.0f;
    Vector3 position;
    Vector3 angles;
    Vector3 velocity;
    Vector3 angularVelocity;
};

class LooseBody
{
public:
    static constexpr int32_t kMaxFeelers = 9;
    static constexpr float kFar = 1e9f;

    LooseBody();
    virtual ~LooseBody() = default;
    LooseBody(const LooseBody&) = delete;
    LooseBody& operator=(const LooseBody&) = delete;

    // Picks the feeler points and gives the instance its collision points.
    virtual void BuildFeelers();
    // Whether a finished object is taken off the track: true for one on the track or within
    // its reach plus 1 m of the edge.
    virtual bool ShouldRemove() const;
    // Re-aims the feelers at each sub-step; nothing for rigid shapes.
    virtual void UpdateFeelers() {}

    // The inertia components must be positive.
    void SetMass(float mass, const float inertia[3]);
    void SetContact(double spring, double damper, double friction);
    void SetInitialPose(const Vector3& position, const Vector3& angles);
    // Shows the object by the instance and builds the feelers.
    void Attach(zelkInstance* instance);

    // One 40 Hz step; false when the object has finished and leaves the active list. Writes
    // the body position to outPosition unless there is no instance.
    bool Step(float now, bool simple, float outPosition[3]);
    void SetState(const LooseState& state);
    // A contact's impulse (N s) along its unit direction at a world point, at time.
    void ApplyImpulse(float impulse, const Vector3& direction, const Vector3& point, float time);
    // Moves the body and its instance by depth along the unit normal.
    void ApplyOffset(float depth, const Vector3& normal, float outPosition[3]);
    // Back to the initial pose at rest; the timers are kept. Returns the initial position.
    Vector3 Reset();
    // Shows the pose extrapolated to now.
    void ShowAt(float now) const;
    // The instance takes the body pose.
    void ShowBody() const;
    Vector3 GetPosition() const;

    Vector3 mInitialPosition;
    Vector3 mInitialAngles;
    float mExpiryET;
    float mStopET;
    float mET = 0.0f;
    double mSpring = 256.0;
    double mDamper = 64.0;
    double mFriction = 0.5;
    double mLinearDrag = 0.001;
    double mAngularDrag = 0.0005;
    int32_t mNumFeelers = 0;
    Vector3 mFeeler[kMaxFeelers];
    Vector3 mLastPosition;
    float mRadius = 0.0f;
    zelkInstance* mInstance = nullptr;
    RigidBody mBody;

protected:
    // Collision point i of the instance := the segment from the origin to feeler i.
    void AimPoint(int32_t i) const;

private:
    void SubStep(double dt, bool simple);
    void GatherForces();
    void ApplyFeelerContacts();
    void SettleOnSurface();
    void Stop();
};

// A loose wheel: nine feelers kept on the rim, re-aimed at the ground at every sub-step.
class WheelBody : public LooseBody
{
public:
    void BuildFeelers() override;
    bool ShouldRemove() const override { return true; }
    void UpdateFeelers() override;

    double mHalfWidth = 0.0;
    double mWheelRadius = 0.0;
};

// A wing, body part or shard: always taken off the track when finished.
class DebrisBody : public LooseBody
{
public:
    bool ShouldRemove() const override { return true; }
};

} // namespace qorv
