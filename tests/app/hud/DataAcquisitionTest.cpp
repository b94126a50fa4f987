/*
 * Checks the texts and dash values that gDataAcquisition reports for the currently viewed car,
 * along with the pit radio flags that two of its queries set. The fixture puts three cars into the
 * global slots, views the middle one and links its neighbours. The tests then write scores,
 * vehicle state, options and the clock straight into the globals and read back the formatted
 * result. Since that state is global, table rows overwrite the fields they depend on, and checks
 * after a loop start from what the last row left behind.
 */
#include "app/hud/DataAcquisition.h"

#include "app/core/Dictionary.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/dynamics/HDVehicle.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/RaceField.h"
#include "app/track/AIDatabase.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>

using namespace qorv;

namespace
{

using Formatter = int32_t (DataAcquisition::*)(char*, size_t) const;

// Takes a pointer to member so the long and short form of a figure can share one helper. It also
// expects a return value of 0, so each text comparison made through it checks the status as well.
std::string Text(Formatter formatter)
{
    char text[32] = {};
    EXPECT_EQ((gDataAcquisition.*formatter)(text, sizeof text), 0);
    return text;
}

// Three cars: 0 leads, 1 is viewed, 2 follows; every car stands still (gaps at 10 m/s).
class DataAcquisitionTest : public ::testing::Test
{
protected:
    // mPlaces[0] names the slot in first place, which is where the leader's times come from. The
    // lap length of 3000 m matters when two cars are on either side of the line. The German words
    // show that the lap gaps go through the dictionary.
    DataAcquisitionTest()
    {
        gDynMan.SetCurrentSlot(1);
        Own().mAhead = &gSlots[0];
        Own().mBehind = &gSlots[2];
        gSteward.mPlaces[0] = 0;
        gAIDatabase.mLapLength = 3000.0f;
        gDictionary.Add("LAP", "RUNDE");
        gDictionary.Add("LAPS", "RUNDEN");
    }
    // The slots and the clock outlive the test, so the neighbour links, the viewed slot and the
    // time are put back here. This body runs before mField is destroyed.
    ~DataAcquisitionTest() override
    {
        for (Slot& slot : gSlots)
        {
            slot.mScore.mAhead = nullptr;
            slot.mScore.mBehind = nullptr;
        }
        gDynMan.SetCurrentSlot(0);
        gSimClock.mTime = 0.0;
    }
    static Score& Own() { return gSlots[1].mScore; }
    static Score& Leader() { return gSlots[0].mScore; }
    // Gives every completed lap the same time. With 0 laps the list becomes empty, which is the
    // state before the first crossing of the line.
    static void SetLastLap(Score& score, int32_t laps, float lapTime)
    {
        score.mLaps = laps;
        score.mLapCapacity = laps;
        score.mLapTime.assign(static_cast<size_t>(laps), lapTime);
    }

