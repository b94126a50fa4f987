/*
 * Builds and edits the triangle mesh from which height surfaces are fitted. AddPoly looks up
 * corners in one point quadtree, and edge midpoints through neighbours already listed or else in a
 * second tree, so triangles that meet hold the same vertex objects and a height written through
 * one is seen by the others. Triangles point into a vertex pool owned by the list, while vertices
 * refer back by array index. Removals change those indices, so AddPoly belongs before them and
 * LinkAll after them.
 */
#include "app/track/HTreePolyList.h"

#include "app/track/HTreeGeometry.h"
#include "app/track/HTreePoly.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

HTreeVertexRecord HTreeMidpoint(const HTreeVertexRecord& a, const HTreeVertexRecord& b)
{
    // The result is the same whichever end comes first, so two triangles running along an edge in
    // opposite directions get identical midpoints, which the exact comparison in Insert can match.
    return {static_cast<float>((static_cast<double>(a.x) + b.x) / 2.0), (a.y + b.y) / 2.0,
            static_cast<float>((static_cast<double>(a.z) + b.z) / 2.0)};
}

HTreeVertex* HTreeBuildPoly::Corner(int32_t i) const
{
    DIALOG_ASSERT((i >= 0) && (i < 3));
    return mVertex[2 * ((i % 3 + 3) % 3)];
}

HTreeVertex* HTreeBuildPoly::Midpoint(int32_t i) const
{
    DIALOG_ASSERT((i >= 0) && (i < 3));
    return mVertex[2 * ((i % 3 + 3) % 3) + 1];
}

void HTreeBuildPoly::GetPlanCorners(float corners[6]) const
{
    for (int32_t c = 0; c < 3; ++c)
    {
        corners[2 * c] = Corner(c)->x;
        corners[2 * c + 1] = Corner(c)->z;
    }
}

bool HTreeBuildPoly::OverlapsInPlan(const HTreeBuildPoly& other) const
{
    float a[6];
    float b[6];
    GetPlanCorners(a);
    other.GetPlanCorners(b);
    return TrianglesOverlapInPlan(a, b);
}

void HTreePolyList::Reserve(int32_t n)
{
    Clear();
    mPolyArray.reserve(static_cast<size_t>(std::max(n, 0)));
    mAllocPolys = std::max(n, 0);
}

void HTreePolyList::Clear()
{
    mPolyArray.clear();
    mNumPolys = 0;
    mAllocPolys = 0;
    mCornerRoot = nullptr;
    mMidpointRoot = nullptr;
    mVertexPool.clear();
}

void HTreePolyList::TakeFrom(HTreePolyList& other)
{
    // The pool hands over its storage, so vertex addresses survive and the roots and the pointers
    // inside the triangles can simply be carried across.
    mPolyArray = std::move(other.mPolyArray);
    mNumPolys = other.mNumPolys;
    mAllocPolys = other.mAllocPolys;
    mCornerRoot = other.mCornerRoot;
    mMidpointRoot = other.mMidpointRoot;
    mVertexPool = std::move(other.mVertexPool);
    other.mPolyArray.clear();
    other.mVertexPool.clear();
    other.mNumPolys = 0;
    other.mAllocPolys = 0;
    other.mCornerRoot = nullptr;
    other.mMidpointRoot = nullptr;
}

HTreeBuildPoly* HTreePolyList::GetPoly(int32_t i)
{
    DIALOG_ASSERT((i >= 0) && (i < mNumPolys));
    return (i >= 0 && i < mNumPolys) ? &mPolyArray[static_cast<size_t>(i)] : nullptr;
}

const HTreeBuildPoly* HTreePolyList::GetPoly(int32_t i) const
{
    DIALOG_ASSERT((i >= 0) && (i < mNumPolys));
    return (i >= 0 && i < mNumPolys) ? &mPolyArray[static_cast<size_t>(i)] : nullptr;
}

HTreeVertex* HTreePolyList::NewVertex(const HTreeVertexRecord& position)
{
    // Growing a deque at its end leaves existing elements in place, so the raw pointers held by
    // triangles and tree nodes stay valid.
    HTreeVertex& vertex = mVertexPool.emplace_back();
    vertex.x = position.x;
    vertex.y = position.y;
    vertex.z = position.z;
    vertex.height = position.y;
    return &vertex;
}

