// The running order of race control: both orders of two cars, the refresh four times a second
// (every frame under a full-course yellow) with its broadcast on change and at least every
// 16 refreshes, the time-trial ghosts left out, the traffic passing the pit exit, and the slot
// at a place with its fallbacks.
#include "app/support/AIWText.h"
#include "app/support/RaceField.h"
#include "app/support/TimingLines.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventDispatch.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/support/QueuedOutput.h"
#include "app/track/AIDatabase.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qorv
{
namespace
{

// One car's standing for the order's comparisons.
struct Standing
{
    int32_t status = FINISH_RUNNING;
    int32_t laps = 0;
    float raceTime = 0.0f;
    int32_t sector = 0;
    float trackDist = 0.0f;
    int32_t place = 1;
    float bestLap = -1.0f;
};

void Apply(Slot& slot, const Standing& s)
{
    Score& score = slot.mScore;
    score.mFinishStatus = s.status;
    score.mLaps = s.laps;
    score.mRaceTime = s.raceTime;
    score.mSector = s.sector;
    score.mTrackDist = s.trackDist;
    score.mPlace = s.place;
    score.mBest[0] = s.bestLap;
}

struct OrderCase
{
    const char* name;
    Standing a;
    Standing b;
    bool aFirst;
};

// Slot 0 is a, slot 1 is b: a tie of everything goes to the lower slot ID, a.
void ExpectOrder(const OrderCase& c, bool (*before)(const Slot&, const Slot&))
{
    Apply(gSlots[0], c.a);
    Apply(gSlots[1], c.b);
    EXPECT_EQ(before(gSlots[0], gSlots[1]), c.aFirst) << c.name;
    EXPECT_EQ(before(gSlots[1], gSlots[0]), !c.aFirst) << c.name;
}

TEST(StewardPlacesOrderTest, TheRaceOrderRanksByStatusLapsTimeSectorAndDistance)
{
    const OrderCase cases[] = {
        {"disqualified last", {FINISH_DQ, 9}, {FINISH_DNF, 1}, false},
        {"two disqualified by place", {FINISH_DQ, 9, 0, 0, 0, 3}, {FINISH_DQ, 1, 0, 0, 0, 2}, false},
        {"more laps first", {FINISH_DNF, 5}, {FINISH_RUNNING, 4, 0, 2, 900}, true},
        {"running before finished", {FINISH_FINISHED, 5, 100}, {FINISH_RUNNING, 5}, false},
        {"finished by race time", {FINISH_FINISHED, 5, 300}, {FINISH_FINISHED, 5, 299}, false},
        {"equal race time by place",
         {FINISH_FINISHED, 5, 300, 0, 0, 2},
         {FINISH_FINISHED, 5, 300, 0, 0, 1},
         false},
        {"higher sector first", {FINISH_RUNNING, 3, 0, 1, 10}, {FINISH_RUNNING, 3, 0, 0, 900}, true},
        {"further first", {FINISH_RUNNING, 3, 0, 1, 400}, {FINISH_RUNNING, 3, 0, 1, 401}, false},
        {"same spot by place", {FINISH_RUNNING, 3, 0, 1, 400, 4}, {FINISH_RUNNING, 3, 0, 1, 400, 3}, false},
        {"all equal by slot ID", {}, {}, true},
    };
    for (const OrderCase& c : cases)
        ExpectOrder(c, &Steward::RaceOrderBefore);
}

TEST(StewardPlacesOrderTest, TheBestLapOrderRanksByStatusAndBestLap)
{
    const OrderCase cases[] = {
        {"disqualified last", {FINISH_DQ, 0, 0, 0, 0, 1, 60}, {FINISH_RUNNING, 0, 0, 0, 0, 2, -1}, false},
        {"a best lap before none", {.place = 5, .bestLap = 99}, {.place = 1}, true},
        {"two without by place", {.place = 5}, {.place = 4}, false},
        {"faster first", {.place = 1, .bestLap = 61}, {.place = 2, .bestLap = 60.5f}, false},
        {"equal lap by place", {.place = 1, .bestLap = 60}, {.place = 2, .bestLap = 60}, true},
        {"all equal by slot ID", {.bestLap = 60}, {.bestLap = 60}, true},
    };
    for (const OrderCase& c : cases)
        ExpectOrder(c, &Steward::BestLapBefore);
}

class StewardPlacesTest : public ::testing::Test
{
protected:
    static constexpr float kFrame = 0.1f;

    void SetUp() override
    {
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        gSimClock.mFrameStep = kFrame;
        gMainQueue.Clear();
    }
    void TearDown() override { gMainQueue.Clear(); }

    // The types of the events posted since the last look, which are then applied.
    static std::vector<int32_t> PostedTypes()
    {
        const std::vector<int32_t> types = test::TakeQueuedTypes();
        gMainQueue.Process();
        return types;
    }
    static bool Posted(int32_t type)
    {
        const std::vector<int32_t> types = PostedTypes();
        return std::find(types.begin(), types.end(), type) != types.end();
    }
    static std::vector<int32_t> Places(int32_t count)
    {
        return std::vector<int32_t>(gSteward.mPlaces, gSteward.mPlaces + count);
    }
    // Car at mapped index moves ahead of the others.
    static void Lead(int32_t index, int32_t laps) { test::RaceField::At(index).mLaps = laps; }

    test::RaceField mField{3};
};

TEST_F(StewardPlacesTest, TheOrderIsRefreshedFourTimesASecondAndSentOnChangeOrEverySixteenRefreshes)
{
    Lead(2, 1);
    gSteward.UpdatePlaces();
    EXPECT_EQ(Places(4), (std::vector<int32_t>{2, 0, 1, 255}));
    Event sent;
    ASSERT_EQ(gMainQueue.NextEvent(sent), 1);
    EXPECT_EQ(sent.GetType(), ETYPE_STANDINGS);
    EXPECT_EQ(sent.GetSize(), 12 + 3);
    EXPECT_EQ(GetFloat(sent.mPayload, 0), -1.0f);
    EXPECT_EQ(sent.mPayload[12], 2);
    gMainQueue.RewindIteration();
    PostedTypes();
    // Every machine takes its places from the event.
    EXPECT_EQ(test::RaceField::At(2).mPlace, 1);
    EXPECT_EQ(test::RaceField::At(0).mPlace, 2);

    // Between the quarter-second refreshes nothing is looked at under green.
    Lead(1, 2);
    gSteward.UpdatePlaces();
    gSteward.UpdatePlaces();
    EXPECT_EQ(Places(3), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_TRUE(PostedTypes().empty());
    gSteward.UpdatePlaces();
    EXPECT_EQ(Places(3), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(PostedTypes(), std::vector<int32_t>{ETYPE_STANDINGS});

    // An unchanged order goes out again on the 16th refresh since the last.
    int32_t refreshes = 0;
    for (int32_t frame = 0; frame < 16 * 3; ++frame)
    {
        gSteward.UpdatePlaces();
        if (!PostedTypes().empty())
        {
            refreshes = frame;
            break;
        }
    }
    EXPECT_EQ(refreshes, 16 * 3 - 1);
}

TEST_F(StewardPlacesTest, UnderAFullCourseYellowTheOrderFollowsEveryFrameAndIsSentOnTheNextRefresh)
{
    gSteward.UpdatePlaces();
    PostedTypes();
    gSteward.mRaceFlag = RF_FULL_COURSE_YELLOW;
    Lead(2, 1);
    gSteward.UpdatePlaces();
    EXPECT_EQ(gSteward.mPlaces[0], 2);
    // Seen between refreshes, the change still goes out with the next one.
    EXPECT_TRUE(PostedTypes().empty());
    gSteward.UpdatePlaces();
    EXPECT_TRUE(PostedTypes().empty());
    gSteward.UpdatePlaces();
    EXPECT_EQ(PostedTypes(), std::vector<int32_t>{ETYPE_STANDINGS});
    EXPECT_EQ(test::RaceField::At(2).mPlace, 1);
}

TEST_F(StewardPlacesTest, TimeTrialGhostsHaveNoPlaceAndTheRecordModesRankByTheRaceOrder)
{
    gSlots[1].mVehicle.SetControl(CONTROL_TIMETRIAL, false);
    gGameState.mSession = GSESS_TESTDAY;
    test::RaceField::At(0).mBest[0] = 70.0f;
    test::RaceField::At(2).mBest[0] = 65.0f;
    test::RaceField::At(0).mLaps = 3;
    gSteward.UpdatePlaces();
    EXPECT_EQ(Places(4), (std::vector<int32_t>{2, 0, 1, 255}));
    for (const int32_t mode : {SETTING_TIMETRIAL, SETTING_DRIVERDUEL})
    {
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        gSteward.mPlacesTimer = 0.0f;
        gSteward.UpdatePlaces();
        EXPECT_EQ(Places(3), (std::vector<int32_t>{0, 2, 255})) << mode;
    }
}

TEST_F(StewardPlacesTest, TrafficAboutToPassThePitExitIsPostedOncePerChange)
{
    test::LoadAIW(test::WaypointBlocks(test::CircleLoop(64, 100.0f)));
    gAIDatabase.mLapLength = 628.3185f;
    gSteward.mPitExitDistance = 300.0f;
    for (int32_t index = 0; index < 3; ++index)
        test::RaceField::At(index).mSector = 0;
    // The player's car stands; a computer car at 10 m/s is 25 m short of the exit.
    Vehicle& car = gSlots[1].mVehicle;
    car.mPosition = gAIDatabase.GetWaypoint(28)->mPos;
    car.mVelocity = {10.0f, 0.0f, 0.0f};
    gSlots[2].mVehicle.mPosition = gAIDatabase.GetWaypoint(50)->mPos;
    gSteward.UpdatePlaces();
    EXPECT_NEAR(gSlots[1].mScore.mTrackDist, 274.9f, 0.1f);
    EXPECT_TRUE(Posted(ETYPE_STEWARD_BIT_SET));
    EXPECT_EQ(gSteward.mPitExitTraffic, 1);
    gSimClock.mFrameStep = 0.25;
    gSteward.UpdatePlaces();
    EXPECT_FALSE(Posted(ETYPE_STEWARD_BIT_SET));
    // Slower, the car is no longer within five seconds of the exit.
    car.mVelocity = {4.0f, 0.0f, 0.0f};
    gSteward.UpdatePlaces();
    EXPECT_TRUE(Posted(ETYPE_STEWARD_BIT_CLEAR));
    EXPECT_EQ(gSteward.mPitExitTraffic, 0);
    gSteward.UpdatePlaces();
    EXPECT_FALSE(Posted(ETYPE_STEWARD_BIT_CLEAR));
    // An exit just past the line counts the cars at the end of the lap.
    gSteward.mPitExitDistance = 10.0f;
    car.mPosition = gAIDatabase.GetWaypoint(62)->mPos;
    car.mVelocity = {20.0f, 0.0f, 0.0f};
    gSteward.UpdatePlaces();
    EXPECT_TRUE(Posted(ETYPE_STEWARD_BIT_SET));
}

TEST_F(StewardPlacesTest, ThePitExitLiesAtTheWaypointNearestItsLight)
{
    test::LoadAIW(test::WaypointBlocks(test::CircleLoop(64, 100.0f)));
    const Waypoint& w = *gAIDatabase.GetWaypoint(20);
    {
        // A static light laid out in world coordinates on an instance at the origin, which
        // every waypoint of the circle lies as far from.
        zelkScene scene;
        test::AddTriggerQuad(scene, "PTLIT01", w.mPos, w.mPerp, -1.0f, 1.0f);
        gSteward.FindLights(&scene);
        gSteward.FindPitExitDistance();
        EXPECT_FLOAT_EQ(gSteward.mPitExitDistance, w.mLapDist);
    }
    {
        // A moveable light placed by its transform, its mesh around its own origin.
        zelkScene scene;
        auto light = std::make_unique<zelkInstance>("PTLIT01", ZELK_INSTANCE_MOVEABLE);
        light->SetPosition(w.mPos.x, w.mPos.y, w.mPos.z);
        gSteward.FindLights(scene.AddInstance(std::move(light)) != nullptr ? &scene : nullptr);
        gSteward.FindPitExitDistance();
        EXPECT_FLOAT_EQ(gSteward.mPitExitDistance, w.mLapDist);
    }
    gSteward.FindLights(nullptr);
    gSteward.FindPitExitDistance();
    EXPECT_EQ(gSteward.mPitExitDistance, 0.0f);
}

TEST_F(StewardPlacesTest, TheSlotAtAPlaceFallsBackOnTheCarBehindOrTheFirstMappedCar)
{
    for (uint8_t& id : gSteward.mPlaces)
        id = 255;
    gSteward.mPlaces[0] = 2;
    gSteward.mPlaces[1] = 70;
    EXPECT_EQ(gSteward.SlotAtPlace(0), 2);
    // Slot 70 holds no car: the car in third place moves up.
    EXPECT_EQ(gSteward.SlotAtPlace(1), gDynMan.PSlot(2)->mSlotID);
    test::RaceField::At(2).mPlace = 5;
    EXPECT_EQ(gSteward.SlotAtPlace(1), gDynMan.PSlot(0)->mSlotID);
    EXPECT_EQ(gSteward.SlotAtPlace(2), gDynMan.PSlot(0)->mSlotID);
}

TEST_F(StewardPlacesTest, AReceivedOrderFillsTheRunningOrder)
{
    Event event;
    event.Set(ECLASS_SYS, ETYPE_STANDINGS, 12 + 3, kNoEventOwner, 1.0f, ESEND_NORMAL);
    const uint8_t ids[3] = {1, 2, 0};
    for (int32_t k = 0; k < 3; ++k)
        event.mPayload[12 + k] = ids[k];
    DispatchEvent(event);
    EXPECT_EQ(Places(3), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(gSteward.SlotAtPlace(0), 1);
}

} // namespace
} // namespace qorv