    test::RaceField mField{3};
};

// The lap starts at 100 s, so a clock of 170.26 gives 70.26 s, or 1:10.260. At 110 s the completed
// lap of 95.5 s still shows, while at exactly 15 s after the line the new lap has taken over. The
// short form rounds before it splits off the minutes: 59.96 s becomes 60.0 and then 1:00.0, not
// 0:60.0.
TEST_F(DataAcquisitionTest, RunningLapTimeShowsTheLastLapForFifteenSecondsThenTheNewLap)
{
    const struct
    {
        const char* name;
        double now;
        int32_t laps;
        int32_t timingState;
        int32_t finish;
        const char* longText;
        const char* shortText;
    } cases[] = {
        {"70.26 s into a timed lap", 170.26, 0, 2, FINISH_RUNNING, " 1:10.260", " 1:10.3"},
        {"10 s after the line", 110.0, 1, 2, FINISH_RUNNING, " 1:35.500", " 1:35.5"},
        {"15 s after the line", 115.0, 1, 2, FINISH_RUNNING, " 0:15.000", " 0:15.0"},
        {"rounded before the minutes", 159.96, 0, 2, FINISH_RUNNING, " 0:59.960", " 1:00.0"},
        {"not timing, no lap yet", 120.0, 0, 1, FINISH_RUNNING, " -:--.---", " -:--.-"},
        {"finished long ago", 130.0, 1, 2, FINISH_FINISHED, " -:--.---", " -:--.-"},
        {"lap started in the future", 90.0, 0, 2, FINISH_RUNNING, " -:--.---", " -:--.-"},
    };
    for (const auto& c : cases)
    {
        SetLastLap(Own(), c.laps, 95.5f);
        Own().mTimingState = c.timingState;
        Own().mFinishStatus = c.finish;
        Own().mLapStartET = 100.0f;
        gSimClock.mTime = c.now;
        EXPECT_EQ(Text(&DataAcquisition::FormatCurrentLapTime), c.longText) << c.name;
        EXPECT_EQ(Text(&DataAcquisition::FormatCurrentLapTimeShort), c.shortText) << c.name;
    }
}

// The split gap is the current time at sector 1 less the reference split: 40.0 - 41.5 = -1.5 s
// against the car's own best, 40.0 - 38.7 = +1.3 s against the leader. A comparison value of 2
// leaves bit 0 clear and so keeps the own times.
TEST_F(DataAcquisitionTest, BestLapAndSplitCompareWithTheLeaderWhereTheOptionsAskForIt)
{
    const struct
    {
        const char* name;
        int32_t comparison;
        int32_t mode;
        bool leaderPlaced;
        const char* best;
        const char* bestShort;
        const char* split;
        const char* splitShort;
    } cases[] = {
        {"own times", 2, 1, true, " 1:30.500", " 1:30.5", "-0:01.500", "-0:01.5"},
        {"bit 0: the leader", 1, 1, true, " 1:28.250", " 1:28.3", "+0:01.300", "+0:01.3"},
        {"time trial", 0, 7, true, " 1:28.250", " 1:28.3", "+0:01.300", "+0:01.3"},
        {"driver duel: short best stays own", 0, 8, true, " 1:28.250", " 1:30.5", "+0:01.300", "+0:01.3"},
        {"bit 0 with no leader", 1, 1, false, " -:--.---", " -:--.-", " -:--.---", " -:--.-"},
    };
    Own().mBestLapSplits[0] = 90.5f;
    Own().mBestLapSplits[1] = 41.5f;
    Leader().mBestLapSplits[0] = 88.25f;
    Leader().mBestLapSplits[1] = 38.7f;
    Own().mTimingState = 2;
    Own().mSector = 1;
    Own().mCurLap[1] = 40.0f;
    for (const auto& c : cases)
    {
        gPlrFile.GAMEOPT_times_comparison.Set(c.comparison);
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        // 255 means that no slot holds first place. The figures then turn to dashes and do not
        // fall back on the car's own times.
        gSteward.mPlaces[0] = c.leaderPlaced ? 0 : 255;
        EXPECT_EQ(Text(&DataAcquisition::FormatBestLapTime), c.best) << c.name;
        EXPECT_EQ(Text(&DataAcquisition::FormatBestLapTimeShort), c.bestShort) << c.name;
        EXPECT_EQ(Text(&DataAcquisition::FormatSplitGap), c.split) << c.name;
        EXPECT_EQ(Text(&DataAcquisition::FormatSplitGapShort), c.splitShort) << c.name;
    }

    // Back to the car's own times, because the last row left no leader and would give dashes by
    // itself. The dashes below therefore come from the timing state and from the negative split.
    gPlrFile.GAMEOPT_times_comparison.Set(0);
    Own().mTimingState = 1;
    EXPECT_EQ(Text(&DataAcquisition::FormatSplitGap), " -:--.---") << "not timing a lap";
    Own().mTimingState = 2;
    Own().mCurLap[1] = -1.0f;
    EXPECT_EQ(Text(&DataAcquisition::FormatSplitGapShort), " -:--.-") << "no time at the line yet";
}

// On the same lap the gap is distance over speed: 623 - 500 = 123 m at 10 m/s is 12.3 s. Across
// the line the lap length is added: 100 + 3000 - 2900 = 200 m, or 20 s. A car 5 m behind on equal
// laps gives 0.5 s, not nearly a whole lap. For whole laps, one is taken off when the car ahead is
// behind on track, so 7 against 5 laps at 400 m and 500 m shows one lap.
TEST_F(DataAcquisitionTest, GapsAreSecondsOnTheSameLapAndWholeLapsOtherwise)
{
    const struct
    {
        const char* name;
        int32_t aheadLaps;
        float aheadDist;
        int32_t ownLaps;
        float ownDist;
        const char* longText;
        const char* shortText;
    } cases[] = {
        {"same lap, 123 m", 5, 623.0f, 5, 500.0f, "-0:12.300", "-12.3"},
        {"same lap, 700 m", 5, 1200.0f, 5, 500.0f, "-1:10.000", "-1:10.0"},
        {"a lap ahead but behind on track", 6, 100.0f, 5, 2900.0f, "-0:20.000", "-20.0"},
        {"same laps, the car ahead past the line", 0, 10.0f, 0, 2900.0f, "-0:11.000", "-11.0"},
        {"same laps, just passed before the order changes", 5, 495.0f, 5, 500.0f, "-0:00.500", "-0.5"},
        {"one lap", 6, 600.0f, 5, 500.0f, " -1 RUNDE", " -1 RUNDE"},
        {"two laps", 7, 600.0f, 5, 500.0f, " -2 RUNDEN", " -2 RUNDEN"},
        {"two laps, behind on track", 7, 400.0f, 5, 500.0f, " -1 RUNDE", " -1 RUNDE"},
        {"car ahead has fewer laps", 4, 600.0f, 5, 500.0f, " -:--.---", " -:--.-"},
    };
    for (const auto& c : cases)
    {
        Leader().mLaps = c.aheadLaps;
        Leader().mTrackDist = c.aheadDist;
        Own().mLaps = c.ownLaps;
        Own().mTrackDist = c.ownDist;
        EXPECT_EQ(Text(&DataAcquisition::FormatGapAhead), c.longText) << c.name;
        EXPECT_EQ(Text(&DataAcquisition::FormatGapAheadShort), c.shortText) << c.name;
    }

    // The car behind, timed at its own speed.
    gSlots[2].mScore.mLaps = 5;
    // The viewed car is still at 500 m from the last row, so the gap is 246 m. At 20 m/s that is
    // 12.3 s; the 10 m/s used for a standing car would give 24.6 s.
    gSlots[2].mScore.mTrackDist = 254.0f;
    gSlots[2].mVehicle.mVelocity = Vector3(0.0f, 0.0f, 20.0f);
    EXPECT_EQ(Text(&DataAcquisition::FormatGapBehind), "+0:12.300");
    EXPECT_EQ(Text(&DataAcquisition::FormatGapBehindShort), "+12.3");

    gSlots[2].mScore.mFinishStatus = FINISH_DNF;
    EXPECT_EQ(Text(&DataAcquisition::FormatGapBehind), " -:--.---") << "the car behind retired";
    Own().mFinishStatus = FINISH_FINISHED;
    EXPECT_EQ(Text(&DataAcquisition::FormatGapAhead), " -:--.---") << "the viewed car finished";
    Own().mFinishStatus = FINISH_RUNNING;
    Own().mAhead = nullptr;
    EXPECT_EQ(Text(&DataAcquisition::FormatGapAheadShort), " -:--.-") << "leading";
}

// Eight bytes hold seven characters and the terminator, so the long dashes are cut to " -:--.-".
// Eleven bytes is the smallest size accepted without a message box.
TEST_F(DataAcquisitionTest, ALapTimeBufferBelowElevenCharactersIsReportedAndStaysTerminated)
{
    test::BoxProbe probe;
    char text[8];
    gDataAcquisition.FormatCurrentLapTime(text, sizeof text);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("Buffer size too small for timing string"));
    EXPECT_STREQ(text, " -:--.-");
    probe.Clear();
    char wide[11];
    gDataAcquisition.FormatBestLapTimeShort(wide, sizeof wide);
    EXPECT_EQ(probe.Count(), 0U);
    EXPECT_EQ(gDataAcquisition.FormatGapAhead(nullptr, 0), 0);
}

