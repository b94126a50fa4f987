// Geometry of the help aids and the automatic pit driving on the AI waypoints: the fraction
// of the way to the neighbouring waypoint, points along the driving line, headings and the
// brake help's wet-weather speed.
#pragma once

#include "app/track/Waypoint.h"
#include "engine/physics/Vector3d.h"
#include "engine/util/Vector3.h"

namespace qorv
{

inline Vector3d ToDouble(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

inline Vector3 ToFloat(const Vector3d& v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// The waypoint when it still lies in the AI database's array, else null (the database was
// loaded again since it was found).
Waypoint* CurrentWaypoint(Waypoint* w);

// Where a point lies between w and the neighbouring waypoint it is heading from or to: past
// w the next one, before it the previous one, with the share 0..1 of their distance. Without
// that neighbour, or at a zero distance, the share is 0 and w alone counts.
struct PathFraction
{
    const Waypoint* mOther = nullptr;
    double mFraction = 0.0;
};
PathFraction PathFractionAt(const Waypoint& w, const Vector3d& pos);

// The driving-line point distance metres ahead of w's, walking the next waypoints (behind it,
// walking the previous ones, for a negative distance); the last path point reached when the
// line ends sooner. With direction, the unit direction of the line there.
Vector3d PointAlongPath(const Waypoint& w, double distance, Vector3d* direction = nullptr);

// The lane guard's wall: its distance to the pit side from the pit lane's line at a distance
// from where the guard was anchored, m.
double LaneGuardWall(double fromAnchor);

// The heading of a direction in the horizontal plane: 0 along -z, growing as it turns toward
// -x (a positive turn about the up axis).
double Heading(const Vector3d& v);
// An angle wrapped into -pi..pi.
double WrapAngle(double a);

// The parameter t of p + t d on the line q + s e in the x-z plane; 3.4028235e38 when the lines
// are parallel.
double LineIntersectionXZ(const Vector3d& p, const Vector3d& d, const Vector3d& q, const Vector3d& e);

// The brake help's allowed speed at the wetness given (0..1) for a car of that wet grip
// ratio: scaled by (k + sqrt k) / 2 with k = wetness x (ratio - 1) + 1, unchanged when dry
// or when k is not positive.
double WetAllowedSpeed(double speed, double wetness, double wetGripRatio);

} // namespace qorv
