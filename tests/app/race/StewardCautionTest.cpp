// The caution cycle on a 1,000 m ring of 100 waypoints (the pit lane forking at 600 m): the
// flag cycle, when a full-course yellow is called, the green test, the safety-car lap test,
// and the safety car's own controller: going out, counting laps, holding for the field,
// coming in and its saved record.
#include "app/support/AIWText.h"
#include "app/support/QueuedOutput.h"
#include "app/support/RaceField.h"
#include "app/support/StewardScene.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/race/TrackSectors.h"
#include "app/render/VehGraphics.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// These tests drive the steward and the safety car by hand: they place cars on the ring, set the
// flag and the counters, call one step and look at the new flag, the fields and the queued events.
// The steward moves the caution from flag to flag, and the safety car reads that flag and the
// leader's position to decide when to go out, hold, count a lap or come in. Both are globals
// shared with the clock, the queue and the network mode, so SetUp writes a known green race at 500
// s before each test.
class StewardCautionTest : public test::StewardSceneTest
{
protected:
    // The radius of a circle 1000 m round, about 159.15 m, so that 100 waypoints lie 10 m apart
    // along the lap.
    static constexpr float kRadius = 1000.0f / 6.2831853f;
    static constexpr float kNow = 500.0f;

    void SetUp() override
    {
        // The base scene is set up first, because the lines below replace parts of the global
        // state with this ring and its race.
        StewardSceneTest::SetUp();
        test::LoadAIW("lap_length=1000\n" + test::WaypointBlocks(test::CircleLoop(100, kRadius)));
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        gSimClock.mTime = kNow;
        gMessageCenter.Clear();
        gMainQueue.Clear();
        gTrackSectors.mPitLaneStartDist = 600.0f;
        gSteward.mPhaseStart = 100.0f;
        gSteward.mPhaseEnd = 5000.0f;
        gSteward.mMaxLaps = 20;
        gSteward.mGreenMargin = 60.0f;
        gSteward.mRaceFlag = RF_GREEN;
        gSteward.mTrackOrder.Clear();
        // Slot 0 holds first place, which makes it the car that Leader() returns.
        gSteward.mPlaces[0] = 0;
        // The three cars stand at 300, 290 and 280 m, one waypoint apart, with the safety car well
        // behind them at 100 m.
        for (int32_t index = 0; index < 3; ++index)
            Place(*gDynMan.PSlot(index), 300.0f - 10.0f * static_cast<float>(index), 1);
        Place(SafetyCarSlot(), 100.0f, 1);
        gSafetyCar = SafetyCar{};
    }
    void TearDown() override
    {
        gMainQueue.Clear();
        gMessageCenter.Clear();
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        gSimClock.mTime = 0.0;
    }

    static Slot& SafetyCarSlot() { return gDynMan.RASlot(AV_SAFETY_CAR); }
    static Slot& Leader() { return *gDynMan.PSlot(0); }

    // Puts the car on the waypoint nearest lap distance d, its score in the sector.
    static void Place(Slot& slot, float d, int32_t sector)
    {
        // Adding 0.5 rounds to the nearest waypoint and the remainder wraps the lap: 860 m gives
        // waypoint 86, and 996 m gives 100, which becomes 0. The distance must not be negative, or
        // the index would be too.
        Waypoint* w = gAIDatabase.GetWaypoint(static_cast<int32_t>(d / 10.0f + 0.5f) % 100);
        slot.mVehicle.mPosition = w->mPos;
        // The car has jumped, so the waypoint remembered from its old place is forgotten.
        slot.mVehicle.mBestWaypoint = nullptr;
        slot.mScore.mSector = sector;
    }

    test::RaceField mField{3};
};

