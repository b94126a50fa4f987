/*
 * Checks the garage's view of the player's setup folders: moving between folders, listing them,
 * and filling them with the default setups that the tracks name. The tests build folders and
 * scenes under a temporary directory, drive the global gGarageFileManager, and look at its lists
 * and at the disk. CreateTrackFolders also enters a default setup in gGarageAutoLoadData, and that
 * entry decides what later runs copy. The root has to be set before folders are entered or
 * created; SetupForSession does this itself.
 */
#include "app/vehicle/GarageFileManager.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/support/GarageFixture.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/GaragePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class GarageFileManagerTest : public test::GarageFixture
{
protected:
    // The manager hands out plain pointers, so the names are copied into strings. The tests can
    // then compare them by value, and the copies outlast the next refresh.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < gGarageFileManager.NumFiles(); ++i)
            names.push_back(gGarageFileManager.GetFile(i));
        return names;
    }
    std::vector<std::string> Folders() const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < gGarageFileManager.NumFolders(); ++i)
            names.push_back(gGarageFileManager.GetFolder(i));
        return names;
    }
};

// Words are changed in place, first letter up and the rest down. A space or a hyphen starts a new
// word but a digit does not, so "b2-ring" becomes "B2-Ring". The text may be empty, since data()
// still points at a terminator.
TEST(GaragePathsTest, WordsAreCapitalised)
{
    const struct
    {
        const char* text;
        const char* capitalised;
    } cases[] = {
        {"HARWICK", "Harwick"}, {"north downs", "North Downs"}, {"b2-ring", "B2-Ring"}, {"", ""}, {"x", "X"},
    };
    for (const auto& c : cases)
    {
        std::string text = c.text;
        CapitalizeWords(text.data());
        EXPECT_EQ(c.capitalised, text) << c.text;
    }
}

TEST_F(GarageFileManagerTest, TheFolderGoesUpOneLevelAtATime)
{
    gGarageFileManager.SetRootToPlayerFolder();
    EXPECT_EQ(GameProfileFolder() + "CarSetups\\", gGarageFileManager.GetRoot());
    EXPECT_TRUE(gGarageFileManager.IsAtRoot());
    // Neither folder was created by this test: the path is built from the names alone, whether or
    // not they can be listed.
    gGarageFileManager.EnterFolder("A");
    gGarageFileManager.EnterFolder("B");
    EXPECT_STREQ("A\\B\\", gGarageFileManager.GetCurrentFolder());
    gGarageFileManager.GoUp();
    EXPECT_STREQ("A\\", gGarageFileManager.GetCurrentFolder());
    gGarageFileManager.GoUp();
    EXPECT_STREQ("", gGarageFileManager.GetCurrentFolder());
    EXPECT_TRUE(gGarageFileManager.IsAtRoot());
    // Going up at the root changes nothing, so the path cannot climb above the player's setup
    // folder.
    gGarageFileManager.GoUp();
    EXPECT_STREQ("", gGarageFileManager.GetCurrentFolder());
}

TEST_F(GarageFileManagerTest, AListingSortsFoldersAndFilesByteByByte)
{
    for (const char* name : {"b.svm", "A.svm", "a.svm", "notes.txt", "Old/x.svm", "New/y.svm"})
        mDir.Write("UserData/Tester/CarSetups/Harwick/" + std::string(name), "");
    gGarageFileManager.SetRootToPlayerFolder();
    // The count lets others notice that the lists have changed. Entering a folder must raise it by
    // exactly one, which also shows that the folder was listed on the way in.
    const int32_t count = gGarageFileManager.GetRefreshCount();
    EXPECT_EQ(std::vector<std::string>{"Harwick"}, Folders());
    gGarageFileManager.EnterFolder("Harwick");
    EXPECT_EQ(count + 1, gGarageFileManager.GetRefreshCount());
    // Byte order puts "A.svm" before "a.svm", and files with other extensions are listed too.
    EXPECT_EQ((std::vector<std::string>{"A.svm", "a.svm", "b.svm", "notes.txt"}), Files());
    EXPECT_EQ((std::vector<std::string>{"New", "Old"}), Folders());
    // The valid indexes here are 0 to 3. One past the end and a negative index both give null.
    EXPECT_EQ(nullptr, gGarageFileManager.GetFile(4));
    EXPECT_EQ(nullptr, gGarageFileManager.GetFolder(-1));

    // A folder that cannot be listed lists nothing.
    gGarageFileManager.EnterFolder("Missing");
    // The names from Harwick must be gone as well, or the player would see files that are not in
    // the folder shown.
    EXPECT_FALSE(gGarageFileManager.Refresh());
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(Folders().empty());
}

