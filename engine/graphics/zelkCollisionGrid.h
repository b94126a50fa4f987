// A mesh's collision triangles filed on a grid across x and z by their bounding spheres
// (centroid and radius, as the triangle records hold them), so that a segment test against a
// few metres of a long wall visits the triangles near those metres instead of every one. The
// collision test keeps its own sphere test on each candidate, so the grid only has to name a
// superset of the triangles that test lets through.
#pragma once

#include "engine/util/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class zelkMesh;
struct zelkMeshTriangle;

class zelkCollisionGrid
{
public:
    // Files the mesh's triangles as they stand.
    explicit zelkCollisionGrid(const zelkMesh& mesh);

    // Whether the grid was filed from the mesh's present triangle records (their count and
    // storage; a refit of the records in place drops the mesh's grid).
    bool Matches(const zelkMesh& mesh) const;

    // Into out (emptied first), in ascending order and each once: every triangle whose sphere
    // may lie within reach of centre, that is each one with |centroid - centre| <= reach +
    // radius, with room for the rounding of that test in floats; triangles whose centroid or
    // radius is not finite are always named. False, with out empty, when centre or reach is
    // not finite: the caller then visits every triangle.
    bool Candidates(const Vector3& centre, float reach, std::vector<int32_t>& out) const;

    // Meshes with fewer triangles are tested whole: their grid would save nothing.
    static constexpr int32_t kMinTriangles = 32;

private:
    // The cell range [first, last] along one axis that the span [low, high] overlaps,
    // clamped to the grid that spans [origin, end]; false when the span misses the grid.
    bool CellRange(float low, float high, float origin, float end, int32_t cells, int32_t& first,
                   int32_t& last) const;

    const zelkMeshTriangle* mData = nullptr;
    size_t mCount = 0;
    float mX0 = 0.0f;
    float mZ0 = 0.0f;
    float mX1 = 0.0f;
    float mZ1 = 0.0f;
    float mCell = 1.0f;
    int32_t mColumns = 0;
    int32_t mRows = 0;
    // Cell (column, row) = row * mColumns + column lists mIndices[mStart[c] .. mStart[c + 1]).
    std::vector<uint32_t> mStart;
    std::vector<int32_t> mIndices;
    // Triangles not on the grid: a centroid or radius that is not finite, or a sphere so large
    // that it would cover too many cells.
    std::vector<int32_t> mAlways;
};
