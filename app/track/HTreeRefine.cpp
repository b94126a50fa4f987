// Refinement of the height tree's build mesh: every triangle is cut into four, the finer mesh
// is smoothed, and each start triangle is merged back into one or two triangles wherever the
// finer surface adds nothing.
#include "app/track/HTree.h"
#include "app/track/HTreePolyList.h"
#include "app/track/HTreeSplit.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <vector>

namespace qorv
{

namespace
{

// Two surfaces agree at a point when their heights differ by less than this (metres).
constexpr double kAgreement = 0.0005;

// The comparison is strict: 0.4 mm apart agrees, 0.6 mm does not. A height that is not a number
// compares false and so counts as disagreement.
bool Agree(const HTreePoly& a, const HTreePoly& b, const HTreeVertex* at)
{
    return std::fabs(a.HeightAt(at->x, at->z) - b.HeightAt(at->x, at->z)) < kAgreement;
}

// Takes the smoothed height, not y, as the record's y, so whatever smoothing or merging did to a
// vertex becomes the base height of the next mesh.
HTreeVertexRecord Position(const HTreeVertex* vertex)
{
    return {vertex->x, vertex->height, vertex->z};
}

// A scratch build triangle over an outline, for fitting.
HTreeBuildPoly OutlinePoly(const HTreeSplit::Outline& outline, uint16_t terrain)
{
    HTreeBuildPoly poly;
    // The cast is needed because a build triangle holds mutable vertices; this scratch one borrows
    // them and serves as input to a fit.
    for (int32_t i = 0; i < 6; ++i)
        poly.mVertex[i] = const_cast<HTreeVertex*>(outline.vertex[i]);
    poly.mTerrainID = terrain;
    return poly;
}

// Hands back Fit's status, which the callers here read as 0 for a usable surface and anything else
// for failure.
int32_t FitOutline(HTreePoly& fit, const HTreeSplit::Outline& outline, uint16_t terrain)
{
    return fit.Fit(OutlinePoly(outline, terrain), false);
}

void AddOutline(HTreePolyList& list, const HTreeSplit::Outline& outline, uint32_t attribute)
{
    // Even places of an outline are corners and odd ones edge midpoints, so the heights go out in
    // edge order: place 1 lies between places 0 and 2, place 3 between 2 and 4, place 5 between 4
    // and 0.
    const double heights[3] = {outline.vertex[1]->height, outline.vertex[3]->height,
                               outline.vertex[5]->height};
    list.AddPoly(Position(outline.vertex[0]), Position(outline.vertex[2]), Position(outline.vertex[4]),
                 attribute, heights);
}

// Merge flag: 0 keep the four children, 1..3 two halves cut at edge flag - 1, 4 one triangle.
int32_t ChooseMerge(const HTreeSplit& split)
{
    DIALOG_ASSERT(split.mPoly[0]->mTerrainID == split.mPoly[1]->mTerrainID);
    DIALOG_ASSERT(split.mPoly[1]->mTerrainID == split.mPoly[2]->mTerrainID);
    DIALOG_ASSERT(split.mPoly[2]->mTerrainID == split.mPoly[3]->mTerrainID);
    const uint16_t terrain = split.mPoly[0]->mTerrainID;
    HTreePoly merged;
    // Without a single fitted surface there is nothing to compare the children with, and the
    // answer is one triangle.
    if (FitOutline(merged, split.MergeAll(), terrain) != 0)
        return 4;
    bool bent[3];
    int32_t numBent = 0;
    for (int32_t e = 0; e < 3; ++e)
    {
        // Edge e runs along two children, e and next. The merged surface is compared at the middle
        // of each one's part, that is at the quarter points of the start edge; for e = 2 the
        // children are 2 and 0.
        const int32_t next = (e + 1) % 3;
        bent[e] = !Agree(merged, split.mFit[e], split.mPoly[e]->Midpoint(e)) ||
                  !Agree(merged, split.mFit[next], split.mPoly[next]->Midpoint(e));
        numBent += bent[e] ? 1 : 0;
    }
    // A cut divides one start edge and leaves the other two whole, so no single cut could follow
    // two bent edges.
    if (numBent > 1)
        return 0;
    if (numBent == 0)
    {
        // The outer edges agree, but the inside may still bulge, so the middles of the centre
        // child's three sides are tested too. If one disagrees, all three edges become candidates
        // for the cut.
        if (Agree(split.mFit[0], merged, split.mPoly[0]->Midpoint(1)) &&
            Agree(split.mFit[1], merged, split.mPoly[1]->Midpoint(2)) &&
            Agree(split.mFit[2], merged, split.mPoly[2]->Midpoint(0)))
            return 4;
        bent[0] = bent[1] = bent[2] = true;
    }
    for (int32_t e = 0; e < 3; ++e)
    {
        if (!bent[e])
            continue;
        // Each half is tested at the middle of the inner side of the corner child it contains, a
        // for half 0 and b for half 1. The first edge whose halves both fit and agree wins; if
        // none does, the children stay.
        const int32_t a = e;
        const int32_t b = (e + 1) % 3;
        const int32_t c = (e + 2) % 3;
        HTreePoly half0;
        if (FitOutline(half0, split.MergeHalf(e + 1, 0), terrain) != 0 ||
            !Agree(half0, split.mFit[a], split.mPoly[a]->Midpoint(b)))
            continue;
        HTreePoly half1;
        if (FitOutline(half1, split.MergeHalf(e + 1, 1), terrain) == 0 &&
            Agree(half1, split.mFit[b], split.mPoly[b]->Midpoint(c)))
            return e + 1;
    }
    return 0;
}

} // namespace

// Relies on neighbouring children sharing one vertex object at each start midpoint: the assertions
// compare pointers, not positions.
HTreeSplit::Outline HTreeSplit::MergeAll() const
{
    DIALOG_ASSERT(mPoly[0]->Corner(1) == mPoly[1]->Corner(0));
    DIALOG_ASSERT(mPoly[1]->Corner(2) == mPoly[2]->Corner(1));
    DIALOG_ASSERT(mPoly[2]->Corner(0) == mPoly[0]->Corner(2));
    return {{mPoly[0]->Corner(0), mPoly[0]->Corner(1), mPoly[1]->Corner(1), mPoly[1]->Corner(2),
             mPoly[2]->Corner(2), mPoly[2]->Corner(0)}};
}

HTreeSplit::Outline HTreeSplit::MergeHalf(int32_t flag, int32_t half) const
{
    DIALOG_ASSERT(mPoly[0]->Corner(1) == mPoly[1]->Corner(0));
    DIALOG_ASSERT(mPoly[1]->Corner(2) == mPoly[2]->Corner(1));
    DIALOG_ASSERT(mPoly[2]->Corner(0) == mPoly[0]->Corner(2));
    if (flag < 1 || flag > 3)
    {
        DIALOG_ASSERT(!"Unexpected merge flag");
        flag = 1;
    }
    // o is the cut edge, l and m the two after it. Flag 2 gives o = 1, l = 2, m = 0: half 0 spans
    // start corner 1, midpoint 1 and corner 0, half 1 spans midpoint 1, corner 2 and corner 0.
    // Both take child m's midpoint o as the middle of the cut, so they share its height there.
    const int32_t o = flag - 1;
    const int32_t l = (o + 1) % 3;
    const int32_t m = (o + 2) % 3;
    const HTreeBuildPoly* co = mPoly[o];
    const HTreeBuildPoly* cl = mPoly[l];
    const HTreeBuildPoly* cm = mPoly[m];
    if (half == 0)
        return {
            {co->Corner(o), co->Midpoint(o), co->Corner(l), cm->Midpoint(o), cm->Corner(m), cm->Corner(o)}};
    DIALOG_ASSERT(half == 1);
    return {{cl->Corner(o), cl->Midpoint(o), cl->Corner(l), cm->Corner(l), cm->Corner(m), cm->Midpoint(o)}};
}

// Works in passes: choose every flag, then adjust edge heights, then write the output. The flags
// are settled before a height changes, so no choice depends on which neighbour came first. start
// is emptied on the way.
void HTree::Refine(HTreePolyList& start, HTreePolyList& output)
{
    const int32_t numStartPolys = start.NumPolys();
    HTreePolyList intermediate;
    intermediate.Reserve(4 * numStartPolys);
    for (int32_t i = 0; i < numStartPolys; ++i)
    {
        const HTreeBuildPoly* poly = start.GetPoly(i);
        DIALOG_ASSERT(poly != 0);
        if (poly == nullptr)
            continue;
        const HTreeVertexRecord c0 = Position(poly->Corner(0));
        const HTreeVertexRecord c1 = Position(poly->Corner(1));
        const HTreeVertexRecord c2 = Position(poly->Corner(2));
        const HTreeVertexRecord m0 = Position(poly->Midpoint(0));
        const HTreeVertexRecord m1 = Position(poly->Midpoint(1));
        const HTreeVertexRecord m2 = Position(poly->Midpoint(2));
        const uint32_t attribute = poly->Attribute();
        // The order matters: child k keeps start corner k as its own corner k, which the merge
        // functions index by, and all four keep the start triangle's winding. Split i owns
        // triangles 4i to 4i + 3, so split 3 owns 12 to 15.
        intermediate.AddPoly(c0, m0, m2, attribute, nullptr);
        intermediate.AddPoly(m0, c1, m1, attribute, nullptr);
        intermediate.AddPoly(m2, m1, c2, attribute, nullptr);
        intermediate.AddPoly(m1, m2, m0, attribute, nullptr);
    }
    intermediate.Smooth();
    start.Clear();
    DIALOG_ASSERT(intermediate.NumPolys() == (4 * numStartPolys));
    // Counted from the triangles present, so a skipped start triangle shortens the passes instead
    // of leading them past the end.
    const int32_t numSplits = intermediate.NumPolys() / 4;

    std::vector<HTreeSplit> splits(static_cast<size_t>(numSplits));
    std::vector<int32_t> flags(static_cast<size_t>(numSplits));
    for (int32_t i = 0; i < numSplits; ++i)
    {
        HTreeSplit& split = splits[static_cast<size_t>(i)];
        bool fitted = true;
        for (int32_t k = 0; k < 4; ++k)
        {
            split.mPoly[k] = intermediate.GetPoly(4 * i + k);
            // Fit stands left of the && so that the remaining children are still fitted after one
            // fails. One failure makes the whole split merge without comparison.
            fitted = split.mFit[k].Fit(*split.mPoly[k], false) == 0 && fitted;
        }
        flags[static_cast<size_t>(i)] = fitted ? ChooseMerge(split) : 4;
    }
    // Where a start triangle merges, the quarter points of its kept edges take the merged
    // surface's height; the neighbour across an edge shares them, so both sides agree.
    for (int32_t i = 0; i < numSplits; ++i)
    {
        const int32_t flag = flags[static_cast<size_t>(i)];
        if (flag == 0)
            continue;
        const HTreeSplit& split = splits[static_cast<size_t>(i)];
        HTreePoly merged;
        if (FitOutline(merged, split.MergeAll(), split.mPoly[0]->mTerrainID) != 0)
            continue;
        for (int32_t j = 0; j < 3; ++j)
        {
            // The cut passes through this edge's midpoint, so the halves can follow its bend and
            // its heights stay. Flag 4 gives 3 here, which matches no edge, so all three are
            // adjusted.
            if (j == flag - 1)
                continue;
            HTreeVertex* first = split.mPoly[j]->Midpoint(j);
            HTreeVertex* second = split.mPoly[(j + 1) % 3]->Midpoint(j);
            first->height = merged.HeightAt(first->x, first->z);
            second->height = merged.HeightAt(second->x, second->z);
        }
    }

    output.Reserve(numStartPolys);
    for (int32_t i = 0; i < numSplits; ++i)
    {
        const HTreeSplit& split = splits[static_cast<size_t>(i)];
        const uint32_t attribute = split.mPoly[0]->Attribute();
        const int32_t flag = flags[static_cast<size_t>(i)];
        if (flag == 0)
        {
            for (int32_t k = 0; k < 4; ++k)
            {
                const HTreeBuildPoly* child = split.mPoly[k];
                const HTreeSplit::Outline outline = {{child->Corner(0), child->Midpoint(0), child->Corner(1),
                                                      child->Midpoint(1), child->Corner(2),
                                                      child->Midpoint(2)}};
                AddOutline(output, outline, attribute);
            }
        }
        else if (flag == 4)
            AddOutline(output, split.MergeAll(), attribute);
        else if (flag <= 3)
        {
            AddOutline(output, split.MergeHalf(flag, 0), attribute);
            AddOutline(output, split.MergeHalf(flag, 1), attribute);
        }
        else
            DIALOG_ASSERT(!"Unexpected merge flag");
    }
    // The splits point into intermediate, so it can be emptied only after the output is written.
    intermediate.Clear();
}

} // namespace qorv