// Each pass records the flag after every step until green returns. A two-lap period goes from 2
// straight to 4, leaving out 3.
TEST_F(StewardCautionTest, TheFlagsGoRoundTheCycleShortenedForATwoLapPeriod)
{
    const struct
    {
        int32_t laps;
        std::vector<int32_t> flags;
    } cases[] = {
        {3, {1, 2, 3, 4, 6, 7, 0}},
        {2, {1, 2, 4, 6, 7, 0}},
    };
    for (const auto& c : cases)
    {
        gSteward.mRaceFlag = RF_GREEN;
        // Everything each step waits for holds: the safety car past the pit-lane fork with
        // its laps done and in, the leader in line past 0.75 of the lap.
        Place(SafetyCarSlot(), 510.0f, 1);
        Place(Leader(), 800.0f, 1);
        std::vector<int32_t> flags;
        // Ten steps are more than either cycle needs, so a cycle that stalls ends in a failed
        // comparison instead of an endless loop.
        for (int32_t step = 0; step < 10 && (flags.empty() || flags.back() != RF_GREEN); ++step)
        {
            // Puts the leader back if a step took it out of the order; the check keeps it from
            // being entered twice.
            if (!gSteward.mTrackOrder.Contains(&Leader()))
                gSteward.mTrackOrder.AddToOutsideLine(&Leader());
            Leader().mScore.mPhase = gSteward.mRaceFlag == RF_RESTART ? GPHASE_GREEN : 10;
            // Written before every step, so that nothing the last step did to the safety car can
            // hold up the next.
            gSafetyCar.mLaps = 5;
            gSafetyCar.mDeployDist = 100.0f;
            gSafetyCar.mDeployed = false;
            if (gSteward.mRaceFlag == RF_SAFETY_CAR_OUT)
                gSteward.mSafetyCarLaps = c.laps;
            // The first argument is true on the first step alone, which is what starts the cycle
            // from green.
            gSteward.UpdateCaution(step == 0, -1);
            flags.push_back(gSteward.mRaceFlag);
        }
        EXPECT_EQ(flags, c.flags) << c.laps << " laps";
    }
}

// The danger score must be above the threshold, not equal to it: 2.5 calls the yellow and 2.0 does
// not. The leader's last lap, the last two seconds and a network session each prevent it on their
// own.
TEST_F(StewardCautionTest, AFullCourseYellowIsCalledOnlyWhereTheRulesAllowIt)
{
    gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(2);
    gPlrFile.RACECOND_full_course_yellows[SETTING_CURRENT].Set(1);
    gPlrFile.RACECOND_safetycar_thresh[SETTING_CURRENT].Set(2.0f);
    const struct
    {
        const char* name;
        float danger;
        int32_t leaderLaps;
        // Seconds from now to the end of the phase: 1.9 puts the end at 501.9 s.
        float beforeEnd;
        bool network;
        int32_t flag;
        int32_t expected;
    } cases[] = {
        {"danger above the threshold", 2.5f, 5, 100.0f, false, RF_GREEN, RF_FULL_COURSE_YELLOW},
        {"danger at the threshold", 2.0f, 5, 100.0f, false, RF_GREEN, RF_GREEN},
        {"the leader's last lap", 2.5f, 19, 100.0f, false, RF_GREEN, RF_GREEN},
        {"the last 2 s", 2.5f, 5, 1.9f, false, RF_GREEN, RF_GREEN},
        {"a network session", 2.5f, 5, 100.0f, true, RF_GREEN, RF_GREEN},
        // A caution already running in a network session goes on round its cycle.
        {"a running caution in a network session", 0.0f, 5, 100.0f, true, RF_SAFETY_CAR_IN, RF_RESTART},
    };
    // 800 m is past 0.75 of the lap, which the last case needs to go on from the safety car coming
    // in to the restart.
    Place(Leader(), 800.0f, 1);
    for (const auto& c : cases)
    {
        gSteward.mTrackOrder.Clear();
        gSteward.mTrackOrder.AddToOutsideLine(&Leader());
        gNetComm.SetMode(c.network ? NETCOMM_MODE_SERVER : NETCOMM_MODE_NONE);
        gSteward.mRaceFlag = c.flag;
        gSteward.mDangerScore = c.danger;
        Leader().mScore.mLaps = c.leaderLaps;
        gSteward.mPhaseEnd = kNow + c.beforeEnd;
        gSteward.CheckCaution();
        EXPECT_EQ(gSteward.mRaceFlag, c.expected) << c.name;
    }
}

