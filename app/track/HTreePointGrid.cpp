// The point grid: each grid cell split into parts, each part holding a list that tests, in the
// order the descent from the cell's section tests them, the triangles that descent could
// accept for a point in the part, behind the section ranges on their way down that the part's
// points do not all pass alike. A point query runs its part's list in place of the descent,
// once the part has been asked often enough to be worth listing; before that it descends.
//
// Why the answer is the descent's own: the descent tests, depth first (child 0's subtree before
// child 1's), every triangle whose path of section ranges holds the point's projections, and a
// triangle's test changes the query only when the triangle contains the point. Over a part
// (widened by more than any rounding of the point's part or of its single-precision
// coordinates) each range either holds every point's projection (no step: it always passes),
// or none (its subtree is left out: the descent never enters it), or some: then it is a step
// that tests the projection as the descent does (the same single-precision sum of the same two
// products, HTreeSection::Project, and the same comparisons) and on failure skips its subtree,
// as the descent does. A triangle with an edge line that every point of the part falls outside
// is left out, as its test could never pass. Every bound is taken with a margin far above the
// rounding of the single-precision sums that the range and edge tests compute (fused or not).
// So the triangles whose tests pass are the same ones in the same order, and the accepted
// triangle, its height and its distance are the descent's. A miss still asks the section's
// widened search, as before. A part whose walk meets a broken node keeps the descent.
#include "app/track/HTree.h"

#include "app/track/HTreePoly.h"
#include "app/track/HTreeSection.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// A part's widening: far beyond how a point's part can round (the part comes from one
// subtraction and one product in double) and beyond its coordinates' rounding to single
// precision (a relative 2^-24).
constexpr double kPartPad = 1e-3;
constexpr double kPartPadRelative = 1e-6;
// A single-precision a·x + b·z lies within 2^-23 (|a·x| + |b·z|) of its exact value, fused or
// not.
constexpr double kSumRelative = 1e-6;

// Adding and taking away 1.5 x 2^52 rounds a value within 2^51 of zero to an integer in the
// current rounding, as std::nearbyint does (without its library call), but for a zero's sign,
// which no use of a grid column or row tells (the column's integer, and the point's offset
// from it, which for a nonzero value is the same either way).
constexpr double kRoundShift = 6755399441055744.0;

double RoundToInteger(double value)
{
    return (value + kRoundShift) - kRoundShift;
}

// A part's extent in plan, widened.
struct PartRect
{
    double x0, x1, z0, z1;
    double maxAbsX, maxAbsZ;

    // The exact a·x + b·z over the rectangle, widened by the bound on its single-precision
    // rounding at any point of it.
    void Range(float a, float b, double& low, double& high) const
    {
        const double ax0 = a * x0;
        const double ax1 = a * x1;
        const double bz0 = b * z0;
        const double bz1 = b * z1;
        const double error = kSumRelative * (std::fabs(static_cast<double>(a)) * maxAbsX +
                                             std::fabs(static_cast<double>(b)) * maxAbsZ);
        low = std::min(ax0, ax1) + std::min(bz0, bz1) - error;
        high = std::max(ax0, ax1) + std::max(bz0, bz1) + error;
    }
};

// Appends one part's list for a section's subtree within the room the steps have; false when
// it meets a broken node or the room runs out.
class PartLister
{
public:
    PartLister(const HTree& tree, const PartRect& rect, std::vector<HTreePartStep>& steps)
        : mTree(tree), mRect(rect), mSteps(steps)
    {
    }

