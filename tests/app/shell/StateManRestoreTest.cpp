// Reading a saved game back: the same bytes after a save, a restore and a save; a damaged
// file refused whole; the career taken from its copy only when the copy is sound; and a
// championship weekend set up again at the point where it was saved.
#include "app/support/ProfileFixture.h"
#include "app/support/RaceField.h"

#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Game.h"
#include "app/shell/SlotState.h"
#include "app/shell/StateMan.h"
#include "app/slots/Slot.h"
#include "engine/util/LittleEndian.h"
#include "platform/DataPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace qorv;

namespace
{

// Every test here starts from the same known race on the global managers. SetUp fills them,
// Scramble overwrites part of that with other values, and TearDown clears what would leak into
// later tests, because the managers outlive the fixture.
class StateManRestoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put the global game state back after the test has run in
        // GSTATE_DYN.
        mStateBefore = gGameState.GetState();
        gGameState.SetState(GSTATE_DYN);
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
        gPlrFile.GAMEOPT_difficulty_type.Set(2);
        // 12 laps and a strength of 95 differ from the 3 and 80 that Scramble sets, so a check can
        // tell a restored option from one left alone.
        gPlrFile.GAMEOPT_race_laps[0].Set(12);
        gPlrFile.GAMEOPT_ai_driver_strength.Set(95);
        gPlrFile.GAMEOPT_race_session.Set(GSESS_RACE1);
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        gSimClock.mTime = 500.0;
        gSteward.mMaxLaps = 12;
        gSteward.mPhaseStart = 100.0f;
        gSteward.mPhaseEnd = 3700.0f;
        gSteward.mRaceFlag = 3;
        gSteward.mTrackOrder.mInside.entries[0] = {2, 0.0f};
        gSteward.mTrackOrder.mInside.count = 1;
        gSafetyCar.mLaps = 2;
        gSafetyCar.mDeployTime = 321.0f;
        gWeather.mConditions.rain = 0.25f;
        // Each slot gets its own numbers, so records written or read in the wrong order show up:
        // laps 5, 6 and 7, best times 90, 91 and 92, and a weight penalty of 30 for slot 1 alone.
        for (int32_t i = 0; i < 3; ++i)
        {
            gSlots[i].mScore.mLaps = 5 + i;
            gSlots[i].mScore.mBest[0] = 90.0f + static_cast<float>(i);
            gSlots[i].mVehicle.SetWeightPenalty(i == 1 ? 30.0f : 0.0f);
            std::snprintf(gSlots[i].mDriverInfo[0].mName, sizeof gSlots[i].mDriverInfo[0].mName, "Driver %d",
                          i);
        }
        gSlots[1].mRepairTimeBonus = 45.0f;
    }
    void TearDown() override
    {
        gGameState.SetState(mStateBefore);
        gSimClock.mTime = 0.0;
        // The largest values stand for no lap limit and no time window; the 12 laps and the window
        // from 100 to 3700 would otherwise reach the next test.
        gSteward.mMaxLaps = INT_MAX;
        gSteward.mPhaseStart = FLT_MAX;
        gSteward.mPhaseEnd = FLT_MAX;
        gSteward.mRaceFlag = 0;
        gSteward.mTrackOrder.Clear();
        gSafetyCar = SafetyCar();
        gWeather.mConditions = WeatherConditions();
        gGame.SetPaused(false);
        gReplayMan.SetActivation(0);
        for (Slot& slot : gSlots)
        {
            slot.mDriverInfo[0].mName[0] = '\0';
            slot.mDriverInfo[1].mName[0] = '\0';
            slot.mRepairTimeBonus = 0.0f;
            slot.mScore.mBest[0] = -1.0f;
        }
    }

    // The file name follows the options for mode and realism. Scramble leaves both alone, so this
    // gives the same path before and after it.
    std::string StatePath() const
    {
        char path[256];
        gStateMan.GetStateFilePath(path, sizeof path);
        return platform::ResolveDataPath(path);
    }

    // Clears what a restore puts back, so that the restore has to bring it.
    void Scramble()
    {
        gGameState.mSession = GSESS_PRACTICE1;
        gGameState.mPhase = GPHASE_BEFORE;
        gSteward.mRaceFlag = 0;
        gSteward.mTrackOrder.Clear();
        gSafetyCar = SafetyCar();
        gWeather.mConditions = WeatherConditions();
        gPlrFile.GAMEOPT_race_laps[0].Set(3);
        gPlrFile.GAMEOPT_ai_driver_strength.Set(80);
        for (int32_t i = 0; i < 3; ++i)
        {
            gSlots[i].mScore.mLaps = 0;
            gSlots[i].mDriverInfo[0].mName[0] = '\0';
        }
        gSlots[1].mRepairTimeBonus = 0.0f;
    }

    // Reads the file back with the settings and slots, then puts the session in place.
    void RestoreAndApply()
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run.
        ASSERT_EQ(gStateMan.ReadState(true), 0);
        EXPECT_TRUE(gStateMan.IsRestorePending());
        gStateMan.ApplyState();
    }

    // Three cars, with the player in slot 0. As a member it is built before SetUp runs and
    // destroyed after TearDown, so the field is there while both touch the slots.
    test::RaceField mField{3};
    int32_t mStateBefore = GSTATE_ENTER;
};

