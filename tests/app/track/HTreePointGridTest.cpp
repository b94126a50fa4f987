// The height tree's point grid answers every query with the triangle, height and distance the
// section tree's descent gives: at triangles' corners and on their edges, either side of an
// edge by less than its rounding, on the borders of the grid's cells and of their parts, under
// and on a bridge, and off the track.
#include "app/support/SampleTrackRace.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using qorv::gHTree;
using qorv::HTree;
using qorv::HTreePoly;
using qorv::HTreeQuery;

struct Point
{
    double x;
    double z;
};

// A triangle's corners, where its edge lines meet.
void Corners(const HTreePoly& poly, Point out[3])
{
    for (int i = 0; i < 3; ++i)
    {
        const float* p = poly.mEdge[i];
        const float* q = poly.mEdge[(i + 1) % 3];
        const double det = static_cast<double>(p[0]) * q[1] - static_cast<double>(q[0]) * p[1];
        out[i] = {(static_cast<double>(p[2]) * q[1] - static_cast<double>(q[2]) * p[1]) / det,
                  (static_cast<double>(p[0]) * q[2] - static_cast<double>(q[0]) * p[2]) / det};
    }
}

// The points asked: every stride-th triangle's corners, edge midpoints and centre, each also
// moved by a few single-precision steps either way; the lines of the cells' and parts'
// borders (and a hair either side) through those points; and points beyond the track.
std::vector<Point> AskedPoints(int stride)
{
    std::vector<Point> points;
    const double nudges[] = {0.0, 1e-7, -1e-7, 3e-5, -3e-5, 2e-3, -2e-3};
    for (int i = 0; i < gHTree.GetNumPolys(); i += stride)
    {
        Point c[3];
        Corners(gHTree.GetPoly(i), c);
        const Point centre{(c[0].x + c[1].x + c[2].x) / 3.0, (c[0].z + c[1].z + c[2].z) / 3.0};
        const Point base[] = {c[0],
                              c[1],
                              c[2],
                              {(c[0].x + c[1].x) / 2, (c[0].z + c[1].z) / 2},
                              {(c[1].x + c[2].x) / 2, (c[1].z + c[2].z) / 2},
                              {(c[2].x + c[0].x) / 2, (c[2].z + c[0].z) / 2},
                              centre};
        for (const Point& b : base)
            for (const double n : nudges)
            {
                points.push_back({b.x + n, b.z});
                points.push_back({b.x, b.z - n});
            }
        // The part borders (eight to a cell) nearest the centre, along both axes.
        const double u = (centre.x - gHTree.GetOriginX()) * gHTree.GetScaleX();
        const double w = (centre.z - gHTree.GetOriginZ()) * gHTree.GetScaleZ();
        const double borderU = (std::floor((u + 0.5) * 8.0) / 8.0) - 0.5;
        const double borderW = (std::floor((w + 0.5) * 8.0) / 8.0) - 0.5;
        const double bx = gHTree.GetOriginX() + borderU / gHTree.GetScaleX();
        const double bz = gHTree.GetOriginZ() + borderW / gHTree.GetScaleZ();
        for (const double n : {0.0, 1e-9, -1e-9, 1e-4, -1e-4})
        {
            points.push_back({bx + n, centre.z});
            points.push_back({centre.x, bz + n});
            points.push_back({bx + n, bz - n});
        }
    }
    // Beyond the grid on each side, on its outer border, and far away.
    const double x0 = gHTree.GetOriginX() - 0.5 / gHTree.GetScaleX();
    const double z0 = gHTree.GetOriginZ() - 0.5 / gHTree.GetScaleZ();
    const double x1 = x0 + HTree::kGridSize / gHTree.GetScaleX();
    const double z1 = z0 + HTree::kGridSize / gHTree.GetScaleZ();
    for (const double f : {0.0, 0.25, 0.5, 0.75, 1.0})
    {
        const double x = x0 + f * (x1 - x0);
        const double z = z0 + f * (z1 - z0);
        for (const double n : {0.0, 1e-6, -1e-6, 0.5, -0.5})
        {
            points.push_back({x0 + n, z});
            points.push_back({x1 + n, z});
            points.push_back({x, z0 + n});
            points.push_back({x, z1 + n});
        }
    }
    points.push_back({-9000.0, 4000.0});
    points.push_back({1e7, -1e7});
    return points;
}