// Descends by exact comparison and returns an equal vertex if there is one. The same x and z with
// another y leads to child 4, which keeps a bridge apart from the road below. Ties on one axis
// take the lower side: from (0, 0), the point (5, 0) goes to child 2.
HTreeVertex* HTreePolyList::Insert(HTreeVertex*& root, const HTreeVertexRecord& position)
{
    HTreeVertex** slot = &root;
    while (*slot != nullptr)
    {
        HTreeVertex* node = *slot;
        int32_t child;
        if (position.x == node->x && position.z == node->z)
        {
            if (position.y == node->y)
                return node;
            child = 4;
        }
        else if (position.z > node->z)
            child = position.x > node->x ? 0 : 1;
        else
            child = position.x > node->x ? 2 : 3;
        slot = &node->mChild[child];
    }
    *slot = NewVertex(position);
    return *slot;
}

HTreeVertex* HTreePolyList::FindSharedMidpoint(const HTreeVertex* a, const HTreeVertex* b) const
{
    // count keeps rising past kMaxPolys while mPoly stores only the first kMaxPolys indices, hence
    // the cap.
    const int32_t countA = std::min(a->count, HTreeVertex::kMaxPolys);
    const int32_t countB = std::min(b->count, HTreeVertex::kMaxPolys);
    for (int32_t i = 0; i < countA; ++i)
    {
        const int32_t candidate = a->mPoly[i];
        if (std::find(b->mPoly, b->mPoly + countB, candidate) == b->mPoly + countB)
            continue;
        const HTreeBuildPoly& poly = mPolyArray[static_cast<size_t>(candidate)];
        // A midpoint's slot follows that of its edge's first corner: with a at corner 0 and b at
        // corner 2, the edge is 2 and its midpoint is in slot 5.
        for (int32_t k = 0; k < 3; ++k)
        {
            const HTreeVertex* corner = poly.mVertex[2 * k];
            if (corner != a && corner != b)
                continue;
            const HTreeVertex* other = corner == a ? b : a;
            if (poly.mVertex[2 * ((k + 2) % 3)] == other)
                return poly.mVertex[2 * ((k + 2) % 3) + 1];
            if (poly.mVertex[2 * ((k + 1) % 3)] == other)
                return poly.mVertex[2 * k + 1];
            break;
        }
        // The first triangle listed at both ends decides. If a and b are one vertex that it holds
        // only once, AddPoly falls back to the position.
        return nullptr;
    }
    return nullptr;
}

void HTreePolyList::AddPoly(const HTreeVertexRecord& v0, const HTreeVertexRecord& v1,
                            const HTreeVertexRecord& v2, uint32_t attribute, const double* heights)
{
    if (mNumPolys >= mAllocPolys)
    {
        mAllocPolys += kGrowth;
        mPolyArray.reserve(static_cast<size_t>(mAllocPolys));
    }
    const int32_t index = mNumPolys++;
    HTreeBuildPoly& poly = mPolyArray.emplace_back();
    poly.mGroup = static_cast<uint8_t>(attribute & 0xFF);
    poly.mTerrainID = static_cast<uint16_t>(attribute >> 16);

    const HTreeVertexRecord corners[3] = {v0, v1, v2};
    const HTreeVertexRecord midpoints[3] = {HTreeMidpoint(v0, v1), HTreeMidpoint(v1, v2),
                                            HTreeMidpoint(v0, v2)};
    if (mCornerRoot == nullptr)
        mCornerRoot = NewVertex(v0);
    if (mMidpointRoot == nullptr)
        mMidpointRoot = NewVertex(midpoints[0]);
    for (int32_t i = 0; i < 3; ++i)
        poly.mVertex[2 * i] = Insert(mCornerRoot, corners[i]);
    for (int32_t i = 0; i < 3; ++i)
    {
        HTreeVertex* shared = FindSharedMidpoint(poly.mVertex[2 * i], poly.mVertex[2 * ((i + 1) % 3)]);
        poly.mVertex[2 * i + 1] = shared != nullptr ? shared : Insert(mMidpointRoot, midpoints[i]);
    }
    // The triangle is listed at its vertices only now; any earlier, the midpoint lookup above
    // could find this very triangle with its slots still empty.
    for (HTreeVertex* vertex : poly.mVertex)
    {
        if (vertex->count < HTreeVertex::kMaxPolys)
            vertex->mPoly[vertex->count] = index;
        ++vertex->count;
    }
    // A shared midpoint keeps the height given by the triangle added last.
    if (heights != nullptr)
        for (int32_t i = 0; i < 3; ++i)
            poly.mVertex[2 * i + 1]->height = heights[i];
}

