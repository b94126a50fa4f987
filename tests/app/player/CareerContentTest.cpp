// The career, the season records and the player file's opponent count over the game's own
// content folder: its scene list, vehicle list and game database.
#include "app/player/CareerStats.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/SceneList.h"
#include "app/player/Season.h"
#include "app/player/VehMan.h"
#include "app/shell/Config.h"
#include "engine/util/SmartFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class CareerContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(std::string(CHICANE_SOURCE_DIR) + "/content");
        for (ConfigFolder folder : {CONFIG_SEASONDIR, CONFIG_TRACKSDIR, CONFIG_VEHICLESDIR})
            mSaved.push_back(gConfig.GetFolder(folder));
        gConfig.SetFolder(CONFIG_SEASONDIR, "GAMEDATA\\");
        gConfig.SetFolder(CONFIG_TRACKSDIR, "LOCATIONS\\");
        gConfig.SetFolder(CONFIG_VEHICLESDIR, "TEAMS\\");
        mClassMask = gPlrFile.GAMEOPT_class_filter_index.Get();
        mVehicleFile = gPlrFile.DRIVER_vehicle_file.Get().c_str();
        mDescription = gPlrFile.SCENE_desc.Get().c_str();
        gGameDatabase.Clear();
        ASSERT_EQ(1, gSceneList.Build());
        ASSERT_EQ(2, gVehMan.LoadVehicles());
        ASSERT_TRUE(gGameDatabase.Load("GAMEDATA\\SIM_OFFICIAL.gdb", nullptr));
    }
    void TearDown() override
    {
        gFilteredVehList.Clear();
        gVehMan.LoadVehicles(nullptr, 0);
        gSceneList.Clear();
        gGameDatabase.Clear();
        gPlrFile.GAMEOPT_class_filter_index.Set(mClassMask);
        gPlrFile.DRIVER_vehicle_file.Set(mVehicleFile.c_str());
        gPlrFile.SCENE_desc.Set(mDescription.c_str());
        int32_t i = 0;
        for (ConfigFolder folder : {CONFIG_SEASONDIR, CONFIG_TRACKSDIR, CONFIG_VEHICLESDIR})
            gConfig.SetFolder(folder, mSaved[i++].c_str());
        std::filesystem::current_path(mPrevious);
    }

    std::filesystem::path mPrevious;
    std::vector<std::string> mSaved;
    uint32_t mClassMask = 0;
    std::string mVehicleFile;
    std::string mDescription;
};

