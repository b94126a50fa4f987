/*
 * Checks how a player file switches between game modes: copying a mode's options into the current
 * slot, fitting the race distance to the scene, and changing the game database together with the
 * career stored beside the profile. The fixture gives a test its own PlayerFile, named "Tester",
 * over a temporary folder. The configuration, the game database and the race state are globals
 * shared with other tests, so what is changed in them has to be put back. A test writes databases
 * into the season folder first, then calls the player file, and reads the outcome from its
 * options, the global database or the files on disk.
 */
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/support/ProfileFixture.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

using qorv::PlayerFile;

// A player file of its own over a season folder and a profile folder in a temporary folder;
// the game database, the folders and the global profile folder are put back afterwards.
class GameModeTest : public ::testing::Test
{
protected:
    // The old season folder is read before it is redirected, because TearDown needs it. The
    // folders must point into the temporary folder before the profile is made, or its files would
    // land elsewhere.
    void SetUp() override
    {
        mSeasonFolder = qorv::gConfig.GetFolder(qorv::CONFIG_SEASONDIR);
        qorv::gGameDatabase.Clear();
        qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, (mDir.Path() + "/season/").c_str());
        // The career files live in the profile's folder, both this player's and the global one's.
        mProfile = std::make_unique<test::ProfileFixture>(mDir.Path(), qorv::gPlrFile);
        // This player's profile takes the place of the global one's (a profile is never made
        // over another).
        std::filesystem::remove_all(mDir.Path() + "/UserData/Tester");
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, while TearDown still runs.
        ASSERT_EQ(0, mPlayer->Create("Tester"));
    }
    void TearDown() override
    {
        // The profile fixture is released here and not left to the destructor, so that it is gone
        // before the database is cleared and the season folder goes back.
        mProfile.reset();
        qorv::gGameDatabase.Clear();
        qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, mSeasonFolder.c_str());
    }

    // A season-race entry for the scene "Harwick" with the given children.
    void AddSceneEntry(const char* raceLaps, const char* raceTime)
    {
        // The last argument is the parent node: a null one puts "SeasonRaces" at the top level,
        // and the entry and its values are nested by passing the node made before.
        DataNode* races = qorv::gGameDatabase.AddNode("SeasonRaces", nullptr, nullptr, nullptr);
        DataNode* entry = qorv::gGameDatabase.AddNode("Harwick", nullptr, nullptr, races);
        // A null argument leaves its key out of the entry altogether, which is not the same as
        // storing a zero.
        if (raceLaps != nullptr)
            qorv::gGameDatabase.AddNode("RaceLaps", raceLaps, nullptr, entry);
        if (raceTime != nullptr)
            qorv::gGameDatabase.AddNode("RaceTime", raceTime, nullptr, entry);
        qorv::gGameDatabase.AddNode("QualifyLaps", "8", nullptr, entry);
        // The entry is found through the scene's description, so this must be the same name as the
        // node.
        mPlayer->SCENE_desc.Set("Harwick");
    }

    // The folder comes back with its closing separator; the career file tests append a file name
    // to it directly.
    std::string ProfileFolder() const
    {
        char folder[256];
        mPlayer->GetProfileFolderName(folder, sizeof(folder));
        return folder;
    }

    // Declared first and therefore destroyed last, so the folder outlives the members that work in
    // it.
    test::TempDir mDir;
    // Built together with the fixture object, before SetUp has redirected any folder; the profile
    // itself is made later by Create.
    std::unique_ptr<PlayerFile> mPlayer = std::make_unique<PlayerFile>();
    std::unique_ptr<test::ProfileFixture> mProfile;
    std::string mSeasonFolder;
};

