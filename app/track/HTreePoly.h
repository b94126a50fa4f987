// One triangle of the track surface in the height tree: a quadratic height function over
// the horizontal plane, its three edge lines and its terrain.
#pragma once

#include "app/track/HTreeQuery.h"

#include <cmath>
#include <cstdint>

namespace qorv
{

class HTreeBuildPoly;
class TerrainMaterial;

class HTreePoly
{
public:
    // Height at (x, z): x * (c0 * x + c2 * z + c3) + z * (c1 * z + c4) + c5.
    double HeightAt(double x, double z) const
    {
        return x * (mSurface[0] * x + mSurface[2] * z + mSurface[3]) + z * (mSurface[1] * z + mSurface[4]) +
               mSurface[5];
    }

    // Whether (x, z), rounded to single precision, lies inside or on an edge.
    bool Contains(float x, float z) const
    {
        for (const auto& edge : mEdge)
            if (edge[0] * x + edge[1] * z < edge[2])
                return false;
        return true;
    }
    // The same with every edge moved out by margin metres.
    bool ContainsNear(float x, float z, float margin) const
    {
        for (const auto& edge : mEdge)
            if (edge[0] * x + edge[1] * z <
                edge[2] - margin * std::sqrt(edge[0] * edge[0] + edge[1] * edge[1]))
                return false;
        return true;
    }

    // The inside test and the acceptance rule: a surface at most maxAbove above y and closer
    // to y than bestDist is taken (bestDist, hit and height written). 1 accepted, 0 not.
    int32_t TestPoint(HTreeQuery& query) const
    {
        if (!Contains(static_cast<float>(query.x), static_cast<float>(query.z)))
            return 0;
        return Accept(query);
    }
    // TestPoint with the edges moved out by margin metres.
    int32_t TestPointNear(HTreeQuery& query, float margin) const
    {
        if (!ContainsNear(static_cast<float>(query.x), static_cast<float>(query.z), margin))
            return 0;
        return Accept(query);
    }
    // The acceptance rule alone, for a point known to be inside.
    int32_t Accept(HTreeQuery& query) const
    {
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
    // Unit surface normal at (x, z).
    void GetNormal(float x, float z, float normal[3]) const;
    // Fits the height function and the edge lines to a build triangle's corners and edge
    // midpoints; with sink the terrain's sink depth lowers the surface. 0, or -1 when no
    // surface fits (corners collinear in plan) or the triangle has no known terrain.
    int32_t Fit(const HTreeBuildPoly& triangle, bool sink);
    // Lowers the surface by its terrain's sink depth (the terrain must be set).
    void SinkIntoTerrain();
    // Whether the triangle touches the rectangle widened by 1 cm on every side.
    bool OverlapsRect(float x0, float x1, float z0, float z1) const;
    // Whether two of the edge lines are parallel, so that they meet in no corner: no
    // triangle, only what a damaged cache file can hold.
    bool HasParallelEdges() const;

    // Coefficients of x², z², x·z, x, z and 1.
    double mSurface[6] = {};
    // Edge lines (a, b, d), longest first: (x, z) is outside when a·x + b·z < d for any.
    float mEdge[3][3] = {};
    const TerrainMaterial* mTerrain = nullptr;
    // 1 when the triangle may overlap another one in plan (a bridge over a road), so a
    // caller's cached triangle cannot be trusted alone.
    uint8_t mOverlaps = 0;
};

} // namespace qorv