// Asks every point at the heights that choose between surfaces: just above the surface the
// descent finds, well above everything, and below the ground, each as often as a part takes to
// be listed and once more, so that both a part's first queries (which descend) and its list
// answer it. "" when every answer is the descent's, else the first that is not.
std::string CompareWithDescent(int stride)
{
    if (!gHTree.HasPointGrid())
        return "no point grid";
    for (const Point& p : AskedPoints(stride))
    {
        HTreeQuery probe;
        probe.Set(p.x, 0.0, p.z, 1e6, nullptr);
        const double ground = gHTree.FindPolyByDescent(probe) != nullptr ? probe.height : 0.0;
        for (const double y : {ground + 0.3, ground + 5.5, ground + 500.0, ground - 3.0})
        {
            HTreeQuery tree;
            tree.Set(p.x, y, p.z, 10.0, nullptr);
            const HTreeQuery asked = tree;
            const HTreePoly* expected = gHTree.FindPolyByDescent(tree);
            for (uint32_t ask = 0; ask <= HTree::kPartQueriesBeforeList; ++ask)
            {
                HTreeQuery grid = asked;
                const HTreePoly* found = gHTree.FindPoly(grid);
                if (found != expected || grid.hit != tree.hit ||
                    std::memcmp(&grid.height, &tree.height, sizeof(double)) != 0 ||
                    std::memcmp(&grid.bestDist, &tree.bestDist, sizeof(double)) != 0)
                    return "(" + std::to_string(p.x) + ", " + std::to_string(y) + ", " + std::to_string(p.z) +
                           ") asked " + std::to_string(ask + 1) + " times";
            }
        }
    }
    return "";
}

// A road along x at height 0 and a bridge deck along z at height 6 crossing it, at an angle
// the grid's lines do not follow.
test::TrackSurface SkewBridge()
{
    test::TrackSurface surface;
    surface.AddGrid(-30.0f, -4.0f, 30.0f, 4.0f, 15, 2, [](float x, float) { return 0.02f * x; });
    surface.Add({-6.0f, 6.0f, -25.0f}, {4.0f, 6.0f, -25.0f}, {-3.0f, 6.2f, 25.0f});
    surface.Add({4.0f, 6.0f, -25.0f}, {7.0f, 6.2f, 25.0f}, {-3.0f, 6.2f, 25.0f});
    return surface;
}

struct GridCase
{
    const char* name;
    std::function<test::TrackSurface()> surface;
};

TEST(HTreePointGrid, AnswersAsTheDescentOnBuiltSurfaces)
{
    const GridCase cases[] = {
        {"Flat", [] { return test::TrackSurface::Flat(); }},
        {"Slope", test::TrackSurface::Slope},
        {"Kerb", test::TrackSurface::Kerb},
        {"SkewBridge", SkewBridge},
    };
    for (const GridCase& c : cases)
    {
        c.surface().Build();
        EXPECT_EQ("", CompareWithDescent(2)) << c.name;
        gHTree.Clear();
    }
}

TEST(HTreePointGrid, AnswersAsTheDescentOnTheSampleCircuit)
{
    // Read from its shipped cache: the cells come from the file.
    test::LoadSampleCircuit();
    EXPECT_EQ("", CompareWithDescent(23));
    // A sound tree leaves no part to the descent.
    EXPECT_EQ(0, gHTree.GetNumPointGridDescents());
    test::UnloadSampleCircuit();
}

TEST(HTreePointGrid, GoesWithTheTreeItWasBuiltFor)
{
    test::TrackSurface::Flat().Build();
    EXPECT_TRUE(gHTree.HasPointGrid());
    gHTree.Clear();
    EXPECT_FALSE(gHTree.HasPointGrid());
    HTreeQuery query;
    query.Set(0.5, 0.5, 0.5, 10.0, nullptr);
    EXPECT_EQ(nullptr, gHTree.FindPoly(query));
}

} // namespace
