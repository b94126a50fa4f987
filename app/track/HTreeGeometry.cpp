#include "app/track/HTreeGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qorv
{

namespace
{

constexpr double kPlanMargin = 0.001;

// A triangle's three edge lines a x + b z = d, each turned so that the opposite corner lies
// on its side a x + b z >= d, with d also moved inwards by the margin.
struct PlanEdgeLines
{
    double a[3], b[3], d[3], inner[3];
};

PlanEdgeLines EdgeLines(const float poly[6])
{
    PlanEdgeLines lines;
    for (int32_t i = 0; i < 3; ++i)
    {
        const int32_t p = 2 * i;
        const int32_t q = 2 * ((i + 1) % 3);
        const int32_t o = 2 * ((i + 2) % 3);
        double a = static_cast<double>(poly[p + 1]) - poly[q + 1];
        double b = static_cast<double>(poly[q]) - poly[p];
        double d = a * poly[p] + b * poly[p + 1];
        if (a * poly[o] + b * poly[o + 1] < d)
        {
            a = -a;
            b = -b;
            d = -d;
        }
        lines.a[i] = a;
        lines.b[i] = b;
        lines.d[i] = d;
        lines.inner[i] = d + kPlanMargin * std::sqrt(a * a + b * b);
    }
    return lines;
}

// Whether a corner of corners, or its centre, lies inside the lines moved inwards by the
// margin. The centre catches a triangle stacked exactly over another, whose corners and
// edges all lie on the other's edges.
bool CornerInside(const PlanEdgeLines& lines, const float corners[6])
{
    const double points[4][2] = {
        {corners[0], corners[1]},
        {corners[2], corners[3]},
        {corners[4], corners[5]},
        {(static_cast<double>(corners[0]) + corners[2] + corners[4]) / 3.0,
         (static_cast<double>(corners[1]) + corners[3] + corners[5]) / 3.0},
    };
    for (const auto& point : points)
    {
        bool inside = true;
        for (int32_t i = 0; i < 3; ++i)
            inside = inside && lines.a[i] * point[0] + lines.b[i] * point[1] > lines.inner[i];
        if (inside)
            return true;
    }
    return false;
}

// Whether one edge line of a triangle, of non-zero length, has every corner of other on or
// outside it. The triangle then lies on the line's one side and other on the other: no corner
// or centre of either lies a margin inside the other, and their edges can meet only on the
// line, where one of the two meeting edges ends. Neighbours that share an edge are told apart
// by it without the edge tests (both shared corners give the line's own d exactly, the
// products of the corners' float coordinates being exact in double).
bool SeparatedByEdge(const PlanEdgeLines& lines, const float other[6])
{
    for (int32_t i = 0; i < 3; ++i)
    {
        const double a = lines.a[i];
        const double b = lines.b[i];
        const double d = lines.d[i];
        if ((a != 0.0 || b != 0.0) && a * other[0] + b * other[1] <= d && a * other[2] + b * other[3] <= d &&
            a * other[4] + b * other[5] <= d)
            return true;
    }
    return false;
}

} // namespace

bool SegmentsCross(double ax, double az, double bx, double bz, double cx, double cz, double dx, double dz,
                   double margin)
{
    const double rx = bx - ax;
    const double rz = bz - az;
    const double sx = dx - cx;
    const double sz = dz - cz;
    const double denominator = rx * sz - rz * sx;
    if (denominator == 0.0)
        return false;
    const double qx = cx - ax;
    const double qz = cz - az;
    const double t = (qx * sz - qz * sx) / denominator;
    const double u = (qx * rz - qz * rx) / denominator;
    const double lengthR = std::sqrt(rx * rx + rz * rz);
    const double lengthS = std::sqrt(sx * sx + sz * sz);
    return t * lengthR > margin && (1.0 - t) * lengthR > margin && u * lengthS > margin &&
           (1.0 - u) * lengthS > margin;
}

namespace
{

// TrianglesOverlapInPlan with each triangle's edge lines already taken.
bool OverlapWithLines(const float a[6], const PlanEdgeLines& linesA, const float b[6], const PlanEdgeLines& linesB)
{
    if (SeparatedByEdge(linesA, b) || SeparatedByEdge(linesB, a))
        return false;
    if (CornerInside(linesA, b) || CornerInside(linesB, a))
        return true;
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
        {
            const int32_t i0 = 2 * i;
            const int32_t i1 = 2 * ((i + 1) % 3);
            const int32_t j0 = 2 * j;
            const int32_t j1 = 2 * ((j + 1) % 3);
            if (SegmentsCross(a[i0], a[i0 + 1], a[i1], a[i1 + 1], b[j0], b[j0 + 1], b[j1], b[j1 + 1],
                              kPlanMargin))
                return true;
        }
    return false;
}

} // namespace

bool TrianglesOverlapInPlan(const float a[6], const float b[6])
{
    return OverlapWithLines(a, EdgeLines(a), b, EdgeLines(b));
}

void MarkPlanOverlaps(const float* corners, size_t count, uint8_t* marks)
{
    struct Extent
    {
        size_t poly;
        float minX, maxX, minZ, maxZ;
    };
    std::vector<Extent> extents(count);
    // Each triangle's edge lines once, not again for every neighbour it is tested against.
    std::vector<PlanEdgeLines> lines(count);
    for (size_t i = 0; i < count; ++i)
    {
        lines[i] = EdgeLines(corners + 6 * i);
        marks[i] = 0;
        const float* c = corners + 6 * i;
        extents[i] = {i, std::min({c[0], c[2], c[4]}), std::max({c[0], c[2], c[4]}),
                      std::min({c[1], c[3], c[5]}), std::max({c[1], c[3], c[5]})};
    }
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b)
              { return a.minX != b.minX ? a.minX < b.minX : a.poly < b.poly; });
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count && extents[j].minX <= extents[i].maxX; ++j)
        {
            const Extent& a = extents[i];
            const Extent& b = extents[j];
            // A pair already marked on both sides has nothing left to mark.
            if (a.maxZ > b.minZ && a.minZ < b.maxZ && (marks[a.poly] == 0 || marks[b.poly] == 0) &&
                OverlapWithLines(corners + 6 * a.poly, lines[a.poly], corners + 6 * b.poly, lines[b.poly]))
            {
                marks[a.poly] = 1;
                marks[b.poly] = 1;
            }
        }
}

} // namespace qorv
