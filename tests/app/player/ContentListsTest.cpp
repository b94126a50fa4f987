// The scene list and the vehicle list built from the game's own content folder, with the
// folders that its Config.ini names.
#include "app/core/Config.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/player/VehicleClasses.h"
#include "app/support/SampleContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qorv
{
namespace
{

// SetUp and TearDown both walk this array, and mSaved[f] holds the value of kFolders[f]. A folder
// that SetUp sets from the ini file must also be listed here, or its new value would outlast the
// test.
constexpr ConfigFolder kFolders[] = {CONFIG_SEASONDIR, CONFIG_TRACKSDIR, CONFIG_VEHICLESDIR};

// The lists, the configuration and the player file are globals shared with other tests. The
// fixture therefore saves the working directory, the folders and two player options before a test
// changes them, and puts them back afterwards.
class ContentListsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the change of directory. Config.ini is opened below by a relative name, so
        // the change must come before that.
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(std::string(CHICANE_SOURCE_DIR) + "/content");
        for (size_t f = 0; f < std::size(kFolders); ++f)
            mSaved[f] = gConfig.GetFolder(kFolders[f]);
        // The folder keys of content/Config.ini.
        std::ifstream ini("Config.ini");
        // If the file cannot be opened the loop body does not run, and the folders keep the values
        // they had.
        for (std::string line; std::getline(ini, line);)
        {
            // For "SEASONDIR=X" the sign is at 9, so the key is the first nine characters and the
            // value starts at 10. Without a sign the whole line becomes the key and the value is
            // empty. Keys are compared exactly, including case and spaces.
            const size_t equals = line.find('=');
            const std::string key = line.substr(0, equals);
            const std::string value = equals != std::string::npos ? line.substr(equals + 1) : "";
            if (key == "SEASONDIR")
                gConfig.SetFolder(CONFIG_SEASONDIR, value.c_str());
            else if (key == "TRACKSDIR")
                gConfig.SetFolder(CONFIG_TRACKSDIR, value.c_str());
            else if (key == "VEHICLESDIR")
                gConfig.SetFolder(CONFIG_VEHICLESDIR, value.c_str());
        }
        mDifficulty = gPlrFile.GAMEOPT_difficulty_type.Get();
        mClassMask = gPlrFile.GAMEOPT_class_filter_index.Get();
        gGameDatabase.Clear();
    }
    void TearDown() override
    {
        // The filtered list refers to vehicles by their index in gVehMan, so it is emptied before
        // those vehicles go. A null array with count 0 loads no cars, unlike the call without
        // arguments in the vehicle test.
        gFilteredVehList.Clear();
        gVehMan.LoadVehicles(nullptr, 0);
        gSceneList.Clear();
        gGameDatabase.Clear();
        gPlrFile.GAMEOPT_difficulty_type.Set(mDifficulty);
        gPlrFile.GAMEOPT_class_filter_index.Set(mClassMask);
        for (size_t f = 0; f < std::size(kFolders); ++f)
            gConfig.SetFolder(kFolders[f], mSaved[f].c_str());
        std::filesystem::current_path(mPrevious);
    }

    std::filesystem::path mPrevious;
    std::string mSaved[std::size(kFolders)];
    int32_t mDifficulty = 0;
    uint32_t mClassMask = 0;
};