// At 700 m the leader is short of 0.75 of the lap, so green is refused in all four cases. A
// safety-car lap is added when green had been held back before and just one lap was left to run
// behind the safety car; either condition alone is not enough.
TEST_F(StewardCautionTest, GreenRefusedAtTheLapsEndAddsASafetyCarLapAndSaysSo)
{
    const struct
    {
        const char* name;
        bool network;
        bool blocked;
        int32_t lapDelta;
        std::vector<int32_t> events;
        bool shown;
    } cases[] = {
        {"single player", false, true, 1, {ETYPE_SAFETYCAR_LAP}, true},
        {"network session", true, true, 1, {ETYPE_SAFETYCAR_LAP, ETYPE_CHAT}, false},
        {"not held back before", false, false, 1, {}, false},
        {"a lap still to run behind it", false, true, 2, {}, false},
    };
    Place(Leader(), 700.0f, 1);
    gSteward.mTrackOrder.AddToOutsideLine(&Leader());
    for (const auto& c : cases)
    {
        gMessageCenter.Clear();
        gMainQueue.Clear();
        gNetComm.SetMode(c.network ? NETCOMM_MODE_SERVER : NETCOMM_MODE_NONE);
        gSteward.mGreenBlocked = c.blocked ? 1 : 0;
        Leader().mScore.mSafetyCarLapDelta = c.lapDelta;
        EXPECT_FALSE(gSteward.CanWaveGreen()) << c.name;
        std::vector<Event> queued;
        // Whole events are kept, not just their types, because the chat text is checked below.
        Event event;
        while (gMainQueue.NextEvent(event) == 1)
            queued.push_back(event);
        std::vector<int32_t> types;
        for (const Event& e : queued)
            types.push_back(e.GetType());
        EXPECT_EQ(types, c.events) << c.name;
        // The size check keeps queued[1] within bounds when the comparison above has already
        // failed, since EXPECT does not stop the test.
        if (c.network && queued.size() == 2)
        {
            // The text has 21 characters, 22 bytes with its terminator, and starts at the first
            // payload byte; the event's size is one byte more than that.
            EXPECT_EQ(queued[1].GetSize(), 23);
            EXPECT_STREQ(reinterpret_cast<const char*>(queued[1].mPayload), "Cannot Wave Green Yet");
        }
        const std::vector<std::string> live = test::LiveMessages();
        EXPECT_EQ(!live.empty() && live[0] == "Cannot Wave Green Yet", c.shown) << c.name;
        // The mark is cleared in each case, whether or not it led to an extra lap.
        EXPECT_EQ(gSteward.mGreenBlocked, 0) << c.name;
    }
}

// The wait includes its end: 4.9 s after the change green is refused, and at exactly 5.0 s it is
// allowed. The refusal sets mGreenBlocked, the mark that the test above plants by hand, and the
// permission clears it.
TEST_F(StewardCautionTest, GreenWaitsFiveSecondsAfterTheTrackOrderChanged)
{
    Place(Leader(), 800.0f, 1);
    gSteward.mTrackOrder.AddToOutsideLine(&Leader());
    gSteward.mTrackOrder.mChangeTime = kNow - 4.9f;
    EXPECT_FALSE(gSteward.CanWaveGreen());
    EXPECT_EQ(gSteward.mGreenBlocked, 1);
    gSteward.mTrackOrder.mChangeTime = kNow - 5.0f;
    EXPECT_TRUE(gSteward.CanWaveGreen());
    EXPECT_EQ(gSteward.mGreenBlocked, 0);
    // Never while the safety car is out.
    gSafetyCar.mDeployed = true;
    EXPECT_FALSE(gSteward.CanWaveGreen());
}

