// A vertex of the height tree's build mesh, a node of a point quadtree over (x, z). Corners
// and edge midpoints of the build triangles are shared through these trees.
#pragma once

#include <cstdint>

namespace qorv
{

class HTreePolyList;

// A position as the build passes it: x and z in single, y in double precision.
struct HTreeVertexRecord
{
    float x;
    double y;
    float z;
};

class HTreeVertex
{
public:
    static constexpr int32_t kMaxPolys = 11;
    // Quadrants 0..3 and the child at the same x and z but another height.
    static constexpr int32_t kChildren = 5;

    // Sets height from the positions of the vertex and its neighbours, so that gentle
    // creases between triangles of one terrain are smoothed.
    void ComputeHeight(const HTreePolyList& list);

    float x = 0.0f;
    double y = 0.0;
    float z = 0.0f;
    // The smoothed height the fit uses; y until smoothing changes it.
    double height = 0.0;
    // Triangles using the vertex; counts on past kMaxPolys.
    int32_t count = 0;
    // The first kMaxPolys of them, as indices into the build list.
    int32_t mPoly[kMaxPolys] = {};
    HTreeVertex* mChild[kChildren] = {};
};

} // namespace qorv