TEST_F(ContentListsTest, TheSceneListHoldsEastmoor)
{
    ASSERT_EQ(1, gSceneList.Build());
    const SceneEntry* scene = gSceneList.GetCurrentEntry();
    EXPECT_STREQ("2006_Eastmoor", scene->mDescription);
    EXPECT_STREQ("GAMEDATA\\LOCATIONS\\Eastmoor\\2006_Eastmoor", scene->mPath);
    EXPECT_NE(-1, scene->mSeasonChecksum);
    // The three getters below share this buffer, so each text is checked before the next call
    // overwrites it.
    char text[80] = "";
    EXPECT_EQ(0, gSceneList.GetEventName(text, sizeof(text)));
    EXPECT_STREQ("Eastmoor 300", text);
    EXPECT_EQ(0, gSceneList.GetTrackName(text, sizeof(text)));
    EXPECT_STREQ("Eastmoor Park", text);
    EXPECT_EQ(scene, gSceneList.FindByVenueName("EASTMOOR"));
    EXPECT_FALSE(gSceneList.IsLocked(nullptr, nullptr, nullptr, nullptr));
    // One call gives two results: the returned time, here 7200 above the one passed in, and the
    // scene's name in the buffer.
    EXPECT_FLOAT_EQ(50400.0f, gSceneList.GetTimeOfDayScene(43200.0f, text, sizeof(text)));
    EXPECT_STREQ("2006_Eastmoor", text);
    // The lookup succeeds although the folder is spelled in another case than in mPath and the
    // name carries an extension that mPath lacks.
    EXPECT_EQ(0, gSceneList.FindIndexByFile("GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk"));
}

TEST_F(ContentListsTest, TheVehicleListHoldsTheAurelCars)
{
    gPlrFile.GAMEOPT_difficulty_type.Set(2);
    // Sixteen racing cars and the safety car: the list is full.
    ASSERT_EQ(VehMan::kCapacity, gVehMan.LoadVehicles());
    const VehData* first = test::SampleCar("12");
    const VehData* second = test::SampleCar("34");
    // Assertions rather than expectations, because both pointers are dereferenced from here on.
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("12", first->mNumber);
    EXPECT_STREQ("34", second->mNumber);
    const std::string team = "GAMEDATA\\TEAMS\\KVLS_2006\\Aurel\\Aurel_Works\\";
    EXPECT_EQ(team + "AW_12.HDC", first->mPhysicsFile.c_str());
    EXPECT_EQ(team + "AW_34_Sim.HDC", second->mPhysicsFile.c_str());
    // One side is wrapped in std::string because EXPECT_EQ on two char pointers would compare
    // addresses, not text.
    EXPECT_EQ("GAMEDATA\\shared\\Standard.HED", std::string(second->mHeadPhysicsFile.c_str()));
    EXPECT_EQ(team + "AW_Touring.CAS", second->mGraphicsFile.c_str());
    // The step up to the parent folder stays in the stored path as written; it is not folded away.
    EXPECT_EQ(team + "..\\Aurel_Four.AUD", second->mSoundFile.c_str());
    EXPECT_EQ(1, second->mImageCount);
    EXPECT_STREQ("Aurel Works", second->mPitGroup);
    EXPECT_STREQ("2006_Eastmoor", second->mTrackLiveries.First()->mTrackName.c_str());
    EXPECT_EQ(1, second->mDisplays[0].mElements[DigitalDisplay::ELEMENT_GEAR].mValueShown);
    EXPECT_STREQ("#12 Aurel Works", first->mDescription);

    ASSERT_TRUE(gGameDatabase.Load("GAMEDATA\\SIM_OFFICIAL.gdb", nullptr));
    EXPECT_EQ(WC_NumClasses, gVehPreFilter.NumClasses());
    gPlrFile.GAMEOPT_class_filter_index.Set(2);
    char filter[128] = "";
    ASSERT_TRUE(gVehPreFilter.BuildFilterText(filter, sizeof(filter)));
    // The super tourers, in the vehicle list's order (by number): 3, 5, 7, 8, 9, 14, 15, 29,
    // 34 and 66.
    ASSERT_EQ(10, gFilteredVehList.SetFilter(filter));
    // Positions count from 0, so in the order above car 34 is at position 8, after the eight cars
    // from 3 to 29.
    EXPECT_EQ(second, gFilteredVehList.GetVehicle(8));
    // A new filter replaces the ten cars of the previous one. The text comes from the database
    // loaded above, and it leaves one car of the full list out.
    EXPECT_EQ(16, gFilteredVehList.SetFilter(gGameDatabase.GetValue("Game Filter")));
}

} // namespace
} // namespace qorv
