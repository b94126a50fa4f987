// The geometry of a tyre against the ground: the tyre's shape is the intersection of two
// balls (the tread sphere and a larger one whose surface cuts the tread's lower shoulder at
// its edge), tested against the triangles of a small ground mesh. The deepest penetration
// of the shape into any triangle is the contact.
#pragma once

#include "engine/physics/Vector3d.h"

namespace qorv
{

struct Sphere
{
    Vector3d mCentre;
    double mRadius = 0.0;
};

// How far v lies outside [low, high]; 0 inside.
inline double BoxGap(double v, double low, double high)
{
    return v < low ? low - v : v > high ? v - high : 0.0;
}

// The squared distance of p from the box of corners low and high; 0 inside it.
inline double BoxDistanceSquared(const Vector3d& p, const Vector3d& low, const Vector3d& high)
{
    const double dx = BoxGap(p.x, low.x, high.x);
    const double dy = BoxGap(p.y, low.y, high.y);
    const double dz = BoxGap(p.z, low.z, high.z);
    return dx * dx + dy * dy + dz * dz;
}

// The point of triangle (a, b, c) closest to p: inside, on an edge or a corner.
Vector3d ClosestPointOnTriangle(const Vector3d& p, const Vector3d& a, const Vector3d& b, const Vector3d& c);

// How deep the intersection of the two balls reaches into triangle (a, b, c): the smaller of
// the two balls' depths, with the contact point of that ball. 0 when either ball misses it.
double TrianglePenetration(const Sphere (&shape)[2], const Vector3d& a, const Vector3d& b, const Vector3d& c,
                           Vector3d& contact);

// How deep one ball reaches into triangle (a, b, c), with the triangle's point closest to the
// ball's centre; exactly 0 when it misses.
double BallPenetration(const Sphere& ball, const Vector3d& a, const Vector3d& b, const Vector3d& c,
                       Vector3d& point);

} // namespace qorv
