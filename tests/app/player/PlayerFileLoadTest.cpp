// What loading, saving and creating a profile drive beyond the options: the current scene,
// the vehicle count, the difficulty database, the career and the settings of the game mode.
#include "app/player/PlayerFile.h"

#include "app/core/Config.h"
#include "app/core/GameTypes.h"
#include "app/player/GameDatabase.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/slots/DynMan.h"
#include "app/support/SampleContent.h"
#include "app/support/VehicleFixture.h"
#include "engine/util/BlowFishFile.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Adds what a profile needs on top of the vehicle fixture: a save folder, the cipher, a difficulty
// database and an empty scene list. Scenes, vehicles and folders are globals, so TearDown undoes
// them for the next test.
class PlayerFileLoadTest : public test::VehicleFixture
{
protected:
    // The base fixture is set up first and taken down last, so its folder is there for all the
    // steps between. The old save folder has to be read before the new one replaces it.
    void SetUp() override
    {
        VehicleFixture::SetUp();
        BlowFishFile::CreateCipher();
        mSaveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
        gConfig.SetFolder(CONFIG_SAVEDIR, (mDir.Path() + "/UserData").c_str());
        test::CopySampleDifficultyDatabase(mDir / "GameData");
        gSceneList.Clear();
    }
    void TearDown() override
    {
        gSceneList.Clear();
        // Loading zero vehicles empties the global list, which would otherwise keep cars whose
        // files lie in this test's temporary folder.
        gVehMan.LoadVehicles(nullptr, 0);
        gDynMan.mLocalPlayer = true;
        gConfig.SetFolder(CONFIG_SAVEDIR, mSaveFolder.c_str());
        BlowFishFile::DestroyCipher();
        VehicleFixture::TearDown();
    }

    // Adds a scene whose season-race entry holds body to the scene list; returns its track
    // file as a profile names it.
    std::string AddScene(const std::string& name, const std::string& body)
    {
        // The database's outer block carries the scene's name and encloses body, so body must
        // consist of whole lines.
        Write("Locations/" + name + "/" + name + ".gdb", name + "\n{\n" + body + "}\n");
        const std::string path = Write("Locations/" + name + "/" + name + ".trk", "// scene\n");
        // AddScene gets a writable, zero-ended copy, so the path returned below stays as Write
        // gave it.
        std::vector<char> text(path.begin(), path.end());
        text.push_back('\0');
        gSceneList.AddScene(text.data());
        return path;
    }

    // The sample circuit, copied into the season folder and found as the scene list's only
    // scene.
    void BuildSampleScene()
    {
        // The recursive copy creates the Locations folder but not its parent, so GameData must
        // exist by then.
        std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Locations",
                              mDir / "GameData/Locations", std::filesystem::copy_options::recursive);
        // Build has to find exactly one scene, so it must run before a test adds scenes of its
        // own. A failed ASSERT ends this helper, not the test that called it.
        ASSERT_EQ(1, gSceneList.Build());
    }

    std::string ProfileFile(const std::string& name, const std::string& file) const
    {
        return mDir / ("UserData/" + name + "/" + file);
    }

    std::string mSaveFolder;
};

TEST_F(PlayerFileLoadTest, TheTrackFileSelectsItsScene)
{
    BuildSampleScene();
    AddScene("3Harwick", "Max Vehicles = 10\n");
    ASSERT_EQ(2, gSceneList.NumScenes());

    PlayerFile file;
    ASSERT_EQ(0, file.Create("Tester"));
    // The folder here is "Harwick" while the scene lies in "3Harwick", and the extension is in
    // capitals. The match therefore rests on the track's file name without regard to case, not on
    // the whole path.
    file.SCENE_file.Set("GAMEDATA\\Locations\\Harwick\\3Harwick.TRK");
    ASSERT_EQ(0, file.Save());
    // Setting the option does not move the scene list; loading the saved profile does.
    ASSERT_EQ(0, file.LoadCurrent());
    EXPECT_STREQ("3Harwick", gSceneList.GetCurrentEntry()->mDescription);

    // The sample scene, named in the profile's own spelling.
    file.SCENE_file.Set("GAMEDATA\\LOCATIONS\\EASTMOOR\\2006_EASTMOOR.TRK");
    ASSERT_EQ(0, file.Save());
    ASSERT_EQ(0, file.LoadCurrent());
    EXPECT_STREQ("2006_Eastmoor", gSceneList.GetCurrentEntry()->mDescription);

    // A track no scene matches leaves the current scene.
    file.SCENE_file.Set("GAMEDATA\\Locations\\Gone\\Gone.TRK");
    ASSERT_EQ(0, file.Save());
    ASSERT_EQ(0, file.LoadCurrent());
    EXPECT_STREQ("2006_Eastmoor", gSceneList.GetCurrentEntry()->mDescription);
}