TEST_F(StewardCautionTest, TheSafetyCarLapCountsPastTheForkWithAMarginFromTheDeployment)
{
    // The pit lane forks at 600 m: the line of the test lies at 500 m.
    gSteward.mFormationSpeed = 22.222222f;
    // A lap counts when the car is a little past the 500 m line, at 510 but not 540 m, and was
    // deployed far enough before it. The margin is normally 200 m: from 350 m there are 150 m to
    // the line, too few, so a lap must be run first. Deployment at 560 m is 940 m before the next
    // passing, more than even the 600 m margin. A pace of 5 gives 5 x 22.2 x 1.25, about 139 m,
    // and so keeps the 200 m.
    const struct
    {
        const char* name;
        const char* raceTimeMid; // null: none
        float deployed;
        int32_t extra;
        int32_t laps;
        float at;
        bool done;
    } cases[] = {
        {"deployed long before the line", nullptr, 100.0f, 0, 0, 510.0f, true},
        {"not yet at the line", nullptr, 100.0f, 0, 0, 490.0f, false},
        {"too far past the line", nullptr, 100.0f, 0, 0, 540.0f, false},
        {"deployed within 200 m of the line", nullptr, 350.0f, 0, 0, 510.0f, false},
        {"deployed within 200 m, one lap run", nullptr, 350.0f, 0, 1, 510.0f, true},
        {"an extra lap asked for", nullptr, 100.0f, 1, 0, 510.0f, false},
        {"an extra lap run", nullptr, 100.0f, 1, 1, 510.0f, true},
        // 85 x 22.2 x 1.25 m is more than 0.6 of the lap: the margin is 600 m.
        {"the season's pace widens the margin", "85", 100.0f, 0, 0, 510.0f, false},
        {"the season's pace, one lap run", "85", 100.0f, 0, 1, 510.0f, true},
        {"deployed just past the line, a lap before it", "85", 560.0f, 0, 0, 510.0f, true},
        {"a pace below 200 m keeps 200 m", "5", 250.0f, 0, 0, 510.0f, true},
    };
    for (const auto& c : cases)
    {
        // Removes the pace entered by the case before, so that cases without one fall back on the
        // 200 m margin.
        gGameDatabase.Clear();
        if (c.raceTimeMid != nullptr)
            Put(1, "AIRaceTimeMid", c.raceTimeMid);
        gSafetyCar.mDeployDist = c.deployed;
        gSafetyCar.mLaps = c.laps;
        Place(SafetyCarSlot(), c.at, 1);
        EXPECT_EQ(gSteward.SafetyCarLapDone(c.extra), c.done) << c.name;
    }
}

// The leader's position opens the window and the flag decides whether it is used: 860 m sends the
// car out under a full-course yellow, or with the safety-car-out flag, but not under green or when
// it is coming in.
TEST_F(StewardCautionTest, TheSafetyCarGoesOutBetween85And95PercentOfTheLeadersLap)
{
    const struct
    {
        const char* name;
        int32_t flag;
        float leaderAt;
        bool out;
        bool lapCounted;
    } cases[] = {
        {"a caution with the leader at 50 %", RF_FULL_COURSE_YELLOW, 500.0f, false, false},
        {"the leader at 86 %", RF_FULL_COURSE_YELLOW, 860.0f, true, false},
        {"behind the safety car at 86 %", RF_SAFETY_CAR_OUT, 860.0f, true, true},
        {"the leader beyond 95 %", RF_FULL_COURSE_YELLOW, 960.0f, false, false},
        {"no caution", RF_GREEN, 860.0f, false, false},
        {"coming in", RF_SAFETY_CAR_IN, 860.0f, false, false},
    };
    for (const auto& c : cases)
    {
        gMainQueue.Clear();
        // A fresh object for each case, since a car already out would not be sent out again.
        gSafetyCar = SafetyCar{};
        gSteward.mRaceFlag = c.flag;
        Place(Leader(), c.leaderAt, 2);
        EXPECT_EQ(gSafetyCar.Update(), c.out) << c.name;
        // A safety car that goes out starts by holding for the field, so both values agree in
        // every case.
        EXPECT_EQ(gSafetyCar.mHoldForField, c.out) << c.name;
        // The event names read the other way round from the car's movement: going out queues
        // ETYPE_SAFETYCAR_IN, and coming in queues ETYPE_SAFETYCAR_OUT. The deployment comes
        // before the lap.
        std::vector<int32_t> expected;
        if (c.out)
            expected.push_back(ETYPE_SAFETYCAR_IN);
        if (c.lapCounted)
            expected.push_back(ETYPE_SAFETYCAR_LAP);
        EXPECT_EQ(test::TakeQueuedTypes(), expected) << c.name;
    }
}