    bool List(const HTreeSection& node)
    {
        if (node.InvalidFlags())
            return false;
        if (node.IsLeaf())
        {
            for (int32_t k = 0; k < node.LeafCount(); ++k)
            {
                const int32_t index = node.mChildren + k;
                if (index < 0 || index >= mTree.GetNumPolys())
                    return false;
                if (Outside(mTree.GetPoly(index)))
                    continue;
                if (mSteps.size() == mSteps.capacity())
                    return false;
                mSteps.push_back({0.0f, 0.0f, HTreePartStep::kTriangle, index});
            }
            return true;
        }
        if (node.mChildren < 0 || node.mChildren + 1 >= mTree.GetNumSections() ||
            node.mLookupXAngle > HTree::kDirections || node.mLookupZAngle > HTree::kDirections)
            return false;
        double low;
        double high;
        mRect.Range(mTree.GetDirectionEntry(node.mLookupXAngle), mTree.GetDirectionEntry(node.mLookupZAngle),
                    low, high);
        for (int32_t k = 0; k < 2; ++k)
        {
            const HTreeSection& child = mTree.GetSection(node.mChildren + k);
            if (high < child.mMin || low > child.mMax)
                continue;
            if (child.mMin <= low && high <= child.mMax)
            {
                if (!List(child))
                    return false;
                continue;
            }
            if (mSteps.size() == mSteps.capacity())
                return false;
            const size_t check = mSteps.size();
            mSteps.push_back({child.mMin, child.mMax, node.mLookupXAngle | (node.mLookupZAngle << 8), 0});
            if (!List(child))
                return false;
            const size_t below = mSteps.size() - check - 1;
            if (below == 0)
                mSteps.pop_back();
            else
                mSteps[check].value = static_cast<int32_t>(below + 1);
        }
        return true;
    }

private:
    // Whether every point of the part is outside one of the triangle's edge lines, so that its
    // test cannot pass.
    bool Outside(const HTreePoly& poly) const
    {
        for (const auto& edge : poly.mEdge)
        {
            double low;
            double high;
            mRect.Range(edge[0], edge[1], low, high);
            if (high < edge[2])
                return true;
        }
        return false;
    }

    const HTree& mTree;
    const PartRect& mRect;
    std::vector<HTreePartStep>& mSteps;
};

} // namespace

int32_t HTree::PartOf(double x, double z, int32_t& cell) const
{
    if (!mPointGridUsable)
        return -1;
    // The cell as CellOf rounds it, and the part of it; beyond the grid a border cell's part
    // would not hold the point.
    const double u = (x - mOriginX) * mScaleX;
    const double w = (z - mOriginZ) * mScaleZ;
    // Rounded to nearest, ties to even (the rounding the game runs in), exactly the values in
    // [-0.5, kGridSize - 0.5) round into 0 .. kGridSize - 1.
    constexpr double kLow = -0.5;
    constexpr double kHigh = kGridSize - 0.5;
    if (!(u >= kLow && u < kHigh && w >= kLow && w < kHigh))
        return -1;
    const double column = RoundToInteger(u);
    const double row = RoundToInteger(w);
    cell = static_cast<int32_t>(column) * kGridSize + static_cast<int32_t>(row);
    const int32_t a = std::min(static_cast<int32_t>((u - column + 0.5) * kCellParts), kCellParts - 1);
    const int32_t b = std::min(static_cast<int32_t>((w - row + 0.5) * kCellParts), kCellParts - 1);
    return a * kCellParts + b;
}

void HTree::ClearPointGrid()
{
    mPointGridUsable = false;
    mPartSteps.clear();
    mPartSteps.shrink_to_fit();
    mPartSpan.clear();
    mPartSpan.shrink_to_fit();
    mCellSpans.clear();
    mCellSpans.shrink_to_fit();
}

void HTree::BuildPointGrid()
{
    ClearPointGrid();
    if (mPolys.empty() || !(mScaleX > 0.0) || !(mScaleZ > 0.0) || !std::isfinite(mScaleX) ||
        !std::isfinite(mScaleZ) || !std::isfinite(mOriginX) || !std::isfinite(mOriginZ))
        return;
    // Every store the lists need is taken now, so that a query (a car's tick) never allocates:
    // the spans of every cell with a section, and room for the steps that a part runs out of,
    // after which a part descends the section tree.
    mCellSpans.assign(static_cast<size_t>(kCells), kUnlistedCell);
    size_t spans = 0;
    for (int32_t cell = 0; cell < kCells; ++cell)
        if (mCellSection[cell] != nullptr)
        {
            mCellSpans[static_cast<size_t>(cell)] = static_cast<uint32_t>(spans);
            spans += kCellPartCount;
        }
    mPartSpan.assign(spans, PartSpan{kUnlistedPart, 0});
    mPartSteps.reserve(mPolys.size() * kStepsPerTriangle);
    mPointGridUsable = true;
}

