// Queries of the height tree over small built surfaces: which surface a point finds, how far
// above it may lie, the caller's accepted distance and cached triangle, points off the track
// and the surface normal.
#include "app/support/SampleTrackRace.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using qorv::gHTree;
using qorv::HTreePoly;
using qorv::HTreeQuery;

// A road along x at height 0 and a bridge deck along z at height 6 crossing it at the origin.
test::TrackSurface Bridge()
{
    test::TrackSurface surface;
    surface.AddGrid(-20.0f, -4.0f, 20.0f, 4.0f, 10, 2, [](float, float) { return 0.0f; });
    surface.AddGrid(-4.0f, -20.0f, 4.0f, 20.0f, 2, 10, [](float, float) { return 6.0f; });
    return surface;
}

HTreeQuery Query(double x, double y, double z, double maxAbove = 10.0, double bestDist = 1e37)
{
    HTreeQuery query;
    query.x = x;
    query.y = y;
    query.z = z;
    query.maxAbove = maxAbove;
    query.bestDist = bestDist;
    return query;
}

struct QueryCase
{
    std::string name;
    std::function<test::TrackSurface()> surface;
    HTreeQuery query;
    bool hit;
    double height;
};

void PrintTo(const QueryCase& c, std::ostream* out)
{
    *out << c.name;
}

class HTreeQueryTest : public testing::TestWithParam<QueryCase>
{
protected:
    void TearDown() override { gHTree.Clear(); }
};

TEST_P(HTreeQueryTest, FindsTheSurfaceNearestInHeight)
{
    const QueryCase& c = GetParam();
    c.surface().Build();
    HTreeQuery query = c.query;
    const HTreePoly* poly = gHTree.FindPoly(query);
    ASSERT_EQ(c.hit, poly != nullptr);
    EXPECT_EQ(poly, query.hit);
    if (c.hit)
    {
        EXPECT_NEAR(c.height, query.height, 1e-6);
        EXPECT_NEAR(std::fabs(c.height - c.query.y), query.bestDist, 1e-6);
    }
    else
    {
        EXPECT_EQ(c.query.bestDist, query.bestDist);
        EXPECT_EQ(c.query.height, query.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HTreeQueryTest,
    testing::Values(
        // (1, 1) lies on the diagonal shared by the two triangles of a 2 m cell, (2, 2) on a corner.
        QueryCase{"PointOnASharedEdge", [] { return test::TrackSurface::Flat(); }, Query(1.0, 0.5, 1.0), true,
                  0.0},
        QueryCase{"PointOnASharedCorner", [] { return test::TrackSurface::Flat(); }, Query(2.0, 0.5, 2.0),
                  true, 0.0},
        QueryCase{"UnderTheBridge", Bridge, Query(0.5, 0.5, 0.5, 3.0), true, 0.0},
        QueryCase{"OnTheBridge", Bridge, Query(0.5, 6.5, 0.5), true, 6.0},
        QueryCase{"JustBelowTheDeckTheDeckIsCloser", Bridge, Query(0.5, 5.5, 0.5), true, 6.0},
        QueryCase{"OnTheRoadBesideTheBridge", Bridge, Query(10.0, 0.2, 0.5), true, 0.0},
        QueryCase{"SurfaceAboveMaxAbove", [] { return test::TrackSurface::Flat(10.5f); },
                  Query(0.5, 0.0, 0.5), false, 0.0},
        QueryCase{"SurfaceWithinMaxAbove", [] { return test::TrackSurface::Flat(9.5f); },
                  Query(0.5, 0.0, 0.5), true, 9.5},
        QueryCase{"SurfaceFartherThanBestDist", [] { return test::TrackSurface::Flat(); },
                  Query(0.5, 0.6, 0.5, 10.0, 0.5), false, 0.0},
        QueryCase{"SurfaceCloserThanBestDist", [] { return test::TrackSurface::Flat(); },
                  Query(0.5, 0.4, 0.5, 10.0, 0.5), true, 0.0},
        QueryCase{"SlopeHeight", test::TrackSurface::Slope, Query(7.0, 0.0, 3.0), true, 0.35},
        QueryCase{"JustOutsideTheExtent", [] { return test::TrackSurface::Flat(); }, Query(20.5, 0.0, 0.0),
                  false, 0.0},
        QueryCase{"OnTheLargestXAndZ", [] { return test::TrackSurface::Flat(); }, Query(20.0, 0.0, 20.0),
                  true, 0.0},
        QueryCase{"FarOutsideTheExtent", [] { return test::TrackSurface::Flat(); },
                  Query(-900.0, 0.0, 4000.0), false, 0.0}),
    [](const testing::TestParamInfo<QueryCase>& info) { return info.param.name; });

TEST(HTreeQuery, CachedTriangleOfAnOverlappedSurfaceIsNotTrustedAlone)
{
    Bridge().Build();
    HTreeQuery below = Query(0.5, 0.5, 0.5, 3.0);
    const HTreePoly* road = gHTree.FindPoly(below);
    ASSERT_NE(nullptr, road);
    EXPECT_EQ(1, road->mOverlaps);
    // Rising towards the deck with the road triangle cached: the deck is found.
    HTreeQuery rising = Query(0.5, 5.5, 0.5);
    rising.hit = road;
    const HTreePoly* deck = gHTree.FindPoly(rising);
    ASSERT_NE(nullptr, deck);
    EXPECT_NE(road, deck);
    EXPECT_NEAR(6.0, rising.height, 1e-6);
    // The always-trusting query keeps the cached road when it accepts the point.
    HTreeQuery trusting = Query(0.5, 5.5, 0.5);
    trusting.hit = road;
    EXPECT_EQ(road, gHTree.FindPolyAlways(trusting));
    gHTree.Clear();
}

TEST(HTreeQuery, CachedTriangleAloneAnswersOnPlainGround)
{
    test::TrackSurface::Flat().Build();
    HTreeQuery first = Query(0.5, 0.5, 0.5);
    const HTreePoly* poly = gHTree.FindPoly(first);
    ASSERT_NE(nullptr, poly);
    EXPECT_EQ(0, poly->mOverlaps);
    // The cached triangle wins even with a large accepted distance: nothing else is looked at.
    HTreeQuery again = Query(0.6, 0.5, 0.6);
    again.hit = poly;
    EXPECT_EQ(poly, gHTree.FindPoly(again));
    // A point outside it searches the tree.
    HTreeQuery elsewhere = Query(-15.0, 0.5, 13.0);
    elsewhere.hit = poly;
    const HTreePoly* other = gHTree.FindPoly(elsewhere);
    ASSERT_NE(nullptr, other);
    EXPECT_NE(poly, other);
    gHTree.Clear();
}

TEST(HTreeQuery, NormalOfFlatAndSlopedGround)
{
    struct NormalCase
    {
        std::function<test::TrackSurface()> surface;
        float normal[3];
    };
    const float n = 1.0f / std::sqrt(1.0f + 0.05f * 0.05f);
    const NormalCase cases[] = {
        {[] { return test::TrackSurface::Flat(); }, {0.0f, 1.0f, 0.0f}},
        {test::TrackSurface::Slope, {-0.05f * n, n, 0.0f}},
    };
    for (const NormalCase& c : cases)
    {
        c.surface().Build();
        HTreeQuery query = Query(3.3, 1.0, -7.1);
        float normal[3] = {9.0f, 9.0f, 9.0f};
        ASSERT_NE(nullptr, gHTree.FindPolyAndNormal(query, normal));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.normal[i], normal[i], 1e-6f) << i;
    }
    // No hit: the normal is not written.
    HTreeQuery outside = Query(100.0, 0.0, 100.0);
    float normal[3] = {9.0f, 9.0f, 9.0f};
    EXPECT_EQ(nullptr, gHTree.FindPolyAndNormal(outside, normal));
    EXPECT_EQ(9.0f, normal[1]);
    gHTree.Clear();
}

TEST(HTreeQuery, EmptyTreeWritesNothingButHit)
{
    gHTree.Clear();
    HTreeQuery query = Query(0.0, 0.0, 0.0, 10.0, 5.0);
    query.height = 123.0;
    test::TrackSurface::Flat().Build();
    HTreeQuery stale = Query(0.0, 0.0, 0.0);
    const HTreePoly* poly = gHTree.FindPoly(stale);
    ASSERT_NE(nullptr, poly);
    gHTree.Clear();
    // A cached triangle is the caller's business: an empty tree still tests it.
    EXPECT_EQ(nullptr, gHTree.FindPoly(query));
    EXPECT_EQ(nullptr, query.hit);
    EXPECT_EQ(5.0, query.bestDist);
    EXPECT_EQ(123.0, query.height);
}

} // namespace

