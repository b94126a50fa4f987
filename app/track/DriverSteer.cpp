// Steering and gears: the wish across the road turned into a smoothed, committed lateral
// target, an aim point on the look-ahead and a rate-limited steering demand that follows the
// arc through the aim point; gears by engine speed, reverse for reversing and neutral for a
// dead engine.
#include "app/track/Driver.h"

#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"
#include "app/track/Waypoint.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// The rear axle slides once its wheels travel this many times their tyres' peak slip off
// their own direction.
constexpr float kRearSlide = 2.0f;
// Above this speed (m/s) a car whose rear slides is caught by the steering.
constexpr float kCatchSpeed = 10.0f;
// How far ahead (s) the steering looks at the car's yaw as a slide is caught: the front wheels
// are turned back by this much of the yaw rate that brings the car straight.
constexpr float kCatchLead = 0.1f;
// The most the steering moves in one tick.
constexpr float kSteeringStep = 0.1f;
// Beyond this bearing of the aim from the line (rad) the line bends back on itself there (a
// hairpin, the pit box's turn): the car is steered by its own bearing alone.
constexpr float kLineBearingLimit = 1.5f;
// The share of the front tyres' slip the steering adds for a bend. The whole of it, read from the
// side force alone, turned a car up to 2.8 m inside its target in the bend at 650 to 700 m of
// the sample circuit; none of it left the cars 1.5 m outside through the bend at 2,400 m.
constexpr float kSlipShare = 0.5f;

// The axle's travel: the mean of its wheels' point velocities in the car's frame.
Vector3 AxleTravel(const Vehicle& vehicle, int32_t left, int32_t right)
{
    return (vehicle.mWheel[left].mPointVelocity + vehicle.mWheel[right].mPointVelocity) * 0.5f;
}

// The horizontal tangent of the driving line at a waypoint: the mean of the chords to it and
// from it.
Vector3 LineTangent(const Waypoint& w)
{
    Vector3 t{w.mDir.x, 0.0f, w.mDir.z};
    if (w.prev != nullptr)
    {
        t.x += w.prev->mDir.x;
        t.z += w.prev->mDir.z;
    }
    return t;
}

// The bearing (rad, the steering's sign) of the aim point from the line at lateral offset
// lateral, abreast of the point (x, z) between waypoints behind and ahead, along that line's
// tangent there, and the distance to the aim from there.
float BearingFromLine(const Waypoint& behind, const Waypoint& ahead, float lateral, float x, float z,
                      float aimX, float aimZ, float& distance)
{
    const Vector3 p0 = behind.mPathPoint + behind.mPerp * lateral;
    const Vector3 p1 = ahead.mPathPoint + ahead.mPerp * lateral;
    const float sx = p1.x - p0.x;
    const float sz = p1.z - p0.z;
    const float span = sx * sx + sz * sz;
    const float f = span > 0.0f ? std::clamp(((x - p0.x) * sx + (z - p0.z) * sz) / span, 0.0f, 1.0f) : 0.0f;
    const Vector3 t0 = LineTangent(behind);
    const Vector3 t1 = LineTangent(ahead);
    const float tx = t0.x + f * (t1.x - t0.x);
    const float tz = t0.z + f * (t1.z - t0.z);
    const float dx = aimX - (p0.x + f * sx);
    const float dz = aimZ - (p0.z + f * sz);
    distance = std::sqrt(dx * dx + dz * dz);
    return std::atan2(dx * tz - dz * tx, dz * tz + dx * tx);
}

// The slip angle (rad, the steering's sign) the front tyres take to carry their share of the
// side force of a circle of the given curvature (1/m, the steering's sign) at speed (m/s): the
// rear axle's distance from the centre (m) over the wheelbase (m). Their slip grows with their
// force up to their peak slip at their grip.
float FrontSlip(const Vehicle& vehicle, float curvature, float speed, float rearAxle, float wheelbase)
{
    const float grip = vehicle.mWheel[W_FL].mSteadyFriction + vehicle.mWheel[W_FR].mSteadyFriction;
    if (!(grip > 0.0f))
        return 0.0f;
    const float side = vehicle.mMass * speed * speed * std::fabs(curvature) * rearAxle / wheelbase;
    const float peak = 1.0f / vehicle.mWheel[W_FL].mSlipStiffness;
    return peak * std::min(1.0f, side / grip) * (curvature < 0.0f ? -1.0f : 1.0f);
}

float CourseOf(const Vector3& u)
{
    return u.z < -1.0f ? std::atan(u.x / u.z) : 0.0f;
}

// Whether the axle's course (CourseOf) is more than limit off straight. An arc tangent is no
// larger than its argument: a ratio a thousandth under the limit, which holds the arc tangent's
// rounding far inside, needs none taken.
bool CourseBeyond(const Vector3& u, float limit, float& course)
{
    course = 0.0f;
    if (!(u.z < -1.0f))
        return course > limit;
    if (std::fabs(u.x / u.z) <= 0.999f * limit)
        return false;
    course = CourseOf(u);
    return std::fabs(course) > limit;
}

} // namespace

