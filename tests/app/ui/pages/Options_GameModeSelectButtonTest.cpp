// The main menu's game-mode buttons over a profile and a season folder of the test's own: the
// mode, its game database, the car and the class filters of the mode left, one mode per row.
#include "app/ui/pages/Options_GameModeSelectButton.h"

#include "app/core/Config.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/support/ProfileFixture.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using qorv::gPlrFile;

// Runs the game-mode buttons against the real globals: the profile, the configuration and the game
// database. SetUp points the season folder at a temporary one and loads a start database. A test
// then calls StartFrom, presses a button or calls SelectGameMode, and reads the profile fields and
// the database back. Since the globals outlive each test, TearDown has to put back whatever SetUp
// and the tests changed.
class GameModeSelectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied into a string before the folder is redirected below, so that TearDown can set it
        // back.
        mSeasonFolder = qorv::gConfig.GetFolder(qorv::CONFIG_SEASONDIR);
        qorv::gGameDatabase.Clear();
        qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, (mDir.Path() + "/season/").c_str());
        // Each database has a "Game Filter" of its own, so that one value tells which of the three
        // is loaded.
        mDir.Write("season/SIM_OFFICIAL.gdb", "Game Filter = START\n");
        mDir.Write("season/Single.gdb", "Game Filter = SINGLE\n");
        mDir.Write("season/Champ.gdb", "Game Filter = CHAMP\n");
        mProfile = std::make_unique<test::ProfileFixture>(mDir.Path(), gPlrFile);
        // A fatal failure here skips the test's body, but TearDown still runs.
        ASSERT_TRUE(qorv::gGameDatabase.Load((mDir / "season/SIM_OFFICIAL.gdb").c_str(), nullptr));
    }
    void TearDown() override
    {
        // The profile fixture goes first, while the season folder and the database are still the
        // test's.
        mProfile.reset();
        qorv::gGameDatabase.Clear();
        qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, mSeasonFolder.c_str());
        // The fields have different types; the casts to their common base let one braced list hold
        // them all.
        for (qorv::PFData* field : {static_cast<qorv::PFData*>(&gPlrFile.GAMEOPT_settings_type),
                                    static_cast<qorv::PFData*>(&gPlrFile.GAMEOPT_endurance_event),
                                    static_cast<qorv::PFData*>(&gPlrFile.GAMEOPT_class_filter_index),
                                    static_cast<qorv::PFData*>(&gPlrFile.GAMEOPT_non_champ_index),
                                    static_cast<qorv::PFData*>(&gPlrFile.GAMEOPT_24h_index),
                                    static_cast<qorv::PFData*>(&gPlrFile.GAMEOPT_gdb),
                                    static_cast<qorv::PFData*>(&gPlrFile.GAMEOPT_champgdb),
                                    static_cast<qorv::PFData*>(&gPlrFile.GAMEOPT_nonchampgdb),
                                    static_cast<qorv::PFData*>(&gPlrFile.DRIVER_vehicle_file)})
            field->Reset();
    }
    // The profile as the main menu finds it: a quick race with the car "Mine.car".
    void StartFrom(int32_t mode, bool endurance)
    {
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        gPlrFile.GAMEOPT_endurance_event.Set(endurance ? 1 : 0);
        gPlrFile.GAMEOPT_nonchampgdb.Set("Single.gdb");
        gPlrFile.GAMEOPT_champgdb.Set("Champ.gdb");
        // Three different numbers, 6 for the current filter, 3 for the single races and 5 for
        // endurance, so that a test can tell which one was copied where.
        gPlrFile.GAMEOPT_class_filter_index.Set(6);
        gPlrFile.GAMEOPT_non_champ_index.Set(3);
        gPlrFile.GAMEOPT_24h_index.Set(5);
        gPlrFile.DRIVER_vehicle_file.Set("Mine.car");
        gPlrFile.DRIVER_reserved_vehicle_file.Set("Reserved.car");
    }

    // Declared first and so destroyed last: the folder outlives the profile built over it.
    test::TempDir mDir;
    std::string mSeasonFolder;
    std::unique_ptr<test::ProfileFixture> mProfile;
};

