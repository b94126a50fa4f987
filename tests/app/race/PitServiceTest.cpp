// The pit-stop service: whether a car stands right in its box, the plan of the stop drawn
// from the random table, and the service tick by tick up to the release.
#include "app/support/PitRadio.h"
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitCrew.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/race/PitModel.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/util/RandomTable.h"
#include "app/support/CarPieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class PitServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        gSimClock.mTime = 100.0;
        gDynMan.mTickPhase = 0;
        gMainQueue.Clear();
        mSpots = gAIDatabase.mPitSpots;
        gAIDatabase.mPitSpots.assign(1, TrackSpot{});
        gRandomTable.Init(5);
        gRandomTable.SetIndex(0);
        for (int32_t id = 0; id < 2; ++id)
        {
            Slot& slot = *gDynMan.PSlot(id);
            slot.mGarageIndex = 0;
            PitModel& pit = slot.mVehicle.mPitModel;
            pit.mMod[PMC_FUEL] = PitMenuItem{0.0, 1.0, 101, 0, 0, 0};
            slot.mVehicle.mFuelCapacity = 100.0f;
            slot.mVehicle.mFuel = 21.0f;
        }
    }
    void TearDown() override
    {
        gAIDatabase.mPitSpots = mSpots;
        gMainQueue.Clear();
        gSimClock.mTime = 0.0;
        gPlrFile.DRIVEAIDS_autopit.mValue = 1;
        gGameState.mSession = GSESS_PRACTICE1;
        gGameState.mPhase = GPHASE_BEFORE;
    }

    static Slot& Car(int32_t index) { return *gDynMan.PSlot(index); }
    static PitModel& Pit(int32_t index) { return Car(index).mVehicle.mPitModel; }

    std::vector<TrackSpot> mSpots;
    test::RaceField mField{2};
};

TEST_F(PitServiceTest, ACarIsInItsBoxOnlyStandingShortOfTheBoxPointAndStraight)
{
    const struct
    {
        const char* what;
        Vector3 position;
        float yaw;
        float speed;
        bool inBox;
    } cases[] = {
        {"over 5 m short", {0.0f, 0.0f, 5.5f}, 0.0f, 0.0f, false},
        {"1.6 m short", {0.0f, 0.0f, 1.6f}, 0.0f, 0.0f, false},
        {"1.4 m short", {0.0f, 0.0f, 1.4f}, 0.0f, 0.0f, true},
        {"1.6 m aside", {1.6f, 0.0f, 0.5f}, 0.0f, 0.0f, false},
        {"turned past 0.85", {0.0f, 0.0f, 0.5f}, 0.6f, 0.0f, false},
        {"turned within 0.85", {0.0f, 0.0f, 0.5f}, 0.5f, 0.0f, true},
        {"rolling short at 0.25 m/s", {0.0f, 0.0f, 0.5f}, 0.0f, 0.25f, false},
        {"rolling past at 0.25 m/s", {0.0f, 0.0f, -0.5f}, 0.0f, 0.25f, true},
        {"5.5 m past", {0.0f, 0.0f, -5.5f}, 0.0f, 0.0f, false},
    };
    PitModel& pit = Pit(1);
    Vehicle& car = Car(1).mVehicle;
    for (const auto& c : cases)
    {
        car.SetPosition(c.position, Vector3{0.0f, c.yaw, 0.0f});
        car.mVelocity = Vector3{0.0f, 0.0f, c.speed};
        pit.mState = PITSTATE_ENTERING;
        pit.mStopPending = 0;
        EXPECT_EQ(pit.CheckInBox(), c.inBox) << c.what;
        EXPECT_EQ(pit.mState, PITSTATE_ENTERING) << c.what;
    }
    // The player's car with "Autopit" past its box drives on unserved; without it, it stays.
    gPlrFile.GAMEOPT_pitlane_control_system.mValue = 0;
    Vehicle& player = Car(0).mVehicle;
    for (const int32_t autopit : {0, 1})
    {
        gPlrFile.DRIVEAIDS_autopit.mValue = autopit;
        player.SetPosition(Vector3{0.0f, 0.0f, -5.5f}, Vector3{});
        player.mVelocity = Vector3{};
        Pit(0).mState = PITSTATE_ENTERING;
        Pit(0).mStopPending = 0;
        EXPECT_FALSE(Pit(0).CheckInBox());
        EXPECT_EQ(Pit(0).mState, autopit != 0 ? PITSTATE_LEAVING : PITSTATE_ENTERING);
    }
}