namespace
{

// Points along an edge two triangles share, far from the origin where single precision is
// coarse, belong to one of them: rounding leaves no crack between the two.
TEST(HTreeQuery, NoCrackAlongASharedEdgeFarFromTheOrigin)
{
    const test::SurfacePoint a{341.02f, -1.32f, 430.79f};
    const test::SurfacePoint c{331.31f, -1.32f, 423.74f};
    test::TrackSurface surface;
    surface.Add(a, {334.91f, -1.43f, 438.95f}, c).Add(a, c, {346.87f, -1.2f, 422.5f});
    surface.Build(0);
    ASSERT_EQ(2, gHTree.GetNumPolys());
    for (int32_t i = 0; i <= 1000; ++i)
    {
        const double t = i / 1000.0;
        HTreeQuery query;
        query.x = static_cast<float>(a.x + t * (c.x - a.x));
        query.z = static_cast<float>(a.z + t * (c.z - a.z));
        query.y = -1.0;
        ASSERT_NE(nullptr, gHTree.FindPoly(query)) << i;
    }
    gHTree.Clear();
}

} // namespace

namespace
{

struct GroundPoint
{
    const char* where;
    float x;
    float z;
    double height;
};

// Points of the sample circuit on an edge that rounding left outside every triangle: each
// finds the ground that lies a few millimetres either side of it.
TEST(HTreeQuery, PointsOnTheSampleCircuitsEdgesFindTheirGround)
{
    const GroundPoint points[] = {
        {"road 2360 m round the lap, 1.6 m to one side of the centre", -384.459381f, 106.866264f, -3.6007},
        {"road 2360 m round the lap, 1.1 m to the other side", -387.070374f, 107.256355f, -3.6004},
        {"road 2360 m round the lap, 3.9 m to the other side", -389.80011f, 107.664185f, -3.6003},
        {"a long edge against a refined neighbour's halves", 587.91626f, -10.0217743f, 1.3150},
        {"a triangle's point beyond its section's range", 545.382629f, 308.91629f, 2.9103},
        {"an edge two triangles share", 228.383408f, 490.155792f, -2.2912},
        {"the ground's outer border", -351.739807f, 57.7657166f, -4.4590},
    };
    test::LoadSampleCircuit();
    for (const GroundPoint& point : points)
    {
        HTreeQuery query = Query(point.x, point.height + 1.0, point.z, 0.0);
        EXPECT_NE(nullptr, gHTree.FindPoly(query)) << point.where;
        EXPECT_NEAR(point.height, query.height, 0.001) << point.where;
    }
    test::UnloadSampleCircuit();
}

} // namespace
