#include "engine/graphics/zelkCollisionGrid.h"

#include "engine/graphics/zelkMesh.h"

#include <algorithm>
#include <cmath>

namespace
{

// Each span is widened by this share of its half-width and these metres, far beyond what the
// collision test's float rounding (a few parts in ten million, and the spacing of floats at a
// hundred kilometres from the origin) can let a triangle past it.
constexpr float kGridRelativeSlack = 1e-4f;
constexpr float kGridSlack = 0.05f;
// At most this many cells along an axis, and a triangle spread over more cells than this is
// listed with those always named.
constexpr int32_t kGridMaxCells = 128;
constexpr int32_t kGridMaxCover = 256;
constexpr float kGridMinCell = 0.5f;

float GridHalfWidth(float radius)
{
    return radius * (1.0f + kGridRelativeSlack) + kGridSlack;
}

bool GridFinite(const zelkMeshTriangle& triangle)
{
    return std::isfinite(triangle.centroid.x) && std::isfinite(triangle.centroid.y) &&
           std::isfinite(triangle.centroid.z) && std::isfinite(triangle.radius) && triangle.radius >= 0.0f;
}

} // namespace

zelkCollisionGrid::zelkCollisionGrid(const zelkMesh& mesh)
    : mData(mesh.mTriangles.data()), mCount(mesh.mTriangles.size())
{
    const zelkSharedBuffer<zelkMeshTriangle>& triangles = mesh.mTriangles;
    float low[2] = {0.0f, 0.0f};
    float high[2] = {0.0f, 0.0f};
    bool any = false;
    for (const zelkMeshTriangle& triangle : triangles)
    {
        if (!GridFinite(triangle))
            continue;
        const float half = GridHalfWidth(triangle.radius);
        const float x[2] = {triangle.centroid.x - half, triangle.centroid.x + half};
        const float z[2] = {triangle.centroid.z - half, triangle.centroid.z + half};
        low[0] = any ? std::min(low[0], x[0]) : x[0];
        high[0] = any ? std::max(high[0], x[1]) : x[1];
        low[1] = any ? std::min(low[1], z[0]) : z[0];
        high[1] = any ? std::max(high[1], z[1]) : z[1];
        any = true;
    }
    if (any)
    {
        const float width = high[0] - low[0];
        const float depth = high[1] - low[1];
        const float perCell = std::sqrt(width * depth / static_cast<float>(triangles.size()));
        mCell = std::max({width / kGridMaxCells, depth / kGridMaxCells, perCell, kGridMinCell});
        if (!std::isfinite(mCell))
            any = false;
    }
    if (any)
    {
        mX0 = low[0];
        mZ0 = low[1];
        mX1 = high[0];
        mZ1 = high[1];
        mColumns = std::min(static_cast<int32_t>((high[0] - low[0]) / mCell) + 1, kGridMaxCells);
        mRows = std::min(static_cast<int32_t>((high[1] - low[1]) / mCell) + 1, kGridMaxCells);
    }
    // Two passes: count each cell's triangles, then file them, in index order within a cell.
    mStart.assign(static_cast<size_t>(mColumns) * static_cast<size_t>(mRows) + 1, 0);
    std::vector<int32_t> range(triangles.size() * 4, -1);
    for (size_t k = 0; k < triangles.size(); ++k)
    {
        const zelkMeshTriangle& triangle = triangles[k];
        int32_t* r = &range[k * 4];
        const float half = GridHalfWidth(triangle.radius);
        if (!any || !GridFinite(triangle) ||
            !CellRange(triangle.centroid.x - half, triangle.centroid.x + half, mX0, mX1, mColumns, r[0], r[1]) ||
            !CellRange(triangle.centroid.z - half, triangle.centroid.z + half, mZ0, mZ1, mRows, r[2], r[3]) ||
            (r[1] - r[0] + 1) * (r[3] - r[2] + 1) > kGridMaxCover)
        {
            r[0] = -1;
            mAlways.push_back(static_cast<int32_t>(k));
            continue;
        }
        for (int32_t row = r[2]; row <= r[3]; ++row)
            for (int32_t column = r[0]; column <= r[1]; ++column)
                ++mStart[static_cast<size_t>(row * mColumns + column) + 1];
    }
    for (size_t c = 1; c < mStart.size(); ++c)
        mStart[c] += mStart[c - 1];
    mIndices.resize(mStart.back());
    std::vector<uint32_t> fill(mStart.begin(), mStart.end() - 1);
    for (size_t k = 0; k < triangles.size(); ++k)
    {
        const int32_t* r = &range[k * 4];
        if (r[0] < 0)
            continue;
        for (int32_t row = r[2]; row <= r[3]; ++row)
            for (int32_t column = r[0]; column <= r[1]; ++column)
                mIndices[fill[static_cast<size_t>(row * mColumns + column)]++] = static_cast<int32_t>(k);
    }
}

bool zelkCollisionGrid::Matches(const zelkMesh& mesh) const
{
    return mesh.mTriangles.data() == mData && mesh.mTriangles.size() == mCount;
}

bool zelkCollisionGrid::CellRange(float low, float high, float origin, float end, int32_t cells, int32_t& first,
                                  int32_t& last) const
{
    // A span wholly before or beyond the grid's edges overlaps no triangle's.
    if (high < origin || low > end)
        return false;
    // Float subtraction, division and floor keep order, and so does the clamp to the grid:
    // spans that overlap get cell ranges that share a cell.
    const float a = std::floor((low - origin) / mCell);
    const float b = std::floor((high - origin) / mCell);
    if (!(a <= b))
        return false;
    first = a > 0.0f ? (a < static_cast<float>(cells - 1) ? static_cast<int32_t>(a) : cells - 1) : 0;
    last = b < static_cast<float>(cells - 1) ? (b > 0.0f ? static_cast<int32_t>(b) : 0) : cells - 1;
    return true;
}

bool zelkCollisionGrid::Candidates(const Vector3& centre, float reach, std::vector<int32_t>& out) const
{
    out.clear();
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z) || !std::isfinite(reach))
        return false;
    const float half = GridHalfWidth(std::fabs(reach));
    int32_t c0 = 0;
    int32_t c1 = -1;
    int32_t r0 = 0;
    int32_t r1 = -1;
    if (mColumns > 0 && CellRange(centre.x - half, centre.x + half, mX0, mX1, mColumns, c0, c1) &&
        CellRange(centre.z - half, centre.z + half, mZ0, mZ1, mRows, r0, r1))
    {
        for (int32_t row = r0; row <= r1; ++row)
        {
            const size_t cell = static_cast<size_t>(row * mColumns);
            out.insert(out.end(), mIndices.begin() + mStart[cell + static_cast<size_t>(c0)],
                       mIndices.begin() + mStart[cell + static_cast<size_t>(c1) + 1]);
        }
    }
    // One cell's list, or the always-named list alone, is filed in ascending order, each once.
    const bool oneList = mAlways.empty() ? r0 == r1 && c0 == c1 : r1 < r0;
    out.insert(out.end(), mAlways.begin(), mAlways.end());
    if (oneList)
        return true;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}
