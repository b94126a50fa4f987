// The pit model's states: every change through a pit event, requests and their expiry, the
// lane's entry and exit with the steward's lights, the events of cars simulated elsewhere,
// and the per-second look of idle cars.
#include "app/support/PitRadio.h"
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/TvOverlayMan.h"
#include "app/support/TvTestPages.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitModel.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/shell/PitExitArrows.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventDispatch.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/RandomTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace qorv
{
namespace
{

class PitModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        gSimClock.mTime = 100.0;
        gDynMan.mTickPhase = 0;
        gMainQueue.Clear();
    }
    void TearDown() override
    {
        gMainQueue.Clear();
        gSimClock.mTime = 0.0;
        gDynMan.mTickPhase = 0;
        gSteward.mRaceFlag = RF_GREEN;
        gSteward.mPitEnterLightPair.Set(PITENTER_OFF);
        gSteward.SetPitExitLight(PITEXIT_OFF);
        gSteward.mTrackOrder.Clear();
        gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].mValue = 2;
        gGameState.mSession = GSESS_PRACTICE1;
        gGameState.mPhase = GPHASE_BEFORE;
    }

    static Slot& Car(int32_t index) { return *gDynMan.PSlot(index); }
    static PitModel& Pit(int32_t index) { return Car(index).mVehicle.mPitModel; }
    // A pit-state event from an owner beyond every slot, asking for state 3.
    static void ApplyStrayState(PitModel& pit)
    {
        Event stray;
        stray.Set(ECLASS_PIT, ETYPE_PIT_STATE, 1, 150, 12.0f, ESEND_NORMAL);
        stray.mPayload[0] = 3;
        pit.ApplyStateEvent(stray);
    }
    // The pit-state events posted since the queue was last cleared.
    static std::vector<int32_t> PostedStates()
    {
        std::vector<int32_t> states;
        Event event;
        gMainQueue.RewindIteration();
        while (gMainQueue.NextEvent(event) != 0)
            if (event.GetClass() == ECLASS_PIT && event.GetType() == ETYPE_PIT_STATE)
                states.push_back(event.mPayload[0]);
        return states;
    }

    test::RaceField mField{3};
};

enum class PitStep
{
    Request,
    Cancel,
    Enter,
    Exit,
    Wait149,
    Wait151,
};

TEST_F(PitModelTest, EachTransitionPostsOneEventAndTheCurrentStateNone)
{
    const struct
    {
        int32_t from;
        uint8_t inLane;
        PitStep action;
        int32_t to;
    } cases[] = {
        {0, 0, PitStep::Request, 1}, {4, 1, PitStep::Request, 1}, {2, 1, PitStep::Request, 2},
        {3, 1, PitStep::Request, 3}, {1, 0, PitStep::Cancel, 0},  {3, 1, PitStep::Cancel, 3},
        {1, 0, PitStep::Wait149, 1}, {1, 0, PitStep::Wait151, 0}, {0, 0, PitStep::Enter, 2},
        {1, 0, PitStep::Enter, 2},   {2, 1, PitStep::Enter, 2},   {3, 1, PitStep::Exit, 0},
        {4, 1, PitStep::Exit, 0},    {0, 1, PitStep::Exit, 0},    {4, 0, PitStep::Exit, 4},
    };
    for (const auto& c : cases)
    {
        PitModel& pit = Pit(1);
        pit.mState = c.from;
        pit.mInPitLane = c.inLane;
        pit.mStateTime = 100.0f;
        gMainQueue.Clear();
        switch (c.action)
        {
        case PitStep::Request:
            pit.RequestStop();
            break;
        case PitStep::Cancel:
            pit.CancelRequest();
            break;
        case PitStep::Enter:
            pit.EnterPitLane();
            break;
        case PitStep::Exit:
            pit.ExitPitLane();
            break;
        case PitStep::Wait149:
        case PitStep::Wait151:
            pit.Update(c.action == PitStep::Wait149 ? 249.0f : 251.0f);
            break;
        }
        EXPECT_EQ(pit.mState, c.to) << c.from << " " << static_cast<int>(c.action);
        const std::vector<int32_t> expected =
            c.to == c.from ? std::vector<int32_t>{} : std::vector<int32_t>{c.to};
        EXPECT_EQ(PostedStates(), expected) << c.from << " " << static_cast<int>(c.action);
    }
}

