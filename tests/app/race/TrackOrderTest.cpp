// The track order: the grid's lines at a race start, cars joining behind, leaving and pulled
// to the end of their line, and the car each one follows.
#include "app/race/TrackOrder.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"

#include <gtest/gtest.h>

#include "engine/util/LittleEndian.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace qorv
{
namespace
{

// These tests drive the steward's one global track order over six cars and read the result from
// its two lines or from the events posted to the main queue. Build sets the start mode and lays
// out the grid, then each test adds, removes, pulls, packs or unpacks cars. A client test first
// sets the game mode to 2. The clock, game state, cars and queue are globals that outlive a test,
// so SetUp gives the cars known scores and TearDown puts back what the tests change.
class TrackOrderTest : public ::testing::Test
{
protected:
    static constexpr int32_t kCars = 6;

    void SetUp() override
    {
        gDynMan.SetNumVehicles(kCars);
        for (int32_t i = 0; i < kCars; ++i)
        {
            // Places run from 1, so car 0 is the pole sitter. Equal lap counts keep every car on
            // the leader's lap until a test lowers one.
            Score& score = Car(i).mScore;
            score.mPlace = i + 1;
            score.mLaps = 10;
            score.mInLine = 1;
        }
    }
    void TearDown() override
    {
        // All six cars are reset while they still count as vehicles; the number goes back to 1
        // only after the loop.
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
        gGameState.mMode = 3;
        gGameState.mPhase = GPHASE_BEFORE;
        gMainQueue.Clear();
    }
    // The next event of the main queue; false when none is left.
    static bool NextPosted(Event& out) { return gMainQueue.NextEvent(out) != 0; }

    static Slot& Car(int32_t index) { return *gDynMan.PSlot(index); }
    // Slot IDs of a line from its head to its tail. Only the first count entries belong to the
    // line, so the rest are not read.
    static std::vector<int32_t> Ids(const TrackOrder::Line& line)
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < line.count; ++i)
            ids.push_back(line.entries[i].slotID);
        return ids;
    }
    static TrackOrder& Order() { return gSteward.mTrackOrder; }
    // The start mode has to be set first, since Build chooses between one line and two by it.
    static void Build(int32_t startMode)
    {
        gGameState.mStartMode = startMode;
        Order().Build();
    }

    // Read when the fixture is constructed, before a test can call Build, so TearDown can put back
    // the mode that was there before.
    int32_t mStartMode = gGameState.mStartMode;
};

TEST_F(TrackOrderTest, TheGridMakesTwoLinesForAStandingOrRollingStartAndOneBehindAFormationLap)
{
    // Without grid spots of a track the pole sitter takes the inside line.
    for (int32_t mode : {GSTART_STANDING, GSTART_ROLLING})
    {
        Build(mode);
        EXPECT_TRUE(Order().HasTwoLines()) << mode;
        // Places alternate between the lines: places 1, 3 and 5 are cars 0, 2 and 4, and the even
        // places go outside.
        EXPECT_EQ(Ids(Order().mInside), (std::vector<int32_t>{0, 2, 4})) << mode;
        EXPECT_EQ(Ids(Order().mOutside), (std::vector<int32_t>{1, 3, 5})) << mode;
    }
    Build(GSTART_FORMATION);
    EXPECT_FALSE(Order().HasTwoLines());
    // A single line is kept in mOutside, and mInside stays empty.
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
        // Building again for each case undoes the removal and the rejoining of the case before.
        Build(c.startMode);
        ASSERT_TRUE(gSteward.RemoveFromTrackOrder(Car(3)));
        EXPECT_FALSE(Order().Contains(&Car(3)));
        // A second removal finds no car to take out and says so by returning false.
        EXPECT_FALSE(gSteward.RemoveFromTrackOrder(Car(3)));
        // The others stand at 10 laps, so 7 is three down and 9 is one down. One lap down is not
        // enough for the inside line.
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
        // The sum over both lines would also show a second entry made in the other line.
        EXPECT_EQ(Order().mInside.count + Order().mOutside.count, count);
        Car(3).mScore.mLaps = 10;
    }
}

