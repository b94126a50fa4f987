/*
 * Finds for each engine vertex the actor vertex that will place it, without comparing every pair.
 * MatchVertices builds one VertexGrid over the actor's points, then asks ExactMatch for a vertex
 * within tolerance and falls back on NearestMatch. Both subtract the offset first to get into the
 * actor's space and then read only cells around that point. Cells are visited in grid order, not
 * vertex order, so both searches settle ties by the lower index, which gives the result of a plain
 * scan from vertex 0. The grid keeps a pointer to the caller's points, which must outlive it.
 */
#include "app/animation/MeshConnection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qorv
{
namespace
{

// Within this on each axis an engine vertex and an actor vertex are the same point.
constexpr float kSameVertex = 0.001f;
// The nearest search takes only vertices nearer than this (squared).
constexpr float kFarthestMatch = 1e10f;
// The grid's cells are never smaller than a same-point neighbourhood.
constexpr float kLeastCell = 0.0025f;

// The actor's vertices sorted by cell, each cell's in ascending vertex order.
class VertexGrid
{
public:
    VertexGrid(const Vector3* points, int32_t count) : mPoints(points)
    {
        // Starts inside out so that the first point sets both corners. A NaN coordinate fails the
        // comparisons and leaves the box as it is.
        Vector3 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::max()};
        Vector3 high{-low.x, -low.y, -low.z};
        for (int32_t i = 0; i < count; ++i)
        {
            low = {std::min(low.x, points[i].x), std::min(low.y, points[i].y), std::min(low.z, points[i].z)};
            high = {std::max(high.x, points[i].x), std::max(high.y, points[i].y),
                    std::max(high.z, points[i].z)};
        }
        mLow = low;
        const Vector3 extent = high - low;
        // With no usable coordinate on an axis the extent is not finite; 0 then gives that axis a
        // single cell.
        const float extents[3] = {std::isfinite(extent.x) ? extent.x : 0.0f,
                                  std::isfinite(extent.y) ? extent.y : 0.0f,
                                  std::isfinite(extent.z) ? extent.z : 0.0f};
        // About one vertex a cell, and never more than a few cells a vertex.
        mCell = std::max(kLeastCell, (extents[0] + extents[1] + extents[2]) /
                                         (3.0f * std::cbrt(static_cast<float>(count))));
        // Eight vertices in a cube of side 4 get a cell of 12 / (3 * 2) = 2, thus 3 cells an axis
        // and 27 in all, under the limit of 40. Doubling must end, since a cell larger than the
        // extents leaves one cell.
        const double most = 4.0 * static_cast<double>(count) + 8.0;
        for (;;)
        {
            double cells = 1.0;
            for (int a = 0; a < 3; ++a)
                cells *= std::floor(static_cast<double>(extents[a]) / mCell) + 1.0;
            if (cells <= most)
                break;
            mCell *= 2.0f;
        }
        for (int a = 0; a < 3; ++a)
            mCount[a] = static_cast<int32_t>(std::floor(static_cast<double>(extents[a]) / mCell)) + 1;
        const size_t cells =
            static_cast<size_t>(mCount[0]) * static_cast<size_t>(mCount[1]) * static_cast<size_t>(mCount[2]);
        mStart.assign(cells + 1, 0);
        std::vector<size_t> cellOf(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t k[3];
            CellOf(points[i], k);
            cellOf[static_cast<size_t>(i)] = Index(k);
            ++mStart[cellOf[static_cast<size_t>(i)] + 1];
        }
        // Each count was stored one slot up, so the running sum turns it into start positions:
        // counts 2, 0, 1 become 0, 2, 2, 3, and cell c holds the entries from mStart[c] up to, but
        // not including, mStart[c + 1].
        for (size_t c = 0; c < cells; ++c)
            mStart[c + 1] += mStart[c];
        mVertices.resize(static_cast<size_t>(count));
        // A copy advances as the cells fill, because mStart must keep the starts for the searches.
        std::vector<int32_t> fill(mStart.begin(), mStart.end() - 1);
        for (int32_t i = 0; i < count; ++i)
            mVertices[static_cast<size_t>(fill[cellOf[static_cast<size_t>(i)]]++)] = i;
    }

    // The cell of a point, clamped into the grid.
    void CellOf(const Vector3& p, int32_t k[3]) const
    {
        const float at[3] = {p.x - mLow.x, p.y - mLow.y, p.z - mLow.z};
        for (int a = 0; a < 3; ++a)
        {
            const float f = std::floor(at[a] / mCell);
            // The negated test also sends NaN to cell 0, and the upper limit is compared as a
            // float because converting one too large for int32_t is undefined.
            k[a] = !(f > 0.0f)                              ? 0
                   : f >= static_cast<float>(mCount[a] - 1) ? mCount[a] - 1
                                                            : static_cast<int32_t>(f);
        }
    }

    // Calls visit with every vertex of the cells from k0 to k1 (inclusive, clamped).
    template <class Visit> void ForBox(const int32_t k0[3], const int32_t k1[3], Visit visit) const
    {
        for (int32_t z = std::max(0, k0[2]); z <= std::min(mCount[2] - 1, k1[2]); ++z)
            for (int32_t y = std::max(0, k0[1]); y <= std::min(mCount[1] - 1, k1[1]); ++y)
                for (int32_t x = std::max(0, k0[0]); x <= std::min(mCount[0] - 1, k1[0]); ++x)
                {
                    const int32_t k[3] = {x, y, z};
                    const size_t c = Index(k);
                    for (int32_t i = mStart[c]; i < mStart[c + 1]; ++i)
                        visit(mVertices[static_cast<size_t>(i)]);
                }
    }

    // Calls visit with every vertex of the cells whose largest index distance from centre is
    // exactly ring.
    template <class Visit> void ForRing(const int32_t centre[3], int32_t ring, Visit visit) const
    {
        if (ring == 0)
        {
            ForBox(centre, centre, visit);
            return;
        }
        for (int32_t z = centre[2] - ring; z <= centre[2] + ring; ++z)
        {
            if (z < 0 || z >= mCount[2])
                continue;
            for (int32_t y = centre[1] - ring; y <= centre[1] + ring; ++y)
            {
                if (y < 0 || y >= mCount[1])
                    continue;
                const bool shell = z == centre[2] - ring || z == centre[2] + ring || y == centre[1] - ring ||
                                   y == centre[1] + ring;
                // Rows on a z or y face of the ring are walked whole; the others touch it only at
                // their two ends, 2 * ring apart. Ring 1 thus covers 26 cells, all of a 3 by 3 by
                // 3 block but its centre.
                for (int32_t x = centre[0] - ring; x <= centre[0] + ring; x += shell ? 1 : 2 * ring)
                {
                    if (x < 0 || x >= mCount[0])
                        continue;
                    const int32_t k[3] = {x, y, z};
                    const size_t c = Index(k);
                    for (int32_t i = mStart[c]; i < mStart[c + 1]; ++i)
                        visit(mVertices[static_cast<size_t>(i)]);
                }
            }
        }
    }

    int32_t Rings() const { return std::max({mCount[0], mCount[1], mCount[2]}); }
    float Cell() const { return mCell; }
    const Vector3& Point(int32_t i) const { return mPoints[i]; }

private:
    size_t Index(const int32_t k[3]) const
    {
        return (static_cast<size_t>(k[2]) * static_cast<size_t>(mCount[1]) + static_cast<size_t>(k[1])) *
                   static_cast<size_t>(mCount[0]) +
               static_cast<size_t>(k[0]);
    }

    const Vector3* mPoints;
    Vector3 mLow;
    float mCell = kLeastCell;
    int32_t mCount[3] = {1, 1, 1};
    std::vector<int32_t> mStart;
    std::vector<int32_t> mVertices;
};

int32_t ExactMatch(const VertexGrid& grid, const Vector3& v, const Vector3& offset)
{
    // A little wider than the test itself, which rounds its differences in another order.
    const float reach = kSameVertex * 1.1f;
    const Vector3 at = v - offset;
    int32_t k0[3];
    int32_t k1[3];
    grid.CellOf(at - Vector3{reach, reach, reach}, k0);
    grid.CellOf(at + Vector3{reach, reach, reach}, k1);
    int32_t first = -1;
    grid.ForBox(k0, k1,
                [&](int32_t i)
                {
                    const Vector3& p = grid.Point(i);
                    // The lowest index wins, not the closest point: if vertex 4 is 0.0008 off and
                    // vertex 7 coincides, 4 is taken.
                    if ((first < 0 || i < first) && std::fabs(v.x - p.x - offset.x) < kSameVertex &&
                        std::fabs(v.y - p.y - offset.y) < kSameVertex &&
                        std::fabs(v.z - p.z - offset.z) < kSameVertex)
                        first = i;
                });
    return first;
}

int32_t NearestMatch(const VertexGrid& grid, const Vector3& v, const Vector3& offset)
{
    const Vector3 at = v - offset;
    int32_t centre[3];
    grid.CellOf(at, centre);
    float best = kFarthestMatch;
    int32_t found = -1;
    const auto visit = [&](int32_t i)
    {
        const Vector3& p = grid.Point(i);
        const float dx = v.x - offset.x - p.x;
        const float dy = v.y - offset.y - p.y;
        const float dz = v.z - offset.z - p.z;
        const float d = dx * dx + dy * dy + dz * dz;
        // The limit itself is not a match, so a vertex 100000 or more units off is not taken; at
        // equal distance the lower index replaces the one found.
        if (d < best || (d == best && found >= 0 && i < found))
        {
            best = d;
            found = i;
        }
    };
    // Rings widen until nothing nearer can follow. With cells of 2 and a match 3 away, ring 1
    // proves only 2 units and the search goes on, while ring 2 proves 4 and ends it. The small
    // margin covers rounding.
    for (int32_t ring = 0; ring <= grid.Rings(); ++ring)
    {
        grid.ForRing(centre, ring, visit);
        // Every vertex not seen yet lies at least ring cells away.
        if (found >= 0 && static_cast<float>(ring) * grid.Cell() > std::sqrt(best) * 1.001f + 1e-4f)
            break;
    }
    return found;
}

} // namespace

std::vector<int32_t> MatchVertices(const std::vector<Vector3>& engine, const Vector3* kit, int32_t kitCount,
                                   const Vector3& offset)
{
    std::vector<int32_t> map(engine.size(), -1);
    // An empty actor mesh leaves each entry at -1; the grid's cell size would otherwise divide by
    // the cube root of zero.
    if (kitCount <= 0)
        return map;
    const VertexGrid grid(kit, kitCount);
    for (size_t e = 0; e < engine.size(); ++e)
    {
        const int32_t exact = ExactMatch(grid, engine[e], offset);
        map[e] = exact >= 0 ? exact : NearestMatch(grid, engine[e], offset);
    }
    return map;
}

} // namespace qorv