// The count is the opponents plus the player, held to the scene's limit and to 16, and never below
// 1 in single-player modes. Multiplayer gives 0.
TEST_F(PlayerFileLoadTest, VehicleCountFollowsTheSceneOfTheProfile)
{
    const std::string limit12 = AddScene("Limit12", "Max Vehicles = 12\n");
    const std::string open = AddScene("Open", "EventName = Open 100\n");
    const std::string limit0 = AddScene("Limit0", "Max Vehicles = 0\n");
    const std::string below = AddScene("Below", "Max Vehicles = -4\n");
    // Read as every number is: the exponent counts, and beyond 32 bits saturates.
    const std::string exponent = AddScene("Exponent", "Max Vehicles = 1e1\n");
    // This number is 2 to the 32nd plus 12. Cut to 32 bits it would read as 12; saturated it sets
    // no limit below 16, which is what the table expects.
    const std::string huge = AddScene("Huge", "Max Vehicles = 4294967308\n");
    struct Case
    {
        // Points at the strings above, which live as long as the table.
        const std::string* track;
        int32_t mode;
        int32_t opponents;
        int32_t expected;
    };
    // For example, 20 opponents make 21 vehicles, cut to 12 by the first scene and to 16 by the
    // open one, while 5 make 6 and fit. Limits of 0 and -4 both end at 1, and "1e1" is read as 10.
    const Case cases[] = {
        {&limit12, SETTING_RACE, 20, 12},  {&limit12, SETTING_MULTIPLAYER, 20, 0},
        {&limit12, SETTING_RACE, 5, 6},    {&open, SETTING_RACE, 20, 16},
        {&open, SETTING_QUICKRACE, 3, 4},  {&limit0, SETTING_RACE, 20, 1},
        {&below, SETTING_QUICKRACE, 7, 1}, {&exponent, SETTING_RACE, 20, 10},
        {&huge, SETTING_RACE, 20, 16},
    };
    PlayerFile file;
    ASSERT_EQ(0, file.Create("Tester"));
    for (const Case& c : cases)
    {
        file.SCENE_file.Set(c.track->c_str());
        file.GAMEOPT_settings_type.Set(c.mode);
        // The opponents go into the mode's own slot; loading selects the mode and so brings them
        // into the count.
        file.GAMEOPT_opponents[c.mode].Set(c.opponents);
        ASSERT_EQ(0, file.Save());
        ASSERT_EQ(0, file.LoadCurrent());
        EXPECT_EQ(c.expected, gNumVehicles) << *c.track << " mode " << c.mode;
    }
}

TEST_F(PlayerFileLoadTest, LoadingReadsTheDifficultyDatabaseAndSelectsTheGameMode)
{
    {
        // The options are set before Create, which stores them in the new profile. The block ends
        // the maker's life before another player file reads the result.
        PlayerFile maker;
        maker.GAMEOPT_difficulty_type.Set(2);
        maker.GAMEOPT_ai_driver_strength.Set(85);
        maker.GAMEOPT_damage_multiplier.Set(0);
        maker.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
        // The two slots differ on purpose: 11 in the current slot after loading can only have come
        // from the quick race slot.
        maker.GAMEOPT_opponents[SETTING_QUICKRACE].Set(11);
        maker.GAMEOPT_opponents[SETTING_CURRENT].Set(0);
        ASSERT_EQ(0, maker.Create("Tester"));
    }
    PlayerFile file;
    ASSERT_EQ(0, file.Load("Tester"));
    // A value that can be looked up shows that the database was read. The strength of 85 and the
    // damage of 0 are then both raised to 100.
    ASSERT_NE(nullptr, file.GetDifficultyValue("AIStrength"));
    // The sim difficulty's minimums.
    EXPECT_EQ(100, file.GAMEOPT_ai_driver_strength.Get());
    EXPECT_EQ(100, file.GAMEOPT_damage_multiplier.Get());
    EXPECT_EQ(11, file.GAMEOPT_opponents[SETTING_CURRENT].Get());
    EXPECT_EQ(GSESS_RACE1, file.GAMEOPT_race_session.Get());
}

