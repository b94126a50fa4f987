// The track order: the grid's lines at a race start, cars joining behind, leaving and pulled
// to the end of their line, and the car each one follows.
#include "app/race/TrackOrder.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace qorv
{
namespace
{

class TrackOrderTest : public ::testing::Test
{
protected:
    static constexpr int32_t kCars = 6;

    void SetUp() override
    {
        gDynMan.SetNumVehicles(kCars);
        for (int32_t i = 0; i < kCars; ++i)
        {
            Score& score = Car(i).mScore;
            score.mPlace = i + 1;
            score.mLaps = 10;
            score.mInLine = 1;
        }
    }
    void TearDown() override
    {
        for (int32_t i = 0; i < kCars; ++i)
        {
            Car(i).mScore.mPlace = -1;
            Car(i).mScore.mLaps = 0;
            Car(i).mScore.mInLine = 1;
            Car(i).mVehicle.SetControl(CONTROL_NONE, false);
            Car(i).mLastLocTime = 0.0f;
        }
        gDynMan.SetNumVehicles(1);
        gGameState.mStartMode = mStartMode;
        gSimClock.mTime = 0.0;
        gSteward.mTrackOrder.Clear();
    }

    static Slot& Car(int32_t index) { return *gDynMan.PSlot(index); }
    static std::vector<int32_t> Ids(const TrackOrder::Line& line)
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < line.count; ++i)
            ids.push_back(line.entries[i].slotID);
        return ids;
    }
    static TrackOrder& Order() { return gSteward.mTrackOrder; }
    static void Build(int32_t startMode)
    {
        gGameState.mStartMode = startMode;
        Order().Build();
    }

    int32_t mStartMode = gGameState.mStartMode;
};

TEST_F(TrackOrderTest, TheGridMakesTwoLinesForAStandingOrRollingStartAndOneBehindAFormationLap)
{
    // Without grid spots of a track the pole sitter takes the inside line.
    for (int32_t mode : {GSTART_STANDING, GSTART_ROLLING})
    {
        Build(mode);
        EXPECT_TRUE(Order().HasTwoLines()) << mode;
        EXPECT_EQ(Ids(Order().mInside), (std::vector<int32_t>{0, 2, 4})) << mode;
        EXPECT_EQ(Ids(Order().mOutside), (std::vector<int32_t>{1, 3, 5})) << mode;
    }
    Build(GSTART_FORMATION);
    EXPECT_FALSE(Order().HasTwoLines());
    EXPECT_EQ(Ids(Order().mOutside), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Order().mInside.count, 0);
    EXPECT_EQ(Order().SlotAt(2), 2);
    EXPECT_TRUE(Order().IsLast(&Car(5)));
}

TEST_F(TrackOrderTest, ACarMoreThanALapDownJoinsTheInsideLineOfATwoLineOrder)
{
    const struct
    {
        int32_t startMode;
        int32_t laps;
        bool inside;
    } cases[] = {
        {GSTART_STANDING, 7, true},   // three laps down
        {GSTART_STANDING, 9, false},  // one lap down
        {GSTART_FORMATION, 7, false}, // one line only
    };
    for (const auto& c : cases)
    {
        Build(c.startMode);
        ASSERT_TRUE(gSteward.RemoveFromTrackOrder(Car(3)));
        EXPECT_FALSE(Order().Contains(&Car(3)));
        EXPECT_FALSE(gSteward.RemoveFromTrackOrder(Car(3)));
        Car(3).mScore.mLaps = c.laps;
        Order().AddBehind(&Car(3), 12.5f);
        const TrackOrder::Line& line = c.inside ? Order().mInside : Order().mOutside;
        ASSERT_GT(line.count, 0);
        EXPECT_EQ(line.entries[line.count - 1].slotID, 3) << c.startMode << " " << c.laps;
        EXPECT_EQ(line.entries[line.count - 1].join, 12.5f);
        EXPECT_EQ(Order().IsInOutsideLine(&Car(3)), !c.inside);
        // A car in the order already keeps its place.
        const int32_t count = Order().mInside.count + Order().mOutside.count;
        Order().AddBehind(&Car(3), 0.0f);
        EXPECT_EQ(Order().mInside.count + Order().mOutside.count, count);
        Car(3).mScore.mLaps = 10;
    }
}

TEST_F(TrackOrderTest, ACarFollowsTheNearestCarAheadThatKeepsItsPlaceInLine)
{
    Build(GSTART_FORMATION);
    EXPECT_EQ(Order().CarAhead(&Car(0)), -2);
    EXPECT_EQ(Order().CarAhead(&Car(3)), 2);
    // A car out of line, and a remote car not heard from for 3 s, are passed over.
    Car(2).mScore.mInLine = 0;
    EXPECT_EQ(Order().CarAhead(&Car(3)), 1);
    gSimClock.mTime = 10.0;
    Car(1).mVehicle.SetControl(CONTROL_REMOTE, false);
    Car(1).mLastLocTime = 7.5f;
    EXPECT_EQ(Order().CarAhead(&Car(3)), 1);
    Car(1).mLastLocTime = 7.0f;
    EXPECT_EQ(Order().CarAhead(&Car(3)), 0);
    // Not in the order: nobody to follow.
    gSteward.RemoveFromTrackOrder(Car(5));
    EXPECT_EQ(Order().CarAhead(&Car(5)), -2);
}

TEST_F(TrackOrderTest, APulledCarJoinsBehindTheLastCarAndACarOutsideTheOrderStaysOut)
{
    // Pulled from the inside line of the grid, a car on the leader's lap joins the end of the
    // outside line, as any car joining does.
    Build(GSTART_STANDING);
    gSteward.PullVehicle(Car(2));
    EXPECT_EQ(Ids(Order().mInside), (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(Ids(Order().mOutside), (std::vector<int32_t>{1, 3, 5, 2}));
    EXPECT_EQ(Order().mOutside.entries[3].join, FLT_MAX);
    EXPECT_EQ(Order().CarAhead(&Car(2)), 5);
    gSteward.RemoveFromTrackOrder(Car(1));
    gSteward.PullVehicle(Car(1));
    EXPECT_FALSE(Order().Contains(&Car(1)));
    EXPECT_EQ(Ids(Order().mOutside), (std::vector<int32_t>{3, 5, 2}));
}

} // namespace
} // namespace qorv
