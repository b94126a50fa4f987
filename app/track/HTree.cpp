#include "app/track/HTree.h"

#include "app/track/HTreePolyList.h"
#include "framework/GameGlobal.h"

#include <cmath>
#include <map>

namespace qorv
{

HTree gHTree;
GAME_GLOBAL(gHTree);

namespace
{

// A grid column or row: the rounded value, kept inside 0 .. 31 so that a point on the
// largest x or z finds its own cell and one beyond the grid a border cell.
int32_t GridIndex(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= 0.0))
        return 0;
    if (rounded > HTree::kGridSize - 1)
        return HTree::kGridSize - 1;
    return static_cast<int32_t>(rounded);
}

int64_t CountSectionsMemo(int64_t n, std::map<int64_t, int64_t>& memo)
{
    if (n <= 0)
        return 0;
    if (n <= 2)
        return 1;
    const auto found = memo.find(n);
    if (found != memo.end())
        return found->second;
    const int64_t half = n / 2;
    const int64_t count = CountSectionsMemo(n - half, memo) + CountSectionsMemo(half, memo) + 1;
    memo[n] = count;
    return count;
}

} // namespace

HTree::HTree()
{
    FillDirectionTable();
}

HTree::~HTree() = default;

void HTree::FillDirectionTable()
{
    constexpr double kPi = 3.14159265358979323846;
    for (int32_t i = 0; i < 7; ++i)
    {
        mDirection[i] = static_cast<float>(std::sin(i * kPi / kDirections));
        mDirection[8 + i] = -mDirection[i];
    }
    mDirection[7] = 1.0f;
}

void HTree::GetDirection(int32_t k, float& dx, float& dz) const
{
    if (k <= 7)
    {
        dx = mDirection[k];
        dz = mDirection[7 - k];
    }
    else
    {
        dx = mDirection[kDirections - k];
        dz = -mDirection[k - 7];
    }
}

int64_t HTree::CountSections(int64_t n)
{
    std::map<int64_t, int64_t> memo;
    return CountSectionsMemo(n, memo);
}

int32_t HTree::CellOf(double x, double z) const
{
    return GridIndex((x - mOriginX) * mScaleX) * kGridSize + GridIndex((z - mOriginZ) * mScaleZ);
}

const HTreePoly* HTree::Search(HTreeQuery& query, bool grid) const
{
    query.hit = nullptr;
    int32_t cell = 0;
    const int32_t part = grid ? PartOf(query.x, query.z, cell) : -1;
    if (part < 0)
        cell = CellOf(query.x, query.z);
    const HTreeSection* section = mCellSection[cell];
    if (section == nullptr)
        return nullptr;
    // The part's list tests the triangles the descent could accept there, in its order.
    if (part < 0 || !RunPart(query, cell, part))
        section->Search(*this, query);
    // Rounding leaves a few points on an edge outside every triangle: the edge lines of
    // triangles that meet without sharing both corners (a long edge against the halves of a
    // refined neighbour's) or of the ground's border, and section ranges that round short of
    // their own boundary. A miss is asked again with edges and ranges moved out by far more
    // than that rounding and far less than a wheel could tell.
    if (query.hit == nullptr)
        section->SearchNear(*this, query, kEdgeMargin);
    return query.hit;
}

void HTree::Clear()
{
    ++mGeneration;
    mPolys.clear();
    mPolys.shrink_to_fit();
    mSectionArray.clear();
    mSectionArray.shrink_to_fit();
    mOriginX = 0.0;
    mScaleX = 0.0;
    mOriginZ = 0.0;
    mScaleZ = 0.0;
    for (auto& cell : mCellSection)
        cell = nullptr;
    ClearPointGrid();
    mPackedCache.clear();
    mPackedCache.shrink_to_fit();
    mCacheDigest = 0;
    mCacheDigestKnown = false;
    mSessionCachePath.clear();
}

void HTree::Allocate(int32_t polys, int32_t sections)
{
    ++mGeneration;
    mPolys.assign(static_cast<size_t>(polys), HTreePoly());
    mSectionArray.assign(static_cast<size_t>(sections), HTreeSection());
    // The cells pointed into the arrays just replaced.
    for (auto& cell : mCellSection)
        cell = nullptr;
    ClearPointGrid();
}

void HTree::SetGrid(const HTreePolyList& list)
{
    float minX = 3.4028235e38f;
    float maxX = -3.4028235e38f;
    float minZ = 3.4028235e38f;
    float maxZ = -3.4028235e38f;
    for (int32_t i = 0; i < list.NumPolys(); ++i)
        for (int32_t c = 0; c < 3; ++c)
        {
            const HTreeVertex* corner = list.GetPoly(i)->Corner(c);
            minX = std::fmin(minX, corner->x);
            maxX = std::fmax(maxX, corner->x);
            minZ = std::fmin(minZ, corner->z);
            maxZ = std::fmax(maxZ, corner->z);
        }
    const double widthX = (static_cast<double>(maxX) - minX) / kGridSize;
    const double widthZ = (static_cast<double>(maxZ) - minZ) / kGridSize;
    mOriginX = minX + widthX / 2.0;
    mScaleX = widthX > 0.0 ? 1.0 / widthX : 0.0;
    mOriginZ = minZ + widthZ / 2.0;
    mScaleZ = widthZ > 0.0 ? 1.0 / widthZ : 0.0;
}

void HTree::BuildSections()
{
    ClearPointGrid();
    for (auto& cell : mCellSection)
        cell = nullptr;
    if (mSectionArray.empty())
        return;
    const double width = mScaleX != 0.0 ? 1.0 / mScaleX : 0.0;
    const double depth = mScaleZ != 0.0 ? 1.0 / mScaleZ : 0.0;
    for (int32_t i = 0; i < kGridSize; ++i)
        for (int32_t j = 0; j < kGridSize; ++j)
        {
            const float x0 = static_cast<float>(mOriginX + (i - 0.5) * width);
            const float x1 = static_cast<float>(mOriginX + (i + 0.5) * width);
            const float z0 = static_cast<float>(mOriginZ + (j - 0.5) * depth);
            const float z1 = static_cast<float>(mOriginZ + (j + 0.5) * depth);
            mCellSection[i * kGridSize + j] = mSectionArray.front().FindCovering(*this, x0, x1, z0, z1);
        }
    BuildPointGrid();
}

} // namespace qorv