TEST_F(PitServiceTest, TheFuelTakesItsFillTimeAndTheCrewsReadiness)
{
    // The player's crew warned less than 25 s ahead needs up to 4.5 s more; the default
    // ignition binding adds 2 s for the crew to switch the engine off.
    const struct
    {
        int32_t car;
        float requested;
        float readiness;
        float binding;
    } cases[] = {
        {1, 0.0f, 0.0f, 0.0f}, {0, 95.0f, 4.5f, 2.0f}, {0, 80.0f, 2.5f, 2.0f}, {0, 70.0f, 0.0f, 2.0f}};
    for (const auto& c : cases)
    {
        PitModel& pit = Pit(c.car);
        pit.mMod[PMC_FUEL].setting = 50;
        pit.mRequestTime = c.requested;
        gRandomTable.SetIndex(0);
        pit.StartService(100.0f, false);
        const float fill = 29.0f * 0.34482756f;
        const float delay = 2.0f * gRandomTable.UniformAt(0) + c.binding;
        EXPECT_FLOAT_EQ(pit.mServiceEnd - 100.0f, delay + fill + c.readiness + 3.0f)
            << c.car << " " << c.requested;
        EXPECT_EQ(pit.mServiceFlag[PitModel::SERVICE_REFUEL], 1);
        EXPECT_FLOAT_EQ(pit.mFuelFlowStart, 100.0f + delay + c.readiness + 1.0f);
        EXPECT_FLOAT_EQ(pit.mFuelTarget, 50.0f);
    }
}

TEST_F(PitServiceTest, TyresTakeTenOrTwentySecondsAndSplitOnlyForBothAxles)
{
    for (const bool both : {false, true})
    {
        PitModel& pit = Pit(1);
        pit.mMod[PMC_FRONT_TIRES] = PitMenuItem{0.0, 0.0, 3, 1, 0, 1};
        pit.mMod[PMC_REAR_TIRES] = PitMenuItem{0.0, 0.0, 3, both ? 1 : 0, 0, 1};
        pit.mForceTireChange = 1;
        gRandomTable.SetIndex(0);
        pit.StartService(100.0f, false);
        float extra[4];
        for (int32_t w = 0; w < 4; ++w)
            extra[w] = 2.0f * std::pow(gRandomTable.UniformAt(w), 3.0f);
        if (!both)
            extra[2] = extra[3] = 0.0f;
        const float slowest = std::max(extra[0] + extra[2], extra[1] + extra[3]);
        const float start = std::max(0.1f * gRandomTable.UniformAt(4), 0.1f * gRandomTable.UniformAt(5));
        const float tyres = both ? 20.0f : 10.0f;
        EXPECT_NEAR(pit.mServiceEnd - 100.0f, start + tyres + slowest + 1.6f, 1e-4f) << both;
        const float length = (both ? 1.0f : 0.5f) + tyres + 1.6f;
        EXPECT_FLOAT_EQ(pit.mTireLength, length);
        EXPECT_FLOAT_EQ(pit.mFrontShare, both ? 0.53f * length : length);
        EXPECT_FLOAT_EQ(pit.mRearShare, both ? 0.47f * length : 0.0f);
        // The camera films one axle's share: the whole of one, half of both.
        EXPECT_FLOAT_EQ(pit.mTireWorkLength, both ? 0.5f * tyres : tyres);
        EXPECT_EQ(pit.mForceTireChange, 0);
    }
    // Without a change of tyres there is nothing to film.
    PitModel& pit = Pit(1);
    pit.mMod[PMC_FRONT_TIRES].setting = 0;
    pit.mMod[PMC_REAR_TIRES].setting = 0;
    pit.StartService(100.0f, false);
    EXPECT_EQ(pit.mTireWorkLength, 0.0f);
}

// The pit-stop camera's four trigger times: the fuel's start after the service start, the
// first wheel man's start after it on the axle changed first (front, else rear), and the tyre
// time (half each when both axles are changed).
TEST_F(PitServiceTest, TheStopsCameraIsTimedByTheFuelAndTheWheelWork)
{
    const struct
    {
        bool refuel;
        bool front;
        bool rear;
    } cases[] = {{true, true, true}, {false, true, false}, {false, false, true}, {true, false, false}};
    for (const auto& c : cases)
    {
        PitModel& pit = Pit(1);
        pit.mMod[PMC_FUEL].setting = c.refuel ? 50 : 0;
        pit.mMod[PMC_FRONT_TIRES] = PitMenuItem{0.0, 0.0, 3, c.front ? 1 : 0, 0, 1};
        pit.mMod[PMC_REAR_TIRES] = PitMenuItem{0.0, 0.0, 3, c.rear ? 1 : 0, 0, 1};
        pit.mForceTireChange = 1;
        gRandomTable.SetIndex(0);
        pit.StartService(100.0f, false);
        // A computer car needs no readiness; the draws are the fuel's delay, the four wheels'
        // extras and the two sides' starts.
        const int32_t drawn = c.refuel ? 1 : 0;
        const float fuelStart = c.refuel ? 2.0f * gRandomTable.UniformAt(0) : 0.0f;
        const float fuelDone = c.refuel ? fuelStart + 29.0f * 0.34482756f + 3.0f : 0.0f;
        const float firstSide =
            std::min(0.1f * gRandomTable.UniformAt(drawn + 4), 0.1f * gRandomTable.UniformAt(drawn + 5));
        const float wheelMen = firstSide + fuelDone - fuelStart;
        // Half of both axles' 20 s, or all of one axle's 10 s.
        const float tyres = c.front || c.rear ? 10.0f : 0.0f;
        const float expected[4] = {fuelStart, c.front ? wheelMen : 0.0f,
                                   c.front ? (c.rear ? 10.0f : 0.0f) : (c.rear ? wheelMen : 0.0f), tyres};
        const CinematicManager& film = *pit.mCinematic;
        ASSERT_EQ(film.GetTriggerCount(), 4);
        for (int32_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(film.GetTriggerTime(i), expected[i], 1e-4f) << c.refuel << c.front << c.rear << " " << i;
        }
        EXPECT_FLOAT_EQ(pit.mTireWorkLength, expected[3]);
    }
}

