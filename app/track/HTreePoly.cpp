#include "app/track/HTreePoly.h"

#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/TerrainMaterial.h"
#include "app/track/HTreeGeometry.h"
#include "app/track/HTreePolyList.h"
#include "engine/util/GaussJordan.h"
#include "framework/DialogAssert.h"

#include <algorithm>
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

// The coefficients of a height function about (x0, z0) turned into world coordinates.
void ToWorld(const double local[6], double x0, double z0, double world[6])
{
    world[0] = local[0];
    world[1] = local[1];
    world[2] = local[2];
    world[3] = local[3] - 2.0 * local[0] * x0 - local[2] * z0;
    world[4] = local[4] - 2.0 * local[1] * z0 - local[2] * x0;
    world[5] = local[5] + local[0] * x0 * x0 + local[1] * z0 * z0 + local[2] * x0 * z0 - local[3] * x0 -
               local[4] * z0;
}

} // namespace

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
        // The two triangles on an edge must share one line, or rounding leaves a crack along
        // the edge that belongs to neither: the line is taken from the edge's ends in one
        // fixed order, and through whichever end lies further out, so both ends are inside.
        if (d->x < c->x || (d->x == c->x && d->z < c->z))
            std::swap(c, d);
        float a = c->z - d->z;
        float b = d->x - c->x;
        const float throughC = b * c->z + c->x * a;
        const float throughD = b * d->z + d->x * a;
        float dd =
            a * o->x + b * o->z < throughC ? std::max(throughC, throughD) : std::min(throughC, throughD);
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

    // The equations are solved about corner 0 and the result moved to world coordinates:
    // in world coordinates the elimination meets pivots that ought to be zero but are left
    // as rounding noise, and the surface then misses its own points.
    const double originX = triangle.Corner(0)->x;
    const double originZ = triangle.Corner(0)->z;
    double rows[6][7];
    for (int32_t j = 0; j < 3; ++j)
    {
        const HTreeVertex* corner = triangle.Corner(j);
        const HTreeVertex* next = triangle.Corner((j + 1) % 3);
        const double cx = corner->x - originX;
        const double cz = corner->z - originZ;
        const double mx = (static_cast<double>(corner->x) + next->x) / 2.0 - originX;
        const double mz = (static_cast<double>(corner->z) + next->z) / 2.0 - originZ;
        const double cornerRow[7] = {cx * cx, cz * cz, cx * cz, cx, cz, 1.0, corner->height};
        const double midRow[7] = {mx * mx, mz * mz, mx * mz, mx, mz, 1.0, triangle.Midpoint(j)->height};
        for (int32_t k = 0; k < 7; ++k)
        {
            rows[j][k] = cornerRow[k];
            rows[3 + j][k] = midRow[k];
        }
    }
    double local[6] = {};
    if (GaussJordanSolve(rows) != 0)
        TRACE_LINE(TRACE_ERROR, "Gaussian elimination for HAT poly failed once");
    else
        for (int32_t j = 0; j < 6; ++j)
            local[j] = rows[j][6];
    double surface[6];
    ToWorld(local, originX, originZ, surface);

    if (!FitsCorners(surface, triangle))
    {
        // A plane through the three corners.
        double planeRows[3][4];
        for (int32_t j = 0; j < 3; ++j)
        {
            const HTreeVertex* corner = triangle.Corner(j);
            planeRows[j][0] = corner->x - originX;
            planeRows[j][1] = corner->z - originZ;
            planeRows[j][2] = 1.0;
            planeRows[j][3] = corner->height;
        }
        const bool solved = GaussJordanSolve(planeRows) == 0;
        const double localPlane[6] = {0.0, 0.0, 0.0, planeRows[0][3], planeRows[1][3], planeRows[2][3]};
        double plane[6];
        ToWorld(localPlane, originX, originZ, plane);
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
        SinkIntoTerrain();
    return 0;
}

void HTreePoly::SinkIntoTerrain()
{
    mSurface[5] -= mTerrain->mSink;
}

namespace
{

// The determinant of two edge lines; 0 when they are parallel.
double EdgeDeterminant(const float* p, const float* q)
{
    return static_cast<double>(p[0]) * q[1] - static_cast<double>(q[0]) * p[1];
}

} // namespace

bool HTreePoly::HasParallelEdges() const
{
    for (int32_t i = 0; i < 3; ++i)
        if (EdgeDeterminant(mEdge[i], mEdge[(i + 1) % 3]) == 0.0)
            return true;
    return false;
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
        const double determinant = EdgeDeterminant(p, q);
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
