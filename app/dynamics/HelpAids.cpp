// The help aids of the controls step: grip help, path tracking along the AI waypoints, brake
// help with its look-ahead at the track edges, steering help and spin recovery; the
// automatic pit driving runs between them.
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"
#include "app/dynamics/PathGeometry.h"

#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qorv
{

namespace
{
constexpr double kDegree = std::numbers::pi / 180.0;
// Grip help: the front and rear grip factors and the rolling-resistance additions of steering
// help levels 1 and 2.
constexpr double kFrontGripHelp[2] = {1.0399, 1.0898};
constexpr double kRearGripHelp[2] = {1.0469, 1.1106};
constexpr double kRollingHelp[2] = {700.0, 1477.0};
// Brake help keeps the discs below this temperature, K.
constexpr double kBrakeHelpTempCap = 773.16;
// The path is searched again once the chassis has moved this far, m.
constexpr double kResearchDistance = 0.1;
// Brake help's look-ahead: speed from which it acts (m/s), waypoints scanned, the reach of an
// edge hit from its edge point (m) and the longest distance to an edge (m).
constexpr double kLookAheadSpeed = 14.0;
constexpr int32_t kLookAheadWaypoints = 25;
constexpr double kEdgeReach = 20.0;
constexpr double kNoEdge = 500.0;
// Steering help's lock limits of levels 1 and 2 with the new help.
constexpr double kHelpLock[2] = {9.5 * kDegree, 6.5 * kDegree};
// Spin recovery: the speed below which it acts (m/s), the headings it leaves alone (rad), the
// torque about the up axis (N m) with its yaw damping (N m s), the push back to the track (N)
// and the radii about the garage spot and the pit box where it does nothing (m).
constexpr double kRecoverySpeed = 2.0;
constexpr double kRecoveryHeading = 0.31415927;
constexpr double kRecoveryTorque = 19000.0;
constexpr double kRecoveryYawDamping = 1100.0;
constexpr double kRecoveryPush = 2000.0;
constexpr double kGarageRadius = 3.0;
constexpr double kPitBoxRadius = 0.5;

// The chassis's forward axis (its -z) in world axes.
Vector3d Forward(const RigidBody& body)
{
    return -body.mOri.Column(2);
}

Vector3d Up(const RigidBody& body)
{
    return body.mOri.Column(1);
}

// The waypoint nearest to pos, searched again (around the last one when fromLast) once the
// chassis has moved from where it was last found.
Waypoint* Nearest(Waypoint*& w, Vector3d& foundAt, const Vector3d& pos, bool fromLast)
{
    w = CurrentWaypoint(w);
    if (w == nullptr || (pos - foundAt).Length() > kResearchDistance)
    {
        w = gAIDatabase.FindNearestWaypoint(ToFloat(pos), fromLast ? w : nullptr);
        foundAt = pos;
    }
    return w;
}

double HorizontalDistance(const Vector3d& a, const Vector3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

void HDVehicle::RunHelpAids(double lock, double speedFactor)
{
    GripHelp();
    const int32_t steeringHelp = mStepAidLevel[AID_STEERING_HELP];
    const int32_t brakeHelp = mStepAidLevel[AID_BRAKE_HELP];
    if (brakeHelp != 0)
    {
        for (HDWheel& wheel : mWheel)
            wheel.mBrakeTemp = std::min(wheel.mBrakeTemp, kBrakeHelpTempCap);
    }
    mPathTracked = false;
    if (steeringHelp != 0 || brakeHelp != 0)
        mPathTracked = TrackPath();
    if (mPathTracked && brakeHelp != 0)
        BrakeHelp();

    bool steeringHelpOn = true;
    if (mControlsEnabled && mAutoPitDriving && mSlot != nullptr)
        steeringHelpOn = AutoPitAid();
    const int32_t level = mStepAidLevel[AID_STEERING_HELP];
    if (steeringHelpOn && level != 0 && mPathTracked)
        SteeringHelp(level, lock, speedFactor);
    SpinRecovery();
    PitlaneControl();
}

void HDVehicle::GripHelp()
{
    if ((gPlrFile.DRIVEAIDS_steering_help_function.Get() & 1) == 0)
        return;
    const int32_t level = mStepAidLevel[AID_STEERING_HELP];
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        HDWheel& wheel = mWheel[w];
        wheel.mDryGripLat = wheel.mDryGripLatBase;
        wheel.mDryGripLong = wheel.mDryGripLongBase;
        wheel.mRollingResistance = wheel.mRollingResistanceBase;
        if (level != 1 && level != 2)
            continue;
        const double grip = (w == W_FL || w == W_FR ? kFrontGripHelp : kRearGripHelp)[level - 1];
        wheel.mDryGripLat *= grip;
        wheel.mDryGripLong *= grip;
        wheel.mRollingResistance += kRollingHelp[level - 1];
    }
}

bool HDVehicle::TrackPath()
{
    if (mBody == nullptr)
        return false;
    const Vector3d& pos = mBody->mPos;
    const Waypoint* w = Nearest(mBestWaypoint, mBestWaypointPos, pos, true);
    if (w == nullptr)
        return false;
    const PathFraction f = PathFractionAt(*w, pos);
    const Waypoint* v = f.mOther;
    const double g = f.mFraction;

    // Half the chassis's offset from each waypoint's line, blended.
    const auto halfOffset = [&pos](const Waypoint& at)
    {
        const Vector3d perp = ToDouble(at.mPerp);
        return perp * (0.5 * (pos - ToDouble(at.mPathPoint)).Dot(perp));
    };
    const Vector3d lw = halfOffset(*w);
    mLateralTarget = lw;
    mAllowedSpeed = w->mMaxAllowableSpeed;
    if (v != nullptr && g > 0.0)
    {
        mLateralTarget = lw + (halfOffset(*v) - lw) * g;
        mAllowedSpeed += g * (v->mMaxAllowableSpeed - w->mMaxAllowableSpeed);
    }
    return true;
}

void HDVehicle::BrakeHelp()
{
    const int32_t level = mStepAidLevel[AID_BRAKE_HELP];
    double allowed = WetAllowedSpeed(
        mAllowedSpeed, 0.5 * (gWeather.GetOnPathWetness() + gWeather.GetOffPathWetness()), mWetGripRatio);
    const double v = GetSpeed();
    if (v > allowed - 3.0)
    {
        const double b = v >= allowed ? 1.0 : (v - allowed) / 3.0 + 1.0;
        if (level == 1)
        {
            if (b > mBrake)
                mBrake = (b + mBrake) * 0.5;
            return;
        }
        mBrake = std::max(mBrake, b);
        mThrottle = 0.0;
    }
    if (level != 2 || v <= kLookAheadSpeed || mBestWaypoint == nullptr)
        return;

    // The nearest track edge straight ahead.
    const Vector3d& pos = mBody->mPos;
    const Vector3d forward = Forward(*mBody);
    double nearest = kNoEdge;
    const Waypoint* at = mBestWaypoint->next;
    for (int32_t i = 0; i < kLookAheadWaypoints && at != nullptr; ++i, at = at->next)
    {
        const Vector3d perp = ToDouble(at->mPerp);
        const double side = forward.Dot(perp) < 0.0 ? -at->mWidth[0] : at->mWidth[1];
        const Vector3d edge = ToDouble(at->mPos) + perp * side;
        const Vector3d along = Vector3d{0.0, 1.0, 0.0}.Cross(perp);
        const double t = LineIntersectionXZ(pos, forward, edge, along);
        if (t > 0.0 && t < nearest)
        {
            const Vector3d hit = pos + forward * t;
            if (std::hypot(hit.x - edge.x, hit.z - edge.z) <= kEdgeReach)
                nearest = t;
        }
    }
    const Waypoint& w = *mBestWaypoint;
    const double offset = std::fabs((pos - ToDouble(w.mPathPoint)).Dot(ToDouble(w.mPerp)));
    const double base = offset < 3.0 ? 14.0 + (3.0 - offset) * 3.1666667 : 14.0;
    const double alignment = std::fabs(forward.Dot(ToDouble(w.mDir)));
    const double limit = (alignment > 0.95 ? base + (alignment - 0.95) * 269.99994 : base) + 0.8 * nearest;
    if (v <= limit - 13.0)
        return;
    if (v > limit)
    {
        mThrottle = 0.0;
        mBrake = std::max(mBrake, std::min((v - limit) / 13.0, 1.0));
    }
    else
    {
        mThrottle = std::min(mThrottle, (limit - v) / 13.0);
    }
}

void HDVehicle::SteeringHelp(int32_t level, double lock, double speedFactor)
{
    const Vector3d& pos = mBody->mPos;
    const Waypoint& w = *mBestWaypoint;
    // The look-ahead runs from the chassis's own place along the path, not from the nearest
    // waypoint: that one may lie behind the car by more than the look-ahead (a slow car between
    // waypoints 10 m apart), and a target behind turned a car leaving its garage the wrong way.
    const Vector3d dir = ToDouble(w.mDir);
    const double lookAhead = 0.29 * std::max(0.0, mBody->mVel.Dot(dir)) + 3.0;
    const double at = (pos - ToDouble(w.mPathPoint)).Dot(dir);
    const Vector3d target = PointAlongPath(w, at + lookAhead) + mLateralTarget;

    // Positive toward a target on the right, the way positive steering turns the car.
    const double error = WrapAngle(Heading(target - pos) - Heading(Forward(*mBody)));
    const double invLock = lock > 0.0 ? 1.0 / lock : 0.0;
    double h = std::clamp(error * invLock, -1.0, 1.0);
    const double z = mBody->ToBody(mBody->mVel).z;
    if (z > -1.0)
        h = z > 1.0 ? -h : -z * h;

    if (level >= 3)
    {
        mSteer = h;
        return;
    }
    const double input = mDriverSteer;
    const int32_t function = gPlrFile.DRIVEAIDS_steering_help_function.Get();
    if (function <= 1)
    {
        double most = std::min(kHelpLock[level - 1] * invLock, speedFactor);
        if ((input < 0.0 && h < 0.0) || (input > 0.0 && h > 0.0))
            most = std::max(most, std::fabs(h));
        mSteer = input * most;
        return;
    }
    if (level == 2)
    {
        const double k = input < 0.0 ? std::max(speedFactor, 0.2 + h) : std::max(speedFactor, 0.2 - h);
        mSteer = std::clamp(h + k * input, -1.0, 1.0);
        return;
    }
    // The original level 1: the help follows the steering at a rate that depends on where
    // the path asks to steer.
    const double gap = mSteer - mHelpSteer;
    const double d = std::fabs(gap) * mStepTime;
    double rate = d;
    if (gap != 0.0)
    {
        const double ahead = (h - mSteer) * gap;
        const double between = (h - mHelpSteer) * gap;
        if (ahead > 0.0)
            rate = 20.0 * d;
        else if (between > 0.0)
            rate = 10.0 * d;
    }
    mHelpSteer = gap > 0.0 ? std::min(mHelpSteer + rate, mSteer) : std::max(mHelpSteer - rate, mSteer);
    mSteer = mHelpSteer;
}

void HDVehicle::SpinRecovery()
{
    mExternalForce = mExternalTorque = {};
    if (mStepAidLevel[AID_SPIN_RECOVERY] == 0 || mBody == nullptr || mSlot == nullptr)
        return;
    if (GetSpeed() >= kRecoverySpeed || Up(*mBody).y <= 0.5 || mSlot->mScore.mFinishStatus != FINISH_RUNNING)
        return;
    double reference[3];
    GetReferencePoint(reference);
    const Vector3d r{reference[0], reference[1], reference[2]};
    Vector3 spot;
    Vector3 angles;
    gSteward.GetGaragePosition(*mSlot, spot, angles);
    if (HorizontalDistance(r, spot) < kGarageRadius)
        return;
    gSteward.GetPitPosition(*mSlot, spot, angles);
    if (HorizontalDistance(r, spot) < kPitBoxRadius)
        return;

    const Vector3d& pos = mBody->mPos;
    const Waypoint* w = Nearest(mRecoveryWaypoint, mRecoveryWaypointPos, pos, false);
    if (w == nullptr)
        return;
    const double offset = (pos - ToDouble(w->mPos)).Dot(ToDouble(w->mPerp));
    const bool offTrack = offset < -w->mWidth[0] || offset > w->mWidth[1];
    Vector3d wanted = ToDouble(w->mDir);
    if (offTrack && w->next != nullptr)
        wanted = ToDouble(w->next->mPos) - pos;

    const bool pitDriving = mAutoPitDriving;
    const double a = WrapAngle(Heading(wanted) - Heading(Forward(*mBody)));
    if (std::fabs(a) > kRecoveryHeading)
    {
        if (pitDriving)
        {
            mThrottle = 0.0;
            mBrake = 1.0;
        }
        const double yawRate = mBody->ToBody(mBody->mAngVel).y;
        const double torque = -kRecoveryYawDamping * yawRate + (a > 0.0 ? kRecoveryTorque : -kRecoveryTorque);
        mExternalTorque = Up(*mBody) * torque;
    }
    else if (offTrack && mStepAidLevel[AID_SPIN_RECOVERY] > 1 && !pitDriving)
    {
        mExternalForce = Forward(*mBody) * kRecoveryPush;
    }
}

} // namespace qorv