TEST_F(CareerContentTest, DriversReadTakeTheCategoryOfTheirCar)
{
    DataNode* category = gGameDatabase.AddNode("Category", nullptr, nullptr, nullptr);
    gGameDatabase.AddNode("SUPER", "ST", nullptr, category);
    gGameDatabase.AddNode("CLASSIC", "CT", nullptr, category);
    const std::string classic = gVehMan.GetVehicle(0)->mFilePath.c_str();
    // Opponent 5 drives a car the vehicle list does not hold, read right after opponent 4's.
    const std::string text = "[PLAYER]\nVehFile=\"" + classic + "\"\n\n[OPPONENT04]\nVehFile=\"" +
                             gVehMan.GetVehicle(1)->mFilePath.c_str() +
                             "\"\nActive=1\n\n[OPPONENT05]\nVehFile=\"GAMEDATA\\TEAMS\\Gone\\Gone.veh\"\n"
                             "Active=1\n\n\n";
    test::TempDir dir;
    const std::string path = dir / "career_content_season.txt";
    {
        SmartFile out;
        ASSERT_TRUE(out.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
        out.PutString(text.c_str());
        out.Close();
    }
    auto season = std::make_unique<Season>();
    SmartFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
    ASSERT_TRUE(season->Read(file));
    file.Close();
    EXPECT_EQ(season->GetPlayerEntry()->CategoryIndex, 2);
    EXPECT_STREQ(season->GetPlayerEntry()->mCategoryString, "CLASSIC");
    EXPECT_STREQ(season->GetPlayerEntry()->CategoryDescription, "CT");
    EXPECT_EQ(season->GetEntry(4)->CategoryIndex, 1);
    EXPECT_STREQ(season->GetEntry(4)->mCategoryString, "SUPER");
    // No car, no category: the uncategorised place after the list, never the last car's.
    EXPECT_EQ(season->GetEntry(5)->CategoryIndex, 3);
    EXPECT_STREQ(season->GetEntry(5)->mCategoryString, "");
    EXPECT_STREQ(season->GetEntry(5)->CategoryDescription, "-");
}

TEST_F(CareerContentTest, TrackRecordsAreAddedForKnownScenesOnly)
{
    const char* scene = "GAMEDATA\\LOCATIONS\\Eastmoor\\2006_Eastmoor";
    RaceCareer career;
    career.Reset();
    TrackStat* stat = career.FindOrAddTrackStat(scene);
    ASSERT_NE(stat, nullptr);
    EXPECT_STREQ(stat->Trackname.c_str(), "2006_Eastmoor");
    EXPECT_EQ(career.FindOrAddTrackStat("gamedata\\locations\\EASTMOOR\\2006_eastmoor"), stat);
    EXPECT_EQ(career.FindOrAddTrackStat("GAMEDATA\\LOCATIONS\\Nowhere\\Nowhere"), nullptr);
    EXPECT_EQ(career.mTrackStats.Count(), 1);

    CareerStats stats;
    TrackStat* sim = stats.FindOrAddTrackStat(scene, "#12 Aurel Works", 2);
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->Mode, 2);
    EXPECT_STREQ(sim->CarDescription.c_str(), "#12 Aurel Works");
    TrackStat* arcade = stats.FindOrAddTrackStat(scene, "#12 Aurel Works", 0);
    EXPECT_NE(arcade, sim);
    EXPECT_EQ(stats.mTrackStats.PeekAt(0), sim);
    EXPECT_EQ(stats.FindOrAddTrackStat("Nowhere", "#12 Aurel Works", 0), nullptr);
    EXPECT_EQ(stats.mTrackStats.Count(), 2);
}

TEST_F(CareerContentTest, AIOpponentsLeaveOutThePlayersCar)
{
    PlayerFile& player = gPlrFile;
    player.SCENE_desc.Set("2006_Eastmoor");
    gSceneList.SetCurrent(0);
    player.GAMEOPT_class_filter_index.Set(3);
    player.DRIVER_vehicle_file.Set("");
    EXPECT_EQ(player.GetMaxAIOpponents(), 2);
    player.DRIVER_vehicle_file.Set(gVehMan.GetVehicle(1)->mFilePath.c_str());
    EXPECT_EQ(player.GetMaxAIOpponents(), 1);
    player.GAMEOPT_class_filter_index.Set(1);
    EXPECT_EQ(player.GetMaxAIOpponents(), 1);
    player.GAMEOPT_class_filter_index.Set(2);
    EXPECT_EQ(player.GetMaxAIOpponents(), 0);
}

TEST_F(CareerContentTest, SwitchingModesRebuildsTheVehicleFilter)
{
    PlayerFile& player = gPlrFile;
    const std::string gdb = player.GAMEOPT_gdb.Get().c_str();
    const int32_t mode = player.GAMEOPT_settings_type.Get();
    player.GAMEOPT_gdb.Set("SIM_OFFICIAL.gdb");
    player.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    EXPECT_FALSE(player.SetGDB("sim_official.gdb"));
    EXPECT_STREQ(gFilteredVehList.GetFilterText(), "TOURING");
    EXPECT_EQ(gFilteredVehList.Count(), 2);

    player.GAMEOPT_class_filter_index.Set(1);
    player.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    EXPECT_FALSE(player.SetGDB("SIM_OFFICIAL.gdb"));
    EXPECT_STREQ(gGameDatabase.GetValue("Game Filter"), "OR: CLASSIC");
    EXPECT_EQ(gFilteredVehList.Count(), 1);
    player.GAMEOPT_gdb.Set(gdb.c_str());
    player.GAMEOPT_settings_type.Set(mode);
}

} // namespace
} // namespace qorv
