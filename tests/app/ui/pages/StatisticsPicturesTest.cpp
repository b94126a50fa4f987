// The information pages' pictures: the frame element of the current track file, the track
// information map named by the track file's first three characters (missing files looked for
// again only when the track changes), and the car icon's file name.
#include "app/ui/pages/StatisticsPictures.h"

#include "app/player/PlayerFile.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// Each test sets the track option or passes a path, then checks which picture, hot spots or file
// name comes out. The pictures read the track from the global player file, so the fixture saves
// that option before a test and puts it back afterwards. A changed track shows only after
// UpdatePicture or OnPageEnter, so the tests call one of them after each Set.
class StatisticsPicturesTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        // Copied into a string of the fixture's own, since the tests overwrite the option.
        mTrack = gPlrFile.SCENE_file.Get().c_str();
    }
    void TearDown() override
    {
        gPlrFile.SCENE_file.Set(mTrack.c_str());
        GizmoFixture::TearDown();
    }
    void WriteInfoPicture(const std::string& name) const
    {
        Write(name, ZelkWriteDDS(test::MakePlainImage(16, 8, 0xFF204060)));
    }

    std::string mTrack;
};

TEST_F(StatisticsPicturesTest, TheCurrentTrackPictureShowsTheElementNamedAfterTheTrackFile)
{
    AddElement(2, 8, 8);
    // The names differ in case from the paths set below: bare.trk must still find BARE.TRK at
    // index 1, with its folder ignored.
    mFrame->GetElement(0)->mName = "Ring.trk";
    mFrame->GetElement(1)->mName = "BARE.TRK";
    Options_CurrentTrackPicture picture;
    Place(picture, 0, 0, 100, 100);
    gPlrFile.SCENE_file.Set("GameData\\Locations\\Bare\\bare.trk");
    picture.OnPageEnter();
    EXPECT_EQ(picture.GetElementShown(), 1);
    gPlrFile.SCENE_file.Set("GameData\\Locations\\Ring\\Ring.trk");
    picture.UpdatePicture();
    EXPECT_EQ(picture.GetElementShown(), 0);
    gPlrFile.SCENE_file.Set("GameData\\Locations\\Other\\Other.trk");
    picture.UpdatePicture();
    EXPECT_EQ(picture.GetElementShown(), 0) << "no element of that name: the one shown stays";
    // An empty track clears the picture to -1, unlike an unknown name, which keeps the last
    // element.
    gPlrFile.SCENE_file.Set("");
    picture.UpdatePicture();
    EXPECT_EQ(picture.GetElementShown(), -1);
    EXPECT_EQ(picture.GetPicture(), nullptr);
}

TEST_F(StatisticsPicturesTest, TheTrackInfoMapIsNamedByThreeCharactersAndAMissingOneIsLookedForOncePerTrack)
{
    // The folder stays and the file name is cut to three characters, so 2006_Eastmoor.trk gives
    // 200.
    EXPECT_EQ(TrackInfoFilesOf("Loc\\2006_Eastmoor.trk").mPicture, "Loc\\200Info.jpg");
    EXPECT_EQ(TrackInfoFilesOf("Loc\\2006_Eastmoor.trk").mHotSpots, "Loc\\200hs.txt");
    // A name shorter than three characters is used whole.
    EXPECT_EQ(TrackInfoFilesOf("ab").mPicture, "abInfo.jpg");

    // The picture is stored as DDS although the derived name ends in .jpg; the map must still load
    // it.
    WriteInfoPicture("Loc/200Info.DDS");
    mFolder.Write("Loc/200hs.txt", "NumCoordinates=1\nCoordinate=(5,6)\n");
    Rescan();
    Options_TrackInfoPicture map;
    Place(map, 0, 0, 100, 100);
    gPlrFile.SCENE_file.Set("Loc\\2006_Eastmoor.trk");
    map.UpdatePicture();
    EXPECT_NE(map.GetPicture(), nullptr);
    EXPECT_EQ(map.GetHotSpots().size(), 1u);

    // Neither Xyz file exists yet, so the map of the previous track must go.
    gPlrFile.SCENE_file.Set("Loc\\Xyz.trk");
    map.UpdatePicture();
    EXPECT_EQ(map.GetPicture(), nullptr);
    // The files appear while the track stays: they are not looked for every frame.
    WriteInfoPicture("Loc/XyzInfo.DDS");
    mFolder.Write("Loc/Xyzhs.txt", "NumCoordinates=1\nCoordinate=(1,1)\n");
    Rescan();
    Place(map, 0, 0, 100, 100);
    map.UpdatePicture();
    EXPECT_EQ(map.GetPicture(), nullptr);
    EXPECT_TRUE(map.GetHotSpots().empty());
}

TEST_F(StatisticsPicturesTest, TheCarIconReplacesTheFirstCarExtension)
{
    EXPECT_EQ(Options_DriverDisplay::IconPathOf("Teams\\A\\Car.CAR"), "Teams\\A\\CarIcon.tga");
    // The cut is at the first .car in any case, and all after it is dropped.
    EXPECT_EQ(Options_DriverDisplay::IconPathOf("x.car.car"), "xIcon.tga");
    // Without the extension there is no icon path.
    EXPECT_EQ(Options_DriverDisplay::IconPathOf("NoExtension"), "");
}

} // namespace
} // namespace qorv