TEST_F(GameModeSelectTest, EachButtonMakesItsModeCurrentWithItsDatabaseAndCar)
{
    struct Case
    {
        const char* row;
        int32_t mode;
        const char* filter; // the database's "Game Filter" afterwards
        // DRIVER_vehicle_file afterwards: "Mine.car" if kept, "Reserved.car" if the reserved car
        // was taken.
        const char* car;
    };
    // The championship takes GAMEOPT_champgdb and keeps the car; the other racing modes take
    // GAMEOPT_nonchampgdb and the reserved car. Quick race is the starting mode as well, and still
    // has to load its database.
    const Case cases[] = {
        {"APP_Button_GameModeSelect_Practice", qorv::SETTING_TESTDAY, "SINGLE", "Reserved.car"},
        {"APP_Button_GameModeSelect_QuickRace", qorv::SETTING_QUICKRACE, "SINGLE", "Reserved.car"},
        {"APP_Button_GameModeSelect_GrandPrix", qorv::SETTING_RACE, "SINGLE", "Reserved.car"},
        {"APP_Button_GameModeSelect_Championship", qorv::SETTING_CHAMPIONSHIP, "CHAMP", "Mine.car"},
        {"APP_Button_GameModeSelect_Multiplayer", qorv::SETTING_MULTIPLAYER, "SINGLE", "Reserved.car"},
        {"APP_Button_GameModeSelect_TimeTrial", qorv::SETTING_TIMETRIAL, "SINGLE", "Reserved.car"},
        {"APP_Button_GameModeSelect_DriverDuel", qorv::SETTING_DRIVERDUEL, "SINGLE", "Reserved.car"},
        // The driving school changes the mode alone: no database, the car kept.
        {"APP_Button_GameModeSelect_DrivingSchool", qorv::SETTING_DRIVINGSCHOOL, "START", "Mine.car"},
    };
    for (const Case& c : cases)
    {
        StartFrom(qorv::SETTING_QUICKRACE, false);
        // Back to the start database for each row. Otherwise the "SINGLE" left by the row before
        // would hide a button that loads nothing.
        qorv::gPlrFile.SetGDB("SIM_OFFICIAL.gdb");
        // Set once more after SetGDB, so that the field surely holds Single.gdb when the button
        // runs.
        gPlrFile.GAMEOPT_nonchampgdb.Set("Single.gdb");
        const int32_t index = qorv::FindAppGizmoType(c.row);
        // A negative index means an unknown row and must not reach the table below.
        ASSERT_GE(index, 0) << c.row;
        ASSERT_NE(qorv::kAppGizmoTypes[index].make, nullptr) << c.row;
        std::unique_ptr<qorv::Options_Gizmo> gizmo(qorv::kAppGizmoTypes[index].make(index));
        auto* button = dynamic_cast<qorv::Options_GameModeSelectButton*>(gizmo.get());
        ASSERT_NE(button, nullptr) << c.row;
        EXPECT_EQ(button->mActionArgument, 1) << "the page switch fades";

        // Called directly, without a page or a click, so what changes below is the work of
        // PreRelease alone.
        EXPECT_EQ(button->PreRelease(), 0) << c.row;
        EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), c.mode) << c.row;
        EXPECT_EQ(gPlrFile.GAMEOPT_endurance_event.Get(), 0) << c.row;
        EXPECT_STREQ(qorv::gGameDatabase.GetValue("Game Filter"), c.filter) << c.row;
        EXPECT_STREQ(gPlrFile.DRIVER_vehicle_file.Get().c_str(), c.car) << c.row;
        // The reserved car is copied, not swapped: "Mine.car" must not end up here.
        EXPECT_STREQ(gPlrFile.DRIVER_reserved_vehicle_file.Get().c_str(), "Reserved.car") << c.row;
    }
}

// Calls SelectGameMode without a button, with the championship as the new mode in each row, so
// that the results differ by the mode left alone.
TEST_F(GameModeSelectTest, TheClassFilterOfTheModeLeftIsKeptWhereThatModeReadsItBack)
{
    struct Case
    {
        int32_t from;
        bool endurance;
        uint32_t nonChamp; // "Non Champ Index" afterwards
        uint32_t endurance24h;
    };
    const Case cases[] = {
        // A quick race keeps its filter for the single races.
        {qorv::SETTING_QUICKRACE, false, 6, 5},
        // An endurance event keeps it for the next endurance event.
        {qorv::SETTING_QUICKRACE, true, 3, 6},
        // A championship's filter is its own: the single races' stays.
        {qorv::SETTING_CHAMPIONSHIP, false, 3, 5},
    };
    for (const Case& c : cases)
    {
        // Sets all three indexes again, since the row before has moved the 6.
        StartFrom(c.from, c.endurance);
        qorv::Options_GameModeSelectButton::SelectGameMode(qorv::SETTING_CHAMPIONSHIP);
        EXPECT_EQ(gPlrFile.GAMEOPT_non_champ_index.Get(), c.nonChamp) << c.from << " " << c.endurance;
        EXPECT_EQ(gPlrFile.GAMEOPT_24h_index.Get(), c.endurance24h) << c.from << " " << c.endurance;
        // The current filter is then read from the single races' index: 6 in the first row, where
        // it was just stored there, and 3 in the other two.
        EXPECT_EQ(gPlrFile.GAMEOPT_class_filter_index.Get(), c.nonChamp) << c.from << " " << c.endurance;
    }
}

} // namespace
