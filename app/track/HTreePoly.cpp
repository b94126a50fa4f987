#include "app/track/HTreePoly.h"

#include "app/effects/SpecialFX.h"
#include "app/effects/TerrainMaterial.h"
#include "app/shell/Trace.h"
#include "app/track/HTreeGeometry.h"
#include "app/track/HTreePolyList.h"
#include "app/track/HTreeQuery.h"
#include "engine/util/GaussJordan.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <utility>

namespace qorv
{

namespace
{

// A fitted surface may miss a corner's height by this much (metres).
constexpr double kCornerTolerance = 0.001;
// Rectangles are widened by this much, and sides must cross this far from their ends.
constexpr double kRectMargin = 0.01;

bool FitsCorners(const double surface[6], const HTreeBuildPoly& triangle)
{
    for (int32_t j = 0; j < 3; ++j)
    {
        const HTreeVertex* corner = triangle.Corner(j);
        const double x = corner->x;
        const double z = corner->z;
        const double h = x * (surface[0] * x + surface[2] * z + surface[3]) +
                         z * (surface[1] * z + surface[4]) + surface[5];
        if (!(std::fabs(h - corner->height) <= kCornerTolerance))
            return false;
    }
    return true;
}

} // namespace

int32_t HTreePoly::TestPoint(HTreeQuery& query) const
{
    if (!Contains(static_cast<float>(query.x), static_cast<float>(query.z)))
        return 0;
    const double h = HeightAt(query.x, query.z);
    const double above = h - query.y;
    const double distance = std::fabs(above);
    if (above <= query.maxAbove && distance < query.bestDist)
    {
        query.bestDist = distance;
        query.hit = this;
        query.height = h;
        return 1;
    }
    return 0;
}

void HTreePoly::GetNormal(float x, float z, float normal[3]) const
{
    const double gx = 2.0 * mSurface[0] * x + mSurface[2] * z + mSurface[3];
    const double gz = 2.0 * mSurface[1] * z + mSurface[2] * x + mSurface[4];
    const double n = 1.0 / std::sqrt(gx * gx + gz * gz + 1.0);
    normal[0] = static_cast<float>(-gx * n);
    normal[1] = static_cast<float>(n);
    normal[2] = static_cast<float>(-gz * n);
}

int32_t HTreePoly::Fit(const HTreeBuildPoly& triangle, bool sink)
{
    mTerrain = gSpecialFX.GetTerrain(triangle.mTerrainID);
    DIALOG_ASSERT(mTerrain != 0);
    if (mTerrain == nullptr)
        return -1;
    mOverlaps = triangle.mOverlaps;

    for (int32_t i = 0; i < 3; ++i)
    {
        const HTreeVertex* c = triangle.Corner(i);
        const HTreeVertex* d = triangle.Corner((i + 1) % 3);
        const HTreeVertex* o = triangle.Corner((i + 2) % 3);
        float a = c->z - d->z;
        float b = d->x - c->x;
        float dd = b * c->z + c->x * a;
        if (a * o->x + b * o->z < dd)
        {
            a = -a;
            b = -b;
            dd = -dd;
        }
        mEdge[i][0] = a;
        mEdge[i][1] = b;
        mEdge[i][2] = dd;
    }
    // Longest first; a stable exchange keeps equal lengths in their order.
    auto length = [this](int32_t i) { return mEdge[i][0] * mEdge[i][0] + mEdge[i][1] * mEdge[i][1]; };
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < 2 - pass; ++i)
            if (length(i) < length(i + 1))
                std::swap(mEdge[i], mEdge[i + 1]);

