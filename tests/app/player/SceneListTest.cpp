/*
 * Checks the list of scenes: how scene files get into it, how their season-race entries are read,
 * and how a scene is found, sorted, selected and stored. The tests write small ".trk" files, with
 * or without a ".gdb" beside them, below a temporary data folder and add them through AddScene or
 * Build. Adding a scene also loads its ".gdb" into the game database, which sorting and value
 * lookups then use. Lookups without a description work on the current scene, which is the first
 * one until another is selected.
 */
#include "app/player/SceneList.h"

#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/support/DataFolderFixture.h"
#include "engine/util/FileChecksum.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The base class supplies Write, which returns the path of the file it made, and Season(), the
// folder prefix expected in the stored scene paths.
class SceneListTest : public test::DataFolderFixture
{
protected:
    // A scene file and its season-race file whose entry holds body.
    std::string WriteScene(const std::string& folder, const std::string& name, const std::string& body)
    {
        // The closing brace follows the body directly, so each line of body must end with a line
        // break.
        Write(folder + "/" + name + ".gdb", name + "\n{\n" + body + "}\n");
        return Write(folder + "/" + name + ".trk", "// scene\n");
    }
    // Adds a scene file to list; returns the season checksum.
    int32_t Add(SceneList& list, const std::string& path)
    {
        // The list gets a writable, zero-terminated copy, so the caller's path stays as it is. The
        // copy is gone after the call, which means the list has to keep its own text.
        std::vector<char> text(path.begin(), path.end());
        text.push_back('\0');
        return list.AddScene(text.data());
    }
    std::string Value(const SceneList& list, const char* key, const char* description = nullptr)
    {
        // A lookup that finds nothing leaves the buffer alone, so "unchanged" as a result means
        // that no value was found.
        char out[80] = "unchanged";
        list.GetSeasonRaceValue(out, sizeof(out), key, description);
        return out;
    }
};

// Three scenes are on disk but only one is listed. Of the two files named 2006_Eastmoor the one in
// A_Deep is taken although it lies a folder deeper, and 3Harwick is left out together with its
// season races.
TEST_F(SceneListTest, BuildTakesTheFirstSceneFileFoundWithItsSeasonRaces)
{
    WriteScene("Locations/A_Deep/Eastmoor", "2006_Eastmoor", "EventName = Deep 300\n");
    WriteScene("Locations/B_Other", "2006_Eastmoor", "EventName = Other 300\n");
    WriteScene("Locations/Harwick", "3Harwick", "EventName = Harwick 500\n");

    SceneList list;
    ASSERT_EQ(1, list.Build());
    const SceneEntry* scene = list.GetCurrentEntry();
    ASSERT_NE(nullptr, scene);
    EXPECT_STREQ("2006_Eastmoor", scene->mDescription);
    EXPECT_EQ(Season() + "Locations\\A_Deep\\Eastmoor\\2006_Eastmoor", scene->mPath);
    int32_t checksum = 0;
    // The stored path has no extension, so ".gdb" is added to compute the checksum from the same
    // file and the same two starting values.
    ASSERT_TRUE(FileChecksum((std::string(scene->mPath) + ".gdb").c_str(), SceneList::kChecksumFirst,
                             SceneList::kChecksumSecond, checksum));
    EXPECT_EQ(checksum, scene->mSeasonChecksum);
    EXPECT_EQ("Deep 300", Value(list, "EventName"));
    EXPECT_EQ(nullptr, list.GetSeasonRaceEntry("3Harwick"));
}

// The game object tells the player in one plain line; the list raises no assertion.
TEST_F(SceneListTest, NoSceneFileLeavesTheListEmptyWithoutAnAssertion)
{
    WriteScene("Locations/Harwick", "3Harwick", "");
    // Catches message boxes and answers them, so that the test can count them and nothing waits
    // for a click.
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    SceneList list;
    EXPECT_EQ(0, list.Build());
    EXPECT_EQ(0, list.NumScenes());
    EXPECT_EQ(0u, probe.Count()) << probe.LastText();
}

// A scene without a ".gdb" is still added; -1 marks the missing checksum both in the result and in
// the entry.
TEST_F(SceneListTest, ASceneWithoutSeasonRaceFileHasNoChecksum)
{
    SceneList list;
    EXPECT_EQ(-1, Add(list, Write("Locations/Bare/Bare.trk", "")));
    EXPECT_EQ(1, list.NumScenes());
    EXPECT_EQ(-1, list.GetEntry(0)->mSeasonChecksum);
}