TEST_F(PitModelTest, TheCurrentStateAgainStampsNothingAndAnEntryWithoutARequestIsStamped)
{
    PitModel& pit = Pit(1);
    pit.mState = 1;
    pit.mRequestTime = 5.0f;
    pit.mStateTime = 6.0f;
    pit.SetState(1);
    EXPECT_EQ(pit.mRequestTime, 5.0f);
    EXPECT_EQ(pit.mStateTime, 6.0f);
    EXPECT_TRUE(PostedStates().empty());
    // A requested car keeps its request time into the lane; an unrequested one is stamped.
    pit.SetState(2);
    EXPECT_EQ(pit.mRequestTime, 5.0f);
    EXPECT_EQ(pit.mStateTime, 100.0f);
    EXPECT_EQ(pit.mStopPending, 1);
    pit.SetState(0);
    gSimClock.mTime = 120.0;
    pit.SetState(2);
    EXPECT_EQ(pit.mRequestTime, 120.0f);
    pit.SetState(3);
    EXPECT_EQ(pit.mStopPending, 0);
}

TEST_F(PitModelTest, ACarSimulatedElsewhereFollowsItsEventsAndBadOnesAreDropped)
{
    Car(2).mVehicle.SetControl(CONTROL_REMOTE, false);
    PitModel& pit = Pit(2);
    const auto post = [](int32_t owner, int32_t state, float time)
    {
        Event event;
        event.Set(ECLASS_PIT, ETYPE_PIT_STATE, 1, owner, time, ESEND_NORMAL);
        event.mPayload[0] = static_cast<uint8_t>(state);
        DispatchEvent(event);
    };
    post(2, 2, 7.0f);
    EXPECT_EQ(pit.mState, 2);
    EXPECT_EQ(pit.mStateTime, 7.0f);
    EXPECT_EQ(pit.mInPitLane, 1);
    post(2, 2, 8.0f);
    EXPECT_EQ(pit.mInPitLane, 1);
    post(2, 0, 9.0f);
    post(2, 0, 10.0f);
    EXPECT_EQ(pit.mState, 0);
    EXPECT_EQ(pit.mInPitLane, 0);
    EXPECT_EQ(Car(2).mScore.mPitStops, 1);
    // A state beyond the last and an owner beyond the race cars change nothing.
    post(2, 5, 11.0f);
    post(2, 200, 11.0f);
    EXPECT_EQ(pit.mState, 0);
    EXPECT_EQ(pit.mStateTime, 10.0f);
    ApplyStrayState(pit);
    EXPECT_EQ(pit.mState, 0);
    // A car simulated here applies its own events when it posts them, never again.
    post(1, 3, 13.0f);
    EXPECT_EQ(Pit(1).mState, 0);
}

TEST_F(PitModelTest, TheSafetyCarTakesItsPitStateBackWhileTheRaceRuns)
{
    // A race started after one that left the safety car in the pit lane puts it back to no
    // stop; before, its slot number beyond the race cars' dropped the change with a trace line
    // written in the running race, which raises an assertion box.
    Slot& safety = gDynMan.RASlot(AV_SAFETY_CAR);
    PitModel& pit = safety.mVehicle.mPitModel;
    pit.SetOwner(&safety);
    pit.mState = 2;
    const int32_t state = gGameState.GetState();
    gGameState.SetState(GSTATE_DYN);
    pit.SetState(0);
    EXPECT_EQ(pit.mState, 0);
    // A stray owner in the running race is dropped without a box.
    ApplyStrayState(pit);
    EXPECT_EQ(pit.mState, 0);
    gGameState.SetState(state);
}