// The light bar flashes while the safety car is out, here and, through the flag its location
// events carry, on the other machines and in the replay; it went dark in every state.
TEST_F(StewardCautionTest, TheWarningLightShowsWhileTheSafetyCarIsOut)
{
    VehGraphics& light = SafetyCarSlot().mVehicle.mGraphics;
    // Sends the safety car's location event to slot 2, as another machine would receive it, and
    // returns the light found there. That light is put out first, so a 1 can come only from the
    // event.
    const auto sentLight = []
    {
        Event event;
        SafetyCarSlot().MakeLocationEvent(event, kNow);
        Slot& other = *gDynMan.PSlot(2);
        other.mVehicle.mGraphics.mWarningLightOn = 0;
        other.ApplyLocationEvent(event, kNow);
        return other.mVehicle.mGraphics.mWarningLightOn;
    };
    gSteward.mRaceFlag = RF_SAFETY_CAR_OUT;
    Place(Leader(), 500.0f, 1);
    gSafetyCar.Update();
    EXPECT_EQ(light.mWarningLightOn, 0);
    Place(Leader(), 860.0f, 2);
    gSafetyCar.Update();
    ASSERT_TRUE(gSafetyCar.mDeployed);
    EXPECT_EQ(light.mWarningLightOn, 1);
    EXPECT_EQ(sentLight(), 1);
    // In at its first update on the pit-lane path.
    gSteward.mRaceFlag = RF_SAFETY_CAR_IN;
    // The hold is lifted by hand, and the pit-path mark is cleared, so that the next update is the
    // first one on the pit-lane path.
    gSafetyCar.mHoldForField = false;
    gSafetyCar.mOnPitPath = 0;
    SafetyCarSlot().mDriver.mBranch = BID_PIT;
    gSafetyCar.Update();
    EXPECT_FALSE(gSafetyCar.mDeployed);
    EXPECT_EQ(light.mWarningLightOn, 0);
    EXPECT_EQ(sentLight(), 0);
}

TEST_F(StewardCautionTest, ALapCountsOnceAtTheLineAfterSectorLineTwo)
{
    gSteward.mRaceFlag = RF_SAFETY_CAR_OUT;
    gSafetyCar.mSector = 2;
    Leader().mScore.mSafetyCarLapDelta = 2;
    EXPECT_TRUE(gSafetyCar.OnCheckpoint(0));
    EXPECT_FALSE(gSafetyCar.OnCheckpoint(0));
    EXPECT_TRUE(gSafetyCar.OnCheckpoint(1));
    EXPECT_TRUE(gSafetyCar.OnCheckpoint(0));
    EXPECT_EQ(gSafetyCar.mLaps, 1);
    EXPECT_EQ(Leader().mScore.mSafetyCarLapDelta, 1);
    // Under green after the start no lap counts.
    gSteward.mRaceFlag = RF_GREEN;
    gSafetyCar.OnCheckpoint(2);
    gSafetyCar.OnCheckpoint(0);
    EXPECT_EQ(gSafetyCar.mLaps, 1);
    EXPECT_NE(SafetyCarSlot().mDriver.mWantedBranch, BID_PIT);
}