    double rowData[6][7];
    double* rows[6];
    for (int32_t j = 0; j < 3; ++j)
    {
        const HTreeVertex* corner = triangle.Corner(j);
        const HTreeVertex* next = triangle.Corner((j + 1) % 3);
        const double cx = corner->x;
        const double cz = corner->z;
        const double mx = (static_cast<double>(corner->x) + next->x) / 2.0;
        const double mz = (static_cast<double>(corner->z) + next->z) / 2.0;
        const double cornerRow[7] = {cx * cx, cz * cz, cx * cz, cx, cz, 1.0, corner->height};
        const double midRow[7] = {mx * mx, mz * mz, mx * mz, mx, mz, 1.0, triangle.Midpoint(j)->height};
        for (int32_t k = 0; k < 7; ++k)
        {
            rowData[j][k] = cornerRow[k];
            rowData[3 + j][k] = midRow[k];
        }
    }
    for (int32_t j = 0; j < 6; ++j)
        rows[j] = rowData[j];
    double surface[6] = {};
    if (GaussJordanSolve(rows, 6) != 0)
        TRACE_LINE(TRACE_ERROR, "Gaussian elimination for HAT poly failed once");
    else
        for (int32_t j = 0; j < 6; ++j)
            surface[j] = rows[j][6];

    if (!FitsCorners(surface, triangle))
    {
        // A plane through the three corners.
        double planeData[3][4];
        double* planeRows[3];
        for (int32_t j = 0; j < 3; ++j)
        {
            const HTreeVertex* corner = triangle.Corner(j);
            planeData[j][0] = corner->x;
            planeData[j][1] = corner->z;
            planeData[j][2] = 1.0;
            planeData[j][3] = corner->height;
            planeRows[j] = planeData[j];
        }
        const bool solved = GaussJordanSolve(planeRows, 3) == 0;
        double plane[6] = {0.0, 0.0, 0.0, planeRows[0][3], planeRows[1][3], planeRows[2][3]};
        // Corners that are collinear in plan admit no plane; rounding can leave a tiny pivot
        // in place of a zero one, so the plane must also meet the corners.
        if (!solved || !FitsCorners(plane, triangle))
        {
            TRACE_LINE(TRACE_ERROR, "Gaussian elimination for HAT poly failed twice");
            return -1;
        }
        for (int32_t j = 0; j < 6; ++j)
            surface[j] = plane[j];
    }
    for (int32_t j = 0; j < 6; ++j)
        mSurface[j] = surface[j];
    if (sink)
        mSurface[5] -= mTerrain->mSink;
    return 0;
}

bool HTreePoly::OverlapsRect(float x0, float x1, float z0, float z1) const
{
    const double X0 = x0 - kRectMargin;
    const double X1 = x1 + kRectMargin;
    const double Z0 = z0 - kRectMargin;
    const double Z1 = z1 + kRectMargin;

    double cornerX[3];
    double cornerZ[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        const float* p = mEdge[i];
        const float* q = mEdge[(i + 1) % 3];
        const double determinant = static_cast<double>(p[0]) * q[1] - static_cast<double>(q[0]) * p[1];
        if (determinant == 0.0)
        {
            DIALOG_ASSERT(!"How is this possible?");
            return true;
        }
        cornerX[i] = (static_cast<double>(p[2]) * q[1] - static_cast<double>(q[2]) * p[1]) / determinant;
        cornerZ[i] = (static_cast<double>(p[0]) * q[2] - static_cast<double>(q[0]) * p[2]) / determinant;
        if (X0 <= cornerX[i] && cornerX[i] <= X1 && Z0 <= cornerZ[i] && cornerZ[i] < Z1)
            return true;
    }
    auto all = [&](auto test)
    { return test(cornerX[0], cornerZ[0]) && test(cornerX[1], cornerZ[1]) && test(cornerX[2], cornerZ[2]); };
    if (all([&](double x, double) { return x < X0; }) || all([&](double x, double) { return x > X1; }) ||
        all([&](double, double z) { return z < Z0; }) || all([&](double, double z) { return z > Z1; }))
        return false;

    const double rectX[4] = {X0, X0, X1, X1};
    const double rectZ[4] = {Z0, Z1, Z1, Z0};
    for (int32_t i = 0; i < 4; ++i)
        if (Contains(static_cast<float>(rectX[i]), static_cast<float>(rectZ[i])))
            return true;
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = 0; j < 3; ++j)
            if (SegmentsCross(rectX[i], rectZ[i], rectX[(i + 1) % 4], rectZ[(i + 1) % 4], cornerX[j],
                              cornerZ[j], cornerX[(j + 1) % 3], cornerZ[(j + 1) % 3], kRectMargin))
                return true;
    return false;
}

} // namespace qorv