// Index 0 of an option array is the current slot, the other indices belong to the modes. Selecting
// a mode copies its slot into slot 0 and sets the session to race.
TEST_F(GameModeTest, SelectingAModeCopiesItsRaceOptions)
{
    const int32_t q = qorv::SETTING_QUICKRACE;
    // Zero is the current slot and no mode of its own, 10 is past the last mode and -1 is below
    // the range. All three are refused and the settings type stays at 1.
    for (int32_t mode : {0, 10, -1})
    {
        EXPECT_FALSE(mPlayer->SelectSettingsMode(mode));
        EXPECT_EQ(mPlayer->GAMEOPT_settings_type.Get(), 1);
    }
    mPlayer->GAMEOPT_opponents[q].Set(11);
    mPlayer->GAMEOPT_race_laps[q].Set(17);
    mPlayer->RACECOND_safetycar_thresh[q].Set(3.5f);
    mPlayer->RACECOND_weather[q].Set(3);
    mPlayer->GAMEOPT_allowed_vehicles[q].Set("ONLY");
    ASSERT_TRUE(mPlayer->SelectSettingsMode(q));
    EXPECT_EQ(mPlayer->GAMEOPT_settings_type.Get(), q);
    EXPECT_EQ(mPlayer->GAMEOPT_opponents[0].Get(), 11);
    EXPECT_EQ(mPlayer->GAMEOPT_race_laps[0].Get(), 17);
    EXPECT_FLOAT_EQ(mPlayer->RACECOND_safetycar_thresh[0].Get(), 3.5f);
    EXPECT_EQ(mPlayer->RACECOND_weather[0].Get(), 3);
    EXPECT_STREQ(mPlayer->GAMEOPT_allowed_vehicles[0].Get().c_str(), "");
    EXPECT_EQ(mPlayer->GAMEOPT_race_session.Get(), 6);

    // Time trial does not take its flag rules from its own slot: 2 is stored there, yet the
    // current slot ends at 0. The session becomes 1, where quick race gave 6.
    mPlayer->RACECOND_flag_rules[qorv::SETTING_TIMETRIAL].Set(2);
    ASSERT_TRUE(mPlayer->SelectSettingsMode(qorv::SETTING_TIMETRIAL));
    EXPECT_EQ(mPlayer->RACECOND_flag_rules[0].Get(), 0);
    EXPECT_EQ(mPlayer->GAMEOPT_race_session.Get(), 1);
}

// The distance flag keeps the race mode at its own 7 laps, although the scene's entry says 20.
// Championship mode takes the scene's distance even with the flag still set.
TEST_F(GameModeTest, SceneDistanceAppliesUnlessRacesAreCountedInLaps)
{
    AddSceneEntry("20", "60");
    mPlayer->GAMEOPT_race_distance_in_laps.Set(1);
    mPlayer->GAMEOPT_race_laps[qorv::SETTING_RACE].Set(7);
    mPlayer->SelectSettingsMode(qorv::SETTING_RACE);
    EXPECT_EQ(mPlayer->GAMEOPT_race_laps[0].Get(), 7);

    mPlayer->GAMEOPT_race_length[qorv::SETTING_CHAMPIONSHIP].Set(0.1f);
    mPlayer->SelectSettingsMode(qorv::SETTING_CHAMPIONSHIP);
    EXPECT_EQ(mPlayer->GAMEOPT_qualify_laps[0].Get(), 8);
    // A length of 0.1 makes 2 of the entry's 20 laps, which is raised to the minimum of 3. The
    // time has no such rise here: 60 minutes become 6. The qualifying laps are taken as they
    // stand, 8.
    EXPECT_EQ(mPlayer->GAMEOPT_race_laps[0].Get(), 3);
    EXPECT_EQ(mPlayer->GAMEOPT_race_time[0].Get(), 6);
}