TEST_F(GarageFileManagerTest, TheFirstRunCopiesEveryDefaultSetupLaterRunsOnlyTheCurrentTracksFirst)
{
    gGarageFileManager.SetRootToPlayerFolder();
    ASSERT_TRUE(gGarageFileManager.CreateTrackFolders());
    for (const char* file : {"Harwick/Fast.svm", "Harwick/Wet.svm", "North Downs/Wet.svm"})
        EXPECT_TRUE(Exists(Root() + "/" + file)) << file;
    // The current track's first default setup became its auto-load setup.
    ASSERT_EQ(1, gGarageAutoLoadData.NumEntries());
    const GarageAutoLoadData& entry = gGarageAutoLoadData.GetEntry(0);
    EXPECT_EQ("harwick", entry.mTrack);
    EXPECT_EQ("TOURING", entry.mClasses);
    EXPECT_EQ(kGarageRaceSetup, entry.mSession);
    EXPECT_EQ(GameProfileFolder() + "CarSetups\\Harwick\\Fast.svm", entry.mFile);

    // Later runs leave the player's choices alone while the track has its entry...
    for (const char* file : {"Harwick/Fast.svm", "Harwick/Wet.svm", "North Downs/Wet.svm"})
        std::filesystem::remove(Root() + "/" + file);
    EXPECT_TRUE(gGarageFileManager.CreateTrackFolders());
    for (const char* file : {"Harwick/Fast.svm", "Harwick/Wet.svm", "North Downs/Wet.svm"})
        EXPECT_FALSE(Exists(Root() + "/" + file)) << file;

    // ... and without one bring back only the first default setup of the current track.
    gGarageAutoLoadData.RemoveEntry(entry.mFile.c_str());
    EXPECT_TRUE(gGarageFileManager.CreateTrackFolders());
    EXPECT_TRUE(Exists(Root() + "/Harwick/Fast.svm"));
    EXPECT_FALSE(Exists(Root() + "/Harwick/Wet.svm"));
    EXPECT_FALSE(Exists(Root() + "/North Downs/Wet.svm"));

    // With "Default Player Setup" off nothing is considered.
    gPlrFile.GAMEOPT_default_player_setup.Set(0);
    EXPECT_FALSE(gGarageFileManager.CreateTrackFolders());
}

// A default setup that cannot be copied is named in one plain line.
TEST_F(GarageFileManagerTest, AFailedCopyOfADefaultSetupIsReported)
{
    gGarageFileManager.SetRootToPlayerFolder();
    // A folder stands where the copy is to go.
    std::filesystem::create_directories(Root() + "/Harwick/Fast.svm");
    // Capturing has to start before the call, or the message would go to the real error stream.
    // The call still returns true, as one failed copy does not stop the rest.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(gGarageFileManager.CreateTrackFolders());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("Fast.svm\"; its old content is kept.")) << said;
    EXPECT_TRUE(std::filesystem::is_directory(Root() + "/Harwick/Fast.svm"));
}

