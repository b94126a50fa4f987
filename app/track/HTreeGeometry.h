// Plan-view geometry shared by the height tree's overlap tests. Triangles are given by their
// corners in plan: x0 z0 x1 z1 x2 z2.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

// Whether segment a-b crosses segment c-d: their lines are not parallel and the crossing lies
// strictly inside both, more than margin (metres, along each segment) from every end.
bool SegmentsCross(double ax, double az, double bx, double bz, double cx, double cz, double dx, double dz,
                   double margin);

// Whether two triangles overlap in plan: a corner of one lies more than 1 mm inside the other,
// or two edges cross more than 1 mm from their ends. Touching along an edge or at a corner is
// no overlap.
bool TrianglesOverlapInPlan(const float a[6], const float b[6]);

// marks[i] = 1 when triangle i overlaps another of the count triangles in plan, else 0. A
// sweep over x after sorting by smallest x.
void MarkPlanOverlaps(const float* corners, size_t count, uint8_t* marks);

} // namespace qorv