TEST_F(GameModeTest, SceneDistanceExamples)
{
    AddSceneEntry("20", "60");
    mPlayer->GAMEOPT_race_distance_in_laps.Set(0);
    // 0.05 of 20 laps is 1, again raised to 3. At 0.5 the result is 10 laps and 30 minutes, well
    // above the minimum.
    mPlayer->ApplySceneRaceDistance(0.05f);
    EXPECT_EQ(mPlayer->GAMEOPT_race_laps[0].Get(), 3);
    mPlayer->ApplySceneRaceDistance(0.5f);
    EXPECT_EQ(mPlayer->GAMEOPT_race_laps[0].Get(), 10);
    EXPECT_EQ(mPlayer->GAMEOPT_race_time[0].Get(), 30);

    // "SceneOrder" overrides the lap count.
    DataNode* order = qorv::gGameDatabase.AddNode("SceneOrder", nullptr, nullptr, nullptr);
    DataNode* scene = qorv::gGameDatabase.AddNode("Harwick", nullptr, nullptr, order);
    qorv::gGameDatabase.AddNode("RaceLaps", "15", nullptr, scene);
    // The overriding count is not scaled by the length: at 0.5 it stays 15.
    mPlayer->ApplySceneRaceDistance(0.5f);
    EXPECT_EQ(mPlayer->GAMEOPT_race_laps[0].Get(), 15);

    // An endurance event runs for its share of a day.
    mPlayer->GAMEOPT_endurance_event.mValue = 1;
    // A length of 1.0 is a whole day, 24 times 60 or 1440 minutes. The laps go to the option's
    // maximum, over the 15 from "SceneOrder", which leaves the time as the limit.
    mPlayer->ApplySceneRaceDistance(1.0f);
    EXPECT_EQ(mPlayer->GAMEOPT_race_time[0].Get(), 1440);
    EXPECT_EQ(mPlayer->GAMEOPT_race_laps[0].Get(), mPlayer->GAMEOPT_race_laps[0].mMax);
}

// The database holds no season races here. The qualifying laps are then 12, not the 8 that the
// entry of the other tests brings.
TEST_F(GameModeTest, WithoutSceneEntryTheDefaultDistanceStays)
{
    mPlayer->GAMEOPT_race_distance_in_laps.Set(0);
    mPlayer->ApplySceneRaceDistance(0.5f);
    EXPECT_EQ(mPlayer->GAMEOPT_qualify_laps[0].Get(), 12);
    EXPECT_EQ(mPlayer->GAMEOPT_race_laps[0].Get(), 10);
    EXPECT_EQ(mPlayer->GAMEOPT_race_time[0].Get(), 30);
}

TEST_F(GameModeTest, SameDatabaseInOtherCaseLoadsNothing)
{
    mDir.Write("season/SIM_OFFICIAL.gdb", "Game Filter = TOURING\n");
    // Loaded before the second file is written. Where the file system ignores case both names are
    // one file, and "Marker" can then reach the database only through another load.
    ASSERT_TRUE(qorv::gGameDatabase.Load((mDir / "season/SIM_OFFICIAL.gdb").c_str(), nullptr));
    mDir.Write("season/sim_official.gdb", "Marker = 1\n");
    mPlayer->GAMEOPT_settings_type.Set(qorv::SETTING_CHAMPIONSHIP);
    mPlayer->GAMEOPT_champgdb.Set("OTHER.gdb");
    // Names are compared without regard to case, so this is the database already in force. False
    // here means that nothing was loaded, not that the call had no effect: the mode's own database
    // option still changes from "OTHER.gdb" to the current name, in its existing spelling.
    EXPECT_FALSE(mPlayer->SetGDB("sim_official.GDB"));
    EXPECT_EQ(qorv::gGameDatabase.Find("Marker"), nullptr);
    EXPECT_STREQ(mPlayer->GAMEOPT_gdb.Get().c_str(), "SIM_OFFICIAL.gdb");
    EXPECT_STREQ(mPlayer->GAMEOPT_champgdb.Get().c_str(), "SIM_OFFICIAL.gdb");

    // The settings type decides which option remembers the name: championship uses one, quick race
    // another and driving school a third.
    mPlayer->GAMEOPT_settings_type.Set(qorv::SETTING_QUICKRACE);
    mPlayer->GAMEOPT_nonchampgdb.Set("OTHER.gdb");
    mPlayer->SetGDB("SIM_OFFICIAL.gdb");
    EXPECT_STREQ(mPlayer->GAMEOPT_nonchampgdb.Get().c_str(), "SIM_OFFICIAL.gdb");
    mPlayer->GAMEOPT_settings_type.Set(qorv::SETTING_DRIVINGSCHOOL);
    mPlayer->SetGDB("SIM_OFFICIAL.gdb");
    EXPECT_STREQ(mPlayer->GAMEOPT_24hgdb.Get().c_str(), "SIM_OFFICIAL.gdb");
}