float AxleCourse(const Vehicle& vehicle, int32_t left, int32_t right)
{
    return CourseOf(AxleTravel(vehicle, left, right));
}

void Driver::Steer()
{
    Vehicle& vehicle = mSlot->mVehicle;
    if (mSpeed > 5.0f)
        mThrottle *=
            std::max(0.5f, std::min(vehicle.mWheel[W_FL].mGripUsage, vehicle.mWheel[W_FR].mGripUsage));

    const float up = mPassingSide == 1 ? 0.07f : 0.05f;
    const float down = mPassingSide == -1 ? 0.07f : 0.05f;
    const bool overridden = mLateralOverride != kNever;
    if (overridden)
    {
        mLateralTarget = mLateralOverride;
        mLateralSmoothed = mLateralOverride;
        if (gSteward.mTrackOrder.IsInOutsideLine(mSlot))
            mBlockedNegative = std::max(mBlockedNegative, 1);
        else
            mBlockedPositive = std::max(mBlockedPositive, 1);
    }
    const float v = mLateralSmoothed;

    if (mBlockedNegative != 0)
        mFarLimitNegative += 3.5f;
    if (mBlockedPositive != 0)
        mFarLimitPositive -= 3.5f;
    if (mFarLimitNegative > mFarLimitPositive)
        mFarLimitNegative = mFarLimitPositive = 0.5f * (mFarLimitNegative + mFarLimitPositive);

    float l = static_cast<float>(mSpeedClass + 1) * 0.015f;
    if (mFarLimitNegative > mLateralCommitted)
    {
        const float o = 0.05f * std::max(1.0f, mFarLimitNegative - mLateralCommitted);
        mLateralCommitted += o;
        l = std::max(l, o);
    }
    else if (mLateralCommitted > mFarLimitPositive)
    {
        const float o = 0.05f * std::max(1.0f, mLateralCommitted - mFarLimitPositive);
        mLateralCommitted -= o;
        l = std::max(l, o);
    }

    const float now = SimNow();
    if (mCommitUntil < now)
    {
        if (std::fabs(mLateralCommitted - mLateralSmoothed) > 0.1f)
        {
            mCommitUntil = now + 1.0f;
            mCommitDirection = mLateralTarget - mLateralCommitted;
            mLateralCommitted = mLateralTarget;
        }
    }
    else if (mCommitDirection < 0.0f)
    {
        if (mFarLimitNegative < mLateralTarget && mLateralTarget < mLateralCommitted)
        {
            mLateralCommitted = mLateralTarget;
            mCommitUntil = now + 1.0f;
        }
        else
        {
            mLateralTarget = mLateralCommitted;
        }
    }
    else if (mCommitDirection > 0.0f)
    {
        if (mLateralCommitted < mLateralTarget && mLateralTarget < mFarLimitPositive)
        {
            mLateralCommitted = mLateralTarget;
            mCommitUntil = now + 1.0f;
        }
        else
        {
            mLateralTarget = mLateralCommitted;
        }
    }

    const float u = mLateralTarget - mLateralBase;
    if (mFarLimitNegative > v)
        mLateralSmoothed = v + l;
    else if (v > mFarLimitPositive)
        mLateralSmoothed = v - l;
    else if (u > v + up)
        mLateralSmoothed = v + up;
    else if (u < v - down)
        mLateralSmoothed = v - down;
    else
        mLateralSmoothed = v;

    mLateralTarget = mLateralSmoothed + mLateralBase;
    if (mBoxLateral != 0.0f)
        mLateralTarget = mBoxLateral;
    if (overridden)
        mLateralTarget = mLateralOverride;

    const Vector3& pos = vehicle.mPosition;
    mTravelled = std::sqrt((pos.x - mAnchorX) * (pos.x - mAnchorX) + (pos.z - mAnchorZ) * (pos.z - mAnchorZ));
    const Waypoint* aim = mLookAhead[std::clamp(mSpeedClass, 0, kLookAhead - 1)];
    // Without an aim point the previous steering stays.
    if (aim == nullptr)
        return;
    const Vector3 target = aim->mPathPoint + aim->mPerp * mLateralTarget + aim->mDir * mTravelled;
    // The car's bearing of the aim is taken from its rear axle, where a car rolling without
    // sliding travels along its heading.
    const float rearAxle = 0.5f * (vehicle.mWheel[W_RL].mLocalPos.z + vehicle.mWheel[W_RR].mLocalPos.z);
    const float wheelbase =
        rearAxle - 0.5f * (vehicle.mWheel[W_FL].mLocalPos.z + vehicle.mWheel[W_FR].mLocalPos.z);
    const Waypoint* ahead = mLookAhead[0];
    const Waypoint* behind = ahead != nullptr ? ahead->prev : nullptr;
    const bool pursue = wheelbase > 0.0f && behind != nullptr;
    const float fromX = pursue ? pos.x - mHeadingX * rearAxle : pos.x;
    const float fromZ = pursue ? pos.z - mHeadingZ * rearAxle : pos.z;
    const float dx = target.x - fromX;
    const float dz = target.z - fromZ;
    const float length = std::sqrt(dx * dx + dz * dz);
    float wish = 0.0f;
    const float c = length > 0.0f ? (dz * mHeadingZ + dx * mHeadingX) / length : 1.0f;
    if (c < 1.0f)
    {
        float a = std::acos(std::max(-1.0f, c));
        if (dz * mHeadingX - dx * mHeadingZ > 0.0f)
            a = -a;
        // Turned by the whole bearing, the front wheels turn the car onto a circle of the
        // wheelbase over that angle, some six times tighter than the arc through the aim point
        // some 30 m ahead: through a bend the car ran 4 to 5 m inside its lateral target. The
        // bearing a car on its line and along it would see is turned by the arc through the
        // aim point (its curvature 2 sin(bearing) / distance), with a share of the slip the
        // front tyres take to carry that arc's side force; what the car sees beyond that
        // bearing (off its line, or turned from it) is still turned by its whole angle.
        if (pursue)
        {
            float distance = 0.0f;
            const float line =
                BearingFromLine(*behind, *ahead, mLateralTarget, fromX, fromZ, target.x, target.z, distance);
            if (std::fabs(line) < kLineBearingLimit && distance > 0.0f)
            {
                a += std::atan(2.0f * wheelbase * std::sin(line) / distance) - line;
                if (mSpeed > kCatchSpeed)
                    a += kSlipShare *
                         FrontSlip(vehicle, 2.0f * std::sin(line) / distance, mSpeed, rearAxle, wheelbase);
            }
        }
        wish = mSteeringLock > 0.0f ? a / mSteeringLock : 0.0f;
        if (mDriveState == 6)
            wish = -wish;
    }
    // A racing driver catches a sliding rear by pointing the front wheels the way the front
    // of the car travels, no further into the turn and at most the front tyres' peak slip
    // beyond it, and turns them back as the yaw that brings the car straight builds up. Aimed
    // at the line alone the steering lagged the slide and kept the front tyres turning the car
    // into it; following the front's travel alone it held the counter-steer as the rear gripped
    // again and threw the car the other way.
    if (mDriveState == 0 && mSpeed > kCatchSpeed && mSteeringLock > 0.0f)
    {
        const float peak = 1.0f / vehicle.mWheel[W_FL].mSlipStiffness;
        float rear = 0.0f;
        if (CourseBeyond(AxleTravel(vehicle, W_RL, W_RR), kRearSlide * peak, rear))
        {
            const float along = AxleCourse(vehicle, W_FL, W_FR) / mSteeringLock;
            const float side = rear > 0.0f ? 1.0f : -1.0f;
            const float recovering = std::max(0.0f, side * vehicle.mAngularVelocity.y);
            wish = along + side * (std::clamp(side * (wish - along), 0.0f, peak / mSteeringLock) -
                                   kCatchLead * recovering / mSteeringLock);
        }
    }

    // A change of more than kSteeringStep is taken kSteeringStep a tick, after the flag as
    // well: a car on its way to the pit lane still takes the corners at racing speed, and
    // turned a quarter as fast there it could neither hold the line through the long bend
    // after the start-finish straight nor catch its rear when it stepped out, and spun.
    const float s = mSteering;
    if (wish - s > kSteeringStep)
        wish = s + kSteeringStep;
    else if (s - wish > kSteeringStep)
        wish = s - kSteeringStep;
    mSteering = std::isnan(wish) ? 0.0f : std::clamp(wish, -1.0f, 1.0f);
}

void Driver::ChooseGear()
{
    Vehicle& vehicle = mSlot->mVehicle;
    if (vehicle.mShiftTimer > 0.0f)
        return;
    const int32_t gear = vehicle.mGear;
    if (mDriveState == 6)
    {
        if (gear != -1)
            vehicle.SelectGear(-1);
        return;
    }
    if (IsEngineDead(vehicle))
    {
        vehicle.SelectGear(0);
        return;
    }
    if (gear <= 0)
    {
        if (gear + 1 < vehicle.mNumGears)
            vehicle.SelectGear(gear + 1);
        return;
    }
    const bool rearGrip = vehicle.mWheel[W_RL].mGripUsage > 0.8f && vehicle.mWheel[W_RR].mGripUsage > 0.8f;
    if (vehicle.mEngineSpeed > vehicle.GetUpshiftValue())
    {
        if (rearGrip)
            vehicle.ShiftUp();
    }
    else if (gear > 1 && vehicle.GetDownshiftValue(gear) > vehicle.mEngineSpeed && rearGrip)
    {
        vehicle.ShiftDown();
    }
}

} // namespace qorv
