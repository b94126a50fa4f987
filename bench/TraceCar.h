// A car's state after every frame, for finding why it spun: CHICANE_TRACE_CAR=<slot> (104 the safety
// car) writes that car's state to stderr from CHICANE_TRACE_FROM to CHICANE_TRACE_TO seconds of race time:
// speed, heading against the velocity, yaw rate, sideways speed, the driver's pedals, steering, stuck count
// and speed cap, the car's pedals and gear, its place across the road from its nearest waypoint's
// centre, the steering that would point the front wheels the way the front axle travels, the driver's
// drive state, the branch it follows and the one it wants, its lateral and lateral target, its pit state and whether it is in the pit lane, the speed its plan aims at and its margin to the
// plan's limits, its own speed limit, whether it waits in a queue, its box approach and distance to its box,
// and each wheel's load, steady grip, grip used, brake torque and rim speed (front left, front right, rear
// left, rear right).
#pragma once

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/Driver.h"
#include "app/track/Waypoint.h"

#include <cstdio>
#include <cstdlib>

inline void TraceCar(double now)
{
    static const char* slotText = std::getenv("CHICANE_TRACE_CAR");
    static const char* fromText = std::getenv("CHICANE_TRACE_FROM");
    static const char* toText = std::getenv("CHICANE_TRACE_TO");
    if (slotText == nullptr)
        return;
    const int32_t index = std::atoi(slotText);
    if ((fromText != nullptr && now < std::atof(fromText)) || (toText != nullptr && now > std::atof(toText)))
        return;
    qorv::Slot* slot = index >= 0 && index < qorv::gNumVehicles ? qorv::gDynMan.PSlot(index) : nullptr;
    if (index == qorv::kMaxRaceVehicles)
        slot = &qorv::gDynMan.RASlot(qorv::AV_SAFETY_CAR);
    if (slot == nullptr)
        return;
    qorv::Vehicle& v = slot->mVehicle;
    const qorv::Driver& d = slot->mDriver;
    std::fprintf(
        stderr,
        "t %.3f at %.1f m v %.2f cos %.3f yaw %.3f side %.2f | driver throttle %.2f brake %.2f steer %.2f "
        "stuck %d cap %.1f | car throttle %.2f brake %.2f gear %d |",
        now, static_cast<double>(v.GetTrackDistance()), static_cast<double>(v.GetSpeed()),
        static_cast<double>(v.GetHeadingCosine()), static_cast<double>(v.mAngularVelocity.y),
        static_cast<double>(v.mLocalVelocity.x), static_cast<double>(d.mThrottle),
        static_cast<double>(d.mBrakes), static_cast<double>(d.mSteering), d.mStuckCount,
        static_cast<double>(d.mSpeedCap), static_cast<double>(v.mThrottle), static_cast<double>(v.mBrake),
        v.mGear);
    // The steering that would point the front wheels the way the front axle travels.
    const float travel =
        v.mMaxSteerAngle > 0.0f ? qorv::AxleCourse(v, qorv::W_FL, qorv::W_FR) / v.mMaxSteerAngle : 0.0f;
    // Across the road from its nearest waypoint's centre, m (the track's edges at mWidth[0] to
    // the negative side and mWidth[1] to the positive).
    const qorv::Waypoint* best = v.GetBestWaypoint();
    const float across = best != nullptr ? Vector3::Dot(v.mPosition - best->mPos, best->mPerp) : 0.0f;
    std::fprintf(stderr, " across %.2f", static_cast<double>(across));
    std::fprintf(stderr,
                 " front travel %.2f state %d branch %d wants %d lateral %.2f target %.2f pit %d lane %d"
                 " | aim %.1f margin %.1f limit %.1f queue %d approach %d box %.1f",
                 static_cast<double>(travel), d.mDriveState, d.mBranch, d.mWantedBranch,
                 static_cast<double>(d.mLateral), static_cast<double>(d.mLateralTarget), v.mPitModel.mState,
                 v.mPitModel.mInPitLane, static_cast<double>(d.mSpeedTarget),
                 static_cast<double>(d.mSpeedMargin), static_cast<double>(d.mSpeedLimit), d.mWaitsInQueue,
                 d.mPitApproach, static_cast<double>(d.mPitDistance));
    for (const qorv::VehicleWheel& w : v.mWheel)
        std::fprintf(stderr, " [%.0f N grip %.0f used %.2f brake %.0f rim %.1f]",
                     static_cast<double>(w.mLoad), static_cast<double>(w.mSteadyFriction),
                     static_cast<double>(w.mGripUsage), static_cast<double>(w.mBrakeTorque),
                     static_cast<double>(-w.mSpin * w.mRadius));
    std::fprintf(stderr, "\n");
}
