// The pictures that follow the choice, by the names they ask for: the main background from the
// car's folder and manufacturer (then "DFMainBk.jpg", both found as their .DDS twins) again on
// the next frame after a change of car or only of driver, the folder-above pictures, the field
// icon of the filter text kept one name inside the game data folder, and the team-coloured
// movie's still frame while the background animation is off.
#include "app/player/FilteredVehicleList.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/ui/Options_SourceSurface.h"
#include "app/ui/pages/SelectionPictures.h"
#include "app/ui/pages/TeamMovies.h"
#include "app/ui/pages/TeamThemePictures.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/graphics/zelkVideo.h"
#include "engine/util/StringUtil.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace qorv
{
namespace
{

TEST(SelectionPictureNames, TheFolderAbovePictureIsNamedAfterThatFolder)
{
    struct Case
    {
        const char* path;
        const char* picture;
    };
    const Case cases[] = {
        {"A\\B\\C\\file.car", "A\\B\\B"},
        {"GameData\\Teams\\KVLS_2006\\Dunmore\\Dunmore_Privateers\\DM_99.car",
         "GameData\\Teams\\KVLS_2006\\Dunmore\\Dunmore"},
        {"B\\C\\file.car", "B\\B"},
        {"C\\file.car", ""},
        {"file.car", ""},
        {"\\file.car", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParentFolderPictureName(c.path), c.picture) << (c.path != nullptr ? c.path : "null");
}

TEST(SelectionPictureNames, TheFieldIconIsOneNameInTheGameDataFolder)
{
    struct Case
    {
        const char* filter;
        const char* icon;
    };
    const Case cases[] = {
        {" AND: A", "GameData\\AND A.tga"},
        {"OR: Touring", "GameData\\OR Touring.tga"},
        {"  OR: ..\\..\\x", "GameData\\OR ______x.tga"},
        {"a/b:c", "GameData\\a_bc.tga"},
        {"   ", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FieldIconName(c.filter), c.icon) << (c.filter != nullptr ? c.filter : "null");
    }
}

class SelectionPicturesTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        for (const char* data : {"Car.HDC", "Car.HED", "Car.CAS", "Car.AUD"})
            mFolder.Write("Teams/" + std::string(data), "// data\n");
        const char* const makers[] = {"Dunmore", "Corvid", "Aurel"};
        for (int32_t i = 0; i < 3; ++i)
            mFolder.Write("Teams/Car" + std::to_string(i) + ".car",
                          "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\nGraphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n"
                          "Manufacturer=\"" +
                              std::string(makers[i]) + "\"\nColor=(16,32," + std::to_string(48 + i) + ")\n" + (i == 0 ? "Team=\"Works\"\n" : ""));
        // Dunmore has its background, Corvid none; the fallback is shipped once.
        Write("Teams/DunmoreMainBK.DDS", ZelkWriteDDS(test::MakePlainImage(64, 32, 0xFFFF0000)));
        mFolder.Write("UIData/Movies/PreRace.bik",
                      test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/MovieFiles/PreRace.bik"));
        Write("UIData/DFMainBk.DDS", ZelkWriteDDS(test::MakePlainImage(16, 16, 0xFF00FF00)));
        Rescan();
        std::vector<std::string> files;
        std::vector<const char*> paths;
        for (int32_t i = 0; i < 3; ++i)
            files.push_back("Teams\\Car" + std::to_string(i) + ".car");
        for (const std::string& file : files)
            paths.push_back(file.c_str());
        ASSERT_EQ(gVehMan.LoadVehicles(paths.data(), 3), 3);
        mSaved = {gPlrFile.DRIVER_vehicle_file.Get().c_str(), gPlrFile.DRIVER_name.Get().c_str()};
        mAnimation = gPlrFile.GRAPHIC_ui_background_animation.Get();
    }
    void TearDown() override
    {
        gPlrFile.DRIVER_vehicle_file.Set(mSaved[0].c_str());
        gPlrFile.DRIVER_name.Set(mSaved[1].c_str());
        gPlrFile.GRAPHIC_ui_background_animation.Set(mAnimation);
        gFilteredVehList.Clear();
        gVehMan.LoadVehicles(nullptr, 0);
        GizmoFixture::TearDown();
    }
    const char* Car(int32_t i) { return gVehMan.GetVehicle(i)->mFilePath.c_str(); }
    static std::string Shown(Options_StaticPicture& picture)
    {
        Options_PictureFrames* frames = picture.GetPicture();
        return frames != nullptr && frames->mSurface != nullptr ? frames->mSurface->mName.c_str() : "";
    }

    std::vector<std::string> mSaved;
    int32_t mAnimation = 1;
};

TEST_F(SelectionPicturesTest, TheMainBackgroundFollowsTheCarAndItsDriverOnTheNextFrame)
{
    EXPECT_EQ(TeamMainBackgroundName(Car(0)), "Teams\\DunmoreMainBK.jpg");
    EXPECT_EQ(TeamMainBackgroundName("missing.car"), "");
    Options_TeamThemeMainBackground background;
    Place(background, 0, 0, 1024, 768);
    gPlrFile.DRIVER_vehicle_file.Set(Car(0));
    background.UpdateLayout();
    EXPECT_NE(Shown(background).find("DunmoreMainBK"), std::string::npos) << Shown(background);
    EXPECT_TRUE(background.IsVisible());
    // Another car: its manufacturer has no background, so the fallback shows from the next frame.
    gPlrFile.DRIVER_vehicle_file.Set(Car(1));
    background.Update();
    EXPECT_NE(Shown(background).find("DFMainBk"), std::string::npos) << Shown(background);
    // Only the driver changes: the picture is made again (the first car's once more).
    gPlrFile.DRIVER_vehicle_file.Set(Car(0));
    background.UpdateLayout();
    gPlrFile.DRIVER_name.Set("Another Driver");
    gPlrFile.DRIVER_vehicle_file.Set(Car(1));
    background.Update();
    EXPECT_NE(Shown(background).find("DFMainBk"), std::string::npos);
    EXPECT_STREQ(background.mDriverName.c_str(), "Another Driver");
    // A car with neither picture keeps none and hides.
    Rescan();
    Options_TeamThemeMainBackground bare;
    Place(bare, 0, 0, 1024, 768);
    std::filesystem::remove(mFolder.Path() + "/UIData/DFMainBk.DDS");
    Rescan();
    bare.mParentOptionsScreens = mMenus.get();
    gPlrFile.DRIVER_vehicle_file.Set(Car(2));
    bare.UpdateLayout();
    EXPECT_EQ(bare.GetPicture(), nullptr);
    EXPECT_FALSE(bare.IsVisible());
}

// The team icon of the current car is named after its folder and team and loaded ("DFCarIcon.bmp"
// stands in when it does not load); a change of driver names it again. Both names end in a
// reserved device name's letters ("...con") and are found as they are.
TEST_F(SelectionPicturesTest, TheTeamIconFollowsTheCurrentCarsTeam)
{
    Write("Teams/WorksIcon.DDS", ZelkWriteDDS(test::MakePlainImage(16, 16, 0xFF0000FF)));
    Write("UIData/DFCarIcon.DDS", ZelkWriteDDS(test::MakePlainImage(16, 16, 0xFFFFFF00)));
    Rescan();
    Options_TeamIconDisplay icon;
    Place(icon, 0, 0, 100, 100);
    struct Case
    {
        int32_t car;
        const char* driver;
        const char* path;
        const char* shown;
    };
    for (const Case c : {Case{0, "A", "Teams\\WorksIcon.tga", "WorksIcon"}, Case{1, "B", "Teams\\Icon.tga", "DFCarIcon"},
                         Case{0, "B", "Teams\\Icon.tga", "DFCarIcon"}, Case{0, "C", "Teams\\WorksIcon.tga", "WorksIcon"}})
    {
        gVehMan.SelectByName(Car(c.car));
        gPlrFile.DRIVER_name.Set(c.driver);
        icon.Update();
        EXPECT_EQ(icon.mPicturePath, c.path) << "car " << c.car << ", driver " << c.driver;
        EXPECT_NE(Shown(icon).find(c.shown), std::string::npos) << Shown(icon) << " for " << c.path;
    }
    EXPECT_STREQ(Options_TeamIconDisplay::kFallback, "DFCarIcon.bmp");
}

TEST_F(SelectionPicturesTest, WithoutTheBackgroundAnimationTheTeamMovieIsAStillFrame)
{
    Options_TeamColoredMovie movie;
    Place(movie, 0, 0, 1024, 768);
    gPlrFile.DRIVER_vehicle_file.Set(Car(2));
    EXPECT_EQ(PlayerVehicleTint(), static_cast<int32_t>(0xFF102032));
    gPlrFile.DRIVER_vehicle_file.Set("missing.car");
    EXPECT_EQ(PlayerVehicleTint(), -1);
    struct Case
    {
        int32_t animation;
        const char* caption2;
        bool plays;
    };
    for (const Case c : {Case{1, "", true}, Case{1, "Off", false}, Case{1, "NO", false}, Case{0, "", false}})
    {
        gPlrFile.GRAPHIC_ui_background_animation.Set(c.animation);
        movie.mCaption2.SetText(c.caption2);
        EXPECT_EQ(movie.Plays(), c.plays) << c.animation << " '" << c.caption2 << "'";
    }
    // Without an open movie it draws nothing and leaves the page's background.
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    EXPECT_EQ(movie.DrawContents(top, bottom, left, right), -1);
    EXPECT_FALSE(movie.CoversBackground());

    // Animation off: one tinted still frame taken at the page's entry, and the movie stands.
    gPlrFile.DRIVER_vehicle_file.Set(Car(2));
    gPlrFile.GRAPHIC_ui_background_animation.Set(0);
    movie.mCaption2.SetText("");
    movie.SetCaption1("PreRace.bik");
    movie.OnPageEnter();
    ASSERT_NE(movie.GetVideo(), nullptr);
    EXPECT_TRUE(movie.CoversBackground());
    EXPECT_EQ(movie.mStillTaken, 1);
    const int32_t still = movie.GetVideo()->mFrame;
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(movie.DrawContents(top, bottom, left, right), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(movie.GetVideo()->mFrame, still) << "a still frame does not play";
    EXPECT_EQ(movie.mTint, static_cast<int32_t>(0xFF102032));
    // Animation on: the movie plays.
    gPlrFile.GRAPHIC_ui_background_animation.Set(1);
    for (int32_t i = 0; i < 100 && movie.GetVideo()->mFrame == still; ++i)
    {
        movie.DrawContents(top, bottom, left, right);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(movie.GetVideo()->mFrame, still);
    movie.OnPageLeave();
}

} // namespace
} // namespace qorv