// The expected values fix the units: 50 m/s times 3.6 is 180 km/h, and an engine speed of 600
// rad/s times 60 / 2π is 5729.58 rpm.
TEST_F(DataAcquisitionTest, DashValuesOfTheViewedCar)
{
    Vehicle& car = gSlots[1].mVehicle;
    car.mVelocity = Vector3(0.0f, 0.0f, 50.0f);
    EXPECT_NEAR(gDataAcquisition.GetSpeedKmh(), 180.0f, 1e-3f);
    EXPECT_NEAR(gDataAcquisition.GetSpeedMph(), 111.85f, 1e-2f);
    car.mEngineSpeed = 600.0f;
    EXPECT_NEAR(gDataAcquisition.GetEngineRpm(), 5729.58f, 1e-2f);
    for (int32_t gear : {-1, 0, 4})
    {
        car.mGear = gear;
        EXPECT_EQ(gDataAcquisition.GetGear(), gear);
    }
    const struct
    {
        // States 1 to 3 all show as 1, while 0 and 4 show as 0.
        int32_t pitState;
        int32_t shown;
    } pitCases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}};
    for (const auto& c : pitCases)
    {
        car.mPitModel.mState = c.pitState;
        EXPECT_EQ(gDataAcquisition.GetPitState(), c.shown) << c.pitState;
    }
    Own().mNumStopGos = 1;
    Own().mFinishStatus = FINISH_DQ;
    Own().mBlueFlag = 1;
    EXPECT_TRUE(gDataAcquisition.HasPenalty());
    EXPECT_TRUE(gDataAcquisition.IsDisqualified());
    EXPECT_TRUE(gDataAcquisition.IsBlueFlag());
    EXPECT_FALSE(gDataAcquisition.IsYellowFlag()) << "a track without marshal posts";
}