TEST_F(TrackOrderTest, ACarFollowsTheNearestCarAheadThatKeepsItsPlaceInLine)
{
    Build(GSTART_FORMATION);
    // -2 means that there is no car to follow, here because car 0 heads the line.
    EXPECT_EQ(Order().CarAhead(&Car(0)), -2);
    EXPECT_EQ(Order().CarAhead(&Car(3)), 2);
    // A car out of line, and a remote car not heard from for 3 s, are passed over.
    Car(2).mScore.mInLine = 0;
    EXPECT_EQ(Order().CarAhead(&Car(3)), 1);
    gSimClock.mTime = 10.0;
    Car(1).mVehicle.SetControl(CONTROL_REMOTE, false);
    Car(1).mLastLocTime = 7.5f;
    // 10.0 - 7.5 is 2.5 s of silence, so car 1 still counts. At 7.0 the silence is exactly 3 s,
    // which is already too long, and car 3 follows car 0.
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
    // Car 2 is removed from the inside line and added again at the back. Being on the leader's lap
    // it goes outside, behind car 5, with a join value of FLT_MAX.
    gSteward.PullVehicle(Car(2));
    EXPECT_EQ(Ids(Order().mInside), (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(Ids(Order().mOutside), (std::vector<int32_t>{1, 3, 5, 2}));
    EXPECT_EQ(Order().mOutside.entries[3].join, FLT_MAX);
    EXPECT_EQ(Order().CarAhead(&Car(2)), 5);
    gSteward.RemoveFromTrackOrder(Car(1));
    // Pulling moves only a car that is in the order, so it cannot bring back one that was removed.
    gSteward.PullVehicle(Car(1));
    EXPECT_FALSE(Order().Contains(&Car(1)));
    EXPECT_EQ(Ids(Order().mOutside), (std::vector<int32_t>{3, 5, 2}));
}

TEST_F(TrackOrderTest, ThePackedOrderIsItsGoldenBytesAndOnlyAChangeStampsIt)
{
    Build(GSTART_STANDING);
    Car(3).mScore.mInLine = 0;
    gSimClock.mTime = 20.0;
    // Pack both posts the order as an event and keeps the same bytes in mPacked, where the next
    // call can compare them.
    Order().Pack();
    Event packed;
    ASSERT_TRUE(NextPosted(packed));
    EXPECT_EQ(packed.GetType(), ETYPE_TRACK_ORDER);
    EXPECT_EQ(packed.GetOwner(), 255);
    // Two bytes a car, slot then flags, with the outside line first. 0x40 marks a car in line and
    // 0x80 the inside line: car 3, out of line and outside, gives 0x00, and car 0, in line and
    // inside, gives 0xC0.
    const std::vector<uint8_t> golden = {1, 0x40, 3, 0x00, 5, 0x40, 0, 0xC0, 2, 0xC0, 4, 0xC0};
    ASSERT_EQ(packed.GetSize(), static_cast<int32_t>(golden.size()));
    EXPECT_EQ(std::vector<uint8_t>(packed.mPayload, packed.mPayload + golden.size()), golden);
    EXPECT_EQ(std::vector<uint8_t>(Order().mPacked, Order().mPacked + golden.size()), golden);
    EXPECT_EQ(Order().mPacked[golden.size()], 255);
    EXPECT_EQ(Order().mPackedCount, 6);
    EXPECT_EQ(Order().mChangeTime, 20.0f);
    gSimClock.mTime = 21.0;
    // The bytes are the same as at 20 s, so the change time stays. Below, car 3's flags go from
    // 0x00 to 0x40 and the time becomes 22.
    Order().Pack();
    EXPECT_EQ(Order().mChangeTime, 20.0f);
    Car(3).mScore.mInLine = 1;
    gSimClock.mTime = 22.0;
    Order().Pack();
    EXPECT_EQ(Order().mChangeTime, 22.0f);
    // No car: an order of size 0.
    Order().Clear();
    // The events of the earlier Pack calls are still queued and would be read before the empty
    // order.
    gMainQueue.Clear();
    gSimClock.mTime = 23.0;
    Order().Pack();
    ASSERT_TRUE(NextPosted(packed));
    EXPECT_EQ(packed.GetSize(), 0);
    // An empty order packs with a change time of 0, not the clock's 23.
    EXPECT_EQ(Order().mChangeTime, 0.0f);
}

TEST_F(TrackOrderTest, AClientTakesTheOrderItReceivesAndRefusesOneThatIsNotSound)
{
    gGameState.mMode = 2;
    Car(1).mVehicle.SetControl(CONTROL_REMOTE, false);
    Event event;
    // Slot 1 twice and slot 120 are left out.
    const std::vector<uint8_t> bytes = {3, 0x40, 1, 0x00, 1, 0x40, 120, 0x40, 0, 0xC0};
    // The event's own time, 8.0, becomes the change time of the received order; the local clock is
    // not used.
    event.Set(ECLASS_SYS, ETYPE_TRACK_ORDER, static_cast<int32_t>(bytes.size()), 255, 8.0f, ESEND_GUARANTEED);
    std::copy(bytes.begin(), bytes.end(), event.mPayload);
    ASSERT_TRUE(Order().UnpackTrackOrder(event));
    EXPECT_EQ(Ids(Order().mOutside), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(Ids(Order().mInside), (std::vector<int32_t>{0}));
    EXPECT_EQ(Order().mOutside.entries[0].join, 0.0f);
    // Car 1's first pair has flags 0x00. Its second pair, 0x40, is dropped together with its flag,
    // so the car stays out of line.
    EXPECT_EQ(Car(1).mScore.mInLine, 0);
    // Five pairs came in; without the repeated slot 1 and slot 120, three are kept.
    EXPECT_EQ(Order().mPackedCount, 3);
    EXPECT_EQ(Order().mChangeTime, 8.0f);
    event.mTime = 9.0f;
    ASSERT_TRUE(Order().UnpackTrackOrder(event));
    EXPECT_EQ(Order().mChangeTime, 8.0f);
    // An odd size is refused whole; an empty order empties both lines.
    event.SetSize(3);
    EXPECT_FALSE(Order().UnpackTrackOrder(event));
    // The refused event leaves the order taken before untouched.
    EXPECT_EQ(Order().mPackedCount, 3);
    event.SetSize(0);
    ASSERT_TRUE(Order().UnpackTrackOrder(event));
    EXPECT_EQ(Order().mInside.count + Order().mOutside.count, 0);
    EXPECT_EQ(Order().mPackedCount, 0);
    // The event still carries the time 9.0, and going from three cars to none is a change, so it
    // is stamped.
    EXPECT_EQ(Order().mChangeTime, 9.0f);
}

TEST_F(TrackOrderTest, ARestoredOrderRebuildsItsFlagsAndKeepsItsChangeTime)
{
    Build(GSTART_STANDING);
    Car(4).mScore.mInLine = 0;
    gSimClock.mTime = 20.0;
    Order().Pack();
    std::vector<uint8_t> image(TrackOrder::kImageSize);
    Order().Write(image.data());
    // The clock is moved on so that a restored order stamped anew would show 50 instead of 20.
    gSimClock.mTime = 50.0;
    TrackOrder restored;
    ASSERT_TRUE(restored.Read(image.data()));
    EXPECT_EQ(restored.mChangeTime, 20.0f);
    EXPECT_EQ(std::vector<uint8_t>(restored.mPacked, restored.mPacked + sizeof restored.mPacked),
              std::vector<uint8_t>(Order().mPacked, Order().mPacked + sizeof Order().mPacked));
    // Packing compares with the restored bytes. The time stays at 20 only if the lines and flags
    // read back give exactly those bytes again.
    restored.Pack();
    EXPECT_EQ(restored.mChangeTime, 20.0f);
}

TEST_F(TrackOrderTest, AClientAsksRaceControlForItsOwnPlayersCar)
{
    Build(GSTART_STANDING);
    gDynMan.SetPlayerSlot(Car(2).mSlotID);
    gGameState.mMode = 2;
    Car(2).mScore.mSafetyCarLapDelta = 3;
    gSteward.PullVehicle(Car(2));
    // Another car leaves the client's copy without a request.
    EXPECT_TRUE(gSteward.RemoveFromTrackOrder(Car(4)));
    // The removal takes the player's car out of the client's copy and also posts a request.
    // AddBehind then posts an entry request without putting the car back.
    EXPECT_TRUE(gSteward.RemoveFromTrackOrder(Car(2)));
    Order().AddBehind(&Car(2), 0.0f);
    std::vector<int32_t> types;
    Event event;
    while (NextPosted(event))
    {
        types.push_back(event.GetType());
        EXPECT_EQ(event.GetOwner(), Car(2).mSlotID);
    }
    EXPECT_EQ(types, (std::vector<int32_t>{ETYPE_PULL_VEHICLE, ETYPE_REMOVE_FROM_ORDER, ETYPE_ORDER_ENTRY}));
    // After the loop the event still holds the last one read, the order entry, whose payload
    // starts with the car's mSafetyCarLapDelta.
    EXPECT_EQ(GetInt(event.mPayload, 0), 3);
    // The client's own order changes only by what race control sends.
    EXPECT_FALSE(Order().Contains(&Car(2)));
}

TEST_F(TrackOrderTest, CarsInThePitLaneLeaveTheOrderFourSecondsIntoTheFormationLap)
{
    Build(GSTART_FORMATION);
    gGameState.mPhase = GPHASE_FORMATION;
    gSteward.mPhaseStart = 10.0f;
    // A car started in the pits.
    Car(4).mVehicle.mPitModel.mInPitLane = 1;
    gSimClock.mFrameStep = 0.1;
    // Two frames of 0.1 s cannot use up a timer of 0.5 s, so the event seen after the second
    // update comes from the change alone.
    gSteward.mTrackOrderTimer = 0.5f;
    // The phase began at 10.0: 13.9 is 3.9 s into it, just too early, and 14.1 is 4.1 s.
    gSimClock.mTime = 13.9;
    gSteward.UpdateTrackOrder();
    EXPECT_TRUE(Order().Contains(&Car(4)));
    EXPECT_EQ(gMainQueue.NumEvents(), 0);
    gSimClock.mTime = 14.1;
    gSteward.UpdateTrackOrder();
    EXPECT_FALSE(Order().Contains(&Car(4)));
    // The change goes out at once, then once a second.
    EXPECT_EQ(gMainQueue.NumEvents(), 1);
    EXPECT_EQ(Order().mPackedCount, 5);
    // Ten frames of 0.1 s make one second, enough for exactly one more event.
    for (int32_t frame = 0; frame < 10; ++frame)
        gSteward.UpdateTrackOrder();
    EXPECT_EQ(gMainQueue.NumEvents(), 2);
    // TearDown does not reset the pit flag, the phase start or the frame step, so the test does it
    // here.
    Car(4).mVehicle.mPitModel.mInPitLane = 0;
    gSteward.mPhaseStart = FLT_MAX;
    gSimClock.mFrameStep = 0.0;
}

} // namespace
} // namespace qorv
