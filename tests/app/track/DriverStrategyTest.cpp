// Pit strategy and scripted events of a computer driver: the stop laps of a season entry's
// "PitStopStrategies" value and values outside its form, the runs of a practice session, the
// tyre requests by wetness (for a brand of two compounds and one of four), no request on the last lap, a
// request while the team-mate is in the pits, the stops that end a car's race, and the "RaceEvents" of a driver.
#include "app/support/DriverFixture.h"

#include "app/core/GameState.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/Driver.h"
#include "app/vehicle/TireBrand.h"
#include "engine/util/DataNode.h"
#include "framework/GameRand.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class DriverStrategyTest : public test::DriverFixture
{
protected:
    // The second car: the first is the player's slot, which makes no requests of its own.
    static Slot& Car() { return DriverFixture::Car(1); }
    static Driver& AI() { return DriverFixture::AI(1); }

    // Plans the stops of a race of laps laps for a driver whose strategy value is value.
    void PlanRace(const char* value, int32_t laps, int32_t fuelMult)
    {
        if (mStrategies == nullptr)
            mStrategies = gGameDatabase.AddNode("PitStopStrategies", nullptr, nullptr, SeasonEntry());
        const std::string name = "Strategist " + std::to_string(mDrivers++);
        gGameDatabase.AddNode(name.c_str(), value, nullptr, mStrategies);
        Car().SetDriverName(0, name.c_str(), false);
        gSteward.mMaxLaps = laps;
        gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(fuelMult);
        gPlrFile.GAMEOPT_tire_mult[SETTING_CURRENT].Set(1);
        AI().PlanPitStops();
    }
    static std::vector<int32_t> Stops()
    {
        std::vector<int32_t> laps;
        for (int32_t j = 0; j < AI().mPlannedStops; ++j)
            laps.push_back(AI().mPlan[j].mLap);
        return laps;
    }
    // Prepares and starts the car's service: whether it changes the tyres (both axles or none).
    static bool ServiceChangesTyres()
    {
        PitModel& pit = Car().mVehicle.mPitModel;
        EXPECT_TRUE(AI().PrepareService());
        pit.StartService(Now(), true);
        const bool front = pit.mServiceFlag[PitModel::SERVICE_FRONT_TIRES] != 0;
        EXPECT_EQ(front, pit.mServiceFlag[PitModel::SERVICE_REAR_TIRES] != 0);
        return front;
    }
    // Whether the end-of-lap review asked for a stop.
    static bool ReviewAsks()
    {
        AI().ClearPitRequest();
        Car().mVehicle.mPitModel.mState = 0;
        AI().EndOfLapReview();
        return AI().mWantedBranch == BID_PIT && Car().mVehicle.mPitModel.mState == 1;
    }
    // The tyres fitted, the wetness on the line and whether the review then asks for a stop.
    struct TyreCase
    {
        int32_t fitted;
        float wetness;
        bool asks;
    };
    // Fits the case's tyres and wets the line; the review asks as the case says, whatever
    // the random draws.
    static void ExpectReview(const TyreCase& c)
    {
        Car().mVehicle.SetTireCompounds(c.fitted, c.fitted, true);
        gWeather.mConditions.onPathWetness = c.wetness;
        for (int32_t draw = 0; draw < 8; ++draw)
            EXPECT_EQ(ReviewAsks(), c.asks) << c.fitted << " at " << c.wetness;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    DataNode* mStrategies = nullptr;
    int32_t mDrivers = 0;
};

TEST_F(DriverStrategyTest, TheStrategyValueGivesTheStopLapsScaledByTheFuelMultiplier)
{
    const struct
    {
        const char* value;
        int32_t laps;
        int32_t fuelMult;
        std::vector<int32_t> stops;
    } cases[] = {
        {"2-12,24", 30, 1, {12, 24}},
        {"2-12,24", 30, 2, {6, 12}},
        // 28 is later than 30 - 5.
        {"3-10,20,28", 30, 1, {10, 20}},
        {"2-24,12", 30, 1, {12, 24}},
        {"2-12,24,27", 30, 1, {12, 24}},
        {"3-8,16/4-5,10,15,20", 30, 1, {8, 16}},
        {"2-9,18n", 30, 1, {9, 18}},
        {"0-", 30, 1, {}},
    };
    for (const auto& c : cases)
    {
        PlanRace(c.value, c.laps, c.fuelMult);
        EXPECT_EQ(Stops(), c.stops) << c.value << " x" << c.fuelMult;
        const int32_t n = AI().mPlannedStops;
        const float perLap = AI().mFuelPerLap;
        for (int32_t j = 0; j < n; ++j)
        {
            EXPECT_EQ(AI().mPlan[j].mFlags, 0) << c.value;
            EXPECT_FLOAT_EQ(AI().mPlan[j].mFuel,
                            static_cast<float>(AI().mPlan[j + 1].mLap - AI().mPlan[j].mLap) * perLap)
                << c.value << " stop " << j;
        }
        // The entry behind the last stop holds the race length and ends the run.
        EXPECT_EQ(AI().mPlan[n].mLap, c.laps) << c.value;
        EXPECT_EQ(AI().mPlan[n].mFlags, 8) << c.value;
        EXPECT_EQ(AI().mPlan[Driver::kLastStop].mLap, c.laps) << c.value;
        EXPECT_EQ(AI().GetLastStopLap(), n > 0 ? c.stops.back() : c.laps) << c.value;
    }
    // The first stop at 12 carries 12 laps of fuel from the start, and 2 to spare.
    PlanRace("2-12,24", 30, 1);
    EXPECT_FLOAT_EQ(AI().mStartFuel, std::min(14.0f * AI().mFuelPerLap, Car().mVehicle.mFuelCapacity));
}

TEST_F(DriverStrategyTest, AtMostThirtyFiveStopsAreRead)
{
    std::string value = "40-";
    for (int32_t lap = 1; lap <= 40; ++lap)
        value += std::to_string(lap) + (lap < 40 ? "," : "");
    PlanRace(value.c_str(), 60, 1);
    EXPECT_EQ(AI().mPlannedStops, Driver::kLastStop);
    EXPECT_EQ(AI().mPlan[Driver::kLastStop - 1].mLap, Driver::kLastStop);
    EXPECT_EQ(AI().mPlan[Driver::kLastStop].mLap, 60);
    EXPECT_EQ(AI().mPlan[Driver::kLastStop].mFlags, 8);
}

TEST_F(DriverStrategyTest, AValueOutsideTheFormLeavesNoStops)
{
    for (const char* value : {"2", "x-12,24", "2x-12", "2-12;24", "2-a", "2--12", "-1-12", "2-", "2-/12"})
    {
        test::BoxProbe probe;
        PlanRace(value, 30, 1);
        EXPECT_EQ(AI().mPlannedStops, 0) << value;
        EXPECT_EQ(AI().mPlan[0].mLap, 30) << value;
        EXPECT_EQ(probe.Count(), 1u) << value;
        EXPECT_EQ(probe.LastText(), test::AssertBoxText("pitstop != 0 && \"Error in track GDB pitstrategy\""))
            << value;
    }
    // A lap beyond any number is later than the race: dropped, and no report.
    test::BoxProbe probe;
    PlanRace("1-99999999999999", 30, 1);
    EXPECT_EQ(AI().mPlannedStops, 0);
    EXPECT_EQ(probe.Count(), 0u);
}

TEST_F(DriverStrategyTest, WithoutMultipliersOrEntryARaceHasNoStops)
{
    PlanRace("2-12,24", 30, 0);
    gPlrFile.GAMEOPT_tire_mult[SETTING_CURRENT].Set(0);
    AI().PlanPitStops();
    EXPECT_EQ(AI().mPlannedStops, 0);
    EXPECT_EQ(AI().mPlan[0].mLap, 30);
    EXPECT_FLOAT_EQ(AI().mStartFuel, 1.0f);

    // A driver the entry does not name.
    gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(1);
    Car().SetDriverName(0, "Nobody Listed", false);
    AI().PlanPitStops();
    EXPECT_EQ(AI().mPlannedStops, 0);
    EXPECT_EQ(AI().mPlan[0].mLap, 30);
}

TEST_F(DriverStrategyTest, APracticeRunCarriesTwoLapsOfFuelMoreThanItsLength)
{
    gGameState.mSession = GSESS_PRACTICE1;
    gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(1);
    bool sevenLaps = false;
    for (uint32_t seed = 1; seed < 400 && !sevenLaps; ++seed)
    {
        GameSrand(seed);
        AI().PlanPitStops();
        const int32_t n = AI().mPlannedStops;
        ASSERT_TRUE(n == 3 || n == 4) << seed;
        const float perLap = AI().mFuelPerLap;
        int32_t previous = 0;
        for (int32_t j = 0; j <= n; ++j)
        {
            const int32_t run = AI().mPlan[j].mLap - previous;
            EXPECT_GE(run, 5) << seed;
            EXPECT_LE(run, 19) << seed;
            EXPECT_EQ(AI().mPlan[j].mFlags, 8) << seed;
            if (j < n)
            {
                const int32_t next = AI().mPlan[j + 1].mLap - AI().mPlan[j].mLap;
                EXPECT_FLOAT_EQ(AI().mPlan[j].mFuel, static_cast<float>(next + 2) * perLap) << seed;
                if (next == 7)
                {
                    sevenLaps = true;
                    EXPECT_FLOAT_EQ(AI().mPlan[j].mFuel, 9.0f * perLap);
                }
            }
            previous = AI().mPlan[j].mLap;
        }
        EXPECT_FLOAT_EQ(AI().mStartFuel, std::min(static_cast<float>(AI().mPlan[0].mLap + 2) * perLap,
                                                  Car().mVehicle.mFuelCapacity));
    }
    EXPECT_TRUE(sevenLaps);
}

TEST_F(DriverStrategyTest, TheTyresAskedForFollowTheWetness)
{
    // The sample brand has a dry slick (0) and a wet (1): the review asks for the kind the
    // brand has, so a damp track keeps slicks and a flooded one wets.
    Vehicle& v = Car().mVehicle;
    ASSERT_EQ(v.mTireBrand->NumCompounds(), 2);
    v.SetTireCompounds(0, 0, true);
    AI().PlanPitStops();
    ASSERT_EQ(AI().mInitialCompound, 2);
    const TyreCase cases[] = {
        {0, 0.0f, false}, {0, 0.25f, false}, {0, 0.5f, true},  {0, 0.9f, true}, {1, 0.5f, false},
        {1, 0.9f, false}, {1, 0.25f, false}, {1, 0.15f, true}, {1, 0.0f, true},
    };
    for (const TyreCase& c : cases)
        ExpectReview(c);
}

TEST_F(DriverStrategyTest, IntermediatesAndMonsoonsChangeAtTheirThresholds)
{
    // The sample brand with an intermediate (2) and a monsoon (3) besides its slick and wet.
    const std::string sample = ReadFile(mDir.Path() + "/GameData/Teams/KVLS_2006/Kestrel.tyr");
    const size_t first = sample.find("[COMPOUND]");
    const size_t second = sample.find("[COMPOUND]", first + 1);
    ASSERT_NE(second, std::string::npos);
    std::string slick = sample.substr(first, second - first);
    const auto named = [&](const char* name)
    {
        std::string block = slick;
        const std::string slickName = "Slick Compound";
        block.replace(block.find(slickName), slickName.size(), name);
        return "\n" + block;
    };
    TireBrand brand;
    brand.Load(
        mDir.Write("Four.tyr", sample + named("Intermediate Compound") + named("Monsoon Compound")).c_str());
    ASSERT_EQ(brand.NumCompounds(), 4);
    Vehicle& v = Car().mVehicle;
    const TireBrand* const own = v.mTireBrand;
    v.mTireBrand = &brand;
    v.mPitModel.mTireBrand = &brand;
    v.SetTireCompounds(0, 0, true);
    AI().PlanPitStops();
    ASSERT_EQ(AI().mInitialCompound, 2);
    const TyreCase cases[] = {
        // Intermediates give way to wets from 0.4 + 0.05 u, u in 0..1.
        {2, 0.25f, false},
        {2, 0.39f, false},
        {2, 0.46f, true},
        {2, 0.9f, true},
        // Monsoons give way to wets below 0.6 + 0.05 u and are kept from 0.66.
        {3, 0.5f, true},
        {3, 0.7f, false},
        // Wets stay from 0.2 + 0.05 u to 0.85 + 0.05 u.
        {1, 0.5f, false},
        {1, 0.26f, false},
        {1, 0.9f, true},
    };
    for (const TyreCase& c : cases)
    {
        ExpectReview(c);
        EXPECT_EQ(AI().PresentCompoundKind(), c.fitted == 1 ? 6 : (c.fitted == 2 ? 5 : 7));
    }
    v.mTireBrand = own;
    v.mPitModel.mTireBrand = own;
    v.SetTireCompounds(0, 0, true);
}

TEST_F(DriverStrategyTest, NoStopIsAskedForOnTheLastLapNorUnderTheChequeredFlag)
{
    const struct
    {
        int32_t completed;
        int32_t mode;
        int32_t phase;
        bool asked;
    } cases[] = {{2, 1, GPHASE_GREEN, false},
                 {1, 1, GPHASE_GREEN, true},
                 {0, 1, GPHASE_GREEN, true},
                 {1, 9, GPHASE_GREEN, false},
                 {1, 1, GPHASE_CHECKERED, false}};
    for (const auto& c : cases)
    {
        gGameState.mPhase = c.phase;
        gPlrFile.GAMEOPT_settings_type.mValue = c.mode;
        Car().mScore.mLaps = c.completed;
        Car().mVehicle.mPitModel.mState = 0;
        AI().mWantedBranch = BID_MAIN;
        AI().RequestPit();
        EXPECT_EQ(AI().mWantedBranch == BID_PIT, c.asked) << c.completed << " mode " << c.mode;
        EXPECT_EQ(Car().mVehicle.mPitModel.mState, c.asked ? 1 : 0) << c.completed << " mode " << c.mode;
    }
    gGameState.mPhase = GPHASE_GREEN;
    Car().mScore.mLaps = 0;
}

// A car whose team-mate is asked in, on its way to their box or in it waits for a later review,
// unless its fuel would not last it to the lap after next: turned down for two to three laps,
// cars ran dry on the track (104 cars, twelve laps with stops, seed 2: car 17).
TEST_F(DriverStrategyTest, ACarShortOfFuelAsksInWhileItsTeamMateIsInThePits)
{
    gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(1);
    Slot& mate = DriverFixture::Car(0);
    const int32_t garage = mate.mGarageIndex;
    mate.mGarageIndex = Car().mGarageIndex;
    AI().mFuelPerLap = 3.0f;
    const struct
    {
        int32_t mateState;
        float fuelLaps;
        bool asked;
    } cases[] = {
        {PITSTATE_NONE, 5.0f, true},        {PITSTATE_REQUESTED, 5.0f, false}, {PITSTATE_ENTERING, 2.5f, false},
        {PITSTATE_SERVICE, 2.1f, false},    {PITSTATE_REQUESTED, 1.9f, true},  {PITSTATE_ENTERING, 1.0f, true},
        {PITSTATE_SERVICE, 0.5f, true},
    };
    for (const auto& c : cases)
    {
        mate.mVehicle.mPitModel.mState = c.mateState;
        Car().mVehicle.SetFuel((c.fuelLaps + 0.2f) * AI().mFuelPerLap);
        ASSERT_NEAR(AI().GetFuelLaps(), c.fuelLaps, 1e-3f);
        Car().mVehicle.mPitModel.mState = 0;
        AI().mWantedBranch = BID_MAIN;
        AI().RequestPit();
        EXPECT_EQ(AI().mWantedBranch == BID_PIT, c.asked) << c.mateState << " with " << c.fuelLaps;
        EXPECT_EQ(Car().mVehicle.mPitModel.mState, c.asked ? 1 : 0) << c.mateState << " with " << c.fuelLaps;
    }
    mate.mVehicle.mPitModel.mState = 0;
    mate.mGarageIndex = garage;
    Car().mVehicle.mPitModel.mState = 0;
    AI().mWantedBranch = BID_MAIN;
}

// A stop asked for mid-lap, the pit lane's fork closer than the car needs to brake from its
// speed to the lane's, waits for a later review, past the fork: turned into the lane 3 m before
// the fork at 41 m/s, the car slid across the entry into a car waiting there (104 cars, twelve
// laps with stops, seed 1: car 71 into car 3). Further back, or slower, the car goes in.
TEST_F(DriverStrategyTest, AStopAskedForTooCloseToThePitEntryToBrakeForWaitsForALaterReview)
{
    Waypoint* entry = PitEntry();
    ASSERT_NE(entry, nullptr);
    const struct
    {
        int32_t before;
        float speed;
        bool asked;
    } cases[] = {{1, 41.0f, false}, {6, 41.0f, false}, {1, 15.0f, true}, {15, 41.0f, true}, {30, 41.0f, true}};
    for (const auto& c : cases)
    {
        Waypoint* at = entry;
        for (int32_t i = 0; i < c.before; ++i)
            at = at->prev;
        Car().mScore.mLaps = 1;
        Car().mVehicle.mPitModel.mState = 0;
        AI().mWantedBranch = BID_MAIN;
        PutAt(1, *at, 0.0f, 0.0f, c.speed);
        AI().RequestPit();
        EXPECT_EQ(AI().mWantedBranch == BID_PIT, c.asked) << c.before << " at " << c.speed;
        EXPECT_EQ(Car().mVehicle.mPitModel.mState, c.asked ? 1 : 0) << c.before << " at " << c.speed;
    }
    Car().mVehicle.mPitModel.mState = 0;
    AI().mWantedBranch = BID_MAIN;
    Car().mScore.mLaps = 0;
}

// A car still running when the flag falls, its stop asked for but the pit lane not reached,
// drops the stop and runs to the line: served after the flag it stood in its box.
TEST_F(DriverStrategyTest, ARunningCarTakesTheChequeredFlagInsteadOfItsStop)
{
    PitModel& pit = Car().mVehicle.mPitModel;
    Car().mScore.mLaps = 1;
    pit.mState = 0;
    AI().mWantedBranch = BID_MAIN;
    AI().RequestPit();
    ASSERT_EQ(AI().mWantedBranch, BID_PIT);
    ASSERT_EQ(pit.mInPitLane, 0);
    gGameState.mPhase = GPHASE_CHECKERED;
    AI().Update();
    EXPECT_EQ(AI().mWantedBranch, BID_MAIN);
    EXPECT_EQ(pit.mState, 0);
    gGameState.mPhase = GPHASE_GREEN;
    Car().mScore.mLaps = 0;
}

TEST_F(DriverStrategyTest, UnderTheChequeredFlagOnlyACarThatHasTakenItEndsItsRaceInTheBox)
{
    const struct
    {
        int32_t phase;
        int32_t laps;
        int32_t finish;
        int32_t failure;
        bool ends;
    } cases[] = {
        {GPHASE_GREEN, 8, FINISH_RUNNING, 0, false},     {GPHASE_CHECKERED, 8, FINISH_RUNNING, 0, false},
        {GPHASE_CHECKERED, 8, FINISH_FINISHED, 0, true}, {GPHASE_CHECKERED, 12, FINISH_FINISHED, 0, true},
        {GPHASE_GREEN, 12, FINISH_RUNNING, 0, true},     {GPHASE_CHECKERED, 8, FINISH_RUNNING, 2, true},
    };
    Score& score = Car().mScore;
    Vehicle& v = Car().mVehicle;
    gSteward.mMaxLaps = 12;
    for (const auto& c : cases)
    {
        gGameState.mPhase = c.phase;
        score.mLaps = c.laps;
        score.mFinishStatus = c.finish;
        v.mFailureState = c.failure;
        EXPECT_EQ(AI().EndsRun(), c.ends) << c.phase << " lap " << c.laps << " finish " << c.finish;
    }

    // A lapped car that reaches its box after the leader's flag is served and stays in the race.
    gGameState.mPhase = GPHASE_CHECKERED;
    score.mLaps = 8;
    score.mFinishStatus = FINISH_RUNNING;
    v.mFailureState = 0;
    EXPECT_TRUE(AI().PrepareService());
    EXPECT_FALSE(AI().CheckOutOfRace());
    EXPECT_EQ(score.mFinishStatus, FINISH_RUNNING);
    gGameState.mPhase = GPHASE_GREEN;
    score.mLaps = 0;
}

// A car whose bodywork or wings are damaged (failure state 1 alone) races on and is called in
// for repairs while laps enough are left; a failure that has struck (failure state 2, a jammed
// gearbox) stops it at the side of the road. Stopped for damage alone, a car in a queue of
// cars pushing each other stopped the next one behind it, and the race emptied.
TEST_F(DriverStrategyTest, DamagedBodyworkIsRepairedAtAStopAndOnlyAFailureStopsTheCar)
{
    const struct
    {
        int32_t failure;
        uint8_t gearbox;
        int32_t laps;
        bool stops;
        bool asks;
    } cases[] = {
        {1, 0, 3, false, true}, {1, 0, 10, false, false}, {2, 0, 3, true, false},
        {1, 1, 3, true, false}, {0, 0, 3, false, false},
    };
    Vehicle& v = Car().mVehicle;
    gSteward.mMaxLaps = 12;
    for (const auto& c : cases)
    {
        AI().ClearPitRequest();
        v.mPitModel.mState = 0;
        v.mFailureState = c.failure;
        v.mGearboxFailed = c.gearbox;
        v.mEngineSpeed = 500.0f;
        Car().mScore.mLaps = c.laps;
        Car().mScore.mDnfReason = 0;
        AI().QuarterReview();
        EXPECT_EQ(v.mEngineSpeed == 0.0f, c.stops) << c.failure << " " << int{c.gearbox};
        EXPECT_EQ(Car().mScore.mDnfReason == 6, c.stops) << c.failure << " " << int{c.gearbox};
        EXPECT_EQ(v.mPitModel.mState == PITSTATE_REQUESTED && AI().mWantedBranch == BID_PIT, c.asks)
            << c.failure << " lap " << c.laps;
        // The stop of a failed car ends its race; a damaged one drives on from its box.
        EXPECT_EQ(AI().EndsRun(), c.stops) << c.failure << " " << int{c.gearbox};
    }
    AI().ClearPitRequest();
    v.mPitModel.mState = 0;
    v.mFailureState = 0;
    v.mGearboxFailed = 0;
    Car().mScore.mLaps = 0;
    Car().mScore.mDnfReason = 0;
}

// A computer car's stop repairs the bodywork it comes in with damaged, also when the damage is
// what an earlier stop left (a repair takes half the extra drag off, and clears the pit menu's
// mark): repaired once, the car came in again with the half left and had none of it repaired.
TEST_F(DriverStrategyTest, AStopRepairsTheBodyworkItFindsDamaged)
{
    Vehicle& v = Car().mVehicle;
    PitModel& pit = v.mPitModel;
    gSteward.mMaxLaps = 12;
    Car().mScore.mLaps = 4;
    const float drag = v.mDragZ;
    for (const float extra : {0.0f, 0.02f})
    {
        // What an earlier repair left: the extra drag, no mark on the menu.
        v.mDragZ = v.mBaseDragZ + extra;
        pit.SetItemNeeded(false, PMC_AERO);
        EXPECT_TRUE(AI().PrepareService());
        pit.StartService(Now(), true);
        EXPECT_EQ(pit.mServiceFlag[PitModel::SERVICE_AERO] != 0, extra > 0.0f) << extra;
        gMainQueue.Process();
        EXPECT_NEAR(v.mDragZ - v.mBaseDragZ, 0.5f * extra, 1e-5f) << extra;
    }
    v.mDragZ = drag;
    Car().mScore.mLaps = 0;
}

// A car whose failure stops it pulls off to the nearer edge of the road, on either half and
// whether the road is wider on one side of the driving line. Sent to the farther edge, it
// crossed the road, found the other edge nearer halfway over and turned back, and stood
// mid-road with the field queueing behind it.
TEST_F(DriverStrategyTest, AFailedCarPullsOffToTheNearerEdge)
{
    Vehicle& v = Car().mVehicle;
    gSteward.mMaxLaps = 12;
    Waypoint* w = Straight();
    PutAt(1, *w, 0.0f, 0.0f, 20.0f);
    const Waypoint* at = AI().CurrentWaypoint();
    ASSERT_NE(at, nullptr);
    const float negative = at->mWidth[2];
    const float positive = at->mWidth[3];
    // Across the driving line, halfway between the two edges.
    const float middle = 0.5f * (positive - negative);
    const struct
    {
        float across;
        float edge;
    } cases[] = {
        {middle - 1.5f, -negative},
        {middle + 1.5f, positive},
        {-negative + 1.0f, -negative},
        {positive - 1.0f, positive},
    };
    v.mFailureState = 2;
    for (const auto& c : cases)
    {
        AI().mLateral = c.across;
        Car().mScore.mDnfReason = 0;
        AI().QuarterReview();
        EXPECT_FLOAT_EQ(AI().mWeave, c.edge) << "at " << c.across << " of " << -negative << ".." << positive;
    }
    v.mFailureState = 0;
    Car().mScore.mDnfReason = 0;
    AI().mWeave = 0.0f;
}

// A computer car whose tyres are worn past the exchange threshold has them changed at its stop;
// tyres still good stay on (0.99 after four laps lasts the eight left).
TEST_F(DriverStrategyTest, AComputerCarsStopChangesItsWornTyres)
{
    Vehicle& v = Car().mVehicle;
    gSteward.mMaxLaps = 12;
    Car().mScore.mLaps = 4;
    for (const float wear : {0.7f, 0.99f})
    {
        for (VehicleWheel& wheel : v.mWheel)
            wheel.mWear = wear;
        const bool changed = wear < 0.8f;
        EXPECT_EQ(ServiceChangesTyres(), changed) << wear;
        for (const VehicleWheel& wheel : v.mWheel)
            EXPECT_FLOAT_EQ(wheel.mWear, changed ? 1.0f : wear) << wear;
    }
    Car().mScore.mLaps = 0;
}

// The end-of-lap review asks for a stop once the tyres' mean wear is below 0.9; that stop
// changes them even where no wheel is worn down to the exchange threshold, else the car would
// come in again the next lap for the same tyres. Tyres still good bring no stop.
TEST_F(DriverStrategyTest, AStopAskedForWornTyresChangesThem)
{
    Vehicle& v = Car().mVehicle;
    PitModel& pit = v.mPitModel;
    gSteward.mMaxLaps = 12;
    Car().mScore.mLaps = 5;
    AI().mPlannedStops = 0;
    for (auto& stop : AI().mPlan)
        stop.mLap = 100;
    gWeather.mConditions.onPathWetness = 0.0f;
    const struct
    {
        float front, rear;
        bool asks;
    } cases[] = {{0.84f, 0.9f, true}, {0.95f, 0.95f, false}};
    for (const auto& c : cases)
    {
        v.mWheel[W_FL].mWear = v.mWheel[W_FR].mWear = c.front;
        v.mWheel[W_RL].mWear = v.mWheel[W_RR].mWear = c.rear;
        EXPECT_EQ(ReviewAsks(), c.asks) << c.front;
        if (!c.asks)
            continue;
        EXPECT_TRUE(ServiceChangesTyres()) << c.front;
        for (const VehicleWheel& wheel : v.mWheel)
            EXPECT_FLOAT_EQ(wheel.mWear, 1.0f) << c.front;
    }
    AI().ClearPitRequest();
    pit.mState = 0;
    Car().mScore.mLaps = 0;
}

// At a stop on lap 6 of 12, tyres that at their wear so far would fall below 0.95 within the
// laps the stop's fuel covers (7.5: the six left and a margin) are changed; tyres that last are
// kept. The wear so far counts from the lap the tyres were fitted.
TEST_F(DriverStrategyTest, AStopChangesTyresThatWouldWearOutBeforeTheFinish)
{
    Vehicle& v = Car().mVehicle;
    gSteward.mMaxLaps = 12;
    Car().mScore.mLaps = 6;
    AI().mPlannedStops = 0;
    AI().mStopIndex = 0;
    const struct
    {
        float wear;
        int32_t fitted;
        bool changed;
    } cases[] = {
        {0.94f, 0, true},   // 0.01 a lap: 0.865 at the end
        {0.98f, 0, false},  // 0.955 at the end
        {0.985f, 0, false}, // 0.966 at the end
        {0.985f, 5, true},  // fitted a lap ago: 0.015 a lap, 0.8725 at the end
    };
    for (const auto& c : cases)
    {
        for (VehicleWheel& wheel : v.mWheel)
            wheel.mWear = c.wear;
        AI().mTyresFittedLap = c.fitted;
        EXPECT_EQ(ServiceChangesTyres(), c.changed) << c.wear << " " << c.fitted;
        EXPECT_FLOAT_EQ(v.mWheel[W_FL].mWear, c.changed ? 1.0f : c.wear) << c.wear << " " << c.fitted;
    }
    // The stop's end notes the new tyres' lap.
    AI().OnStopDone();
    EXPECT_EQ(AI().mTyresFittedLap, 6);
    AI().mTyresFittedLap = 0;
    AI().mStopIndex = 0;
    Car().mScore.mLaps = 0;
}

TEST_F(DriverStrategyTest, TheFirstFiveRaceEventsOfTheDriverAreLoaded)
{
    DataNode* events = gGameDatabase.AddNode("RaceEvents", nullptr, nullptr, SeasonEntry());
    DataNode* mine = gGameDatabase.AddNode("Sample Driver 1", nullptr, nullptr, events);
    const char* children[][2] = {{"0", "Stall"},     {"12", "Engine"},      {"5", "Engine failure"},
                                 {"3", "Flat tyre"}, {"20", "Stall - DNS"}, {"8", "Brakes"},
                                 {"9", "Suspension"}};
    for (const auto& child : children)
        gGameDatabase.AddNode(child[0], child[1], nullptr, mine);

    gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(3);
    AI().LoadRaceEvents();
    const Driver::RaceEvent expected[] = {{0, 4}, {12, 0}, {-1, 6}, {-1, 6}, {20, 5}};
    for (int32_t i = 0; i < Driver::kRaceEvents; ++i)
    {
        EXPECT_EQ(AI().mRaceEvents[i].mLap, expected[i].mLap) << i;
        EXPECT_EQ(AI().mRaceEvents[i].mKind, expected[i].mKind) << i;
    }
    EXPECT_EQ(AI().GetRaceEventKind(8), -1);
    EXPECT_EQ(AI().GetRaceEventKind(9), -1);
    EXPECT_EQ(AI().GetRaceEventKind(12), 0);

    // Other rates load nothing; one above the season rate is reported.
    for (const int32_t rate : {1, 4})
    {
        test::BoxProbe probe;
        gPlrFile.MECHFAIL_rate[SETTING_CURRENT].mValue = rate;
        AI().LoadRaceEvents();
        for (const Driver::RaceEvent& event : AI().mRaceEvents)
        {
            EXPECT_EQ(event.mLap, -1) << rate;
            EXPECT_EQ(event.mKind, 6) << rate;
        }
        EXPECT_EQ(probe.Count(), rate == 4 ? 1u : 0u);
    }
}

TEST_F(DriverStrategyTest, TheSampleTracksSeasonRaceGivesItsDriversStopsAndEvents)
{
    // A copy of the sample track's files in a folder of the scene list's length, named with the
    // game's separator.
    const std::string sample =
        std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Locations/Eastmoor/2006_Eastmoor";
    std::string track = mDir.Path() + "\\2006_Eastmoor.trk";
    for (const char* extension : {".trk", ".gdb"})
        std::filesystem::copy_file(sample + extension, mDir.Path() + "/2006_Eastmoor" + extension);
    mSeasonEntry = true;
    gSceneList.Clear();
    ASSERT_NE(gSceneList.AddScene(track.data()), -1);
    gSceneList.SetCurrent(0);
    gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(1);
    gPlrFile.GAMEOPT_tire_mult[SETTING_CURRENT].Set(1);
    gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(3);
    const struct
    {
        const char* driver;
        int32_t laps;
        std::vector<int32_t> stops;
        Driver::RaceEvent first;
    } cases[] = {
        {"Ada Lindqvist", 12, {3, 6}, {-1, 6}}, {"Ada Lindqvist", 10, {3}, {-1, 6}},
        {"Kai Brandt", 5, {}, {-1, 6}},         {"Owen Blake", 12, {}, {0, 4}},
        {"Lena Hartmann", 12, {}, {9, 0}},
    };
    for (const auto& c : cases)
    {
        Car().SetDriverName(0, c.driver, false);
        gSteward.mMaxLaps = c.laps;
        AI().PlanPitStops();
        AI().LoadRaceEvents();
        EXPECT_EQ(Stops(), c.stops) << c.driver << " " << c.laps;
        EXPECT_EQ(AI().mRaceEvents[0].mLap, c.first.mLap) << c.driver;
        EXPECT_EQ(AI().mRaceEvents[0].mKind, c.first.mKind) << c.driver;
    }
}

} // namespace
} // namespace qorv
