// Grid spots with their extrapolation and the distance along the lap.
#include "app/track/AIDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorv
{
namespace
{

class AIDatabaseTest : public ::testing::Test
{
protected:
    void TearDown() override { gAIDatabase.Release(); }

    static Vector3 Grid(int32_t index)
    {
        Vector3 pos;
        Vector3 ori;
        gAIDatabase.GetGridPosition(index, pos, ori);
        return pos;
    }
};

void ExpectPos(const Vector3& actual, const Vector3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST_F(AIDatabaseTest, EmptyGridSpotsAreExtrapolatedAlongTheirColumn)
{
    // Two columns, rows 8 m apart: spots 0-3 defined, 4-7 empty.
    std::vector<TrackSpot> spots(4);
    spots[0] = {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    spots[1] = {{4.0f, 0.0f, -4.0f}, {0.0f, 1.0f, 0.0f}};
    spots[2] = {{0.0f, 0.0f, -8.0f}, {0.0f, 2.0f, 0.0f}};
    spots[3] = {{4.0f, 0.0f, -12.0f}, {0.0f, 3.0f, 0.0f}};
    gAIDatabase.SetGridSpots(spots);

    Vector3 pos;
    Vector3 ori;
    gAIDatabase.GetGridPosition(6, pos, ori);
    ExpectPos(pos, {0.0f, 0.0f, -24.0f});
    ExpectPos(ori, spots[2].mOri);
    ExpectPos(Grid(7), {4.0f, 0.0f, -28.0f});
    ExpectPos(Grid(1), spots[1].mPos);
    // The safety car's index beyond the table takes the pole spot.
    ExpectPos(Grid(104), spots[0].mPos);
}

TEST_F(AIDatabaseTest, AColumnWithoutTwoSpotsFallsBackToThePole)
{
    std::vector<TrackSpot> spots(5);
    spots[0].mPos = {1.0f, 0.0f, 1.0f};
    spots[3].mPos = {5.0f, 0.0f, 5.0f};
    gAIDatabase.SetGridSpots(spots);
    ExpectPos(Grid(2), spots[0].mPos);
    // Spot 3 has no spot in front of it in its column.
    ExpectPos(Grid(5), spots[0].mPos);

    // Spot 2 defined, spot 0 empty: spot 4 gives spot 0, all zeros.
    spots[0] = {};
    spots[2].mPos = {3.0f, 0.0f, 3.0f};
    gAIDatabase.SetGridSpots(spots);
    ExpectPos(Grid(4), {});
}

TEST_F(AIDatabaseTest, LapDistancesProjectOntoThePathAndWrapAroundTheLap)
{
    // Waypoints 10 m apart along x; the lap is 100 m.
    std::vector<PathPoint> path;
    for (int32_t index = 0; index < 6; ++index)
        path.push_back({{index * 10.0f, 0.0f, 0.0f}, 0.5f + index * 10.0f});
    gAIDatabase.SetPath(path, 100.0f);

    EXPECT_FLOAT_EQ(gAIDatabase.GetLapDistance({10.0f, 0.0f, 0.0f}), 10.5f);
    // Beside the path only the distance along it counts.
    EXPECT_FLOAT_EQ(gAIDatabase.GetLapDistance({21.0f, 0.0f, 3.0f}), 21.5f);

    std::vector<PathPoint> around;
    around.push_back({{-10.0f, 0.0f, 0.0f}, 90.0f});
    around.push_back({{0.0f, 0.0f, 0.0f}, 0.5f});
    around.push_back({{10.0f, 0.0f, 0.0f}, 10.5f});
    gAIDatabase.SetPath(around, 100.0f);
    // 2.5 m behind the waypoint at 0.5 m: just before the line.
    EXPECT_FLOAT_EQ(gAIDatabase.GetLapDistance({-2.5f, 0.0f, 0.0f}), 98.0f);

    gAIDatabase.Release();
    EXPECT_EQ(gAIDatabase.GetLapDistance({5.0f, 0.0f, 0.0f}), 0.0f);
}

} // namespace
} // namespace qorv
