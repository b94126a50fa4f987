// Cars not simulated here: remote cars of a network session, replayed cars and time-trial
// ghosts take their state from location events; the cars simulated here send the effect
// events that the others show.
#include "app/vehicle/Vehicle.h"

#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/HTree.h"
#include "engine/util/Rotation.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

namespace
{

// Least time between two terrain events of a car, in seconds: at most eight a second.
constexpr float kTerrainInterval = 0.125f;
// Once more than this many seconds have passed since the last event, the state is sent even if it
// has not changed.
constexpr float kTerrainRefresh = 4.0f;
constexpr float kBackfireInterval = 4.5f;
// The ride height estimate looks for the surface up to this far above the placed point and
// moves at most this far from the car's ride height.
constexpr double kRideHeightSearchAbove = 2.0;
constexpr float kRideHeightStep = 0.1f;

} // namespace

// The local vectors are worked out here by the transposed orientation, so orientation, velocity
// and acceleration must belong to the same moment. Angles and orientation are stored as given,
// without a check that they agree. mUpdateTime, from which GetDisplayPose extrapolates, is not set
// here.
void Vehicle::SetRemoteState(const Vector3& position, const Vector3& angles, const Matrix3& orientation,
                             const Vector3& velocity, const Vector3& angularVelocity,
                             const Vector3& acceleration, int32_t gear)
{
    DIALOG_ASSERT(mControl == CONTROL_REMOTE || mControl == CONTROL_TIMETRIAL);
    mPosition = position;
    mAngles = angles;
    mOrientation = orientation;
    mVelocity = velocity;
    mLocalVelocity = Matrix3TransposeTransform(orientation, velocity);
    mAngularVelocity = angularVelocity;
    mAcceleration = acceleration;
    mLocalAcceleration = Matrix3TransposeTransform(orientation, acceleration);
    mGear = gear;
}

// Position, velocities and mAngles keep their values. The local acceleration is derived again
// because it depends on both arguments.
void Vehicle::SetPlaybackState(const Matrix3& orientation, const Vector3& acceleration)
{
    mOrientation = orientation;
    mAcceleration = acceleration;
    mLocalAcceleration = Matrix3TransposeTransform(orientation, acceleration);
}

void Vehicle::SetRemoteEngine(float engineSpeed, float fuelFraction, float throttle)
{
    DIALOG_ASSERT(mControl == CONTROL_REMOTE);
    mEngineSpeed = engineSpeed;
    mThrottle = throttle;
    // Fuel arrives as a share of the tank: 0.5 with a capacity of 80 gives 40.
    mFuel = fuelFraction * mFuelCapacity;
}

void Vehicle::SetTimeTrialEngine(float engineSpeed, float throttle)
{
    DIALOG_ASSERT(mControl == CONTROL_TIMETRIAL);
    mEngineSpeed = engineSpeed;
    mThrottle = throttle;
}

void Vehicle::SetRemoteWheel(int32_t wheel, float height, float spin)
{
    DIALOG_ASSERT(mControl == CONTROL_REMOTE || mControl == CONTROL_TIMETRIAL);
    if (wheel < 0 || wheel >= W_MAX)
        return;
    // Only the height is replaced; the wheel keeps its place along and across the car.
    mWheel[wheel].mLocalPos.y = height;
    mWheel[wheel].mSpin = spin;
}

void Vehicle::UpdateRemote(float tickTime)
{
    if (mSlot == nullptr)
        return;
    Event event;
    // When no event can be generated for this time, the car keeps the state it already has.
    if (gNetComm.GenerateCurrentEvent(mSlotIndex, event, tickTime))
        mSlot->ApplyLocationEvent(event, tickTime);
}

void Vehicle::ExtrapolateGraphicsPose(float time)
{
    if (mControl != CONTROL_PLAYER && mControl != CONTROL_AI && mControl != CONTROL_REMOTE)
        return;
    Vector3 position;
    Matrix3 orientation;
    Vector3 angles;
    GetDisplayPose(time, position, orientation, angles);
    mGraphics.SetTransform(position, angles, orientation);
}

// Carries the pose on from mUpdateTime at constant velocity and spin, without changing the car: at
// 40 m/s a time 0.01 s later shows it 0.4 m further on. An earlier time gives a negative step and
// moves the pose back.
void Vehicle::GetDisplayPose(float time, Vector3& position, Matrix3& orientation, Vector3& angles) const
{
    const float dt = time - mUpdateTime;
    position = mPosition + mVelocity * dt;
    orientation = mOrientation;
    AxisAngleToMatrix(orientation, mAngularVelocity * dt);
    // Taken from the turned matrix and not from mAngles, so that both outputs describe the same
    // pose.
    angles = MatrixToEuler(orientation);
}

void Vehicle::UpdateRideHeight(const Vector3& point)
{
    HTreeQuery query;
    query.x = point.x;
    query.y = point.y;
    query.z = point.z;
    query.maxAbove = kRideHeightSearchAbove;
    query.hit = mWheel[W_RL].mGroundPoly;
    if (gHTree.FindPoly(query) == nullptr)
        return;
    const float height = std::clamp(point.y - static_cast<float>(query.height), mRideHeight - kRideHeightStep,
                                    mRideHeight + kRideHeightStep);
    mSmoothedRideHeight = (mRideHeight + height) * 0.5f;
}

void Vehicle::PostTerrainEvent()
{
    const float now = static_cast<float>(gSimClock.mTime);
    const float since = now - mGraphics.mLastTerrainTime;
    if (since < kTerrainInterval)
        return;
    if (since <= kTerrainRefresh)
    {
        // PackEffectsState rewrites mOwnTerrain, so the state sent last must be copied before
        // packing or there would be nothing to compare with.
        uint8_t previous[TerrainEvent::kSize];
        std::memcpy(previous, mGraphics.mOwnTerrain, sizeof previous);
        if (std::memcmp(previous, mGraphics.PackEffectsState(), sizeof previous) == 0)
            return;
    }
    else
    {
        mGraphics.PackEffectsState();
    }
    mGraphics.mLastTerrainTime = now;
    Event* event = gMainQueue.Alloc();
    const uint8_t* state = mGraphics.mOwnTerrain;
    // The event is given the size SizeFor works out for this state, but the copy below writes the
    // full kSize bytes, so the payload needs room for all of them.
    event->Set(ECLASS_EFFECT, ETYPE_TERRAIN, TerrainEvent::SizeFor(state), mSlotIndex, now, ESEND_NORMAL);
    std::memcpy(event->mPayload, state, TerrainEvent::kSize);
}

// A backfire within the interval is dropped, not kept for later. The interval is measured on the
// simulation clock, while the event carries the car's own update time.
void Vehicle::PostBackfireEvent()
{
    const float now = static_cast<float>(gSimClock.mTime);
    if (now - mLastBackfireTime < kBackfireInterval)
        return;
    mLastBackfireTime = now;
    gMainQueue.Alloc()->Set(ECLASS_EFFECT, ETYPE_BACKFIRE, 0, mSlotIndex, mUpdateTime, ESEND_NORMAL);
}

} // namespace qorv