TEST_F(PitServiceTest, ATargetBelowTheTankAddsNothingInRacesAndLowersItOutside)
{
    for (const int32_t session : {GSESS_RACE1, GSESS_PRACTICE1})
    {
        gGameState.mSession = session;
        Vehicle& car = Car(1).mVehicle;
        car.mFuel = 60.0f;
        PitModel& pit = Pit(1);
        pit.mMod[PMC_FUEL].setting = 40;
        pit.StartService(100.0f, true);
        EXPECT_EQ(pit.mServiceFlag[PitModel::SERVICE_REFUEL], 0);
        EXPECT_FLOAT_EQ(pit.mServiceEnd, 101.5f);
        EXPECT_FLOAT_EQ(car.mFuel, session == GSESS_RACE1 ? 60.0f : 40.0f);
    }
}

TEST_F(PitServiceTest, PittingOverALapEarlyCancelsTheRestOfThePlan)
{
    const struct
    {
        int32_t laps;
        int32_t second;
        int32_t third;
    } cases[] = {{5, PlannedStop::kCancelled, PlannedStop::kCancelled}, {9, 20, 30}, {12, 20, 30}};
    for (const auto& c : cases)
    {
        PitModel& pit = Pit(0);
        pit.mNumPlannedStops = 3;
        pit.mStop[0].mLap = 10;
        pit.mStop[1].mLap = 20;
        pit.mStop[2].mLap = 30;
        Car(0).mScore.mLaps = c.laps;
        Car(0).mScore.mSector = 1;
        // The displays' plan changes nothing.
        pit.StartService(100.0f, false);
        EXPECT_EQ(pit.mStop[0].mLap, 10);
        pit.StartService(100.0f, true);
        EXPECT_EQ(pit.mStop[0].mLap, PlannedStop::kCancelled) << c.laps;
        EXPECT_EQ(pit.mStop[1].mLap, c.second) << c.laps;
        EXPECT_EQ(pit.mStop[2].mLap, c.third) << c.laps;
    }
}

// A stop-and-go holds the car exactly for its penalty: the fuel and tyres asked for wait, the
// penalty is served once. The displays' plan serves nothing.
TEST_F(PitServiceTest, AStopAndGoLastsExactlyItsPenaltyAndChangesNothing)
{
    gPlrFile.GAMEOPT_display_pit_board.mValue = 0;
    Slot& slot = Car(1);
    PitModel& pit = Pit(1);
    slot.mScore.mNumStopGos = 1;
    slot.mScore.mStopGo[0] = {0, 10};
    pit.mMod[PMC_STOPGO].setting = 1;
    pit.mMod[PMC_FUEL].setting = 50;
    pit.mMod[PMC_FRONT_TIRES] = PitMenuItem{0.0, 0.0, 3, 1, 0, 1};
    pit.mForceTireChange = 1;
    pit.StartService(100.0f, false);
    EXPECT_FLOAT_EQ(pit.mServiceEnd, 101.5f);
    EXPECT_EQ(pit.mServiceFlag[PitModel::SERVICE_STOPGO], 0);
    EXPECT_EQ(gMainQueue.NumEvents(), 0);

    gRandomTable.SetIndex(0);
    pit.StartService(100.0f, true);
    EXPECT_FLOAT_EQ(pit.mServiceEnd, 110.0f);
    EXPECT_EQ(gRandomTable.Index(), 0);
    for (int32_t flag = 0; flag < PitModel::SERVICE_MAXIMUM; ++flag)
        EXPECT_EQ(pit.mServiceFlag[flag], flag == PitModel::SERVICE_STOPGO ? 1 : 0) << flag;
    EXPECT_FLOAT_EQ(slot.mVehicle.mFuel, 21.0f);
    EXPECT_EQ(pit.mForceTireChange, 1);
    Event event;
    gMainQueue.RewindIteration();
    ASSERT_NE(gMainQueue.NextEvent(event), 0);
    EXPECT_EQ(event.GetType(), ETYPE_STOPGO_SERVED);
    slot.mScore.mNumStopGos = 0;
    pit.mMod[PMC_STOPGO].setting = 0;
}