TEST_F(SceneListTest, ASecondFileWithTheSameDescriptionReplacesThePath)
{
    SceneList list;
    Add(list, WriteScene("Locations/One", "Track", ""));
    // Set up after the first scene, so the box it records belongs to the second.
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    Add(list, WriteScene("Locations/Two", "TRACK", ""));
    EXPECT_EQ(test::AssertBoxText("!\"Two scene files share same description\""), probe.LastText());
    EXPECT_EQ(1, list.NumScenes());
    // "Track" and "TRACK" count as the same description. The entry takes the new path but keeps
    // the spelling it had first.
    EXPECT_EQ(Season() + "Locations\\Two\\TRACK", list.GetEntry(0)->mPath);
    EXPECT_STREQ("Track", list.GetEntry(0)->mDescription);
}

// The scene without an entry is added first, so finding it last shows that the sort moved it.
TEST_F(SceneListTest, SortFollowsSeasonRacesAndPutsScenesWithoutEntryLast)
{
    SceneList list;
    Add(list, Write("Locations/None/None.trk", ""));
    Add(list, WriteScene("Locations/B", "B", ""));
    Add(list, WriteScene("Locations/A", "A", ""));
    list.SortBySeasonRaces();
    ASSERT_EQ(3, list.NumScenes());
    // "SeasonRaces" has B, then A, in the order of loading.
    EXPECT_STREQ("B", list.GetEntry(0)->mDescription);
    EXPECT_STREQ("A", list.GetEntry(1)->mDescription);
    EXPECT_STREQ("None", list.GetEntry(2)->mDescription);
}

TEST_F(SceneListTest, SortWithoutSeasonRacesReportsAndKeepsTheOrder)
{
    SceneList list;
    Add(list, Write("Locations/B/B.trk", ""));
    Add(list, Write("Locations/A/A.trk", ""));
    // The game database is shared by all lists, and clearing it takes away the order the sort goes
    // by.
    gGameDatabase.Clear();
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    list.SortBySeasonRaces();
    EXPECT_EQ(test::AssertBoxText("(seasonKey != 0) && \"Unable to find race season info in game database\""),
              probe.LastText());
    EXPECT_STREQ("B", list.GetEntry(0)->mDescription);
}

// The folder is ignored and the scene's name must be the beginning of the file name, whatever the
// case. "Track" therefore also matches Track1_Night.trk and wins over "Track1" because it comes
// first in the list, while "Trac.trk" is too short to match.
TEST_F(SceneListTest, FileMatchingTakesTheFirstSceneWhoseNameBeginsTheFileName)
{
    SceneList list;
    Add(list, WriteScene("Locations/T", "Track", ""));
    Add(list, WriteScene("Locations/T1", "Track1", ""));
    struct Case
    {
        const char* file;
        int32_t index;
    };
    const Case cases[] = {
        {"GAMEDATA\\Locations\\T1\\Track1_Night.trk", 0},
        {"track1.TRK", 0},
        {"Other.trk", -1},
        {"Trac.trk", -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.index, list.FindIndexByFile(c.file)) << c.file;
        EXPECT_EQ(c.index, list.GetIndexByFile(c.file)) << c.file;
        EXPECT_EQ(c.index < 0 ? nullptr : list.GetEntry(c.index), list.GetEntryByName(c.file)) << c.file;
    }

    // Starts from index 1 so that a failed search resetting the selection to 0 would be noticed.
    list.SetCurrent(1);
    list.SelectByFile("Other.trk");
    EXPECT_EQ(1, list.GetCurrentIndex());
    list.SelectByFile("x\\TRACK_dusk.trk");
    EXPECT_EQ(0, list.GetCurrentIndex());
}

// Finding a description selects that scene and returns 0, not its index. A failed search returns 2
// with two scenes listed and leaves the selection alone; an empty list also gives 0, so there the
// null current entry tells the difference.
TEST_F(SceneListTest, FindByDescription)
{
    SceneList list;
    EXPECT_EQ(0, list.FindByDescription("Track"));
    EXPECT_EQ(nullptr, list.GetCurrentEntry());

    Add(list, WriteScene("Locations/A", "Alpha", ""));
    Add(list, WriteScene("Locations/B", "Beta", ""));
    EXPECT_EQ(0, list.FindByDescription("BETA"));
    EXPECT_EQ(1, list.GetCurrentIndex());
    EXPECT_EQ(2, list.FindByDescription("Gamma"));
    EXPECT_EQ(1, list.GetCurrentIndex());
}