TEST_F(StateManRestoreTest, SaveRestoreAndSaveAgainGiveTheSameBytes)
{
    // Declared before the profile, so it is destroyed after it: the folder still exists while the
    // profile fixture cleans up.
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    gStateMan.SaveState();
    const std::string first = test::TempDir::Read(StatePath());
    ASSERT_EQ(first.size(), StateMan::kStateSize);

    // Without this the checks below would pass on the values SetUp left behind, even if the
    // restore did nothing.
    Scramble();
    RestoreAndApply();
    EXPECT_EQ(gGameState.mSession, GSESS_RACE1);
    EXPECT_EQ(gSteward.mRaceFlag, 3);
    EXPECT_EQ(gSteward.mTrackOrder.mInside.count, 1);
    EXPECT_EQ(gSafetyCar.mDeployTime, 321.0f);
    EXPECT_EQ(gWeather.mConditions.rain, 0.25f);
    EXPECT_EQ(gPlrFile.GAMEOPT_race_laps[0].Get(), 12);
    EXPECT_EQ(gPlrFile.GAMEOPT_ai_driver_strength.Get(), 95);
    // Three cars less the player's make two opponents.
    EXPECT_EQ(gPlrFile.GAMEOPT_opponents[0].Get(), 2);
    EXPECT_EQ(gSlots[2].mScore.mLaps, 7);
    EXPECT_STREQ(gSlots[1].mDriverInfo[0].mName, "Driver 1");
    EXPECT_EQ(gSlots[1].mRepairTimeBonus, 45.0f);
    EXPECT_EQ(gDynMan.PPlayerOrNull(), &gSlots[0]);

    gStateMan.SaveState();
    const std::string second = test::TempDir::Read(StatePath());
    ASSERT_EQ(second.size(), first.size());
    // Finds the first differing offset by hand, so that a failure names one byte instead of
    // printing two whole files. The sizes were asserted equal above, which keeps the index inside
    // both strings.
    size_t firstDifference = 0;
    while (firstDifference < first.size() && first[firstDifference] == second[firstDifference])
        ++firstDifference;
    EXPECT_EQ(firstDifference, first.size()) << "the second save differs at byte " << firstDifference;
}

// Update carries a pending restore over several frames. The first call applies it and sets the
// replay activation to 1, a call at an unchanged clock leaves it pending, and the first call after
// the clock has moved applies it once more and ends it.
TEST_F(StateManRestoreTest, ALaterFrameAppliesAgainAndPausesTheRunningPlayer)
{
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    gStateMan.SaveState();
    Scramble();
    ASSERT_EQ(gStateMan.ReadState(true), 0);
    gStateMan.Update();
    EXPECT_EQ(gReplayMan.GetActivation(), 1);
    EXPECT_EQ(gSlots[2].mScore.mLaps, 7);
    gStateMan.Update();
    EXPECT_TRUE(gStateMan.IsRestorePending()) << "the clock has not moved yet";
    // Spoiled on purpose: the 7 expected below can then only come from a second application, not
    // from the first.
    gSlots[2].mScore.mLaps = 0;
    // One small step is enough. The window's end goes from 3700 to 3700.025, about a hundred float
    // steps at that size, so the comparison below, which allows four, does notice a window that
    // stayed put.
    gSimClock.mTime += 0.025;
    gStateMan.Update();
    EXPECT_FALSE(gStateMan.IsRestorePending());
    EXPECT_EQ(gReplayMan.GetActivation(), 0);
    EXPECT_EQ(gSlots[2].mScore.mLaps, 7);
    // The player was still running and no menu showed: the view pauses on the restored race.
    EXPECT_EQ(gGameState.mPaused, 1);
    // The window of race control moved with the clock.
    EXPECT_FLOAT_EQ(gSteward.mPhaseEnd, 3700.025f);
}

