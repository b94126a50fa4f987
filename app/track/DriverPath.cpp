// Following the waypoint graph: the current waypoint and the look-ahead along the wanted
// branch, the lap distance, the pit-lane entry and exit, the speed ratio and class, and the
// lateral offsets the car can reach from its heading.
#include "app/track/Driver.h"

#include "app/core/GameState.h"
#include "app/race/PitOccupancy.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Beyond this squared horizontal distance from its waypoint a car looks for it in the whole
// list.
constexpr float kLostSquared = 3200.0f;
// A bend angle at or below this counts as straight.
constexpr float kStraightBend = 0.02421f;

// Whether pos lies past w along the path.
bool HasPassed(const Waypoint& w, const Vector3& pos)
{
    return HorizontalDot(w.mPathPoint - pos, w.mToNextCentre) < 0.0f;
}

// A line through point along the unit lateral vector perp turned horizontal; unusable where
// perp has no horizontal length.
struct LateralLine
{
    LateralLine(const Vector3& point, const Vector3& perp) : mPoint(point)
    {
        mX = perp.x;
        mZ = perp.z;
        const float length = std::sqrt(mX * mX + mZ * mZ);
        mUsable = length != 0.0f;
        if (mUsable)
        {
            mX /= length;
            mZ /= length;
        }
    }
    // The k at which the horizontal ray from pos in the direction (dx, dz), the heading's
    // (-sin, -cos), meets the line; 0 when they run parallel.
    float Hit(const Vector3& pos, float dx, float dz) const
    {
        if (!mUsable)
            return 0.0f;
        // pos + s d = point + k p, solved for k.
        const float det = dx * mZ - dz * mX;
        if (std::fabs(det) < 1e-6f)
            return 0.0f;
        const float rx = pos.x - mPoint.x;
        const float rz = pos.z - mPoint.z;
        return (dx * rz - dz * rx) / det;
    }
    // The same for the heading h.
    float Hit(const Vector3& pos, float heading) const
    {
        return Hit(pos, -std::sin(heading), -std::cos(heading));
    }

    const Vector3& mPoint;
    float mX = 0.0f;
    float mZ = 0.0f;
    bool mUsable = false;
};

} // namespace

Waypoint* Driver::Successor(const Waypoint* w) const
{
    if (w == nullptr)
        return nullptr;
    if (mWantedBranch != BID_MAIN && w->branch != nullptr && w->branch->mBranchID == mWantedBranch)
        return w->branch;
    // The end of the pit lane rejoins the main path through its branch link.
    if (w->next == nullptr && w->branch != nullptr && w->branch->mBranchID == BID_MAIN)
        return w->branch;
    return w->next;
}

Waypoint* Driver::FindCurrentWaypoint() const
{
    if (mSlot == nullptr)
        return nullptr;
    return gAIDatabase.FindNearestWaypointOnBranch(mSlot->mVehicle.mPosition, CurrentWaypoint(), mBranch,
                                                   false);
}

float Driver::GetLapDistanceGap(const Driver& other) const
{
    const float length = gAIDatabase.mLapLength;
    const float a = mLapDistance;
    const float b = other.mLapDistance;
    const float f = b > a ? -(a + (length - b)) : b + (length - a);
    return std::fabs(f) <= std::fabs(b - a) ? f : b - a;
}

float Driver::GetWaypointGap(const Waypoint* w) const
{
    if (w == nullptr)
        return 0.0f;
    const Waypoint* current = CurrentWaypoint();
    if (current == nullptr)
        return -1.0f;
    return w->mPitLaneDist - current->mPitLaneDist;
}