// Valid indexes run from 0 to the number of scenes less one, so with one scene both -1 and 1 are
// reported. Afterwards there is no current scene, and value lookups find nothing.
TEST_F(SceneListTest, SetCurrentOutsideTheListIsReported)
{
    SceneList list;
    Add(list, WriteScene("Locations/A", "Alpha", ""));
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    list.SetCurrent(-1);
    EXPECT_EQ(test::AssertBoxText("( index >= 0 ) && \"Scene index below 0\""), probe.LastText());
    list.SetCurrent(1);
    EXPECT_EQ(test::AssertBoxText("( index < num_scene_files ) && \"Invalid scene index\""),
              probe.LastText());
    EXPECT_EQ(nullptr, list.GetCurrentEntry());
    EXPECT_EQ("unchanged", Value(list, "EventName"));
}

TEST_F(SceneListTest, SeasonRaceValues)
{
    SceneList list;
    Add(list, WriteScene("Locations/A", "Alpha",
                         "EventName = Alpha 300\nTrackName = Alpha Park\nTrackNameShort = Alpha\n"
                         "VenueName = Alphaville\nRestrictorPlate = 0.5\n"));
    Add(list, WriteScene("Locations/B", "Beta", "VenueName = BETA TOWN\n"));
    // Room for five characters and the ending zero, so "Alpha 300" and "Alpha Park" are both cut
    // to "Alpha" and the calls still return 0.
    char out[6] = "xxxxx";
    EXPECT_EQ(0, list.GetEventName(out, sizeof(out)));
    EXPECT_STREQ("Alpha", out);
    EXPECT_EQ(0, list.GetTrackName(out, sizeof(out)));
    EXPECT_STREQ("Alpha", out);
    char track[32] = "";
    EXPECT_EQ(0, list.GetTrackNameShort(track, sizeof(track)));
    EXPECT_STREQ("Alpha", track);
    EXPECT_EQ(0, list.GetVenueName(track, sizeof(track)));
    EXPECT_STREQ("Alphaville", track);
    EXPECT_EQ("0.5", Value(list, "restrictorplate"));
    EXPECT_EQ("unchanged", Value(list, "EventName", "Beta"));
    EXPECT_EQ(1, list.GetSeasonRaceValue(track, sizeof(track), "Missing", nullptr));
    // A missing key returns 1 and leaves the earlier "Alphaville" in the buffer, so callers must
    // check the result before using the text.
    EXPECT_STREQ("Alphaville", track);

    EXPECT_EQ(list.GetEntry(1), list.FindByVenueName("beta town"));
    EXPECT_EQ(nullptr, list.FindByVenueName("Gamma"));
    EXPECT_EQ(nullptr, list.FindByVenueName(nullptr));
}

// 0, -4 and a word that is not a number all read as 1, while 12 is kept. Scene D spells the key in
// capitals to show that case does not matter, and scene A's event name shows that the neighbouring
// value is untouched.
TEST_F(SceneListTest, MaxVehiclesBelowOneIsRaisedToOne)
{
    SceneList list;
    Add(list, WriteScene("Locations/A", "A", "Max Vehicles = 0\nEventName = A\n"));
    Add(list, WriteScene("Locations/B", "B", "Max Vehicles = -4\n"));
    Add(list, WriteScene("Locations/C", "C", "Max Vehicles = 12\n"));
    Add(list, WriteScene("Locations/D", "D", "MAX VEHICLES = none\n"));
    EXPECT_EQ("1", Value(list, "Max Vehicles", "A"));
    EXPECT_EQ("A", Value(list, "EventName", "A"));
    EXPECT_EQ("1", Value(list, "Max Vehicles", "B"));
    EXPECT_EQ("12", Value(list, "Max Vehicles", "C"));
    EXPECT_EQ("1", Value(list, "Max Vehicles", "D"));
}