// With a capacity of 100 the limit lies near 5 per multiplier step, so 14.9 is low at multiplier 3
// but 15.1 is not. Multiplier 0 never reports low fuel here, even at 0.5.
TEST_F(DataAcquisitionTest, LowFuelFollowsTheCurrentMultiplierAndTellsThePitRadioOnlyForThePlayer)
{
    const struct
    {
        int32_t multiplier;
        float fuel;
        bool low;
    } cases[] = {
        {1, 4.9f, true}, {1, 5.1f, false}, {3, 14.9f, true}, {3, 15.1f, false}, {0, 0.5f, false},
    };
    Vehicle& car = gSlots[1].mVehicle;
    car.mFuelCapacity = 100.0f;
    for (const auto& c : cases)
    {
        gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(c.multiplier);
        car.mFuel = c.fuel;
        EXPECT_EQ(gDataAcquisition.IsFuelLow(), c.low) << c.multiplier << " " << c.fuel;
    }

    // The last row left the multiplier at 0, under which the fuel would not count as low.
    gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(1);
    car.mFuel = 1.0f;
    EXPECT_TRUE(gDataAcquisition.IsFuelLow());
    EXPECT_EQ(gPitSounds.mLowFuel, 0) << "an AI car's fuel is not the radio's business";
    // IsFuelLow is more than a query: once the viewed car is under player control, the same call
    // also raises the pit radio's flag.
    car.SetControl(CONTROL_PLAYER, false);
    EXPECT_TRUE(gDataAcquisition.IsFuelLow());
    EXPECT_EQ(gPitSounds.mLowFuel, 1);
}

// The oil figures live in the single gHDVehicle, not in the slots, so they only count while the
// viewed slot is the player's. The fixture views slot 1, hence the first refusal with slot 0 as
// the player's.
TEST_F(DataAcquisitionTest, OverheatingOnlyForThePlayersCarWithFailuresOn)
{
    gDynMan.SetPlayerSlot(0);
    gHDVehicle.mOilLimit = 120.0;
    gHDVehicle.mOilTemp = 130.0;
    gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(1);
    EXPECT_FALSE(gDataAcquisition.IsEngineOverheating()) << "another car is viewed";
    gDynMan.SetCurrentSlot(0);
    EXPECT_TRUE(gDataAcquisition.IsEngineOverheating());
    EXPECT_EQ(gPitSounds.mOverheating, 1);
    // Turning failures off must also drop the radio flag that the previous call raised, although
    // the oil is still over its limit.
    gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(0);
    EXPECT_FALSE(gDataAcquisition.IsEngineOverheating()) << "failures off";
    EXPECT_EQ(gPitSounds.mOverheating, 0);
    // Failures go back on so that the temperature alone, 110 against a limit of 120, decides the
    // last result.
    gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(1);
    gHDVehicle.mOilTemp = 110.0;
    EXPECT_FALSE(gDataAcquisition.IsEngineOverheating()) << "below the limit";
}

} // namespace
