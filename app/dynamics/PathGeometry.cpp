/*
 * Works on the linked waypoints of gAIDatabase, where mDistToNext sits on the earlier waypoint of
 * each pair, so a step backwards reads its length from the neighbour. HDVehicle's aids pass a
 * stored waypoint through CurrentWaypoint before taking fractions and points from it. The other
 * functions are stateless plane geometry and scaling.
 */
#include "app/dynamics/PathGeometry.h"

#include "app/track/AIDatabase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qorv
{

namespace
{
constexpr double kPathGeometryParallel = 3.4028235e38;

} // namespace

Waypoint* CurrentWaypoint(Waypoint* w)
{
    const Waypoint* first = gAIDatabase.mWaypoints.get();
    if (w == nullptr || first == nullptr || w < first || w >= first + gAIDatabase.mNumWaypoints)
        return nullptr;
    return w;
}

PathFraction PathFractionAt(const Waypoint& w, const Vector3d& pos)
{
    PathFraction f;
    // The distance pos still has to go to w along its direction, negative once past: 4 m past w
    // with 10 m to the next gives -4 and a share of 0.4.
    const double a = ToDouble(w.mDir).Dot(ToDouble(w.mPathPoint) - pos);
    // A missing neighbour or a zero distance leaves the waypoint alone.
    if (a < 0.0)
    {
        f.mOther = w.next;
        if (f.mOther != nullptr && w.mDistToNext > 0.0f)
            f.mFraction = -a / w.mDistToNext;
    }
    else
    {
        f.mOther = w.prev;
        if (f.mOther != nullptr && f.mOther->mDistToNext > 0.0f)
            f.mFraction = a / f.mOther->mDistToNext;
    }
    f.mFraction = std::clamp(f.mFraction, 0.0, 1.0);
    return f;
}

Vector3d PointAlongPath(const Waypoint& w, double distance, Vector3d* direction)
{
    const Waypoint* at = &w;
    double left = std::fabs(distance);
    const bool back = distance < 0.0;
    // A closed loop is walked at most once round.
    for (int32_t i = 0; i <= gAIDatabase.mNumWaypoints; ++i)
    {
        const Waypoint* to = back ? at->prev : at->next;
        if (to == nullptr)
            break;
        const Waypoint& from = back ? *to : *at;
        const double length = from.mDistToNext;
        // Zero-length segments are stepped over, which also keeps the division below from 0 / 0.
        // With points 10 m apart, 14 m uses up one segment and ends 0.4 into the second.
        if (left <= length && length > 0.0)
        {
            if (direction != nullptr)
                *direction = ToDouble(from.mDir);
            const Vector3d p = ToDouble(at->mPathPoint);
            return p + (ToDouble(to->mPathPoint) - p) * (left / length);
        }
        left -= length;
        at = to;
    }
    if (direction != nullptr)
        *direction = ToDouble(at->mDir);
    return ToDouble(at->mPathPoint);
}

double LaneGuardWall(double fromAnchor)
{
    return std::max(10.0 - fromAnchor, 2.0);
}

double Heading(const Vector3d& v)
{
    return std::atan2(-v.x, -v.z);
}

double WrapAngle(double a)
{
    a = std::remainder(a, 2.0 * std::numbers::pi);
    return a;
}

double LineIntersectionXZ(const Vector3d& p, const Vector3d& d, const Vector3d& q, const Vector3d& e)
{
    const double det = d.x * e.z - d.z * e.x;
    // BrakeHelp takes t only below its 500 m limit, so this huge value counts as no edge hit.
    if (det == 0.0)
        return kPathGeometryParallel;
    return ((q.x - p.x) * e.z - (q.z - p.z) * e.x) / det;
}

double WetAllowedSpeed(double speed, double wetness, double wetGripRatio)
{
    if (wetness <= 0.0)
        return speed;
    // Full wetness with a ratio of 0.64 gives k = 0.64 and a root of 0.8, so 50 m/s becomes 36.
    const double k = wetness * (wetGripRatio - 1.0) + 1.0;
    if (k <= 0.0)
        return speed;
    return speed * (k + std::sqrt(k)) * 0.5;
}

} // namespace qorv