TEST_F(PlayerFileLoadTest, AMissingDifficultyDatabaseIsReportedAndTheProfileStillLoads)
{
    PlayerFile file;
    ASSERT_EQ(0, file.Create("Tester"));
    // Removed after Create, so that it is the load which meets the missing file.
    std::filesystem::remove(mDir / "GameData/Settings.DDB");
    test::BoxProbe probe;
    // The load still returns 0. Code that asks for a difficulty value must be ready for the null
    // pointer it then gets.
    EXPECT_EQ(0, file.LoadCurrent());
    EXPECT_EQ(0u, probe.Count()) << "a data error, not an assertion";
    EXPECT_EQ(nullptr, file.GetDifficultyValue("AIStrength"));
}

TEST_F(PlayerFileLoadTest, SavingWritesTheCareerAndLoadingReadsItBack)
{
    PlayerFile file;
    ASSERT_EQ(0, file.Create("Tester"));
    // These stand for the parts of a career: its own totals, its statistics and the championship
    // options saved along with it. The career file holds name=value lines, so it can be checked as
    // text.
    file.mCareer.TotalWins = 5;
    file.mCareer.mStats.TotalPoles[0] = 3;
    file.GAMEOPT_opponents[SETTING_CHAMPIONSHIP].Set(9);
    ASSERT_EQ(0, file.Save());
    const std::string career = test::TempDir::Read(ProfileFile("Tester", "SIM_OFFICIAL.bch"));
    EXPECT_NE(std::string::npos, career.find("TotalWins=5\n"));
    EXPECT_NE(std::string::npos, career.find("GAMEOPT_opponents=9\n"));
    EXPECT_TRUE(std::filesystem::is_regular_file(ProfileFile("Tester", "Career.blt")));

    // A fresh player file has none of these values in memory, so they must come from disk.
    PlayerFile loaded;
    ASSERT_EQ(0, loaded.Load("Tester"));
    EXPECT_EQ(5, loaded.mCareer.TotalWins);
    EXPECT_EQ(3, loaded.mCareer.mStats.TotalPoles[0]);
    EXPECT_EQ(9, loaded.GAMEOPT_opponents[SETTING_CHAMPIONSHIP].Get());
}

TEST_F(PlayerFileLoadTest, ANewProfileTakesTheCurrentSceneAndVehicle)
{
    BuildSampleScene();
    const std::string first = WriteCar("A.car", "Number=4\nDriver=\"Ada Quick\"\n");
    const std::string second = WriteCar("B.car", "Number=9\nDriver=\"Bo Steady\"\n");
    const char* paths[] = {first.c_str(), second.c_str()};
    ASSERT_EQ(2, gVehMan.LoadVehicles(paths, 2));
    // The second car is selected, so taking simply the first one in the list would fail the
    // checks.
    gVehMan.SelectByName(second.c_str());

    PlayerFile file;
    ASSERT_EQ(0, file.Create("Tester"));
    const std::string scene = gSceneList.GetCurrentEntry()->mPath;
    // The scene's path carries no extension; the track and the AI file are both formed from it.
    EXPECT_EQ(scene + ".TRK", file.SCENE_file.Get().c_str());
    EXPECT_STREQ("2006_Eastmoor", file.SCENE_desc.Get().c_str());
    EXPECT_EQ(scene + ".AIW", file.SCENE_ai_database_file.Get().c_str());
    EXPECT_EQ(second, file.DRIVER_vehicle_file.Get().c_str());
    // The driver's name comes from the car's own "Driver" entry.
    EXPECT_STREQ("Bo Steady", file.DRIVER_name.Get().c_str());

    // Stored in the file as well.
    PlayerFile loaded;
    ASSERT_EQ(0, loaded.Load("Tester"));
    EXPECT_STREQ("Bo Steady", loaded.DRIVER_name.Get().c_str());
    EXPECT_STREQ("2006_Eastmoor", loaded.SCENE_desc.Get().c_str());
}

// A damaged profile goes on as a new one would: the default track and car may not be
// installed (the sample has neither), and every session's load of them failed.
TEST_F(PlayerFileLoadTest, ADamagedProfileTakesTheCurrentSceneAndVehicle)
{
    BuildSampleScene();
    const std::string car = WriteCar("A.car", "Number=4\nDriver=\"Ada Quick\"\n");
    const char* paths[] = {car.c_str()};
    ASSERT_EQ(1, gVehMan.LoadVehicles(paths, 1));
    gVehMan.SelectByName(car.c_str());
    PlayerFile maker;
    ASSERT_EQ(0, maker.Create("Broken"));
    // Create leaves a good profile, which is then overwritten with a text that holds no options.
    mDir.Write("UserData/Broken/Broken.PLR", "no options here\n");

    PlayerFile file;
    testing::internal::CaptureStderr();
    // Damage is not a failed load: the result is 0, and the damage is reported on the error
    // output.
    ASSERT_EQ(0, file.Load("Broken"));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("is damaged"));
    EXPECT_EQ(gSceneList.GetCurrentEntry()->mPath + std::string(".TRK"), file.SCENE_file.Get().c_str());
    EXPECT_EQ(car, file.DRIVER_vehicle_file.Get().c_str());
    EXPECT_STREQ("Ada Quick", file.DRIVER_name.Get().c_str());
}