TEST_F(PitModelTest, TheRedLightsDisqualifyInRacesUnderTheRules)
{
    const struct
    {
        int32_t session;
        int32_t rules;
        bool entry;
        bool disqualified;
    } cases[] = {
        {GSESS_RACE1, 2, true, true},      {GSESS_RACE2, 1, false, true},    {GSESS_RACE1, 0, true, false},
        {GSESS_PRACTICE1, 2, true, false}, {GSESS_QUALIFY, 2, false, false},
    };
    for (const auto& c : cases)
    {
        gGameState.mSession = c.session;
        gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].mValue = c.rules;
        Slot& car = Car(1);
        car.mScore.mFinishStatus = FINISH_RUNNING;
        PitModel& pit = car.mVehicle.mPitModel;
        pit.mState = 0;
        pit.mInPitLane = c.entry ? 0 : 1;
        gSteward.mPitEnterLightPair.Set(c.entry ? PITENTER_RED : PITENTER_GREEN);
        gSteward.SetPitExitLight(c.entry ? PITEXIT_GREEN : PITEXIT_RED);
        if (c.entry)
            pit.EnterPitLane();
        else
            pit.ExitPitLane();
        gMainQueue.Process();
        EXPECT_EQ(car.mScore.mFinishStatus == FINISH_DQ, c.disqualified) << c.session << " " << c.rules;
    }
}

TEST_F(PitModelTest, ExitsCountStopsAndACautionExitRejoinsTheTrackOrder)
{
    Slot& car = Car(1);
    PitModel& pit = car.mVehicle.mPitModel;
    for (int32_t stop = 1; stop <= 2; ++stop)
    {
        pit.EnterPitLane();
        pit.ExitPitLane();
        EXPECT_EQ(car.mScore.mPitStops, stop);
    }
    EXPECT_FALSE(gSteward.mTrackOrder.Contains(&car));
    gSteward.mRaceFlag = RF_SAFETY_CAR_OUT;
    car.mScore.mSafetyCarLapDelta = 5;
    pit.EnterPitLane();
    pit.ExitPitLane();
    EXPECT_EQ(car.mScore.mSafetyCarLapDelta, 0);
    EXPECT_TRUE(gSteward.mTrackOrder.Contains(&car));

    // Served and out ahead of the safety car's place on the lap: a lap to make up. Unserved,
    // or behind the safety car, none.
    Waypoint carSpot;
    carSpot.mLapDist = 500.0f;
    Waypoint safetySpot;
    safetySpot.mLapDist = 100.0f;
    Vehicle& safety = gDynMan.RASlot(AV_SAFETY_CAR).mVehicle;
    const struct
    {
        bool served;
        float safetyAt;
        int32_t delta;
    } cases[] = {{true, 100.0f, -1}, {false, 100.0f, 0}, {true, 900.0f, 0}};
    for (const auto& c : cases)
    {
        safetySpot.mLapDist = c.safetyAt;
        car.mVehicle.mBestWaypoint = &carSpot;
        car.mVehicle.mBestWaypointPos = car.mVehicle.mPosition;
        safety.mBestWaypoint = &safetySpot;
        safety.mBestWaypointPos = safety.mPosition;
        car.mScore.mSafetyCarLapDelta = 5;
        pit.EnterPitLane();
        pit.mServiceShown = c.served ? 1 : 0;
        pit.ExitPitLane();
        EXPECT_EQ(car.mScore.mSafetyCarLapDelta, c.delta) << c.served << " " << c.safetyAt;
    }
    car.mVehicle.mBestWaypoint = nullptr;
    safety.mBestWaypoint = nullptr;
}

