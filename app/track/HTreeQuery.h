// One question to the height tree: where is the surface under (x, z), measured against the
// reference height y? Filled by the caller; hit carries the caller's last triangle in and
// the found one out.
#pragma once

namespace qorv
{

class HTreePoly;

struct HTreeQuery
{
    // The point, the largest accepted height above y and the triangle tried first; the best
    // distance starts at 1e37.
    void Set(double px, double py, double pz, double above, const HTreePoly* hint)
    {
        x = px;
        y = py;
        z = pz;
        maxAbove = above;
        bestDist = static_cast<double>(1e37f);
        hit = hint;
    }

    double x = 0.0;
    // The reference height against which surfaces are measured.
    double y = 0.0;
    double z = 0.0;
    // How far above y a surface may lie and still count.
    double maxAbove = 10.0;
    // In: the largest accepted distance |height - y|; out: the distance of the hit.
    double bestDist = 1e37;
    // Out: the surface height at (x, z) on the hit triangle.
    double height = 0.0;
    // In: the triangle of this caller's previous query, tried first; out: the one found, or
    // null. Valid only until the tree is cleared or built again.
    const HTreePoly* hit = nullptr;
};

} // namespace qorv