// Each case spoils one thing in an otherwise good file. ReadState has to answer 2 and leave the
// snapshot, the options and the cars as they were.
TEST_F(StateManRestoreTest, ADamagedFileIsRefusedAndNothingChanges)
{
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    gStateMan.SaveState();
    const std::string good = test::TempDir::Read(StatePath());
    const size_t firstSlot = StateMan::kSlots;
    struct Case
    {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // The fills with 'x' cover a whole text field, so no terminating zero is left in it. The
    // driver name is spoiled in the second record and the control in the first. The last case
    // writes its 300 at byte 884 of the steward block, which is 48 + 4 + 104 * 8.
    const Case cases[] = {
        {"one byte short", [](std::string& b) { b.pop_back(); }},
        {"one byte long", [](std::string& b) { b.push_back('\0'); }},
        {"105 vehicles",
         [](std::string& b) { PutInt(reinterpret_cast<uint8_t*>(b.data()), StateMan::kNumVehicles, 105); }},
        {"a negative count",
         [](std::string& b) { PutInt(reinterpret_cast<uint8_t*>(b.data()), StateMan::kNumVehicles, -1); }},
        {"an open vehicle file", [](std::string& b)
         { std::memset(b.data() + StateMan::kSettings + StateMan::kVehicleFile, 'x', 128); }},
        {"an open camera name",
         [](std::string& b) { std::memset(b.data() + StateMan::kCameraName, 'x', 128); }},
        {"settings type 12",
         [](std::string& b) {
             PutInt(reinterpret_cast<uint8_t*>(b.data()), StateMan::kSettings + StateMan::SET_SETTINGS_TYPE,
                    12);
         }},
        {"session 10",
         [](std::string& b) { PutInt(reinterpret_cast<uint8_t*>(b.data()), StateMan::kSession, 10); }},
        {"phase 9",
         [](std::string& b) { PutInt(reinterpret_cast<uint8_t*>(b.data()), StateMan::kPhase, 9); }},
        {"game state 0",
         [](std::string& b) { PutInt(reinterpret_cast<uint8_t*>(b.data()), StateMan::kGameState, 0); }},
        {"an open driver name", [=](std::string& b)
         { std::memset(b.data() + firstSlot + SlotState::kSize + SlotState::kDriverName, 'x', 32); }},
        {"a slot control of 9", [=](std::string& b) { b[firstSlot + SlotState::kControl] = 9; }},
        {"200 weather nodes", [](std::string& b) { b[StateMan::kWeatherBlock] = static_cast<char>(200); }},
        {"a track order of 300", [](std::string& b)
         { PutInt(reinterpret_cast<uint8_t*>(b.data()), StateMan::kStewardBlock + 48 + 4 + 104 * 8, 300); }},
    };
    for (const Case& c : cases)
    {
        // A new copy for each case, so that damage does not add up from one case to the next.
        std::string bytes = good;
        c.damage(bytes);
        std::ofstream(StatePath(), std::ios::binary | std::ios::trunc) << bytes;
        Scramble();
        const std::vector<uint8_t> before = gStateMan.GetSnapshot();
        // A marker in the manager's own snapshot. The saved count is 3 and the damaged ones are
        // 105 and -1, so a 2 after the read shows that the file's bytes did not replace the
        // snapshot.
        PutInt(const_cast<uint8_t*>(gStateMan.GetSnapshot().data()), StateMan::kNumVehicles, 2);
        EXPECT_EQ(gStateMan.ReadState(true), 2) << c.what;
        EXPECT_FALSE(gStateMan.IsRestorePending()) << c.what;
        EXPECT_EQ(gStateMan.GetNumVehicles(), 2) << c.what;
        // 3 is Scramble's value; a read that took the settings before finding the damage would
        // leave 12 here.
        EXPECT_EQ(gPlrFile.GAMEOPT_race_laps[0].Get(), 3) << c.what;
        EXPECT_EQ(gDynMan.NumVehicles(), 3) << c.what;
        // Takes the marker out again, so the snapshot carries the field's real count of 3 after
        // each case.
        PutInt(const_cast<uint8_t*>(gStateMan.GetSnapshot().data()), StateMan::kNumVehicles, 3);
    }

    // A missing file, a snapshot never filled and another version are told apart.
    std::filesystem::remove(StatePath());
    // The answers are 2 for a missing file and for one whose in-use byte is zero, 1 for another
    // version, and 0 for a file that can be used.
    EXPECT_EQ(gStateMan.ReadState(false), 2);
    std::string unused = good;
    unused[StateMan::kInUse] = 0;
    std::ofstream(StatePath(), std::ios::binary | std::ios::trunc) << unused;
    EXPECT_EQ(gStateMan.ReadState(false), 2);
    std::string other = good;
    PutFloat(reinterpret_cast<uint8_t*>(other.data()), StateMan::kVersion, 0.2f);
    std::ofstream(StatePath(), std::ios::binary | std::ios::trunc) << other;
    EXPECT_EQ(gStateMan.ReadState(false), 1);
    std::ofstream(StatePath(), std::ios::binary | std::ios::trunc) << good;
    EXPECT_EQ(gStateMan.ReadState(false), 0);
    // ReadState(false) accepted the good file just above, yet leaves no restore pending; the tests
    // that want one pass true.
    EXPECT_FALSE(gStateMan.IsRestorePending());
}

} // namespace