TEST_F(GarageFileManagerTest, DefaultSetupsStayInTheSaveFolderAndTheTrackFolder)
{
    // This file really exists one level above the save folder. If it did not, its absence from the
    // track's folder would prove nothing.
    mDir.Write("outside.svm", "secret");
    mDir.Write("UserData/Defaults/Sub/Deep.svm", "deep");
    const std::string longName = "Defaults\\" + std::string(300, 'x') + ".svm";
    // The lines try, in order, a step up, an absolute path, a drive letter, a way out after a
    // valid folder, a name of 313 characters, one good path, and a path ending in "..". Only the
    // good one may be copied.
    AddScene("evil", "SettingsCopy = ..\\outside.svm\nSettingsCopy = /etc/hostname\n"
                     "SettingsCopy = C:\\outside.svm\nSettingsCopy = Defaults\\..\\..\\outside.svm\n"
                     "SettingsCopy = " +
                         longName +
                         "\nSettingsCopy = Defaults\\Sub\\Deep.svm\n"
                         "SettingsCopy = Defaults\\Sub\\..\n");
    // A description is one folder name, whatever separators it holds.
    std::string escape = Season() + "Locations\\sub/../../escape.trk";
    gSceneList.AddScene(escape.data());
    // The current track is an ordinary one, so the two odd scenes are handled merely as part of
    // the run over all tracks.
    gPlrFile.SCENE_desc.Set("north downs");
    gGarageFileManager.SetRootToPlayerFolder();
    ASSERT_TRUE(gGarageFileManager.CreateTrackFolders());

    // Only the file named inside the save folder arrived, under its file name alone.
    std::vector<std::string> arrived;
    for (const auto& item : std::filesystem::directory_iterator(Root() + "/Evil"))
        arrived.push_back(item.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"Deep.svm"}, arrived);
    EXPECT_TRUE(Exists(Root() + "/Sub_.._.._Escape"));
    // These are places where the folder could have landed had the separators been followed.
    EXPECT_FALSE(Exists(mDir / "escape"));
    EXPECT_FALSE(Exists(Root() + "/escape"));
}

TEST_F(GarageFileManagerTest, TheSessionStartShowsTheCurrentTracksFolder)
{
    gPlrFile.SCENE_desc.Set("NORTH DOWNS");
    // No root is set beforehand: this one call sets it, copies the default setups and enters the
    // track's folder. The copying must come before the listing, or Wet.svm would be missing below.
    gGarageFileManager.SetupForSession();
    EXPECT_STREQ("North Downs\\", gGarageFileManager.GetCurrentFolder());
    EXPECT_EQ(std::vector<std::string>{"Wet.svm"}, Files());
}

TEST_F(GarageFileManagerTest, TheSampleTracksDefaultSetupsReachTheGarageAndTheComputerDrivenCars)
{
    namespace fs = std::filesystem;
    const std::string content = std::string(CHICANE_SOURCE_DIR) + "/content/";
    // copy_file does not create missing folders. Only the ".gdb" is put in place; the ".trk"
    // serves just as a name for the scene.
    fs::create_directories(mDir / "GameData/Locations/Eastmoor");
    fs::copy_file(content + "GameData/Locations/Eastmoor/2006_Eastmoor.gdb",
                  mDir / "GameData/Locations/Eastmoor/2006_Eastmoor.gdb");
    fs::copy(content + "UserData/DefaultSetups", mDir / "UserData/DefaultSetups");
    // Leaves the sample track as the only scene, so no setups of the fixture's own tracks are
    // mixed in.
    gSceneList.Clear();
    std::string scene = Season() + "Locations\\Eastmoor\\2006_Eastmoor.trk";
    gSceneList.AddScene(scene.data());
    gPlrFile.SCENE_desc.Set("2006_Eastmoor");

    gGarageFileManager.SetupForSession();
    EXPECT_STREQ("2006_Eastmoor\\", gGarageFileManager.GetCurrentFolder());
    // The setups for computer-driven cars lie in the same source folder but are not copied to the
    // player; they are read straight from the save folder, as the checks below show.
    EXPECT_EQ(std::vector<std::string>{"Eastmoor.svm"}, Files());
    EXPECT_EQ(test::TempDir::Read(content + "UserData/DefaultSetups/Eastmoor.svm"),
              test::TempDir::Read(Root() + "/2006_Eastmoor/Eastmoor.svm"));

    const std::string save = gConfig.GetFolder(CONFIG_SAVEDIR);
    char ai[128];
    gGameState.mSession = GSESS_RACE1;
    ASSERT_EQ(0, gGarageAutoLoadData.GetAISetupFile(ai, sizeof(ai)));
    EXPECT_EQ(save + "DefaultSetups\\Eastmoor_AI.svm", ai);
    gGameState.mSession = GSESS_QUALIFY;
    ASSERT_EQ(0, gGarageAutoLoadData.GetAISetupFile(ai, sizeof(ai)));
    EXPECT_EQ(save + "DefaultSetups\\Eastmoor_AIQual.svm", ai);
}

} // namespace
} // namespace qorv