// A crew at work on a stop-and-go plays its penalty routine to the penalty's length; left with
// the last stop's timetable it acted out a wheel change while the car stood for its penalty.
TEST_F(PitServiceTest, AStopAndGoGivesTheCrewItsPenaltyTimetable)
{
    gPlrFile.GAMEOPT_display_pit_board.mValue = 0;
    Slot& slot = Car(1);
    PitModel& pit = Pit(1);
    PitCrew crew;
    pit.SetActiveCrew(&crew);
    crew.Begin(false, false);
    PitStopPlan lastStop;
    lastStop.mFrontTyres = 1;
    lastStop.mTyreTime = 10.0f;
    crew.Schedule(lastStop);
    slot.mScore.mNumStopGos = 1;
    slot.mScore.mStopGo[0] = {0, 10};
    pit.mMod[PMC_STOPGO].setting = 1;
    pit.StartService(100.0f, true);
    EXPECT_FLOAT_EQ(crew.mTriggerTimes[CPA_10SEC_PITBOARD_DOWN], 0.0f);
    EXPECT_FLOAT_EQ(crew.mTriggerTimes[CPA_10SEC_PITBOARD_UP], 10.0f - 3.6f);
    EXPECT_FLOAT_EQ(crew.mTriggerTimes[CPA_10SEC_RMAN2], 5.0f);
    EXPECT_EQ(crew.mTriggerTimes[CPA_FRONT_JACK_UP], kCrewNoTime);
    EXPECT_EQ(crew.mTriggerTimes[CPA_WHEEL_LEFT_FRONT], kCrewNoTime);
    EXPECT_NE(crew.mFlags & PitCrew::kTimetable, 0u);
    EXPECT_FLOAT_EQ(crew.mTimetableStart, 100.0f);
    pit.ReleaseCrew();
    slot.mScore.mNumStopGos = 0;
    pit.mMod[PMC_STOPGO].setting = 0;
}

// A driver change takes 11 s, 4 s more for a wholly damaged body, and up to 1.5 s drawn; the
// new driver takes the wheel only when the plan is applied.
TEST_F(PitServiceTest, ADriverChangeTakesElevenSecondsPlusFourForTheBodyAndADraw)
{
    gPlrFile.GAMEOPT_display_pit_board.mValue = 0;
    Slot& slot = Car(1);
    PitModel& pit = Pit(1);
    Vehicle& car = slot.mVehicle;
    for (const float body : {0.0f, 0.25f})
    {
        slot.mCurrentDriver = 0;
        car.mDragZ = car.mBaseDragZ + body;
        car.mDownforce = car.mIntactDownforce;
        pit.mMod[PMC_DRIVER] = PitMenuItem{0.0, 1.0, 2, 1, 0, 1};
        pit.mItemEnabled[PMC_DRIVER] = 1;
        for (const bool apply : {false, true})
        {
            gRandomTable.SetIndex(0);
            pit.StartService(100.0f, apply);
            EXPECT_EQ(pit.mServiceFlag[PitModel::SERVICE_DRIVER], 1) << body;
            EXPECT_FLOAT_EQ(pit.mDriverChangeTime, 11.0f + 4.0f * body) << body;
            // The plan draws once; the new driver's attributes may draw after it.
            ASSERT_GE(gRandomTable.Index(), 1) << body;
            EXPECT_FLOAT_EQ(pit.mServiceEnd - 100.0f, 11.0f + 4.0f * body + 1.5f * gRandomTable.UniformAt(0))
                << body;
            EXPECT_EQ(slot.mCurrentDriver, apply ? 1 : 0) << body;
        }
    }
    car.mDragZ = car.mBaseDragZ;
    slot.mCurrentDriver = 0;
}

