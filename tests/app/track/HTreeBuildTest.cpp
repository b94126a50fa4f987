// The build mesh of the height tree: long triangles cut down, shared corners and midpoints,
// bridges kept apart, degenerate and unfittable triangles dropped and overlap marks.
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/track/HTreeGeometry.h"
#include "app/track/HTreePolyList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using qorv::HTree;
using qorv::HTreePolyList;
using qorv::HTreeVertexRecord;
using qorv::MakeHTreeAttribute;

constexpr uint32_t kAsphalt = MakeHTreeAttribute(qorv::kHTreeSceneGroup, 0);

struct SubdivideCase
{
    std::string name;
    HTreeVertexRecord v0, v1, v2;
    int32_t pieces;
};

TEST(HTreeBuild, LongTrianglesAreCutBelow150Metres)
{
    const SubdivideCase cases[] = {
        {"100 m edge stays whole", {0, 0, 0}, {100, 0, 0}, {50, 0, 1}, 1},
        {"200 m edge is cut once", {0, 0, 0}, {200, 0, 0}, {100, 0, 1}, 2},
    };
    for (const SubdivideCase& c : cases)
    {
        HTreePolyList list;
        HTree::SubdivideAndAdd(c.v0, c.v1, c.v2, kAsphalt, list);
        EXPECT_EQ(c.pieces, list.NumPolys()) << c.name;
    }
    // The equilateral triangle is cut first at the middle of its edge from v0 to v1.
    HTreePolyList list;
    HTree::SubdivideAndAdd({0, 0, 0}, {160, 0, 0}, {80, 0, 138.56406f}, kAsphalt, list);
    EXPECT_EQ(80.0f, list.GetPoly(0)->Corner(1)->x);
    EXPECT_EQ(0.0f, list.GetPoly(0)->Corner(1)->z);
}

TEST(HTreeBuild, NeighboursShareCornersAndMidpointsButABridgeKeepsItsOwn)
{
    HTreePolyList list;
    list.AddPoly({0, 0, 0}, {10, 0, 0}, {0, 0, 10}, kAsphalt, nullptr);
    list.AddPoly({10, 0, 0}, {10, 0, 10}, {0, 0, 10}, kAsphalt, nullptr);
    // A deck 6 m above the first triangle, at the same x and z.
    list.AddPoly({0, 6, 0}, {10, 6, 0}, {0, 6, 10}, kAsphalt, nullptr);
    const auto* a = list.GetPoly(0);
    const auto* b = list.GetPoly(1);
    const auto* deck = list.GetPoly(2);
    EXPECT_EQ(a->Corner(1), b->Corner(0));
    EXPECT_EQ(a->Corner(2), b->Corner(2));
    // The shared diagonal runs from (10, 0) to (0, 10): edge 1 of the first, edge 2 of the second.
    EXPECT_EQ(a->Midpoint(1), b->Midpoint(2));
    EXPECT_EQ(2, a->Midpoint(1)->count);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_NE(a->Corner(i), deck->Corner(i));
        EXPECT_NE(a->Midpoint(i), deck->Midpoint(i));
    }
    int32_t corners = 0;
    list.ForEachCorner([&corners](qorv::HTreeVertex&) { ++corners; });
    EXPECT_EQ(7, corners);
}

TEST(HTreeBuild, AVertexCountsEveryTriangleAndListsTheFirstEleven)
{
    HTreePolyList list;
    for (int32_t i = 0; i < 13; ++i)
        list.AddPoly({0, 0, 0}, {static_cast<float>(i + 1), 0, 1}, {static_cast<float>(i), 0, 1}, kAsphalt,
                     nullptr);
    const auto* centre = list.GetPoly(0)->Corner(0);
    EXPECT_EQ(13, centre->count);
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_EQ(i, centre->mPoly[i]);
}

TEST(HTreeBuild, DegenerateAndUnfittableTrianglesGoEvenWithoutFilters)
{
    test::InstallSurfaceTerrains();
    HTreePolyList list;
    list.AddPoly({0, 0, 0}, {10, 0, 0}, {0, 0, 10}, kAsphalt, nullptr);
    // Collinear in plan with different heights: no plane fits.
    list.AddPoly({20, 0, 0}, {30, 1, 0}, {40, 0, 0}, kAsphalt, nullptr);
    // The last two have two corners at the same x and z.
    list.AddPoly({50, 0, 0}, {50, 2, 0}, {60, 0, 5}, kAsphalt, nullptr);
    list.AddPoly({70, 0, 0}, {80, 0, 0}, {80, 0, 0}, kAsphalt, nullptr);
    HTree tree;
    tree.ApplyFilters(0, list);
    ASSERT_EQ(1, list.NumPolys());
    EXPECT_EQ(10.0f, list.GetPoly(0)->Corner(1)->x);
    EXPECT_EQ(0, list.GetPoly(0)->mOverlaps);
}

struct OverlapCase
{
    std::string name;
    HTreeVertexRecord a[3];
    HTreeVertexRecord b[3];
    bool overlap;
};