// The player's own request: asked from state 0 unless the computer drives the car or the
// crew still clears up, withdrawn in state 1; the stop planned on the lap being driven asks
// in races past the line, never while the car is already in the lane.
TEST_F(PitModelTest, ThePlayersRequestsByHandAndByThePlannedStops)
{
    Slot& player = Car(0);
    PitModel& pit = Pit(0);
    ASSERT_EQ(player.mVehicle.GetControl(), CONTROL_PLAYER);
    const struct
    {
        int32_t from;
        bool computerDrives;
        int32_t to;
    } toggles[] = {{0, false, 1}, {1, false, 0}, {2, false, 2}, {4, false, 4}, {0, true, 0}, {1, true, 0}};
    for (const auto& t : toggles)
    {
        pit.mState = t.from;
        player.mVehicle.mControl = t.computerDrives ? CONTROL_AI : CONTROL_PLAYER;
        gMainQueue.Clear();
        pit.TogglePlayerRequest();
        EXPECT_EQ(pit.mState, t.to) << t.from << " " << t.computerDrives;
        EXPECT_EQ(PostedStates().size(), t.to != t.from ? 1u : 0u) << t.from << " " << t.computerDrives;
    }
    player.mVehicle.mControl = CONTROL_PLAYER;

    pit.mNumPlannedStops = 2;
    pit.mStop[0].mLap = 5;
    pit.mStop[1].mLap = 9;
    const struct
    {
        int32_t session;
        int32_t from;
        int32_t laps;
        int32_t sector;
        int32_t to;
    } planned[] = {
        {GSESS_RACE1, 0, 4, 1, 1},     {GSESS_RACE2, 4, 8, 2, 1},     {GSESS_RACE1, 0, 4, 0, 0},
        {GSESS_RACE1, 0, 5, 1, 0},     {GSESS_PRACTICE1, 0, 4, 1, 0}, {GSESS_RACE1, 2, 4, 1, 2},
        {GSESS_RACE1, 3, 8, 1, 3},
    };
    for (const auto& c : planned)
    {
        gGameState.mSession = c.session;
        pit.mState = c.from;
        pit.CheckPlannedStop(120.0f, c.laps, c.sector);
        EXPECT_EQ(pit.mState, c.to) << c.session << " " << c.from << " " << c.laps << " " << c.sector;
        if (c.to == 1 && c.from != 1)
        {
            EXPECT_EQ(pit.mRequestTime, 120.0f);
        }
    }
    pit.mState = 0;
}

// The pit-mate is found among the cars in use whatever their slot numbers.
TEST_F(PitModelTest, ThePitMateIsFoundAmongTheCarsInUseByTheirSharedBox)
{
    Slot& far = gSlots[60];
    far.mVehicle.SetControl(CONTROL_AI, false);
    gDynMan.SetNumVehicles(4);
    Car(1).mGarageIndex = 7;
    Car(2).mGarageIndex = 3;
    far.mGarageIndex = 7;
    far.mVehicle.mPitModel.mState = PITSTATE_SERVICE;
    EXPECT_EQ(Pit(1).GetPitMateState(), PITSTATE_SERVICE);
    EXPECT_EQ(far.mVehicle.mPitModel.GetPitMateState(), 0);
    EXPECT_EQ(Pit(2).GetPitMateState(), 0);
    Car(1).mVehicle.mPitModel.mState = PITSTATE_ENTERING;
    EXPECT_EQ(far.mVehicle.mPitModel.GetPitMateState(), PITSTATE_ENTERING);
    Pit(1).mState = 0;
    far.mVehicle.mPitModel.mState = 0;
    far.mGarageIndex = -1;
    far.mVehicle.SetControl(CONTROL_NONE, false);
    gDynMan.SetNumVehicles(3);
}