TEST_F(GameModeTest, NewDatabaseReplacesTheOldOneAndSwitchesCareers)
{
    mDir.Write("season/SIM_OFFICIAL.gdb", "Old = 1\nGame Filter = TOURING\n");
    mDir.Write("season/Custom.gdb", "New = 1\nGame Filter = CUSTOM\n");
    ASSERT_TRUE(qorv::gGameDatabase.Load((mDir / "season/SIM_OFFICIAL.gdb").c_str(), nullptr));
    const int32_t c = qorv::SETTING_CHAMPIONSHIP;
    // This is set in the championship slot while the mode is a plain race; the career file takes
    // that slot whatever mode is current.
    mPlayer->GAMEOPT_opponents[c].Set(20);
    mPlayer->GAMEOPT_settings_type.Set(qorv::SETTING_RACE);

    EXPECT_TRUE(mPlayer->SetGDB("Custom.gdb"));
    // The old nodes must be gone and not merged with the new ones, or "Game Filter" could still be
    // answered from the first file.
    EXPECT_EQ(qorv::gGameDatabase.Find("Old"), nullptr);
    EXPECT_NE(qorv::gGameDatabase.Find("New"), nullptr);
    EXPECT_STREQ(qorv::gGameDatabase.GetValue("Game Filter"), "CUSTOM");
    EXPECT_STREQ(mPlayer->GAMEOPT_gdb.Get().c_str(), "Custom.gdb");
    EXPECT_STREQ(mPlayer->GAMEOPT_nonchampgdb.Get().c_str(), "Custom.gdb");
    // The old database's career was saved with the championship options of that time.
    const std::string oldCareer = test::TempDir::Read(mDir / "UserData/Tester/SIM_OFFICIAL.bch");
    EXPECT_NE(oldCareer.find("GAMEOPT_opponents=20\n"), std::string::npos);

    // Back to the first database: its career brings its championship options back.
    mPlayer->GAMEOPT_opponents[c].Set(3);
    // The career in force is written before the next one is read. So the 3 goes into Custom.bch,
    // and the 20 comes back from SIM_OFFICIAL.bch.
    EXPECT_TRUE(mPlayer->SetGDB("SIM_OFFICIAL.gdb"));
    EXPECT_EQ(mPlayer->GAMEOPT_opponents[c].Get(), 20);
    EXPECT_NE(test::TempDir::Read(mDir / "UserData/Tester/Custom.bch").find("GAMEOPT_opponents=3\n"),
              std::string::npos);
}

// A custom championship lives in the custom championships' folder of the game data, and is
// loaded by its name there (a database was only ever a bare file name, so none could be chosen);
// the folder's name does not open a way out of it.
TEST_F(GameModeTest, ACustomChampionshipLoadsFromItsFolder)
{
    mDir.Write("season/SIM_OFFICIAL.gdb", "Old = 1\n");
    mDir.Write("season/Championships/Custom/Club.gdb", "Club = 1\n");
    mDir.Write("season/Championships/elsewhere.gdb", "Evil = 1\n");
    ASSERT_TRUE(qorv::gGameDatabase.Load((mDir / "season/SIM_OFFICIAL.gdb").c_str(), nullptr));
    mPlayer->GAMEOPT_settings_type.Set(qorv::SETTING_CHAMPIONSHIP);
    // One name climbs out of the custom folder, one names the folder without a file, and one names
    // a file beside it. The file elsewhere.gdb does exist, so the refusal cannot come from a
    // missing file.
    for (const char* name : {"Championships\\Custom\\..\\elsewhere.gdb", "Championships\\Custom\\",
                             "Championships\\elsewhere.gdb"})
    {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mPlayer->SetGDB(name)) << name;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(qorv::gGameDatabase.Find("Evil"), nullptr) << name;
    }
    // The folder part is matched without regard to case and with backslashes, while the option
    // keeps the name exactly as it was passed.
    EXPECT_TRUE(mPlayer->SetGDB("CHAMPIONSHIPS\\CUSTOM\\Club.gdb"));
    EXPECT_NE(qorv::gGameDatabase.Find("Club"), nullptr);
    EXPECT_EQ(qorv::gGameDatabase.Find("Old"), nullptr);
    EXPECT_STREQ(mPlayer->GAMEOPT_champgdb.Get().c_str(), "CHAMPIONSHIPS\\CUSTOM\\Club.gdb");
    mPlayer->GAMEOPT_settings_type.Reset();
}