void HTree::ListPart(int32_t cell, int32_t part) const
{
    PartSpan& span = mPartSpan[mCellSpans[static_cast<size_t>(cell)] + static_cast<size_t>(part)];
    span.begin = static_cast<uint32_t>(mPartSteps.size());
    span.end = span.begin;
    const int32_t column = cell / kGridSize;
    const int32_t row = cell % kGridSize;
    const int32_t a = part / kCellParts;
    const int32_t b = part % kCellParts;
    PartRect rect;
    rect.x0 = mOriginX + (column - 0.5 + static_cast<double>(a) / kCellParts) / mScaleX;
    rect.x1 = mOriginX + (column - 0.5 + static_cast<double>(a + 1) / kCellParts) / mScaleX;
    rect.z0 = mOriginZ + (row - 0.5 + static_cast<double>(b) / kCellParts) / mScaleZ;
    rect.z1 = mOriginZ + (row - 0.5 + static_cast<double>(b + 1) / kCellParts) / mScaleZ;
    const double padX =
        kPartPad + kPartPadRelative * (std::fabs(rect.x0) + std::fabs(rect.x1) + std::fabs(mOriginX));
    const double padZ =
        kPartPad + kPartPadRelative * (std::fabs(rect.z0) + std::fabs(rect.z1) + std::fabs(mOriginZ));
    rect.x0 -= padX;
    rect.x1 += padX;
    rect.z0 -= padZ;
    rect.z1 += padZ;
    rect.maxAbsX = std::max(std::fabs(rect.x0), std::fabs(rect.x1));
    rect.maxAbsZ = std::max(std::fabs(rect.z0), std::fabs(rect.z1));
    PartLister lister(*this, rect, mPartSteps);
    if (lister.List(*mCellSection[cell]))
    {
        span.end = static_cast<uint32_t>(mPartSteps.size());
    }
    else
    {
        mPartSteps.resize(span.begin);
        span.begin = kDescendPart;
        span.end = kDescendPart;
    }
}

bool HTree::RunPart(HTreeQuery& query, int32_t cell, int32_t part) const
{
    const size_t index = mCellSpans[static_cast<size_t>(cell)] + static_cast<size_t>(part);
    if (mPartSpan[index].begin == kUnlistedPart)
    {
        if (mPartSpan[index].end < kPartQueriesBeforeList)
        {
            ++mPartSpan[index].end;
            return false;
        }
        ListPart(cell, part);
    }
    const PartSpan span = mPartSpan[index];
    if (span.begin == kDescendPart)
        return false;
    const float x = static_cast<float>(query.x);
    const float z = static_cast<float>(query.z);
    // Held apart from the tree: a triangle's answer, written through the query, could
    // otherwise be taken to move the triangles' array.
    const HTreePoly* const polys = mPolys.data();
    const HTreePartStep* step = mPartSteps.data() + span.begin;
    const HTreePartStep* const last = mPartSteps.data() + span.end;
    while (step < last)
    {
        if (step->kind == HTreePartStep::kTriangle)
        {
            polys[step->value].TestPoint(query);
            ++step;
            continue;
        }
        const float s =
            HTreeSection::Project(x, z, mDirection[step->kind & 0xFF], mDirection[step->kind >> 8]);
        step += step->min <= s && s <= step->max ? 1 : step->value;
    }
    return true;
}

int32_t HTree::GetNumPointGridDescents() const
{
    int32_t descents = 0;
    for (const PartSpan& span : mPartSpan)
        if (span.begin == kDescendPart)
            ++descents;
    return descents;
}

} // namespace qorv