// A garage holds three cars of the full field, which share its one box: a mate on its way to
// the box, in it, or served and still standing there keeps the others from being called in,
// whichever of them it is. Only the first mate was asked, and two cars were served at once on
// the same spot, one in the other.
TEST_F(PitModelTest, OneCarAtATimeUsesTheBoxOfAGarageOfThree)
{
    const std::vector<TrackSpot> spots = gAIDatabase.mPitSpots;
    gAIDatabase.mPitSpots.assign(8, TrackSpot{});
    gDynMan.SetNumVehicles(3);
    for (int32_t id = 0; id < 3; ++id)
    {
        Car(id).mVehicle.SetControl(id == 0 ? CONTROL_PLAYER : CONTROL_AI, false);
        Car(id).mGarageIndex = 5;
        Car(id).mVehicle.SetPosition(Vector3{50.0f, 0.0f, 0.0f}, Vector3{});
        Pit(id).mState = 0;
    }
    const struct
    {
        int32_t state;
        // Where the third car stands from the box point, m.
        float away;
        int32_t mate;
    } cases[] = {
        {PITSTATE_NONE, 50.0f, 0},
        {PITSTATE_REQUESTED, 50.0f, PITSTATE_REQUESTED},
        {PITSTATE_SERVICE, 0.5f, PITSTATE_SERVICE},
        // Served and waiting in the box to be let out; gone down the lane, the box is free and
        // the first mate's state is given, the player's on the track.
        {PITSTATE_LEAVING, 0.5f, PITSTATE_SERVICE},
        {PITSTATE_LEAVING, 50.0f, PITSTATE_NONE},
    };
    for (const auto& c : cases)
    {
        Pit(2).mState = c.state;
        Car(2).mVehicle.SetPosition(Vector3{c.away, 0.0f, 0.0f}, Vector3{});
        // The second car asks after the first, which is on the track.
        EXPECT_EQ(Pit(1).GetPitMateState(), c.mate) << c.state << " at " << c.away;
    }
    for (int32_t id = 0; id < 3; ++id)
    {
        Pit(id).mState = 0;
        Car(id).mGarageIndex = -1;
        Car(id).mVehicle.SetPosition(Vector3{}, Vector3{});
    }
    gAIDatabase.mPitSpots = spots;
}

// A computer car that reached its box and stopped there still asking for its stop (its entry
// over the lane's line went unnoticed, crossed sideways) is in the lane all the same and
// served; it waited unserved until the stuck check took it out of the race. Its request lasts
// however long it takes to drive down the lane: one that spun at the entry reached its box with
// the request expired and stood there unserved the same way.
TEST_F(PitModelTest, AComputerCarInItsBoxWithARequestIsServed)
{
    const std::vector<TrackSpot> spots = gAIDatabase.mPitSpots;
    gAIDatabase.mPitSpots.assign(1, TrackSpot{});
    gDynMan.SetNumVehicles(2);
    Slot& slot = Car(1);
    slot.mVehicle.SetControl(CONTROL_AI, false);
    slot.mGarageIndex = 0;
    slot.mVehicle.SetPosition(Vector3{}, Vector3{});
    slot.mVehicle.mVelocity = {};
    PitModel& pit = Pit(1);
    pit.mInPitLane = 0;
    pit.RequestStop();
    ASSERT_EQ(pit.mState, PITSTATE_REQUESTED);
    // Still on its way, the car is not in the lane yet.
    pit.Update(100.0f);
    EXPECT_EQ(pit.mInPitLane, 0);
    slot.mDriver.mBranch = BID_PIT;
    pit.Update(pit.mStateTime + 200.0f);
    EXPECT_EQ(pit.mState, PITSTATE_REQUESTED);
    slot.mDriver.mDriveState = Driver::kStoppedInBox;
    pit.Update(100.0f);
    EXPECT_EQ(pit.mInPitLane, 1);
    pit.Update(100.0f);
    EXPECT_EQ(pit.mState, PITSTATE_SERVICE);
    slot.mDriver.mDriveState = 0;
    slot.mDriver.mBranch = BID_MAIN;
    pit.ExitPitLane();
    pit.mState = 0;
    slot.mGarageIndex = -1;
    gAIDatabase.mPitSpots = spots;
    gDynMan.SetNumVehicles(3);
}

