// Surface fitting: smoothing of gentle creases only within one terrain, refinement merging a
// plane back into one triangle, and the sink depth of a terrain.
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/track/HTreePolyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{

using qorv::gHTree;
using qorv::HTree;
using qorv::HTreePolyList;
using qorv::HTreeVertex;

// The largest move of a corner on the line x = 0 and elsewhere after one smoothing pass.
struct Moves
{
    double onLine = 0.0;
    double elsewhere = 0.0;
};

// Works on a local tree and list, so gHTree is left alone. A corner's move is the absolute
// difference between its height and its y after one Smooth call.
Moves SmoothOnce(const test::TrackSurface& surface)
{
    test::InstallSurfaceTerrains();
    HTree tree;
    HTreePolyList list;
    tree.CollectScene(surface.Scene(), &list);
    list.Smooth();
    Moves moves;
    list.ForEachCorner(
        [&moves](HTreeVertex& vertex)
        {
            // The comparison with zero is exact, so a surface's crease corners must have x of
            // exactly 0 to count as on the line.
            double& largest = vertex.x == 0.0f ? moves.onLine : moves.elsewhere;
            largest = std::max(largest, std::fabs(vertex.height - vertex.y));
        });
    return moves;
}

TEST(HTreeFit, SmoothingMovesOnlyGentleCreasesWithinOneTerrain)
{
    struct Case
    {
        std::string name;
        std::function<test::TrackSurface()> surface;
        // A bound above zero makes the case fail if smoothing does nothing; at 0.0 only
        // largestMove constrains the result.
        double smallestMove;
        double largestMove;
    };
    // The slopes of 0.05 and -0.05 meet at x = 0 in a crease of about 0.1 rad, as gentle as the
    // crest case that must move, so the terrain change is what has to hold these corners still.
    test::TrackSurface border;
    border.AddGrid(
        -20.0f, -20.0f, 0.0f, 20.0f, 10, 10, [](float x, float) { return 0.05f * x; }, "GRASS");
    border.AddGrid(0.0f, -20.0f, 20.0f, 20.0f, 10, 10, [](float x, float) { return -0.05f * x; });
    const Case cases[] = {
        {"flat", [] { return test::TrackSurface::Flat(); }, 0.0, 0.0},
        {"0.1 rad crest", test::TrackSurface::Crest, 1e-4, 0.025},
        {"kerb sharper than 0.15 rad", test::TrackSurface::Kerb, 0.0, 0.0},
        {"crest on a terrain border", [&border] { return border; }, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        const Moves moves = SmoothOnce(c.surface());
        EXPECT_GE(moves.onLine, c.smallestMove) << c.name;
        EXPECT_LE(moves.onLine, c.largestMove + 1e-12) << c.name;
        EXPECT_LT(moves.elsewhere, 1e-6) << c.name;
    }
}

TEST(HTreeFit, APlaneMergesBackIntoItsTriangles)
{
    test::InstallSurfaceTerrains();
    const test::TrackSurface slope = test::TrackSurface::Slope();
    HTree tree;
    HTreePolyList list;
    tree.CollectScene(slope.Scene(), &list);
    const int32_t collected = list.NumPolys();
    tree.ApplyFilters(2, list);
    // An equal count means that no extra triangle from refinement is left in the list.
    EXPECT_EQ(collected, list.NumPolys());

    // Every final surface is the plane (the mesh's heights are single precision) across its
    // whole triangle.
    slope.Build();
    ASSERT_EQ(collected, gHTree.GetNumPolys());
    // Takes 89 samples along each axis, from -19.9 to 19.7, which keeps clear of the outer border.
    for (double x = -19.9; x < 20.0; x += 0.45)
        for (double z = -19.9; z < 20.0; z += 0.45)
        {
            // A fresh query for each point, since a reused one would bring the last point's hit
            // and bestDist into the search.
            qorv::HTreeQuery query;
            query.x = x;
            query.y = 0.05 * x;
            query.z = z;
            ASSERT_NE(nullptr, gHTree.FindPoly(query)) << x << " " << z;
            ASSERT_NEAR(0.05 * x, query.height, 1e-6) << x << " " << z;
        }
    // The tree is global, so it is emptied for the tests that follow.
    gHTree.Clear();
}

TEST(HTreeFit, ACurvedSurfaceStaysSplitWhereTheFinerSurfaceDiffers)
{
    test::InstallSurfaceTerrains();
    const test::TrackSurface bump = test::TrackSurface::Bump();
    HTree tree;
    HTreePolyList list;
    tree.CollectScene(bump.Scene(), &list);
    const int32_t collected = list.NumPolys();
    tree.ApplyFilters(2, list);
    // The reverse of the plane's check: some splits have to survive the same filtering.
    EXPECT_GT(list.NumPolys(), collected);
}

TEST(HTreeFit, SinkDepthLowersTheSurface)
{
    test::TrackSurface gravel;
    gravel.AddGrid(
        -10.0f, -10.0f, 10.0f, 10.0f, 5, 5, [](float, float) { return 1.0f; }, "GRAVEL");
    gravel.Build();
    qorv::HTreeQuery query;
    query.x = 1.3;
    query.y = 1.0;
    query.z = -2.7;
    ASSERT_NE(nullptr, gHTree.FindPoly(query));
    // The mesh lies at 1.0 and the query finds 0.95, so GRAVEL sinks the surface by 0.05.
    EXPECT_NEAR(0.95, query.height, 1e-6);
    gHTree.Clear();
}

} // namespace