// Leading the formation lap, the safety car heads for the pit lane at the lines it crosses.
TEST_F(StewardCautionTest, TheSafetyCarHeadsForThePitLaneInTheFormationLap)
{
    // The flag is green here as at the end of the test above; the formation phase is what sends
    // the driver to the pit lane.
    gSteward.mRaceFlag = RF_GREEN;
    gGameState.mPhase = GPHASE_FORMATION;
    gSafetyCar.OnCheckpoint(1);
    EXPECT_EQ(SafetyCarSlot().mDriver.mWantedBranch, BID_PIT);
}

// The safety car stands at 500 m, so a car at 460 m is 40 m behind and keeps it holding, while one
// at 480 m releases it. A car 60 m ahead does not count as the field arriving.
TEST_F(StewardCautionTest, TheSafetyCarHoldsUntilTheFirstCarIsWithin30Metres)
{
    const struct
    {
        const char* name;
        float carAt;
        bool holds;
    } cases[] = {
        {"100 m behind", 400.0f, true},
        {"40 m behind", 460.0f, true},
        {"20 m behind", 480.0f, false},
        {"60 m ahead of it", 560.0f, true},
    };
    for (const auto& c : cases)
    {
        gSteward.mRaceFlag = RF_SAFETY_CAR_OUT;
        gSteward.mTrackOrder.Clear();
        gSteward.mTrackOrder.AddToOutsideLine(&Leader());
        // Out and holding is written straight into a fresh object, so no deployment event or
        // earlier case plays a part.
        gSafetyCar = SafetyCar{};
        gSafetyCar.mDeployed = true;
        gSafetyCar.mHoldForField = true;
        Place(SafetyCarSlot(), 500.0f, 1);
        Place(Leader(), c.carAt, 1);
        gSafetyCar.Update();
        EXPECT_EQ(gSafetyCar.mHoldForField, c.holds) << c.name;
    }
}

// Sent out under a caution the safety car waits where it was put until the field comes by, then
// leads it: a driver left waiting held the car where it stood for the rest of the race, on a
// track without a box for it on the racing line, where the field ran into it.
TEST_F(StewardCautionTest, TheSafetyCarsDriverWaitsForTheFieldAndThenDrivesOff)
{
    gSteward.mRaceFlag = RF_SAFETY_CAR_OUT;
    gSteward.mTrackOrder.Clear();
    gSteward.mTrackOrder.AddToOutsideLine(&Leader());
    // Parked after its last run: out of the race, its driver waiting.
    SafetyCarSlot().mDriver.TakeOutOfRace();
    Place(SafetyCarSlot(), 500.0f, 1);
    Place(Leader(), 400.0f, 1);
    // Deploying must bring the driver back into the race, yet the update after it still keeps the
    // driver from moving off, because the leader is 100 m behind.
    gSafetyCar.Deploy(true);
    gSafetyCar.Update();
    EXPECT_TRUE(gSafetyCar.mHoldForField);
    EXPECT_FALSE(SafetyCarSlot().mDriver.CheckOutOfRace());
    EXPECT_EQ(SafetyCarSlot().mDriver.mDrivingReleased, 0);
    // Now 20 m behind, inside the 30 m limit: the same update that ends the hold also releases the
    // driver.
    Place(Leader(), 480.0f, 1);
    gSafetyCar.Update();
    EXPECT_FALSE(gSafetyCar.mHoldForField);
    EXPECT_NE(SafetyCarSlot().mDriver.mDrivingReleased, 0);
}