// The player's box shows its crew from the call to the end of the service and, after one,
// while the car drives out; not for a computer car.
TEST_F(PitModelTest, ThePlayersBoxIsMarkedWhileTheCarIsCalledInAndServed)
{
    zelkScene scene;
    scene.AddInstance(std::make_unique<zelkInstance>("PCREW04"));
    scene.AddInstance(std::make_unique<zelkInstance>("PCREW05"));
    gSteward.LoadPitDressing(&scene);
    Car(0).mGarageIndex = 4;
    Car(1).mGarageIndex = 5;
    gSteward.HidePitCrew(4);
    gSteward.HidePitCrew(5);
    const auto shown = [&](const char* name) { return scene.FindInstance(name, nullptr)->IsVisible(); };
    const struct
    {
        int32_t state;
        uint8_t served;
        bool marked;
    } cases[] = {{0, 0, false}, {1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 1, true}, {4, 0, false}};
    // Far from its box, still on its way there; in service for as long as the test runs.
    Car(0).mVehicle.PlaceAt(Vector3{300.0f, 0.0f, 300.0f}, Vector3{});
    PitModel& pit = Pit(0);
    pit.mCarSettled = 1;
    pit.mServiceEnd = 1.0e9f;
    gDynMan.mTickPhase = 3;
    for (const auto& c : cases)
    {
        pit.mState = c.state;
        pit.mServiceShown = c.served;
        pit.mStopPending = 1;
        pit.mStateTime = 100.0f;
        pit.Update(100.0f);
        EXPECT_EQ(pit.mState, c.state);
        EXPECT_EQ(shown("PCREW04"), c.marked) << c.state << " " << int{c.served};
    }
    // A computer car called in leaves its box as it is.
    Pit(1).mState = PITSTATE_REQUESTED;
    Pit(1).mStateTime = 100.0f;
    Pit(1).Update(100.0f);
    EXPECT_FALSE(shown("PCREW05"));
    pit.mState = 0;
    pit.mCarSettled = 0;
    pit.mServiceShown = 0;
    Pit(1).mState = 0;
    gSteward.LoadPitDressing(nullptr);
    Car(0).mGarageIndex = -1;
    Car(1).mGarageIndex = -1;
}

TEST_F(PitModelTest, IdleAndLeavingCarsLookOnlyOnTheFirstTickOfEachSecond)
{
    PitModel& pit = Pit(1);
    // A request expires on any tick.
    pit.mState = 1;
    pit.mStateTime = 0.0f;
    gDynMan.mTickPhase = 7;
    pit.Update(200.0f);
    EXPECT_EQ(pit.mState, 0);
    // A car in the lane whose nearest waypoint is back on the main path has left it, seen on
    // the first tick of a second only.
    Vehicle& car = Car(1).mVehicle;
    Waypoint main;
    main.mBranchID = BID_MAIN;
    car.mBestWaypoint = &main;
    car.mBestWaypointPos = car.mPosition;
    pit.mState = 0;
    pit.mInPitLane = 1;
    gDynMan.mTickPhase = 7;
    pit.Update(200.0f);
    EXPECT_EQ(pit.mInPitLane, 1);
    gDynMan.mTickPhase = 0;
    pit.Update(200.0f);
    EXPECT_EQ(pit.mInPitLane, 0);
    EXPECT_EQ(Car(1).mScore.mPitStops, 1);
    // A car driving out of its box leaves the lane at the exit line.
    pit.mState = 4;
    pit.mInPitLane = 1;
    car.mBestWaypoint = &main;
    car.mBestWaypointPos = car.mPosition;
    pit.Update(200.0f);
    EXPECT_EQ(pit.mState, 4);
    EXPECT_EQ(pit.mInPitLane, 1);
    car.mBestWaypoint = nullptr;
}