TEST_F(SceneListTest, UnlockTest)
{
    SceneList list;
    Add(list, WriteScene("Locations/Open", "Open", ""));
    Add(list,
        WriteScene("Locations/Closed", "Closed", "UnlockGold = 2\nUnlockPass = 3\nUnlockPoints = 4.5\n"));
    Add(list, Write("Locations/Bare/Bare.trk", ""));

    int32_t gold = -1;
    int32_t pass = -1;
    float points = -1.0f;
    // A scene without a season-race entry is locked however much the player has, and the
    // requirements are not filled in.
    EXPECT_TRUE(list.IsLockedFor(100, 100, 100.0f, &gold, &pass, &points, "Bare"));
    EXPECT_EQ(-1, gold);
    // An entry that names no requirements asks for 0 of each, which a new player already meets.
    EXPECT_FALSE(list.IsLockedFor(0, 0, 0.0f, &gold, &pass, &points, "Open"));
    EXPECT_EQ(0, gold);
    EXPECT_EQ(0, pass);
    EXPECT_EQ(0.0f, points);
    EXPECT_FALSE(list.IsLocked(nullptr, nullptr, nullptr, nullptr));

    struct Case
    {
        int32_t wins;
        int32_t placings;
        float credits;
        bool locked;
    };
    // All three requirements must be met and reaching one exactly is enough; falling short in any
    // single one, such as 4.4 against 4.5, keeps the scene locked.
    const Case cases[] = {
        {2, 3, 4.5f, false}, {1, 3, 4.5f, true}, {2, 2, 4.5f, true}, {2, 3, 4.4f, true}, {9, 9, 9.0f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.locked, list.IsLockedFor(c.wins, c.placings, c.credits, &gold, &pass, &points, "Closed"))
            << c.wins << " " << c.placings << " " << c.credits;
    }
    EXPECT_EQ(2, gold);
    EXPECT_EQ(3, pass);
    EXPECT_FLOAT_EQ(4.5f, points);
}

TEST_F(SceneListTest, TimeOfDayVariants)
{
    SceneList list;
    // 9:30:00 is 9 * 3600 + 30 * 60 = 34200 seconds, 14:00:30.5 is 50430.5 and 19:45 is 71100. If
    // 12:60 or 12:30:75 were accepted, they would fall between the first two and be chosen in the
    // second case below.
    Add(list, WriteScene("Locations/A", "A",
                         "TimeOfDayScene\n{\nA_Morning = 9:30:00\nA_Broken = noon\nA = 14:00:30.5\n"
                         // Times out of a day are never chosen, however large.
                         "A_Overflow = 999999:0\nA_Late = 24:00\nA_Before = -1:30\nA_Minutes = 12:60\n"
                         "A_Seconds = 12:30:75\nA_Huge = 12:30:1e39\nA_Dusk = 19:45\n}\n"));
    Add(list, WriteScene("Locations/B", "B", ""));
    struct Case
    {
        float now;
        const char* variant;
        float time;
    };
    // The next variant strictly later than the given time is chosen: at 34200 it is already "A"
    // and no longer "A_Morning". After the last one, at 71100, the choice goes round to the
    // earliest.
    const Case cases[] = {
        {0.0f, "A_Morning", 34200.0f},  {34200.0f, "A", 50430.5f},         {50430.0f, "A", 50430.5f},
        {60000.0f, "A_Dusk", 71100.0f}, {71100.0f, "A_Morning", 34200.0f}, {86000.0f, "A_Morning", 34200.0f},
    };
    for (const Case& c : cases)
    {
        char out[32] = "x";
        EXPECT_FLOAT_EQ(c.time, list.GetTimeOfDayScene(c.now, out, sizeof(out))) << c.now;
        EXPECT_STREQ(c.variant, out) << c.now;
    }

    list.SetCurrent(1);
    char out[32] = "x";
    // A scene without variants answers with the length of a whole day, 86400 seconds, and empties
    // the name.
    EXPECT_FLOAT_EQ(86400.0f, list.GetTimeOfDayScene(0.0f, out, sizeof(out)));
    EXPECT_STREQ("", out);
}

// Selects nothing first, so the scene just added is the current one.
TEST_F(SceneListTest, TheCurrentSceneGoesIntoThePlayerFile)
{
    SceneList list;
    const std::string path = WriteScene("Locations/A", "Alpha", "");
    Add(list, path);
    PlayerFile file;
    list.StoreCurrentInPlayerFile(&file);
    // Takes off the four characters of ".trk". The track and AI file names are both built from
    // this base with upper-case extensions, and no ".AIW" file has to exist for that.
    const std::string base = path.substr(0, path.size() - 4);
    EXPECT_EQ(base + ".TRK", file.SCENE_file.Get().c_str());
    EXPECT_STREQ("Alpha", file.SCENE_desc.Get().c_str());
    EXPECT_EQ(base + ".AIW", file.SCENE_ai_database_file.Get().c_str());
    EXPECT_EQ("Alpha", list.GetStoredDescription());
    EXPECT_EQ(base + ".TRK", list.GetStoredTrackFile());
    EXPECT_EQ(base + ".AIW", list.GetStoredAIFile());
}

} // namespace
} // namespace qorv