// Update returns whether the safety car is still out: true on the main path, false from its first
// update in the pit lane. Setting the same state twice, or updating again once in, queues no
// second event.
TEST_F(StewardCautionTest, TheSafetyCarIsInAtItsFirstUpdateOnThePitPathAndPublishesEachChangeOnce)
{
    gSteward.mRaceFlag = RF_SAFETY_CAR_IN;
    gSafetyCar.SetDeployed(true);
    gSafetyCar.SetDeployed(true);
    EXPECT_EQ(test::TakeQueuedTypes(), std::vector<int32_t>{ETYPE_SAFETYCAR_IN});
    gMainQueue.Clear();
    gSafetyCar.mOnPitPath = 0;
    SafetyCarSlot().mDriver.mBranch = BID_MAIN;
    EXPECT_TRUE(gSafetyCar.Update());
    SafetyCarSlot().mDriver.mBranch = BID_PIT;
    EXPECT_FALSE(gSafetyCar.Update());
    EXPECT_FALSE(gSafetyCar.Update());
    EXPECT_EQ(test::TakeQueuedTypes(), std::vector<int32_t>{ETYPE_SAFETYCAR_OUT});
    gMainQueue.Clear();
    // Another machine takes the published state without publishing it again.
    gSafetyCar.mSector = 2;
    // Taking the published state also starts the sector afresh, from 2 to 0, so a lap cannot count
    // on lines crossed before the deployment.
    gSafetyCar.OnDeployEvent(true);
    EXPECT_TRUE(gSafetyCar.mDeployed);
    EXPECT_EQ(gSafetyCar.mSector, 0);
    EXPECT_EQ(test::TakeQueuedTypes(), std::vector<int32_t>{});
}

TEST_F(StewardCautionTest, TheSavedRecordIsItsGoldenBytesAndAnUnsoundOneIsRefused)
{
    gSafetyCar.mDeployed = true;
    gSafetyCar.mHoldForField = false;
    gSafetyCar.mLapCounted = true;
    gSafetyCar.mSector = 2;
    gSafetyCar.mOnPitPath = 1;
    gSafetyCar.mLaps = 3;
    gSafetyCar.mDeployDist = 512.5f;
    gSafetyCar.mDeployTime = 1.0f;
    uint8_t record[SafetyCar::kStateSize];
    gSafetyCar.GetState(record);
    // Fixed bytes are compared rather than a save with its own load, because a change made to both
    // would still agree with itself while older records no longer loaded.
    const uint8_t golden[SafetyCar::kStateSize] = {1, 0, 1, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                                                   3, 0, 0, 0, 0, 32, 0, 68, 0, 0, 128, 63};
    EXPECT_EQ(std::memcmp(record, golden, sizeof golden), 0);
    SafetyCar copy;
    ASSERT_TRUE(copy.SetState(golden));
    EXPECT_EQ(copy.mLaps, 3);
    EXPECT_FLOAT_EQ(copy.mDeployDist, 512.5f);

    // Each fault spoils one field of a sound record, so a refusal can be put down to that field
    // alone.
    const struct
    {
        const char* name;
        size_t offset;
        uint32_t value;
    } faults[] = {
        {"a flag of 2", 1, 2},
        {"sector 3", 4, 3},
        {"sector -1", 4, 0xFFFFFFFFu},
        {"negative laps", 12, 0xFFFFFFFFu},
        {"a distance that is not a number", 16, 0x7FC00000u},
        {"an infinite time", 20, 0x7F800000u},
    };
    for (const auto& f : faults)
    {
        uint8_t bad[SafetyCar::kStateSize];
        std::memcpy(bad, golden, sizeof bad);
        // The first bytes are flags of one byte each; from offset 4 on, the fields take four bytes
        // and are written as whole integers, the two floats by their bit patterns.
        if (f.offset < 4)
            bad[f.offset] = static_cast<uint8_t>(f.value);
        else
            PutInt(bad, f.offset, static_cast<int32_t>(f.value));
        // A refused record must leave the object as it was. If fields were stored before the
        // check, the case with negative laps would leave -1 here instead of 3.
        SafetyCar kept = copy;
        EXPECT_FALSE(kept.SetState(bad)) << f.name;
        EXPECT_EQ(kept.mLaps, 3) << f.name;
    }
}

} // namespace
} // namespace qorv