TEST_F(PitServiceTest, TheServiceFillsLiftsAndReleasesTheCarAndResumesAfterASnapshot)
{
    PitModel& pit = Pit(1);
    Vehicle& car = Car(1).mVehicle;
    Car(1).mScore.mDnfReason = 9;
    pit.mMod[PMC_FUEL].setting = 50;
    pit.mMod[PMC_FRONT_TIRES] = PitMenuItem{0.0, 0.0, 3, 1, 0, 1};
    pit.mMod[PMC_REAR_TIRES] = PitMenuItem{0.0, 0.0, 3, 1, 0, 1};
    pit.mForceTireChange = 1;
    pit.mState = PITSTATE_SERVICE;
    pit.mCarSettled = 1;
    pit.StartService(100.0f, false);
    // Without a tyre brand no tyres are fitted: the jacks stay down, the time is spent.
    EXPECT_EQ(pit.mServiceFlag[PitModel::SERVICE_FRONT_TIRES], 0);
    pit.mServiceFlag[PitModel::SERVICE_FRONT_TIRES] = 1;
    pit.mServiceFlag[PitModel::SERVICE_REAR_TIRES] = 1;
    const float s = pit.mTireWorkStart;
    pit.mTireWorkEnd = s + 20.0f;
    const struct
    {
        float at;
        float front;
        float rear;
    } lifts[] = {{0.1f, 0.0f, 0.0f},
                 {0.5f, 0.048f, 0.0f},
                 {0.9f, 0.096f, 0.0f},
                 {1.7f, 0.096f, 0.048f},
                 {2.1f, 0.096f, 0.096f}};
    for (const auto& l : lifts)
    {
        pit.UpdateService(s + l.at);
        EXPECT_NEAR(car.mWheel[W_FL].mSink, l.front, 1e-4f) << l.at;
        EXPECT_NEAR(car.mWheel[W_RR].mSink, l.rear, 1e-4f) << l.at;
    }
    // The fuel flows at 2.9 l/s from its start.
    pit.UpdateService(pit.mFuelFlowStart + 2.0f);
    EXPECT_NEAR(car.mFuel, 21.0f + 5.8f, 1e-3f);

    // Saved in the service and restored 1000 s later, every time moves along.
    auto block = std::make_unique<uint8_t[]>(PitModel::kStateSize);
    pit.SaveState(block.get());
    const float end = pit.mServiceEnd;
    const float flow = pit.mFuelFlowStart;
    gSimClock.mTime = 1100.0;
    PitModel restored;
    restored.SetOwner(&Car(1));
    const char* why = nullptr;
    ASSERT_TRUE(PitModel::CheckState(block.get(), &why)) << why;
    restored.RestoreState(block.get());
    EXPECT_NEAR(restored.mServiceEnd, end + 1000.0f, 1e-2f);
    EXPECT_NEAR(restored.mFuelFlowStart, flow + 1000.0f, 1e-2f);
    EXPECT_EQ(restored.mState, PITSTATE_SERVICE);
    EXPECT_FLOAT_EQ(restored.mFuelTarget, 50.0f);

    // At its end the car is let down, filled and sent out.
    pit.UpdateService(end);
    EXPECT_EQ(pit.mState, PITSTATE_LEAVING);
    EXPECT_FLOAT_EQ(car.mFuel, 50.0f);
    EXPECT_EQ(car.mWheel[W_FL].mSink, 0.0f);
    EXPECT_EQ(Car(1).mScore.mDnfReason, 0);
    EXPECT_FLOAT_EQ(pit.mStopDuration, end - pit.mArrivalTime);
}