void HTreePolyList::Smooth()
{
    ForEachCorner([this](HTreeVertex& vertex) { vertex.ComputeHeight(*this); });
    ForEachMidpoint([this](HTreeVertex& vertex) { vertex.ComputeHeight(*this); });
    // y is scratch space here for the mean of the edge's corner heights, and the last loop
    // restores it. Triangles sharing an edge write the same value twice, but the blend must run
    // once per vertex, hence its separate walk. Corner heights 1 and 3 with midpoint height 2.6
    // give y 2 and height 2.3.
    for (int32_t i = 0; i < mNumPolys; ++i)
    {
        const HTreeBuildPoly& poly = mPolyArray[static_cast<size_t>(i)];
        for (int32_t e = 0; e < 3; ++e)
            poly.Midpoint(e)->y = (poly.Corner(e)->height + poly.Corner((e + 1) % 3)->height) / 2.0;
    }
    ForEachMidpoint([](HTreeVertex& vertex) { vertex.height = (vertex.y + vertex.height) / 2.0; });
    for (int32_t i = 0; i < mNumPolys; ++i)
    {
        const HTreeBuildPoly& poly = mPolyArray[static_cast<size_t>(i)];
        for (int32_t e = 0; e < 3; ++e)
        {
            const HTreeVertex* a = poly.Corner(e);
            const HTreeVertex* b = poly.Corner((e + 1) % 3);
            const HTreeVertexRecord mean = HTreeMidpoint({a->x, a->y, a->z}, {b->x, b->y, b->z});
            HTreeVertex* midpoint = poly.Midpoint(e);
            midpoint->x = mean.x;
            midpoint->y = mean.y;
            midpoint->z = mean.z;
        }
    }
}

// Order is given up for constant time: the last triangle takes index i. The indices in the
// vertices' mPoly lists are not renumbered.
void HTreePolyList::RemoveAt(int32_t i)
{
    mPolyArray[static_cast<size_t>(i)] = mPolyArray[static_cast<size_t>(mNumPolys - 1)];
    mPolyArray.pop_back();
    --mNumPolys;
}

void HTreePolyList::RemoveDegenerate()
{
    int32_t i = 0;
    while (i < mNumPolys)
    {
        const HTreeBuildPoly& poly = mPolyArray[static_cast<size_t>(i)];
        bool degenerate = false;
        for (int32_t c = 0; c < 3; ++c)
        {
            const HTreeVertex* a = poly.Corner(c);
            const HTreeVertex* b = poly.Corner((c + 1) % 3);
            degenerate = degenerate || (a->x == b->x && a->z == b->z);
        }
        // i stays put after a removal, because the triangle moved in from the end is still
        // untested.
        if (degenerate)
            RemoveAt(i);
        else
            ++i;
    }
}

// The trial fit is thrown away. Triangles without a known terrain go too, since Fit also returns
// -1 for them.
void HTreePolyList::RemoveUnfittable()
{
    int32_t i = 0;
    while (i < mNumPolys)
    {
        HTreePoly fitted;
        if (fitted.Fit(mPolyArray[static_cast<size_t>(i)], true) != 0)
            RemoveAt(i);
        else
            ++i;
    }
}

void HTreePolyList::MarkOverlaps()
{
    // Six floats per triangle, so triangle 2 fills 12 to 17. Until this runs, a new triangle
    // counts as overlapping.
    std::vector<float> corners(static_cast<size_t>(mNumPolys) * 6);
    std::vector<uint8_t> marks(static_cast<size_t>(mNumPolys));
    for (int32_t i = 0; i < mNumPolys; ++i)
        mPolyArray[static_cast<size_t>(i)].GetPlanCorners(&corners[static_cast<size_t>(i) * 6]);
    MarkPlanOverlaps(corners.data(), marks.size(), marks.data());
    for (int32_t i = 0; i < mNumPolys; ++i)
        mPolyArray[static_cast<size_t>(i)].mOverlaps = marks[static_cast<size_t>(i)];
}

// Three triangles get the links 1, 2 and -1, and the result is 0. The links are indices, so a
// later removal would break the chain.
int32_t HTreePolyList::LinkAll()
{
    for (int32_t i = 0; i < mNumPolys; ++i)
        mPolyArray[static_cast<size_t>(i)].mNext = i + 1 < mNumPolys ? i + 1 : -1;
    return mNumPolys > 0 ? 0 : -1;
}

} // namespace qorv