TEST_F(GameModeTest, DatabaseThatFailsToLoadLeavesTheOldOneInForce)
{
    mDir.Write("season/SIM_OFFICIAL.gdb", "Old = 1\n");
    // Placed one level above the season folder, where a name with ".." would find it if such names
    // were followed.
    mDir.Write("elsewhere.gdb", "Evil = 1\n");
    ASSERT_TRUE(qorv::gGameDatabase.Load((mDir / "season/SIM_OFFICIAL.gdb").c_str(), nullptr));
    for (const char* name : {"Missing.gdb", "../elsewhere.gdb", "..\\elsewhere.gdb", "", ".."})
    {
        // Said in plain words, without an assertion box (the test main fails on any box).
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mPlayer->SetGDB(name)) << name;
        const std::string said = testing::internal::GetCapturedStderr();
        // The message quotes the name as it was passed in, and the database that stays by its
        // current name.
        EXPECT_NE(said.find("Unable to load new GDB \"" + std::string(name) + "\""), std::string::npos)
            << said;
        EXPECT_NE(said.find("the game database \"SIM_OFFICIAL.gdb\" stays in force."), std::string::npos)
            << said;
        EXPECT_NE(qorv::gGameDatabase.Find("Old"), nullptr);
        EXPECT_EQ(qorv::gGameDatabase.Find("Evil"), nullptr);
        EXPECT_STREQ(mPlayer->GAMEOPT_gdb.Get().c_str(), "SIM_OFFICIAL.gdb");
    }
}

TEST_F(GameModeTest, CareerFileStaysInTheProfileFolder)
{
    char name[256];
    EXPECT_EQ(mPlayer->GetCareerFileName(name, sizeof(name)), 0);
    EXPECT_EQ(std::string(name), ProfileFolder() + "SIM_OFFICIAL.bch");
    // Folders in front of the name, with either slash, and a drive letter are dropped. The
    // extension is replaced, or added where there is none, as with "C:Evil".
    for (const char* gdb : {"..\\..\\Evil.gdb", "../../Evil.gdb", "C:Evil"})
    {
        mPlayer->GAMEOPT_gdb.Set(gdb);
        EXPECT_EQ(mPlayer->GetCareerFileName(name, sizeof(name)), 0);
        EXPECT_EQ(std::string(name), ProfileFolder() + "Evil.bch") << gdb;
    }
    // Nothing usable as a file name is left of "..", so the call reports -1.
    mPlayer->GAMEOPT_gdb.Set("..");
    EXPECT_EQ(mPlayer->GetCareerFileName(name, sizeof(name)), -1);
    EXPECT_STREQ(name, "");

    test::BoxProbe probe;
    mPlayer->GAMEOPT_gdb.Set("SIM_OFFICIAL.gdb");
    // Eight bytes cannot hold even "SIM_OFFICIAL.bch", let alone its folder. The probe above has
    // to exist before this call to catch the assertion box.
    char small[8];
    EXPECT_EQ(mPlayer->GetCareerFileName(small, sizeof(small)), -1);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("!\"Overflow constructing career filename!!!!\""));
}

