#include "app/dynamics/TireGround.h"

#include "app/dynamics/SurfaceTerrain.h"

#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qorv
{

namespace
{

constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kHalfSqrt2 = 0.7071067811865476;
// The sign that makes the centre's offset from a cell's diagonal positive outside the triangle:
// beyond it for the lower half, short of it for the upper.
constexpr double kKeepOut[2] = {-1.0, 1.0};
// Widest reach of the lattice's corner triangles beyond the tyre's ground point.
constexpr double kCornerReach = 2.414213562373095;
constexpr double kNoHeight = 100.0; // a sample without ground lies this far below the reference
constexpr double kMinSpacing = 0.22;
// Taken off a lower bound of a distance, so that rounding never makes it pass over a triangle
// the closest-point test would find within reach.
constexpr double kBoundSlack = 1e-9;

constexpr int32_t kSize = TireGround::kSize;
static_assert(kSize <= LatticeBumps::kMaxSize);
// The 3 x 3 cells of the lattice split from (column + 1, row) to (column, row + 1).
constexpr int32_t kTriangle[TireGround::kTriangles][3] = {
    {1, 4, 0},  {5, 4, 1},   {5, 2, 1},   {5, 4, 8},    {6, 2, 3},    {6, 7, 3},
    {5, 6, 2},  {9, 5, 8},   {5, 6, 9},   {6, 10, 9},   {6, 10, 7},   {9, 10, 13},
    {9, 8, 12}, {9, 13, 12}, {10, 11, 7}, {10, 14, 13}, {10, 11, 14}, {11, 14, 15}};

// Each triangle's cell (the lowest column and row among its corners) and its half of it: the
// lower one holds the cell's first corner, the upper one its last.
struct CellTable
{
    int32_t mColumn[TireGround::kTriangles] = {};
    int32_t mRow[TireGround::kTriangles] = {};
    bool mLower[TireGround::kTriangles] = {};
    int32_t mTriangles[TireGround::kCells][2] = {}; // each cell's two triangles
};

constexpr CellTable MakeCellTable()
{
    CellTable table;
    for (int32_t t = 0; t < TireGround::kTriangles; ++t)
    {
        table.mColumn[t] = kSize;
        table.mRow[t] = kSize;
        for (int32_t corner : kTriangle[t])
        {
            table.mColumn[t] = std::min(table.mColumn[t], corner % kSize);
            table.mRow[t] = std::min(table.mRow[t], corner / kSize);
        }
        const int32_t first = table.mRow[t] * kSize + table.mColumn[t];
        table.mLower[t] = kTriangle[t][0] == first || kTriangle[t][1] == first || kTriangle[t][2] == first;
        table.mTriangles[table.mRow[t] * (kSize - 1) + table.mColumn[t]][table.mLower[t] ? 0 : 1] = t;
    }
    return table;
}

constexpr CellTable kCell = MakeCellTable();

// Whether triangle t of a lattice of spacing g lies wholly beyond the tyre's reach, by the
// diagonal distances of its lattice corners from the ground point (cu = x + z, cv = x - z there).
bool ReachesBeyond(const Vector3d (&point)[TireGround::kSamples], double g, int32_t t, double cu, double cv)
{
    const auto u = [&](int32_t i) { return point[i].x + point[i].z; };
    const auto v = [&](int32_t i) { return point[i].x - point[i].z; };
    const double near = kSqrt2 * g;
    const double far = kCornerReach * g;
    if (t == 0)
        return u(0) < cu - far;
    if (t >= 1 && t <= 3)
        return u(5) < cu - near;
    if (t == 4 || t == 5)
        return v(6) > cv + near;
    if (t == 12 || t == 13)
        return v(9) < cv - near;
    if (t >= 14 && t <= 16)
        return u(10) > cu + near;
    if (t == 17)
        return u(15) > cu + far;
    return false;
}

} // namespace

const HTreePoly* QueryTireGround(double x, double y, double z, const HTreePoly* hint, bool always, double* height)
{
    HTreeQuery query;
    query.Set(x, y, z, 0.0, hint);
    const HTreePoly* poly = always ? gHTree.FindPolyAlways(query) : gHTree.FindPoly(query);
    if (height != nullptr)
        *height = query.height;
    return poly;
}

double TireGround::Spacing(double w)
{
    return std::max(w * kSqrt2, kMinSpacing);
}

void TireGround::Sample(double xc, double zc, double y, double g, const HTreePoly* hint)
{
    const double kx = std::floor(xc / g);
    const double kz = std::floor(zc / g);
    const uint32_t generation = gHTree.GetGeneration();
    const bool keptHere = mGeneration == generation && mSpacing == g;
    const double columnShift = kx - 1.0 - mColumn;
    const double rowShift = kz - 1.0 - mRow;
    // Unmoved, with every point on ground no higher than the reference: all of it holds.
    if (keptHere && columnShift == 0.0 && rowShift == 0.0 && mAllGround && mHighestSurface <= y)
        return;

    const double cell = 3.0 * g;
    const double x0 = std::floor(xc / cell) * cell;
    const double z0 = std::floor(zc / cell) * cell;
    const HTreePoly* corner[4] = {};
    bool haveCorners = false;
    for (int32_t i = 0; i < kSize; ++i)
    {
        mX[i] = (kx + i - 1) * g;
        mZ[i] = (kz + i - 1) * g;
    }
    LatticeBumps bumps(mX, mZ);
    // The points move within the lattice in place: each axis is walked from the side the kept
    // points come from, so that every kept point is read before its place is written.
    const bool keptNear = keptHere && std::fabs(columnShift) < kSize && std::fabs(rowShift) < kSize;
    const int32_t shiftColumn = keptNear ? static_cast<int32_t>(columnShift) : 0;
    const int32_t shiftRow = keptNear ? static_cast<int32_t>(rowShift) : 0;
    const int32_t firstColumn = shiftColumn >= 0 ? 0 : kSize - 1;
    const int32_t firstRow = shiftRow >= 0 ? 0 : kSize - 1;
    const int32_t columnStep = shiftColumn >= 0 ? 1 : -1;
    const int32_t rowStep = shiftRow >= 0 ? 1 : -1;
    for (int32_t row = firstRow; row >= 0 && row < kSize; row += rowStep)
    {
        for (int32_t column = firstColumn; column >= 0 && column < kSize; column += columnStep)
        {
            const int32_t index = row * kSize + column;
            const int32_t oldColumn = column + shiftColumn;
            const int32_t oldRow = row + shiftRow;
            if (keptNear && oldColumn >= 0 && oldColumn < kSize && oldRow >= 0 && oldRow < kSize)
            {
                const int32_t old = oldRow * kSize + oldColumn;
                if (mPoly[old] != nullptr && mSurface[old] - y <= 0.0)
                {
                    mPoly[index] = mPoly[old];
                    mSurface[index] = mSurface[old];
                    mPoint[index] = mPoint[old];
                    continue;
                }
            }
            if (!haveCorners)
            {
                haveCorners = true;
                for (int32_t i = 0; i < 4; ++i)
                {
                    const HTreePoly* found =
                        QueryTireGround(x0 + (i & 1) * cell, y, z0 + (i >> 1) * cell, hint, false);
                    corner[i] = found;
                    if (found != nullptr)
                        hint = found;
                }
            }
            const double sx = mX[column];
            const double sz = mZ[row];
            const int32_t quarter = (sx - x0 > cell * 0.5 ? 1 : 0) + (sz - z0 > cell * 0.5 ? 2 : 0);
            const HTreePoly* seed = corner[quarter] != nullptr ? corner[quarter] : hint;
            double height = 0.0;
            const HTreePoly* poly = QueryTireGround(sx, y, sz, seed, true, &height);
            mPoly[index] = poly;
            mSurface[index] = height;
            height = poly != nullptr ? height + bumps.Height(TerrainOf(poly), column, row) : y - kNoHeight;
            mPoint[index] = {sx, height, sz};
        }
    }
    mGeneration = generation;
    mSpacing = g;
    mColumn = kx - 1.0;
    mRow = kz - 1.0;
    Summarise();
}

void TireGround::Summarise()
{
    mAllGround = true;
    mHighestSurface = std::numeric_limits<double>::lowest();
    for (int32_t i = 0; i < kSamples; ++i)
    {
        if (mPoly[i] == nullptr)
            mAllGround = false;
        else
            mHighestSurface = std::max(mHighestSurface, mSurface[i]);
    }
    for (int32_t t = 0; t < kTriangles; ++t)
    {
        const double a = mPoint[kTriangle[t][0]].y;
        const double b = mPoint[kTriangle[t][1]].y;
        const double c = mPoint[kTriangle[t][2]].y;
        mLow[t] = std::min({a, b, c});
        mHigh[t] = std::max({a, b, c});
    }
    for (int32_t cell = 0; cell < kCells; ++cell)
    {
        const int32_t t0 = kCell.mTriangles[cell][0];
        const int32_t t1 = kCell.mTriangles[cell][1];
        mCellLow[cell] = std::min(mLow[t0], mLow[t1]);
        mCellHigh[cell] = std::max(mHigh[t0], mHigh[t1]);
    }
}

const int32_t (&TireGround::Corners(int32_t t))[3]
{
    return kTriangle[t];
}

bool TireGround::OutOfReach(int32_t t, double xc, double zc) const
{
    return ReachesBeyond(mPoint, mSpacing, t, xc + zc, xc - zc);
}

// Triangles are passed over where the first ball misses the triangle's box (the closest-point
// test's own first question, with the same arithmetic), or where it misses by more than rounding
// a lower bound of the distance: the larger of the horizontal gaps to the cell and to the
// diagonal that splits it, with the vertical gap to the triangle's heights. The same bound caps
// how deep the first ball, and so the shape, can reach into a triangle: the triangles are taken
// by that cap, deepest first, until the cap falls below the deepest penetration found, and the
// second ball is tested only where the first reaches as deep as that.
double TireGround::Deepest(const Sphere (&shape)[2], double xc, double zc, Vector3d& contact) const
{
    // The first ball's gaps to each column and row of cells, shared by their triangles' boxes.
    const Vector3d& centre = shape[0].mCentre;
    const double radius = shape[0].mRadius;
    const double reach = radius * radius;
    double dx[kSize - 1];
    double dz[kSize - 1];
    for (int32_t i = 0; i + 1 < kSize; ++i)
    {
        dx[i] = BoxGap(centre.x, mX[i], mX[i + 1]);
        dz[i] = BoxGap(centre.z, mZ[i], mZ[i + 1]);
    }
    const double cu = xc + zc;
    const double cv = xc - zc;
    struct Candidate
    {
        int32_t mTriangle;
        double mCap; // no penetration into the triangle is deeper
    };
    Candidate candidate[kTriangles];
    int32_t count = 0;
    for (int32_t row = 0; row + 1 < kSize; ++row)
    {
        for (int32_t column = 0; column + 1 < kSize; ++column)
        {
            const int32_t cell = row * (kSize - 1) + column;
            const double flat = dx[column] * dx[column] + dz[row] * dz[row];
            // The cell's box holds both triangles' boxes.
            const double cellGap = BoxGap(centre.y, mCellLow[cell], mCellHigh[cell]);
            if (dx[column] * dx[column] + cellGap * cellGap + dz[row] * dz[row] >= reach)
                continue;
            // How far the centre lies beyond the diagonal x + z = x0 + z0 + g.
            const double across = ((centre.x - mX[column]) + (centre.z - mZ[row]) - mSpacing) * kHalfSqrt2;
            for (int32_t t : kCell.mTriangles[cell])
            {
                const double dy = BoxGap(centre.y, mLow[t], mHigh[t]);
                if (dx[column] * dx[column] + dy * dy + dz[row] * dz[row] >= reach)
                    continue;
                const double beyond = std::max(kKeepOut[kCell.mLower[t]] * across - kBoundSlack, 0.0);
                const double bound = std::max(flat, beyond * beyond) + dy * dy;
                if (bound >= reach || ReachesBeyond(mPoint, mSpacing, t, cu, cv))
                    continue;
                candidate[count++] = {t, radius - std::sqrt(bound) + kBoundSlack};
            }
        }
    }

    double deepest = 0.0;
    int32_t deepestTriangle = kTriangles;
    while (count > 0)
    {
        int32_t next = 0;
        for (int32_t i = 1; i < count; ++i)
        {
            if (candidate[i].mCap > candidate[next].mCap)
                next = i;
        }
        if (candidate[next].mCap < deepest)
            break;
        const int32_t t = candidate[next].mTriangle;
        candidate[next] = candidate[--count];
        const Vector3d& a = mPoint[kTriangle[t][0]];
        const Vector3d& b = mPoint[kTriangle[t][1]];
        const Vector3d& c = mPoint[kTriangle[t][2]];
        Vector3d point[2];
        const double first = BallPenetration(shape[0], a, b, c, point[0]);
        if (first == 0.0 || first < deepest)
            continue;
        const int32_t column = kCell.mColumn[t];
        const int32_t row = kCell.mRow[t];
        const Vector3d low{mX[column], mLow[t], mZ[row]};
        const Vector3d high{mX[column + 1], mHigh[t], mZ[row + 1]};
        if (BoxDistanceSquared(shape[1].mCentre, low, high) >= shape[1].mRadius * shape[1].mRadius)
            continue;
        const double second = BallPenetration(shape[1], a, b, c, point[1]);
        if (second == 0.0)
            continue;
        // The shape's depth is the smaller ball's, the second ball's on a tie.
        const int32_t k = first < second ? 0 : 1;
        const double depth = k == 0 ? first : second;
        if (depth > deepest || (depth == deepest && t < deepestTriangle))
        {
            deepest = depth;
            deepestTriangle = t;
            contact = point[k];
        }
    }
    return deepest;
}

} // namespace qorv