// The player leaving from the garage spot is shown which way the pit lane leaves, once a
// second; away from it no arrow; a computer car shows none.
TEST_F(PitModelTest, ThePlayerAtTheGarageSpotIsShownWhichWayThePitLaneLeaves)
{
    gAIDatabase.AllocateSpots();
    ASSERT_EQ(Car(0).mVehicle.GetControl(), CONTROL_PLAYER);
    Vector3 garage;
    Vector3 angles;
    gSteward.GetGaragePosition(Car(0), garage, angles);
    Car(0).mVehicle.PlaceAt(garage, angles);
    Pit(0).mState = 4;
    for (const bool left : {false, true})
    {
        gAIDatabase.mLeftHandedPits = left;
        gPitExitArrows.Restart();
        Pit(0).Update(100.0f);
        EXPECT_EQ(gPitExitArrows.mIndex, left ? PitExitArrows::kLeft : PitExitArrows::kRight);
        EXPECT_EQ(gPitExitArrows.mSlot, &Car(0));
    }
    Car(0).mVehicle.PlaceAt(garage + Vector3{0.0f, 0.0f, 5.0f}, angles);
    gDynMan.mTickPhase = 7;
    Pit(0).Update(100.0f);
    EXPECT_EQ(gPitExitArrows.mIndex, PitExitArrows::kLeft);
    gDynMan.mTickPhase = 0;
    Pit(0).Update(100.0f);
    EXPECT_EQ(gPitExitArrows.mIndex, PitExitArrows::kNone);

    gPitExitArrows.Restart();
    Pit(1).mState = 4;
    Pit(1).Update(100.0f);
    EXPECT_EQ(gPitExitArrows.mSlot, nullptr);
    Pit(0).mState = 0;
    Pit(1).mState = 0;
    gAIDatabase.Post();
}

// The TV shows the pit-stop page when the service begins, once, and hides its pages while
// the car leaves.
TEST_F(PitModelTest, TheTvShowsThePitStopPageOnceTheServiceBeginsAndHidesItOnTheWayOut)
{
    PitModel& pit = Pit(1);
    pit.mState = PITSTATE_SERVICE;
    pit.mCarSettled = 1;
    pit.mServiceShown = 0;
    pit.mServiceEnd = 1000.0f;
    gPlrFile.GAMEOPT_settings_type.Set(3);
    gTvOverlayMan.SetOverlayMaker(&test::MakeEveryTvTestOverlay);
    gTvOverlayMan.CreateOverlays();
    gTvOverlayMan.ShowPage(1, 0);
    pit.Update(100.0f);
    EXPECT_EQ(gTvOverlayMan.GetShownPage(), 6);
    EXPECT_EQ(pit.mServiceShown, 1);
    gTvOverlayMan.ShowPage(-1, 0);
    gTvOverlayMan.ShowPage(1, 0);
    pit.Update(100.1f);
    EXPECT_EQ(gTvOverlayMan.GetShownPage(), 1);
    pit.mState = PITSTATE_LEAVING;
    pit.Update(101.0f);
    EXPECT_EQ(gTvOverlayMan.GetShownPage(), -1);
    pit.mState = 0;
    pit.mCarSettled = 0;
}