TEST_F(GameModeTest, MultiplayerGameDatabaseIsRememberedAndRestored)
{
    mDir.Write("season/SIM_OFFICIAL.gdb", "Old = 1\n");
    mDir.Write("season/Server.gdb", "Server = 1\n");
    ASSERT_TRUE(qorv::gGameDatabase.Load((mDir / "season/SIM_OFFICIAL.gdb").c_str(), nullptr));
    mPlayer->DRIVER_vehicle_file.Set("Falcon_17.car");
    // The names must be remembered before the server's database is loaded, because SetGDB
    // overwrites the current one.
    mPlayer->RememberGameDatabase();
    EXPECT_STREQ(mPlayer->MULTI_previous_game_database.Get().c_str(), "SIM_OFFICIAL.gdb");
    EXPECT_STREQ(mPlayer->MULTI_previous_vehicle_file.Get().c_str(), "Falcon_17.car");
    ASSERT_TRUE(mPlayer->SetGDB("Server.gdb"));
    mPlayer->DRIVER_vehicle_file.Set("Server.car");

    // Restoring loads the database again and does not just reset its name: the "Old" node is back
    // and "Server" is gone.
    mPlayer->RestorePreviousGDB();
    EXPECT_STREQ(mPlayer->GAMEOPT_gdb.Get().c_str(), "SIM_OFFICIAL.gdb");
    EXPECT_STREQ(mPlayer->DRIVER_vehicle_file.Get().c_str(), "Falcon_17.car");
    EXPECT_STREQ(mPlayer->MULTI_previous_game_database.Get().c_str(), "");
    EXPECT_STREQ(mPlayer->MULTI_previous_vehicle_file.Get().c_str(), "");
    EXPECT_NE(qorv::gGameDatabase.Find("Old"), nullptr);
    EXPECT_EQ(qorv::gGameDatabase.Find("Server"), nullptr);
}

TEST_F(GameModeTest, VehicleFilterTextOfAMode)
{
    char text[64];
    mPlayer->GAMEOPT_allowed_vehicles[2].Set("SUPER");
    mPlayer->GetVehicleClassesAllowedWithRewards(2, text, sizeof(text));
    EXPECT_STREQ(text, "SUPER");
    qorv::gGameDatabase.AddNode("Game Filter", "TOURING", nullptr, nullptr);
    mPlayer->GetVehicleClassesAllowedWithRewards(2, text, sizeof(text));
    EXPECT_STREQ(text, "SUPER TOURING");
    // "SUPER TOURING" has 13 characters and needs 14 bytes with its terminator. One byte short,
    // the database's filter is left out whole instead of being cut.
    char small[13];
    mPlayer->GetVehicleClassesAllowedWithRewards(2, small, sizeof(small));
    EXPECT_STREQ(small, "SUPER");

    test::BoxProbe probe;
    mPlayer->GetVehicleClassesAllowedWithRewards(10, text, sizeof(text));
    EXPECT_STREQ(text, "");
    // The text is compared letter by letter, so it has to follow the wording of the assertion
    // exactly.
    EXPECT_EQ(probe.LastText(),
              test::AssertBoxText("(s>=SETTING_CURRENT) && (s<SETTING_MAXIMUM) && \"Inavlid "
                                  "SettingsMode passed to GetVehicleClassesAllowedWithRewards\""));
}

TEST_F(GameModeTest, OnlyChampionshipSessionsPastHalfDistanceCount)
{
    // The fixture does not put the session and the steward's flag back, so the test does this
    // itself at its end.
    const int32_t session = qorv::gGameState.mSession;
    for (int32_t type = qorv::GSESS_TESTDAY; type < qorv::GSESS_MAXIMUM; ++type)
        for (int32_t mode : {qorv::SETTING_CHAMPIONSHIP, qorv::SETTING_RACE})
            for (uint8_t halfDistance : {0, 1})
            {
                qorv::gGameState.mSession = type;
                mPlayer->GAMEOPT_settings_type.Set(mode);
                qorv::gSteward.mHalfTime = halfDistance;
                // Of all the sessions in the loop, these four can count. They do so just with
                // championship mode and the half-distance flag both set.
                const bool scored = type == qorv::GSESS_QUALIFY || type == qorv::GSESS_QUALIFY2 ||
                                    type == qorv::GSESS_RACE1 || type == qorv::GSESS_RACE2;
                EXPECT_EQ(scored && mode == qorv::SETTING_CHAMPIONSHIP && halfDistance == 1,
                          mPlayer->AdvanceChampionshipRace())
                    << "session " << type << " mode " << mode << " half distance " << int{halfDistance};
            }
    qorv::gGameState.mSession = session;
    qorv::gSteward.mHalfTime = 0;
}

} // namespace