bool Driver::UpdatePath()
{
    Vehicle& vehicle = mSlot->mVehicle;
    const Vector3& pos = vehicle.mPosition;
    mSpeed = vehicle.mVelocity.Length();

    Waypoint* current = CurrentWaypoint();
    if (current != nullptr)
    {
        if (HorizontalDistanceSquared(pos, current->mPathPoint) > kLostSquared)
        {
            current = gAIDatabase.FindNearestWaypointInList(pos, mBranch);
            if (current == nullptr)
                return false;
            mLookAhead[0] = current;
            mLookAhead[1] = nullptr;
            mPathChanged = 1;
        }
        if (HasPassed(*current, pos))
            mPathChanged = 1;
    }
    else
    {
        current = gAIDatabase.FindNearestWaypointInList(pos, mBranch);
        if (current == nullptr)
        {
            current = gAIDatabase.FindNearestWaypointInList(pos, BID_NONE);
            if (current == nullptr)
                return false;
            mBranch = BID_MAIN;
        }
        mLookAhead[0] = current;
        mPathChanged = 1;
    }

    if (mPathChanged == 0)
    {
        if (mRecheckReach == 0)
            return true;
        ComputeReach();
        return true;
    }

    mLapDistance = current->mLapDist;
    Waypoint* hint = mLookAhead[1] != nullptr ? mLookAhead[1] : current;
    Waypoint* found = gAIDatabase.FindNearestWaypointOnBranch(pos, hint, mBranch, false);
    if (found != nullptr && HasPassed(*found, pos))
        found = Successor(found);
    if (found == nullptr)
        found = current;
    mLookAhead[0] = found;
    for (int32_t i = 1; i < kLookAhead; ++i)
        mLookAhead[i] = Successor(mLookAhead[i - 1]);
    current = found;

    const Waypoint* following = mLookAhead[1] != nullptr ? mLookAhead[1] : current;
    const int32_t newBranch = following->mBranchID;
    if (mBranch == BID_MAIN && newBranch == BID_PIT)
    {
        OnRaceEvent(14, nullptr);
        gPitOccupancy.Set(*mSlot, true);
    }
    else if (mBranch == BID_PIT && newBranch == BID_MAIN)
    {
        gPitOccupancy.Set(*mSlot, false);
        // The side the lane joins the track on: where the lane's last waypoint lies from the
        // track's first.
        const float side = HorizontalDot(current->mPathPoint - following->mPathPoint, following->mPerp);
        mJoinSide = current->mBranchID == BID_PIT && side != 0.0f ? (side > 0.0f ? 1 : -1) : 0;
        mJoinLeft = mJoinSide != 0 ? kJoinDistance : 0.0f;
    }
    mBranch = newBranch;

    float w = mCorneringMult * current->mPredictedSpeed + mCorneringAdd;
    if (w > 75.0f)
    {
        if (mFirstSlowWaypoint != nullptr)
            mSpeedRatio = 1.0f;
        else
            mSpeedRatio = vehicle.GetControl() == CONTROL_PLAYER ? vehicle.mThrottle : mThrottleGoal;
    }
    else
    {
        if (mBranch == BID_PIT)
            w = gSteward.mPitSpeedLimit;
        mSpeedRatio = w > 0.0f ? std::min(1.0f, mSpeed / w) : 1.0f;
    }

    if (mSpeed < 15.0f && mBranch != BID_PIT)
        mSpeedClass = 1;
    else if (mSpeed < 30.0f)
        mSpeedClass = 2;
    else if (mSpeed < 65.0f)
        mSpeedClass = 3;
    else
        mSpeedClass = 4;
    mAnchorX = pos.x;
    mAnchorZ = pos.z;
    mDistToWaypoint = std::sqrt(HorizontalDistanceSquared(pos, current->mPos));

    ComputeReach();
    return true;
}

void Driver::ComputeReach()
{
    const int32_t aim = std::clamp(mSpeedClass, 0, kLookAhead - 1);
    const Waypoint* c = mLookAhead[0];
    const Waypoint* n = mLookAhead[1];
    const Waypoint* a = mLookAhead[aim];
    if (c == nullptr || n == nullptr || a == nullptr)
        return;
    const Vehicle& vehicle = mSlot->mVehicle;
    const Vector3& pos = vehicle.mPosition;
    const float yaw = vehicle.mAngles.y;
    const bool stranded = IsEngineDead(vehicle) && IsOutOfFuel(vehicle);

    mCornerSideA = 1.0f;
    mCornerSideB = 1.0f;
    mLateral = HorizontalDot(pos - c->mPathPoint, c->mPerp);

    // Speed class 4 has no bend entry of its own: it takes the farthest one.
    const float o = n->mBendAngle[std::clamp(mSpeedClass, 0, 3)];
    const float q = (1.0f - mSpeedRatio) * 0.15f + o;
    float positive = yaw + q;
    float negative = yaw - q;
    float road = n->mHeading;
    if (!stranded && o > kStraightBend)
    {
        const Waypoint* third = mLookAhead[3] != nullptr ? mLookAhead[3] : n;
        const float d = AngleDifference(c->mHeading, third->mHeading);
        if (d > 0.0f)
        {
            mCornerSideA = -1.0f;
            road = n->mHeading + o;
        }
        else
        {
            mCornerSideB = -1.0f;
            road = n->mHeading - o;
        }
    }
    // The player's car keeps its reach too: its computer driver may drive it through the
    // driving controls, and the line decision takes the reach for where the car can get to.
    if (!stranded)
    {
        if (AngleDifference(road, yaw + q) > q)
            positive = AngleDifference(road, yaw) > q ? yaw : road + q;
        if (AngleDifference(road, yaw - q) < -q)
            negative = AngleDifference(yaw, road) > q ? yaw : road - q;
    }
    const LateralLine line(a->mPathPoint, a->mPerp);
    mReachPositive = line.Hit(pos, positive);
    mReachNegative = line.Hit(pos, negative);
    // Straight on, the car turns by the yaw the tick has already taken.
    float yawCos;
    float yawSin;
    YawCosSin(yaw, yawCos, yawSin);
    mReachStraight = line.Hit(pos, -yawSin, -yawCos);

    if (!stranded)
    {
        float p = c->mMarginPos;
        float m = c->mMarginNeg;
        for (int32_t i = 1; i <= 5; ++i)
        {
            if (mLookAhead[i] == nullptr)
                break;
            p = std::min(p, mLookAhead[i]->mMarginPos);
            m = std::min(m, mLookAhead[i]->mMarginNeg);
        }
        if (mReachPositive > p)
            mReachPositive = std::max(p, mReachNegative);
        if (-m > mReachNegative)
            mReachNegative = std::min(-m, mReachPositive);
    }
    mRecheckReach = 0;
}

void Driver::StopCar()
{
    mPitApproach = 0;
    ClearLookAhead();
    mDriveState = gGameState.IsRaceSession() ? 4 : 5;
    mPitDistance = 0.0f;
    mBrakes = 1.0f;
    mThrottle = 0.0f;
    mThrottleGoal = 0.0f;
    mWantedBranch = BID_MAIN;
    mBranch = BID_PIT;
    mBoxLateral = 0.0f;
    if (mSlot != nullptr)
        UpdatePath();
}

} // namespace qorv