// The plans of a computer car's stops drawn from the random table of seed 5, as their totals:
// the fuel, the wheels, a driver change, each repair and all at once. The aero repair takes
// the serviced car's own body damage (30 s for a wholly damaged body), a rear wing still on
// takes no time of its own; each repair's draw adds up to 10 s.
TEST_F(PitServiceTest, ThePlansOfStopsAreTheirGoldenTotals)
{
    enum Work : uint32_t
    {
        kFuel = 1,
        kFront = 2,
        kRear = 4,
        kDriver = 8,
        kAero = 16,
        kSplitter = 32,
        kRearWing = 64,
        kSuspension = 128,
        kBrakes = 256,
    };
    const struct
    {
        const char* what;
        uint32_t work;
        float body;
        bool detached;
        float total;
        float repairsEnd;
    } cases[] = {
        {"nothing", 0, 0.0f, false, 1.5f, 0.0f},
        {"29 litres", kFuel, 0.0f, false, 14.1386f, 0.0f},
        {"front tyres", kFront, 0.0f, false, 12.0483f, 0.0f},
        {"both axles after the fuel", kFuel | kFront | kRear, 0.0f, false, 37.6937f, 0.0f},
        {"driver change, body a quarter gone", kDriver, 0.25f, false, 12.8540f, 0.0f},
        {"aero, body half gone", kAero, 0.5f, false, 20.6932f, 20.0f},
        {"splitter off", kSplitter, 0.0f, true, 40.6932f, 40.0f},
        {"rear wing on", kRearWing, 0.0f, false, 5.6932f, 0.0f},
        {"suspension", kSuspension, 0.0f, false, 95.6932f, 95.0f},
        {"brakes", kBrakes, 0.0f, false, 110.6932f, 110.0f},
        {"everything", 511, 0.5f, true, 111.9524f, 110.0f},
    };
    Slot& slot = Car(1);
    Vehicle& car = slot.mVehicle;
    PitModel& pit = Pit(1);
    auto wings = std::make_unique<test::CarPieces>(car.mGraphics, 0x3u);
    for (const auto& c : cases)
    {
        const auto item = [&](int32_t category, uint32_t flag, int32_t number)
        {
            const bool wanted = (c.work & flag) != 0;
            pit.mMod[category] = PitMenuItem{0.0, 0.0, wanted ? number : 1, wanted ? 1 : 0, 0, 1};
        };
        pit.mMod[PMC_FUEL].setting = (c.work & kFuel) != 0 ? 50 : 0;
        item(PMC_FRONT_TIRES, kFront, 3);
        item(PMC_REAR_TIRES, kRear, 3);
        item(PMC_DRIVER, kDriver, 2);
        item(PMC_AERO, kAero, 2);
        item(PMC_SPLITTER, kSplitter, 2);
        item(PMC_REAR_WING, kRearWing, 2);
        item(PMC_SUSPENSION, kSuspension, 2);
        item(PMC_BRAKES, kBrakes, 2);
        pit.mForceTireChange = 1;
        car.mFuel = 21.0f;
        car.mDragZ = car.mBaseDragZ + c.body;
        car.mDownforce = car.mIntactDownforce;
        car.mGraphics.mFrontWing.attached = car.mGraphics.mRearWing.attached = c.detached ? 0 : 1;
        gRandomTable.SetIndex(0);
        pit.mServiceStart = 100.0f;
        const float total = pit.PlanService(false);
        EXPECT_NEAR(total, c.total, 1e-3f) << c.what;
        EXPECT_NEAR(pit.mRepairsEnd, c.repairsEnd, 1e-3f) << c.what;
        EXPECT_EQ(pit.mServiceFlag[PitModel::SERVICE_AERO + 1], (c.work & kSplitter) != 0 ? 1 : 0) << c.what;
    }
    // Applied, the repairs are posted as their events in order; the car is neither filled
    // nor changed on the spot.
    gMainQueue.Clear();
    gRandomTable.SetIndex(0);
    pit.StartService(100.0f, true);
    std::vector<int32_t> types;
    Event event;
    gMainQueue.RewindIteration();
    while (gMainQueue.NextEvent(event) != 0)
        if (event.GetClass() == ECLASS_PIT)
            types.push_back(event.GetType());
    EXPECT_EQ(types, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(car.mFuel, 21.0f);
    car.mDragZ = car.mBaseDragZ;
    wings.reset();
    slot.mCurrentDriver = 0;
    for (int32_t category = PMC_DRIVER; category < PMC_MAXIMUM; ++category)
        if (category != PMC_FUEL)
            pit.mMod[category] = PitMenuItem{0.0, 0.0, 1, 0, 0, 1};
}

// A computer car found in its box is served from the first tick it stands still, once its
// driver has set its menu and is ready.
TEST_F(PitServiceTest, AComputerCarsServiceStartsOnTheFirstStillTick)
{
    gPlrFile.GAMEOPT_display_pit_board.mValue = 0;
    Slot& slot = Car(1);
    Vehicle& car = slot.mVehicle;
    PitModel& pit = Pit(1);
    // Rolling slowly just past the box point: in the box, not yet still.
    car.SetPosition(Vector3{0.0f, 0.0f, -0.5f}, Vector3{});
    car.mVelocity = Vector3{0.0f, 0.0f, 0.25f};
    pit.mState = PITSTATE_ENTERING;
    pit.mStopPending = 0;
    pit.Update(100.0f);
    EXPECT_EQ(pit.mState, PITSTATE_SERVICE);
    EXPECT_EQ(pit.mCarSettled, 0);
    // The hold stops the rolling car.
    EXPECT_EQ(car.mVelocity.LengthSquared(), 0.0f);
    gSimClock.mTime = 101.0;
    pit.Update(101.0f);
    EXPECT_EQ(pit.mCarSettled, 1);
    EXPECT_FLOAT_EQ(pit.mArrivalTime, 100.0f);
    EXPECT_FLOAT_EQ(pit.mServiceStart, 101.0f);
    // The driver asked for fuel for the laps left.
    EXPECT_GT(pit.mServiceEnd, 101.0f);
    EXPECT_EQ(car.mGear, 0);
    gSimClock.mTime = pit.mServiceEnd;
    pit.Update(pit.mServiceEnd);
    EXPECT_EQ(pit.mState, PITSTATE_LEAVING);
    pit.mState = 0;
    pit.mCarSettled = 0;
}

// The player's car brought in by its computer driver is the player's again for the stop; a
// second driver left to the computer takes it back as the service begins, waiting in the box.
// In a network session a car shared with passengers offers its new driver to them first;
// when no passenger takes it the driver changes here. Only this machine's own participant
// leaves a second driver to the computer.
TEST_F(PitServiceTest, InANetworkSessionOnlyThisMachinesParticipantLeavesTheSecondDriverToTheComputer)
{
    gPlrFile.DRIVER_ai_controls_driver_2.mValue = 1;
    gNetComm.SetMode(NETCOMM_MODE_SERVER);
    Slot& slot = Car(0);
    PitModel& pit = Pit(0);
    for (const int32_t kind : {1, 2})
    {
        slot.mNetPlayerKind = kind;
        slot.mCurrentDriver = 0;
        slot.mVehicle.SetControl(CONTROL_PLAYER, false);
        pit.mMod[PMC_DRIVER] = PitMenuItem{0.0, 1.0, 2, 1, 0, 1};
        pit.mItemEnabled[PMC_DRIVER] = 1;
        pit.StartService(100.0f, true);
        EXPECT_EQ(slot.mCurrentDriver, 1) << kind;
        EXPECT_EQ(slot.mVehicle.GetControl(), kind == 1 ? CONTROL_AI : CONTROL_PLAYER) << kind;
    }
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    gPlrFile.DRIVER_ai_controls_driver_2.mValue = 0;
    slot.mNetPlayerKind = 0;
    slot.mCurrentDriver = 0;
    slot.mDriver.mDriveState = 0;
    slot.mVehicle.SetControl(CONTROL_PLAYER, false);
}

TEST_F(PitServiceTest, ThePlayerTakesTheCarBackInTheBoxUnlessTheComputerDrivesTheSecondDriver)
{
    const int32_t detail = gPlrFile.GRAPHIC_pitcrew_detail.mValue;
    gPlrFile.GRAPHIC_pitcrew_detail.mValue = 0;
    Slot& slot = Car(0);
    Vehicle& car = slot.mVehicle;
    PitModel& pit = Pit(0);
    for (const int32_t computerDrivesSecond : {0, 1})
    {
        gPlrFile.DRIVER_ai_controls_driver_2.mValue = computerDrivesSecond;
        car.SetControl(CONTROL_AI, false);
        slot.mCurrentDriver = 1;
        slot.mDriver.mStopIndex = 0;
        slot.mDriver.mDriveState = 0;
        car.SetPosition(Vector3{0.0f, 0.0f, 0.5f}, Vector3{});
        car.mVelocity = Vector3{};
        pit.mState = PITSTATE_ENTERING;
        pit.mStopPending = 0;
        pit.Update(100.0f);
        EXPECT_EQ(pit.mState, PITSTATE_SERVICE) << computerDrivesSecond;
        EXPECT_EQ(pit.mCarSettled, 1) << computerDrivesSecond;
        // The computer driver's stop counted as it handed the car over.
        EXPECT_EQ(slot.mDriver.mStopIndex, 1) << computerDrivesSecond;
        EXPECT_EQ(car.GetControl(), computerDrivesSecond != 0 ? CONTROL_AI : CONTROL_PLAYER);
        if (computerDrivesSecond != 0)
        {
            EXPECT_EQ(slot.mDriver.mDriveState, 4);
            EXPECT_EQ(slot.mDriver.mDrivingReleased, 0);
        }
    }
    gPlrFile.DRIVER_ai_controls_driver_2.mValue = 0;
    gPlrFile.GRAPHIC_pitcrew_detail.mValue = detail;
    car.SetControl(CONTROL_PLAYER, false);
    slot.mCurrentDriver = 0;
    slot.mDriver.mDriveState = 0;
    pit.mState = 0;
    pit.mCarSettled = 0;
    car.SetHeld(false);
}

// The player's running engine holds the fuel back: the flow, the end of the stop and the
// wheels' times all move on with the wait; the crew or the radio asks for the engine off.
TEST_F(PitServiceTest, ThePlayersRunningEngineHoldsTheFuelAndEveryTimeMovesOn)
{
    gPlrFile.GAMEOPT_settings_type.Set(3);
    test::PitRadio radio;
    PitModel& pit = Pit(0);
    Vehicle& car = Car(0).mVehicle;
    ASSERT_EQ(car.GetControl(), CONTROL_PLAYER);
    ASSERT_EQ(gDynMan.PCurrent(), &Car(0));
    const int32_t binding = gPlrFile.CONTROL_binding[42].mKey;
    gPlrFile.CONTROL_binding[42].mKey = 30;
    pit.mState = PITSTATE_SERVICE;
    pit.mCarSettled = 1;
    pit.mServiceFlag[PitModel::SERVICE_REFUEL] = 1;
    pit.mFuelTarget = 50.0f;
    pit.mFuelFlowStart = 100.0f;
    pit.mServiceEnd = 120.0f;
    pit.mTireWorkStart = 105.0f;
    pit.mTireWorkEnd = 115.0f;
    pit.mTireWorkLength = 10.0f;
    pit.mFuelPause = 0.0f;
    car.mEngineSpeed = 300.0f;
    pit.UpdateService(101.5f);
    EXPECT_FLOAT_EQ(pit.mFuelFlowStart, 101.5f);
    EXPECT_FLOAT_EQ(pit.mServiceEnd, 121.5f);
    EXPECT_FLOAT_EQ(pit.mTireWorkStart, 106.5f);
    EXPECT_FLOAT_EQ(pit.mTireWorkEnd, 116.5f);
    EXPECT_FLOAT_EQ(pit.mTireWorkLength, 11.5f);
    EXPECT_FLOAT_EQ(pit.mFuelPause, 1.5f);
    EXPECT_FLOAT_EQ(car.mFuel, 21.0f);
    EXPECT_EQ(test::PitRadio::Take(), (std::vector<int32_t>{PIT_SOUND_CUT_ENGINE}));
    // Engine off: the fuel flows and is heard.
    car.mEngineSpeed = 0.0f;
    pit.UpdateService(103.5f);
    EXPECT_FLOAT_EQ(pit.mFuelFlowStart, 101.5f);
    EXPECT_NEAR(car.mFuel, 21.0f + 5.8f, 1e-3f);
    EXPECT_EQ(test::PitRadio::Take(), (std::vector<int32_t>{PIT_SOUND_FUELING}));
    // At the end the driver is told to start the engine himself, and sees the stop's time.
    pit.mArrivalTime = 99.0f;
    pit.UpdateService(121.5f);
    EXPECT_EQ(pit.mState, PITSTATE_LEAVING);
    EXPECT_EQ(test::PitRadio::Take(), (std::vector<int32_t>{PIT_SOUND_TURN_ON_IGNITION}));
    bool told = false;
    for (int32_t i = 0; i < MSG_MAXIMUM; ++i)
        told = told || (gMessageCenter.GetEntry(i).IsLive() &&
                        std::string(gMessageCenter.GetEntry(i).mText).find(" 22.5") != std::string::npos);
    EXPECT_TRUE(told);
    gMessageCenter.Clear();
    gPlrFile.CONTROL_binding[42].mKey = binding;
    pit.mState = 0;
    pit.mCarSettled = 0;
    pit.mServiceFlag[PitModel::SERVICE_REFUEL] = 0;
}

// Without a crew the service is heard from its tools: the jacks and wrenches on each axle,
// the repairs going on, and the player told how long they take.
TEST_F(PitServiceTest, TheServiceIsHeardFromItsToolsWithoutACrew)
{
    gPlrFile.GAMEOPT_settings_type.Set(3);
    test::PitRadio radio;
    PitModel& pit = Pit(0);
    pit.mState = PITSTATE_SERVICE;
    pit.mServiceStart = 100.0f;
    pit.mServiceEnd = 200.0f;
    pit.mServiceFlag[PitModel::SERVICE_FRONT_TIRES] = 1;
    pit.mServiceFlag[PitModel::SERVICE_REAR_TIRES] = 1;
    pit.mTireWorkStart = 100.0f;
    pit.mTireWorkEnd = 120.0f;
    pit.mTireWorkLength = 20.0f;
    const struct
    {
        float at;
        std::vector<int32_t> codes;
    } moments[] = {
        {100.1f, {}},
        {100.5f, {PIT_SOUND_CAREFUL_NEW_TYRES, PIT_SOUND_METAL_CLANK}},
        {101.0f, {PIT_SOUND_AIRJACK, PIT_SOUND_AIRWRENCH2}},
        {101.7f, {PIT_SOUND_CAREFUL_NEW_TYRES, PIT_SOUND_AIRJACK, PIT_SOUND_AIRWRENCH2}},
        {102.5f, {PIT_SOUND_AIRJACK, PIT_SOUND_AIRWRENCH, PIT_SOUND_AIRWRENCH2, PIT_SOUND_IMPACT_WRENCH}},
        {110.0f, {}},
        {120.05f, {PIT_SOUND_METAL_CLANK}},
        {120.5f, {}},
    };
    for (const auto& m : moments)
    {
        pit.UpdateService(m.at);
        EXPECT_EQ(test::PitRadio::Take(), m.codes) << m.at;
    }
    // Repairs outlasting the wheels by a minute: the radio's word on them, the tools meanwhile.
    pit.mServiceFlag[PitModel::SERVICE_FRONT_TIRES] = 0;
    pit.mServiceFlag[PitModel::SERVICE_REAR_TIRES] = 0;
    pit.mServiceFlag[PitModel::SERVICE_AERO + 3] = 1;
    pit.mRepairsEnd = 80.0f;
    const struct
    {
        float at;
        std::vector<int32_t> codes;
    } repairs[] = {
        {120.5f, {PIT_SOUND_REPAIRS_UNDERWAY, PIT_SOUND_AUTOREPAIR, PIT_SOUND_TOOL_DROP}},
        {130.7f, {PIT_SOUND_REPAIRS_LOSING_PLACES, PIT_SOUND_TOOL_DROP}},
        {143.5f, {PIT_SOUND_REPAIRS_SIT_TIGHT, PIT_SOUND_TOOL_DROP}},
        {176.0f, {PIT_SOUND_REPAIRS_COMPLETE, PIT_SOUND_TOOL_DROP}},
        {181.0f, {}},
    };
    for (const auto& r : repairs)
    {
        pit.UpdateService(r.at);
        EXPECT_EQ(test::PitRadio::Take(), r.codes) << r.at;
    }
    pit.mServiceFlag[PitModel::SERVICE_AERO + 3] = 0;
    pit.mState = 0;
}

} // namespace
} // namespace qorv