// The crew's radio calls to the player's car: on the way to the box by distance and speed,
// stopped short of it or past it, still rolling or slow in the box, and the engine left off.
TEST_F(PitModelTest, TheCrewCallsThePlayersCarToAndFromItsBox)
{
    gPlrFile.GAMEOPT_settings_type.Set(3);
    test::PitRadio radio;
    PitModel& pit = Pit(0);
    ASSERT_EQ(Car(0).mVehicle.GetControl(), CONTROL_PLAYER);
    Car(0).mVehicle.mOrientation = Matrix3{};
    const Vector3 axis{0.0f, 0.0f, 1.0f};
    struct Case
    {
        float distance;
        float speedSq;
        int32_t code;
    };
    // Pointing along the box: |d|^2 from the box point and |v|^2.
    for (const Case& c : {Case{std::sqrt(57000.0f), 120.0f, PIT_SOUND_WATCH_FOR_SPACE}, Case{std::sqrt(57000.0f), 90.0f, -1},
                          Case{std::sqrt(30000.0f), 300.0f, PIT_SOUND_SLOW_IT_UP}, Case{std::sqrt(30000.0f), 260.0f, -1},
                          Case{60.0f, 260.0f, PIT_SOUND_SLOW_DOWN}, Case{70.0f, 260.0f, -1}})
    {
        gDynMan.mTickPhase = 5;
        pit.CallApproach(Vector3{0.0f, 0.0f, c.distance}, axis, c.distance, c.speedSq);
        EXPECT_EQ(test::PitRadio::TakeOne(), c.code) << c.distance << " " << c.speedSq;
    }
    // Pointing across the box: no call by distance.
    Car(0).mVehicle.mOrientation = Matrix3{{0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f}};
    pit.CallApproach(Vector3{0.0f, 0.0f, 60.0f}, axis, 60.0f, 260.0f);
    EXPECT_EQ(test::PitRadio::TakeOne(), -1);
    // Stopped short of the box or past it, on a second's first tick, when the table's draw
    // exceeds 0.65; never on another tick.
    gRandomTable.Init(5);
    gRandomTable.SetIndex(0);
    Car(0).mVehicle.mOrientation = Matrix3{};
    for (const float along : {3.0f, -6.0f})
    {
        bool heard = false;
        for (int32_t tries = 0; tries < 40 && !heard; ++tries)
        {
            gDynMan.mTickPhase = 1;
            pit.CallApproach(Vector3{0.0f, 0.0f, along}, axis, along, 0.0f);
            ASSERT_EQ(test::PitRadio::TakeOne(), -1);
            gDynMan.mTickPhase = 0;
            pit.CallApproach(Vector3{0.0f, 0.0f, along}, axis, along, 0.0f);
            const int32_t code = test::PitRadio::TakeOne();
            heard = code != -1;
            if (heard)
            {
                EXPECT_EQ(code, along > 0.0f ? PIT_SOUND_LONG_BEFORE : PIT_SOUND_LONG_AFTER);
            }
        }
        EXPECT_TRUE(heard) << along;
    }
    // In the box: hurry up 10 to 11 s after arriving; still rolling while slower than 150.
    gDynMan.mTickPhase = 0;
    pit.mArrivalTime = 89.5f;
    Car(0).mVehicle.mVelocity = Vector3{0.0f, 0.0f, 0.0f};
    pit.SettleInBox(100.0f);
    EXPECT_EQ(test::PitRadio::TakeOne(), PIT_SOUND_HURRY_UP);
    pit.mArrivalTime = 95.0f;
    Car(0).mVehicle.mVelocity = Vector3{0.0f, 0.0f, 5.0f};
    pit.SettleInBox(100.0f);
    EXPECT_EQ(test::PitRadio::TakeOne(), PIT_SOUND_STILL_ROLLING);
    Car(0).mVehicle.mVelocity = Vector3{0.0f, 0.0f, 0.0f};
    Car(0).mVehicle.SetHeld(false);
    // On the way out with the engine still off, 2.5 to 3.5 s after the stop.
    pit.mState = PITSTATE_LEAVING;
    pit.mServiceStart = 90.0f;
    pit.mStopDuration = 7.0f;
    gDynMan.PVehicle(gDynMan.GetCurrentIndex())->mEngineSpeed = 0.0f;
    pit.Update(100.0f);
    EXPECT_EQ(test::PitRadio::TakeOne(), PIT_SOUND_START_ENGINE);
    pit.Update(101.0f);
    EXPECT_EQ(test::PitRadio::TakeOne(), -1);
    pit.mState = 0;
    pit.mCarSettled = 0;
}

} // namespace
} // namespace qorv
