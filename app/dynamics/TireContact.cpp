/*
 * Measures how deep a shape bounded by two balls reaches into a triangle. TrianglePenetration
 * rejects by bounding box, then has BallPenetration test each ball against the point found by
 * ClosestPointOnTriangle. A miss by either ball ends the test with 0 and leaves contact unwritten.
 */
#include "app/dynamics/TireContact.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qorv
{

Vector3d ClosestPointOnTriangle(const Vector3d& p, const Vector3d& a, const Vector3d& b, const Vector3d& c)
{
    const Vector3d ab = b - a;
    const Vector3d ac = c - a;
    const Vector3d ap = p - a;
    const double d1 = ab.Dot(ap);
    const double d2 = ac.Dot(ap);
    if (d1 <= 0.0 && d2 <= 0.0)
        return a;
    const Vector3d bp = p - b;
    const double d3 = ab.Dot(bp);
    const double d4 = ac.Dot(bp);
    if (d3 >= 0.0 && d4 <= d3)
        return b;
    // vc, vb and va are unscaled weights of the corners c, b and a; one at or below zero puts p
    // beyond the opposite edge. With a (0,0), b (2,0) and p (1,-1), d1 is 2 and d3 is -2, giving 2
    // / 4, the middle of the edge.
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0)
        return a + ab * (d1 / (d1 - d3));
    const Vector3d cp = p - c;
    const double d5 = ab.Dot(cp);
    const double d6 = ac.Dot(cp);
    if (d6 >= 0.0 && d5 <= d6)
        return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0)
        return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

double BallPenetration(const Sphere& ball, const Vector3d& a, const Vector3d& b, const Vector3d& c,
                       Vector3d& point)
{
    point = ClosestPointOnTriangle(ball.mCentre, a, b, c);
    const double distance = (ball.mCentre - point).Length();
    // Mere touching counts as a miss, so a hit is above 0 and the caller can test for exactly 0.
    if (distance >= ball.mRadius)
        return 0.0;
    return ball.mRadius - distance;
}

double TrianglePenetration(const Sphere (&shape)[2], const Vector3d& a, const Vector3d& b, const Vector3d& c,
                           Vector3d& contact)
{
    const Vector3d low{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z})};
    const Vector3d high{std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})};
    double depth[2];
    Vector3d point[2];
    for (int32_t k = 0; k < 2; ++k)
    {
        // The triangle lies inside its bounding box: a ball that misses the box misses it.
        if (BoxDistanceSquared(shape[k].mCentre, low, high) >= shape[k].mRadius * shape[k].mRadius)
            return 0.0;
        depth[k] = BallPenetration(shape[k], a, b, c, point[k]);
        if (depth[k] == 0.0)
            return 0.0;
    }
    // Depths 0.03 and 0.01 give 0.01 with the second ball's point.
    const int32_t k = depth[0] < depth[1] ? 0 : 1;
    contact = point[k];
    return depth[k];
}

} // namespace qorv