// A profile naming a track that is not installed goes on with the current scene, as a new one
// would: every session's load of its own track failed, and the unattended quick race tried
// again each second. It is said once, not again when the profile is saved and taken back.
TEST_F(PlayerFileLoadTest, AProfileWhoseTrackIsNotInstalledTakesTheCurrentScene)
{
    BuildSampleScene();
    const std::string missing = "GAMEDATA\\Locations\\Nowhere\\1999_Nowhere.trk";
    {
        PlayerFile maker;
        ASSERT_EQ(0, maker.Create("Tester"));
        // Set after Create, because Create puts the current scene into these options. The second
        // Save then stores the missing track.
        maker.SCENE_file.Set(missing.c_str());
        maker.SCENE_desc.Set("Nowhere");
        ASSERT_EQ(0, maker.Save());
    }

    PlayerFile file;
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, file.Load("Tester"));
    // Setup follows within the same capture, so a second message from it would be seen too.
    ASSERT_EQ(0, file.Setup());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("\"" + missing + "\" is not installed")) << said;
    // The first and the last place of the text are the same, so it occurs once.
    EXPECT_EQ(said.find("is not installed"), said.rfind("is not installed")) << said;
    const std::string scene = gSceneList.GetCurrentEntry()->mPath;
    EXPECT_EQ(scene + ".TRK", file.SCENE_file.Get().c_str());
    EXPECT_STREQ("2006_Eastmoor", file.SCENE_desc.Get().c_str());
    EXPECT_EQ(scene + ".AIW", file.SCENE_ai_database_file.Get().c_str());

    // Without any scene there is nothing to take: the profile keeps its track, silently.
    gSceneList.Clear();
    // With the list empty Create has no scene to put in, so here the track can be set beforehand.
    PlayerFile kept;
    kept.SCENE_file.Set(missing.c_str());
    ASSERT_EQ(0, kept.Create("Other"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, kept.Load("Other"));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(missing, kept.SCENE_file.Get().c_str());
}

// A profile naming a car that is not installed goes on with the current car and says so once:
// the session put whichever car was current under it without a word. A profile naming no car
// is left as it is.
TEST_F(PlayerFileLoadTest, AProfileWhoseCarIsNotInstalledTakesTheCurrentCar)
{
    BuildSampleScene();
    const std::string car = WriteCar("A.car", "Number=4\nDriver=\"Ada Quick\"\n");
    const char* paths[] = {car.c_str()};
    ASSERT_EQ(1, gVehMan.LoadVehicles(paths, 1));
    gVehMan.SelectByName(car.c_str());
    const std::string missing = "GAMEDATA\\Teams\\Gone\\Gone.car";
    // The first round names a missing car, the second names none and expects neither a message nor
    // a replacement.
    for (const std::string& named : {missing, std::string()})
    {
        {
            // The profile of the round before has to go, since a profile is not made over an
            // existing one.
            std::filesystem::remove_all(mDir / "UserData/Tester");
            PlayerFile maker;
            ASSERT_EQ(0, maker.Create("Tester"));
            // Create has already filled in the current car and its driver, so both are overwritten
            // afterwards and saved again.
            maker.DRIVER_vehicle_file.Set(named.c_str());
            maker.DRIVER_name.Set("Kim Racer");
            ASSERT_EQ(0, maker.Save());
        }
        PlayerFile file;
        testing::internal::CaptureStderr();
        ASSERT_EQ(0, file.Load("Tester"));
        ASSERT_EQ(0, file.Setup());
        const std::string said = testing::internal::GetCapturedStderr();
        if (named.empty())
        {
            EXPECT_EQ("", said);
            EXPECT_STREQ("", file.DRIVER_vehicle_file.Get().c_str());
            continue;
        }
        EXPECT_NE(std::string::npos, said.find("\"" + missing + "\" is not installed")) << said;
        EXPECT_EQ(said.find("is not installed"), said.rfind("is not installed")) << said;
        EXPECT_EQ(car, file.DRIVER_vehicle_file.Get().c_str());
        // The driver's name goes with the car: "Kim Racer" gives way to the name in the car that
        // was taken.
        EXPECT_STREQ("Ada Quick", file.DRIVER_name.Get().c_str());
    }
}