TEST(HTreeBuild, OverlapMarksInPlan)
{
    const OverlapCase cases[] = {
        {"touching along an edge",
         {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}},
         {{10, 0, 0}, {10, 0, 10}, {0, 0, 10}},
         false},
        {"touching at a corner",
         {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}},
         {{10, 0, 0}, {20, 0, 0}, {10, 0, 10}},
         false},
        {"small inside large", {{0, 0, 0}, {30, 0, 0}, {0, 0, 30}}, {{5, 3, 5}, {8, 3, 5}, {5, 3, 8}}, true},
        {"star of David",
         {{0, 0, 0}, {12, 0, 0}, {6, 0, 10}},
         {{0, 5, 6.6667f}, {6, 5, -3.3333f}, {12, 5, 6.6667f}},
         true},
        {"stacked exactly", {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}, {{0, 6, 0}, {10, 6, 0}, {0, 6, 10}}, true},
        {"apart", {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}, {{20, 0, 0}, {30, 0, 0}, {20, 0, 10}}, false},
    };
    for (const OverlapCase& c : cases)
    {
        HTreePolyList list;
        list.AddPoly(c.a[0], c.a[1], c.a[2], kAsphalt, nullptr);
        list.AddPoly(c.b[0], c.b[1], c.b[2], kAsphalt, nullptr);
        list.MarkOverlaps();
        EXPECT_EQ(c.overlap ? 1 : 0, list.GetPoly(0)->mOverlaps) << c.name;
        EXPECT_EQ(c.overlap ? 1 : 0, list.GetPoly(1)->mOverlaps) << c.name;
    }
}

TEST(HTreeBuild, OverlapMarksOfAFieldAgreeWithEveryPairTested)
{
    // A field of squares cut into triangles that meet only along edges and corners, small
    // triangles scattered over it, a long thin one across it and a large one that covers a
    // corner of it: every triangle's mark is what testing it against every other one gives.
    std::vector<float> corners;
    const auto add = [&corners](float x0, float z0, float x1, float z1, float x2, float z2) {
        corners.insert(corners.end(), {x0, z0, x1, z1, x2, z2});
    };
    for (int32_t row = 0; row < 12; ++row)
        for (int32_t column = 0; column < 12; ++column)
        {
            const auto x = static_cast<float>(column);
            const auto z = static_cast<float>(row);
            add(x, z, x + 1, z, x, z + 1);
            add(x + 1, z, x + 1, z + 1, x, z + 1);
        }
    uint32_t seed = 12345;
    const auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int32_t i = 0; i < 20; ++i)
    {
        const float x = next() * 14.0f - 1.0f;
        const float z = next() * 14.0f - 1.0f;
        add(x, z, x + 0.3f + next(), z + 0.1f, x + 0.2f, z + 0.4f + next());
    }
    add(-2.0f, 5.02f, 15.0f, 5.03f, -2.0f, 5.04f);
    add(10.5f, 10.5f, 40.0f, 10.5f, 10.5f, 40.0f);
    add(30.0f, 30.0f, 31.0f, 30.0f, 30.0f, 31.0f);

    const size_t count = corners.size() / 6;
    std::vector<uint8_t> marks(count, 7);
    qorv::MarkPlanOverlaps(corners.data(), count, marks.data());
    std::vector<uint8_t> expected(count, 0);
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j)
            if (qorv::TrianglesOverlapInPlan(&corners[6 * i], &corners[6 * j]))
                expected[i] = expected[j] = 1;
    EXPECT_EQ(expected, marks);
    EXPECT_EQ(0, marks[count - 1]);                                        // far from the rest
    EXPECT_EQ(1, marks[count - 3]);                                        // the thin one across
    EXPECT_EQ(1, marks[count - 2]);                                        // the large one
    EXPECT_NE(0, std::count(expected.begin(), expected.begin() + 288, 0)); // the field's own
}

TEST(HTreeBuild, OnlyUpwardTrianglesOnKnownTerrainsWithGripAreCollected)
{
    test::TrackSurface surface;
    surface.Add({0, 0, 0}, {10, 0, 0}, {0, 0, 10});                  // taken
    surface.Add({0, 0, 20}, {0, 0, 30}, {10, 0, 20});                // faces down
    surface.Add({20, 0, 0}, {30, 0, 0}, {20, 0, 10}, "NOGRIP");      // dry grip 0
    surface.Add({40, 0, 0}, {50, 0, 0}, {40, 0, 10}, "PAINT");       // no terrain
    surface.Add({60, 0, 0}, {70, 0, 0}, {60, 10, 0});                // vertical
    surface.Add({80, 0, 0}, {90, 0, 0}, {80, 0, 10}, "grass_verge"); // GRASS, any case
    test::InstallSurfaceTerrains();
    HTree tree;
    HTreePolyList list;
    tree.CollectScene(surface.Scene(), &list);
    ASSERT_EQ(2, list.NumPolys());
    EXPECT_EQ(0, list.GetPoly(0)->mTerrainID);
    EXPECT_EQ(1, list.GetPoly(1)->mTerrainID);
    EXPECT_EQ(qorv::kHTreeSceneGroup, list.GetPoly(1)->mGroup);
}

} // namespace
