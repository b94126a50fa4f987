/*
 * Walks the section tree by projecting positions on a node's split direction and comparing the
 * result with the ranges of its two children. A child's range is measured along its parent's
 * direction, so it is tested from the parent, and the starting node's own range is not consulted.
 * Search and SearchNear share one descent, which passes the query to the triangles of each leaf it
 * reaches. FindCovering descends with a rectangle instead of a point and returns a node of the
 * tree, not a copy.
 */
#include "app/track/HTreeSection.h"

#include "app/track/HTree.h"
#include "app/track/HTreePoly.h"
#include "app/track/HTreeQuery.h"
#include "framework/DialogAssert.h"

namespace qorv
{

namespace
{

// A rectangle's extreme projections lie at its corners, so four values suffice. Being outside
// needs all four strictly on the same side: -2 and 8 around a range of 2 to 4 are not outside,
// though neither lies in it, and touching a bound is not outside either.
bool OutsideRange(const float projections[4], float low, float high)
{
    bool allBelow = true;
    bool allAbove = true;
    for (int32_t i = 0; i < 4; ++i)
    {
        allBelow = allBelow && projections[i] < low;
        allAbove = allAbove && projections[i] > high;
    }
    return allBelow || allAbove;
}

// Depth first, child 0's subtree before child 1's: a descent into one child is a step of the
// loop, only a point in both children's ranges recurses. With near, ranges and edges are
// widened by margin.
template <bool near>
void Descend(const HTreeSection& root, const HTree& tree, HTreeQuery& query, float margin)
{
    const float x = static_cast<float>(query.x);
    const float z = static_cast<float>(query.z);
    const HTreeSection* node = &root;
    for (;;)
    {
        if (node->InvalidFlags())
        {
            DIALOG_ASSERT(!node->InvalidFlags() && "Height tree section not initialized");
            return;
        }
        if (node->IsLeaf())
        {
            const auto test = [&](const HTreePoly& poly)
            {
                if constexpr (near)
                    poly.TestPointNear(query, margin);
                else
                    poly.TestPoint(query);
            };
            test(tree.GetPoly(node->mChildren));
            if (node->mFlags == HTreeSection::SECTION_LEAF_TWO)
                test(tree.GetPoly(node->mChildren + 1));
            return;
        }
        const float s = HTreeSection::Project(x, z, tree.GetDirectionEntry(node->mLookupXAngle),
                                              tree.GetDirectionEntry(node->mLookupZAngle));
        const HTreeSection& child0 = tree.GetSection(node->mChildren);
        const HTreeSection& child1 = tree.GetSection(node->mChildren + 1);
        // Taking away a widening of zero leaves the ordinary search's comparisons.
        const float widen = near ? margin : 0.0f;
        // Both bounds are inclusive and the children's ranges may overlap. With ranges 0 to 6 and
        // 4 to 9, s = 5 enters both children and s = 3 only child 0; a margin of 2 lets s = 3 into
        // child 1 as well.
        const bool in0 = child0.mMin - widen <= s && s - widen <= child0.mMax;
        const bool in1 = child1.mMin - widen <= s && s - widen <= child1.mMax;
        if (in0 && in1)
        {
            Descend<near>(child0, tree, query, margin);
            node = &child1;
        }
        else if (in0)
        {
            node = &child0;
        }
        else if (in1)
        {
            node = &child1;
        }
        else
        {
            // The projection falls in neither range, so no triangle below this node can lie under
            // the point.
            return;
        }
    }
}

} // namespace

int32_t HTreeSection::DirectionStep(int32_t count)
{
    // Large nodes try fewer directions. With 14 directions, 200 triangles give 14 / 3 = 4, 50 give
    // 14 / 6 = 2, and 5 give 14 / 15 = 0, which is raised to 1 because a step of zero would not
    // advance and could not serve as a modulus.
    const int32_t step = HTree::kDirections / (count > 100 ? 3 : count > 10 ? 6 : 15);
    return step < 1 ? 1 : step;
}

void HTreeSection::Search(const HTree& tree, HTreeQuery& query) const
{
    Descend<false>(*this, tree, query, 0.0f);
}

void HTreeSection::SearchNear(const HTree& tree, HTreeQuery& query, float margin) const
{
    Descend<true>(*this, tree, query, margin);
}

const HTreeSection* HTreeSection::FindCovering(const HTree& tree, float x0, float x1, float z0,
                                               float z1) const
{
    const HTreeSection* node = this;
    for (;;)
    {
        // An unfilled section counts as touching nothing here, without the assertion the point
        // search raises.
        if (node->InvalidFlags())
            return nullptr;
        if (node->IsLeaf())
        {
            const bool touches = tree.GetPoly(node->mChildren).OverlapsRect(x0, x1, z0, z1) ||
                                 (node->mFlags == SECTION_LEAF_TWO &&
                                  tree.GetPoly(node->mChildren + 1).OverlapsRect(x0, x1, z0, z1));
            return touches ? node : nullptr;
        }
        const float dz = tree.GetDirectionEntry(node->mLookupZAngle);
        const float dx = tree.GetDirectionEntry(node->mLookupXAngle);
        const float projections[4] = {z0 * dz + x0 * dx, z1 * dz + x0 * dx, z1 * dz + x1 * dx,
                                      z0 * dz + x1 * dx};
        const HTreeSection& child0 = tree.GetSection(node->mChildren);
        const HTreeSection& child1 = tree.GetSection(node->mChildren + 1);
        const bool outside0 = OutsideRange(projections, child0.mMin, child0.mMax);
        const bool outside1 = OutsideRange(projections, child1.mMin, child1.mMax);
        if (outside0 && outside1)
            return nullptr;
        if (outside0)
        {
            node = &child1;
            continue;
        }
        if (outside1)
        {
            node = &child0;
            continue;
        }
        // The rectangle reaches both ranges, which does not yet mean that it touches triangles on
        // both sides. Only when both subtrees report a touch is this node the smallest one
        // covering them; otherwise the one result, or null, is passed up.
        const HTreeSection* found0 = child0.FindCovering(tree, x0, x1, z0, z1);
        const HTreeSection* found1 = child1.FindCovering(tree, x0, x1, z0, z1);
        if (found0 != nullptr && found1 != nullptr)
            return node;
        return found0 != nullptr ? found0 : found1;
    }
}

} // namespace qorv
