/*
 * Smooths the height of one build vertex from the creases that run through it. ComputeHeight first
 * gathers the vertex's neighbours from its triangles into a ring, noting for each the points on
 * either side, then looks at the cross-section of every edge with both sides known and adds up
 * small corrections. It reads y and writes height, so vertices can be processed in any order and a
 * repeated call on an unchanged mesh gives the same result.
 */
#include "app/track/HTreeVertex.h"

#include "app/track/HTreePolyList.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Creases sharper than this (radians) are left as the mesh has them.
constexpr double kMaxCrease = 0.15;
// The largest move of a vertex by smoothing (metres).
constexpr double kMaxOffset = 0.025;
// Triangles steeper than this (normal y over its length) take no part.
constexpr double kHTreeVertexMinNormalY = 0.7;

// One edge from the vertex to a neighbour, with the next points round the vertex on its two sides.
// The key keeps triangles of different groups or terrains apart, so no crease is smoothed across
// them; such an edge has one entry per key.
struct RingEntry
{
    int32_t key;
    const HTreeVertex* neighbour;
    const HTreeVertex* previous;
    const HTreeVertex* next;
};

struct Vec
{
    double x, y, z;
};

Vec Sub(const HTreeVertex& a, const HTreeVertex& b)
{
    return {static_cast<double>(a.x) - b.x, a.y - b.y, static_cast<double>(a.z) - b.z};
}

double Dot(const Vec& a, const Vec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec Normalised(const Vec& v)
{
    const double length = std::sqrt(Dot(v, v));
    return length > 0.0 ? Vec{v.x / length, v.y / length, v.z / length} : v;
}

} // namespace

void HTreeVertex::ComputeHeight(const HTreePolyList& list)
{
    // A vertex with one triangle has nothing to blend with, and past kMaxPolys the stored list is
    // incomplete. Either way height keeps its present value.
    if (count < 2 || count > kMaxPolys)
        return;
    RingEntry ring[kMaxPolys * 4];
    int32_t ringSize = 0;
    for (int32_t p = 0; p < count; ++p)
    {
        const HTreeBuildPoly* poly = list.GetPoly(mPoly[p]);
        if (poly == nullptr)
            continue;
        const Vec u = Sub(*poly->Corner(0), *poly->Corner(1));
        const Vec v = Sub(*poly->Corner(2), *poly->Corner(1));
        const Vec normal = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const double length = std::sqrt(Dot(normal, normal));
        // The test is on the signed y, so triangles facing down are left out along with those
        // steeper than about 45.6 degrees.
        if (length == 0.0 || normal.y / length < kHTreeVertexMinNormalY)
            continue;
        const int32_t key = poly->mGroup != kHTreeSceneGroup ? poly->mGroup : poly->mTerrainID;
        int32_t j = 0;
        while (j < 6 && poly->mVertex[j] != this)
            ++j;
        DIALOG_ASSERT((j < 6) && "Point belongs to poly, but poly doesn't have point!");
        if (j >= 6)
            continue;
        int32_t places[4];
        int32_t numCandidates;
        // Even places are corners, whose neighbours are the midpoints on either side. A midpoint
        // sees four points and skips j + 3, the opposite corner: j = 1 gives places 2, 3, 5 and 0.
        // Both lists run the same way round, which gives previous and next their meaning.
        if (j % 2 == 0)
        {
            places[0] = j + 1;
            places[1] = j + 5;
            numCandidates = 2;
        }
        else
        {
            places[0] = j + 1;
            places[1] = j + 2;
            places[2] = j + 4;
            places[3] = j + 5;
            numCandidates = 4;
        }
        const HTreeVertex* candidate[4];
        for (int32_t c = 0; c < numCandidates; ++c)
        {
            candidate[c] = poly->mVertex[places[c] % 6];
            DIALOG_ASSERT(candidate[c] != 0);
        }
        for (int32_t c = 0; c < numCandidates; ++c)
        {
            if (candidate[c] == nullptr)
                continue;
            RingEntry* entry =
                std::find_if(ring, ring + ringSize,
                             [&](const RingEntry& e) { return e.neighbour == candidate[c] && e.key == key; });
            if (entry == ring + ringSize)
            {
                if (ringSize == kMaxPolys * 4)
                    continue;
                ring[ringSize++] = {key, candidate[c], nullptr, nullptr};
            }
            // An edge shared by two triangles comes last in one and first in the other, so each
            // supplies one side. At an open border one side stays null and the edge is passed over
            // below.
            if (entry->previous == nullptr && c > 0)
                entry->previous = candidate[c - 1];
            if (entry->next == nullptr && c < numCandidates - 1)
                entry->next = candidate[c + 1];
        }
    }

    double offset = 0.0;
    for (int32_t e = 0; e < ringSize; ++e)
    {
        const RingEntry& entry = ring[e];
        if (entry.previous == nullptr || entry.next == nullptr)
            continue;
        const Vec d = Sub(*entry.neighbour, *this);
        // a is level and across the edge, b is across it and points up; together they span the
        // cross-section in which the two sides are compared.
        const Vec a = Normalised({-d.z, 0.0, d.x});
        const Vec b = Normalised({-d.x * d.y, d.x * d.x + d.z * d.z, -d.y * d.z});
        const Vec q = Sub(*entry.next, *this);
        const Vec r = Sub(*entry.previous, *this);
        const double aq = Dot(a, q);
        const double bq = Dot(b, q);
        const double ar = Dot(a, r);
        const double br = Dot(b, r);
        // The two sides must lie strictly on opposite sides of the edge. This also keeps aq, ar
        // and aq - ar from being zero in the divisions below, and rejects a neighbour straight
        // above or below, where a is a zero vector.
        if (!((aq > 0.0 && ar < 0.0) || (aq < 0.0 && ar > 0.0)))
            continue;
        const double crease = std::fabs(std::atan(bq / aq) - std::atan(br / ar));
        if (crease > kMaxCrease)
            continue;
        // The weight falls from 1 on a flat edge to 0 at kMaxCrease, so there is no jump at the
        // limit. On a level edge with q at (1, 0.1) and r at (-1, 0), the crease is 0.0997 and the
        // weight 0.335; the chord passes 0.05 above the vertex, and 0.05 * 0.335 * 0.5 adds about
        // 0.0084.
        const double weight = 1.0 - crease * 6.666666666666667;
        const double f = aq / (aq - ar);
        offset += ((br - bq) * f + bq) / b.y * weight * 0.5;
    }
    // Clamping would let a value that is not a number through, so it is dropped first.
    if (!std::isfinite(offset))
        offset = 0.0;
    height = y + std::clamp(offset, -kMaxOffset, kMaxOffset);
}

} // namespace qorv