// SetUp leaves the scene list empty and this test loads no cars, so Create finds nothing to take
// and the values set before it remain.
TEST_F(PlayerFileLoadTest, WithoutScenesOrVehiclesANewProfileKeepsItsOptions)
{
    PlayerFile file;
    file.SCENE_desc.Set("Kept");
    file.DRIVER_name.Set("Kim Racer");
    ASSERT_EQ(0, file.Create("Tester"));
    EXPECT_STREQ("Kept", file.SCENE_desc.Get().c_str());
    EXPECT_STREQ("Kim Racer", file.DRIVER_name.Get().c_str());
}

TEST_F(PlayerFileLoadTest, AProfileMadeAsideLeavesThePlayersCareerAlone)
{
    ASSERT_EQ(0, gPlrFile.Create("Anna"));
    gPlrFile.mCareer.mStats.TotalWins[0] = 4;
    ASSERT_EQ(0, gPlrFile.Save());
    // Read after Save, as the state to which Anna's file is compared once Bert exists.
    const std::string annasStats = test::TempDir::Read(ProfileFile("Anna", "Career.blt"));

    // The profile page makes new profiles through a player file of its own.
    {
        // This player file is separate from the global one, which still holds Anna's career in
        // memory.
        PlayerFile maker;
        ASSERT_EQ(0, maker.Create("Bert"));
    }
    EXPECT_EQ(annasStats, test::TempDir::Read(ProfileFile("Anna", "Career.blt")));
    EXPECT_TRUE(std::filesystem::is_regular_file(ProfileFile("Bert", "Career.blt")));
    EXPECT_TRUE(std::filesystem::is_regular_file(ProfileFile("Bert", "SIM_OFFICIAL.bch")));

    PlayerFile bert;
    ASSERT_EQ(0, bert.Load("Bert"));
    EXPECT_EQ(0, bert.mCareer.mStats.TotalWins[0]);
    // Reading Anna again from disk must give her 4 wins, which shows that the file was left alone
    // and still belongs to her.
    ASSERT_EQ(0, gPlrFile.LoadCurrent());
    EXPECT_EQ(4, gPlrFile.mCareer.mStats.TotalWins[0]);
}

// Here the same player file goes from one profile to the next. Create must clear the career and
// the results in memory, or Bert would be saved with Anna's.
TEST_F(PlayerFileLoadTest, ANewProfileStartsWithoutTheCareerAndResultsOfTheOneBefore)
{
    ASSERT_EQ(0, gPlrFile.Create("Anna"));
    gPlrFile.mCareer.TotalWins = 6;
    gPlrFile.mCareer.mStats.TotalWins[0] = 4;
    ASSERT_TRUE(gPlrFile.mCareerResults.SetChampionshipEntry(1, 0, 40.0f, "Custom\\Cup.gdb"));
    // The number of championship wins is worked out from the entries, so this must follow the new
    // entry and come before Save. Anna's reloaded profile then shows 1.
    gPlrFile.mCareerResults.Recount();
    ASSERT_EQ(0, gPlrFile.Save());
    const std::string annasCareer = test::TempDir::Read(ProfileFile("Anna", "SIM_OFFICIAL.bch"));
    const std::string annasResults = test::TempDir::Read(ProfileFile("Anna", "stats.stc"));

    ASSERT_EQ(0, gPlrFile.Create("Bert"));
    EXPECT_EQ(0, gPlrFile.mCareer.TotalWins);
    EXPECT_EQ(0, gPlrFile.mCareerResults.mChampionshipWins);
    // Anna's files must be the same to the byte, so Create may not write the emptied career under
    // her name.
    EXPECT_EQ(annasCareer, test::TempDir::Read(ProfileFile("Anna", "SIM_OFFICIAL.bch")));
    EXPECT_EQ(annasResults, test::TempDir::Read(ProfileFile("Anna", "stats.stc")));

    PlayerFile bert;
    ASSERT_EQ(0, bert.Load("Bert"));
    EXPECT_EQ(0, bert.mCareer.TotalWins);
    EXPECT_EQ(0, bert.mCareer.mStats.TotalWins[0]);
    EXPECT_EQ(nullptr, bert.mCareerResults.FindChampionship("Custom\\Cup.gdb"));
    // Her wins and results are read back in full, which shows that clearing them for Bert touched
    // memory and not her profile.
    PlayerFile anna;
    ASSERT_EQ(0, anna.Load("Anna"));
    EXPECT_EQ(6, anna.mCareer.TotalWins);
    EXPECT_EQ(1, anna.mCareerResults.mChampionshipWins);
}

} // namespace
} // namespace qorv
