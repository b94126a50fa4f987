/*
 * Checks that a player's career and its per-group statistics survive being written as text and
 * read back, and that records are sorted, limited and averaged as expected. Many tests take the
 * same path: fill a RaceCareer or CareerStats, write it through a SmartFile into a temporary
 * folder, then compare the text with a golden file or feed it to a second object and compare the
 * values. Two things are shared outside those objects: the temporary profile, whose folder
 * receives the statistics on Save, and the global player file, whose difficulty type selects the
 * group that new results are added to.
 */
#include "app/player/RaceCareer.h"
#include "app/core/Config.h"
#include "app/player/CareerText.h"
#include "app/player/PlayerFile.h"
#include "app/support/ProfileFixture.h"
#include "engine/util/SmartFile.h"
#include "platform/DataPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

using qorv::CareerStats;
using qorv::DuelStat;
using qorv::RaceCareer;
using qorv::Season;
using qorv::TrackStat;

// The golden files hold the exact text expected for the values set in FillCareer and FillStats, so
// changing a value there means changing the file as well.
std::string Golden(const char* name)
{
    return test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/app/career/" + name);
}

// Returns the text the object writes for itself, read back from disk. The file name is fixed, so a
// second call in one test reuses out.txt and the returned string is the copy to keep. It uses
// EXPECT_TRUE because the fatal ASSERT macros work only in functions that return void.
template <class T> std::string WriteText(T& object, const test::TempDir& dir)
{
    const std::string path = dir / "out.txt";
    SmartFile file;
    EXPECT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    object.Write(file, "[CAREER]");
    // Closed before reading, so that the whole text is on disk when it is compared.
    file.Close();
    return test::TempDir::Read(path);
}

// Feeds text to the object's own reader. Nothing is reset here, so the object keeps whatever the
// text does not set; callers pass a new or freshly reset one. A failed open returns from this
// helper only, and the calling test goes on to its own checks.
template <class T> void ReadText(T& object, const test::TempDir& dir, const std::string& text)
{
    const std::string path = dir.Write("in.txt", text);
    SmartFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
    object.Read(file);
}

// Makes a record for the tests to append to a list straight away; no test deletes one itself. A
// best lap of 0 stands for a track without a timed lap, and the lap count is the same 12
// throughout.
TrackStat* NewTrack(const char* name, const char* file, int32_t mode, float best, const char* car = "")
{
    TrackStat* stat = new TrackStat;
    stat->Trackname = name;
    stat->TrackFile = file;
    stat->CarDescription = car;
    stat->Mode = mode;
    stat->BestLapTime = best;
    stat->TotalNumLaps = 12;
    return stat;
}

// A profile of the test's own in a temporary save folder; the player file's difficulty type
// is put back after each test.
class CareerTest : public ::testing::Test
{
protected:
    // The difficulty type is read before the profile fixture gets hold of the player file, so that
    // the value put back later is the one from before the test.
    void SetUp() override
    {
        mDifficultyType = qorv::gPlrFile.GAMEOPT_difficulty_type.Get();
        mProfile = std::make_unique<test::ProfileFixture>(mDir.Path(), qorv::gPlrFile);
    }
    void TearDown() override
    {
        // The profile goes first and the type is set last, so nothing the fixture does to the
        // player file on its way out can overwrite the restored value.
        mProfile.reset();
        qorv::gPlrFile.GAMEOPT_difficulty_type.Set(mDifficultyType);
    }

    // Fills a career with the values behind career.bch. It starts with Reset, so it can also be
    // used on a career that was already written once, as OnlyTheCurrentSeasonIsWritten does.
    void FillCareer(RaceCareer& career)
    {
        career.Reset();
        career.AbortedSeasons = 1;
        career.TotalLaps = 140;
        career.TotalRaces = 9;
        career.TotalRacesWithAI = 8;
        career.TotalPointsScored = 77;
        career.TotalChampionships = 1;
        career.TotalWins = 3;
        career.TotalPoles = 2;
        career.TotalLapRecords = 1;
        career.AvgStartPosition = 4.5f;
        career.AvgFinishPosition = 3.25f;
        career.AvgRaceDistance = 60.0f;
        career.AvgOpponentStrength = 95.5f;
        career.MECHFAIL_rate = 2;
        career.RACECOND_reconnaissance = 1;
        career.RACECOND_walkthrough = 1;
        career.RACECOND_safetycar_thresh = 1.5f;
        career.RACECOND_flag_rules = 2;
        career.RACECOND_weather = 3;
        career.RACECOND_timescaled_weather = false;
        career.GAMEOPT_qualify_laps = 10;
        career.GAMEOPT_race_laps = 14;
        career.GAMEOPT_race_time = 40;
        career.GAMEOPT_race_length = 0.1f;
        career.GAMEOPT_endurance_race_length = 0.5f;
        career.GAMEOPT_opponents = 12;
        career.GAMEOPT_fuel_mult = 2;
        career.GAMEOPT_tire_mult = 3;
        career.GAMEOPT_speed_comp = 1;
        // Two seasons are appended, and the last one is the current one. The older gets race 40 so
        // that its presence in a written file would show: a search for "CurrentRace=3" cannot
        // match "CurrentRace=40".
        Season* older = new Season;
        older->CurrentRace = 40;
        career.mSeasons.Append(older, true);
        Season* current = new Season;
        current->CurrentRace = 3;
        current->RaceSession = 6;
        current->GetPlayerEntry()->Name = "Ada Lindqvist";
        current->GetPlayerEntry()->FinishPosition[0] = 2;
        current->GetEntry(0)->Name = "Tomas Ferreira";
        current->GetEntry(0)->Active = true;
        career.mSeasons.Append(current, true);
        career.mTrackStats.Append(NewTrack("Harwick", "GameData\\Locations\\Harwick\\3Harwick", 3, 91.5f),
                                  true);
        // Eastmoor has no best lap, so the file also covers a track that was driven but never
        // timed.
        career.mTrackStats.Append(
            NewTrack("Eastmoor", "GameData\\Locations\\Eastmoor\\2006_Eastmoor", 3, 0.0f), true);
    }

    // Fills the statistics behind Career.blt. Adding the group number to the values makes a mix-up
    // of groups visible: group 0 has 100 laps, group 1 has 101, and so on.
    void FillStats(CareerStats& stats)
    {
        stats.AbortedSeasons = 2;
        for (int32_t g = 0; g < CareerStats::kGroups; ++g)
        {
            stats.TotalLaps[g] = 100 + g;
            stats.TotalRaces[g] = 10 + g;
            stats.TotalRacesWithAI[g] = 9 + g;
            stats.TotalPointsScored[g] = 50 + g;
            stats.TotalChampionships[g] = g;
            stats.TotalWins[g] = 3 + g;
            stats.TotalPoles[g] = 4 + g;
            stats.TotalLapRecords[g] = 5 + g;
            stats.CategoryPointsScored[g] = 20 + g;
            stats.CategoryChampionships[g] = 1 + g;
            stats.CategoryWins[g] = 2 + g;
            stats.AvgStartPosition[g] = 3.5f + static_cast<float>(g);
            stats.AvgFinishPosition[g] = 4.25f + static_cast<float>(g);
            stats.AvgRaceDistance[g] = 50.0f + static_cast<float>(g);
            stats.AvgOpponentStrength[g] = 90.0f + static_cast<float>(g);
        }
        // Set one by one because the middle group is to have no championship result, which must
        // come back as kNoChampResult and not as a position.
        stats.BestChampResult[0] = 3;
        stats.BestChampResult[1] = CareerStats::kNoChampResult;
        stats.BestChampResult[2] = 1;
        stats.mTrackStats.Append(
            NewTrack("Harwick", "GameData\\Locations\\Harwick\\3Harwick", 2, 91.5f, "Falcon 17"), true);
        stats.mTrackStats.Append(
            NewTrack("Eastmoor", "GameData\\Locations\\Eastmoor\\2006_Eastmoor", 0, 0.0f, "Falcon 17"), true);
        // Added under a name with an extension; StatisticsReadEveryGroupAndBlock then looks it up
        // with another extension, with none, and in other letter case.
        DuelStat* duel = stats.FindOrAddDuelStat("3Harwick.trk");
        duel->Difficulty = 2;
        duel->BestLapTime = 92.25f;
    }

    // Declared before mProfile and therefore destroyed after it, so the folder outlasts the
    // profile that lives in it.
    test::TempDir mDir;
    std::unique_ptr<test::ProfileFixture> mProfile;
    // The player file's difficulty type from before the test, held between SetUp and TearDown.
    int32_t mDifficultyType = 0;
};

// Writing and reading are checked against the same golden text, so an error made alike in both
// directions cannot cancel itself out.
TEST_F(CareerTest, CareerFileMatchesItsGoldenFileAndReadsBack)
{
    RaceCareer career;
    FillCareer(career);
    const std::string golden = Golden("career.bch");
    // An empty golden text would make the comparison and the reading below meaningless, so the
    // test stops here.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(WriteText(career, mDir), golden);

    RaceCareer read;
    read.Reset();
    ReadText(read, mDir, golden);
    // FillCareer appended two seasons, but the file holds the current one only.
    EXPECT_EQ(read.mSeasons.Count(), 1);
    ASSERT_NE(read.GetCurrentSeason(), nullptr);
    EXPECT_EQ(read.GetCurrentRace(), 3);
    EXPECT_STREQ(read.GetCurrentSeason()->GetPlayerEntry()->Name.c_str(), "Ada Lindqvist");
    EXPECT_EQ(read.TotalPointsScored, 77);
    EXPECT_FLOAT_EQ(read.AvgOpponentStrength, 95.5f);
    EXPECT_FLOAT_EQ(read.RACECOND_safetycar_thresh, 1.5f);
    EXPECT_FALSE(read.RACECOND_timescaled_weather);
    EXPECT_EQ(read.GAMEOPT_speed_comp, 1);
    // Track names come back upper-cased and in reverse order.
    ASSERT_EQ(read.mTrackStats.Count(), 2);
    EXPECT_STREQ(read.mTrackStats.PeekAt(0)->Trackname.c_str(), "EASTMOOR");
    EXPECT_FLOAT_EQ(read.mTrackStats.PeekAt(1)->BestLapTime, 91.5f);
    // The lookup ignores letter case: the file was filled in as
    // "GameData\Locations\Harwick\3Harwick" and is asked for in lower case.
    EXPECT_NE(read.FindTrackStat("gamedata\\locations\\harwick\\3harwick"), nullptr);
}

// Covers both ends of the rule: a career without a season writes no season block, and one with two
// seasons writes the last.
TEST_F(CareerTest, OnlyTheCurrentSeasonIsWritten)
{
    RaceCareer career;
    career.Reset();
    EXPECT_EQ(WriteText(career, mDir).find("[CAREERSEASON]"), std::string::npos);
    // Without a season the race and the event count answer -1 and the status answers 0, so callers
    // need no check of their own before asking.
    EXPECT_EQ(career.GetCurrentRace(), -1);
    EXPECT_EQ(career.GetCurrentSeasonStatus(), 0);
    EXPECT_EQ(career.GetSeasonEventCount(), -1);
    FillCareer(career);
    const std::string text = WriteText(career, mDir);
    EXPECT_NE(text.find("CurrentRace=3"), std::string::npos);
    EXPECT_EQ(text.find("CurrentRace=40"), std::string::npos);
}

// Two blocks belong to one track when their track files match without regard to case, here "a" and
// "A". For a career the later block replaces the earlier one; CareerStats does the opposite and
// keeps the first, as StatisticsBlocksOneAfterAnotherAllLoad shows.
TEST_F(CareerTest, LaterTrackBlockOfOneTrackWins)
{
    RaceCareer career;
    ReadText(career, mDir,
             "[CAREER]\n"
             "[PLAYERTRACKSTAT]\nTrackName=A\nTrackFile=a\nTotalNumLaps=1\nBestLapTime=10.0\n"
             "[PLAYERTRACKSTAT]\nTrackName=B\nTrackFile=b\nTotalNumLaps=2\nBestLapTime=20.0\n"
             "[PLAYERTRACKSTAT]\nTrackName=A\nTrackFile=A\nTotalNumLaps=3\nBestLapTime=30.0\n"
             "\n");
    // Three blocks leave two records. Tracks come back in reverse order of reading, so the last
    // block, A with 3 laps, stands before B, and the A with 1 lap is gone.
    ASSERT_EQ(career.mTrackStats.Count(), 2);
    EXPECT_STREQ(career.mTrackStats.PeekAt(0)->Trackname.c_str(), "A");
    EXPECT_EQ(career.mTrackStats.PeekAt(0)->TotalNumLaps, 3);
    EXPECT_STREQ(career.mTrackStats.PeekAt(1)->Trackname.c_str(), "B");
}

// Save takes the path of the career file, but the statistics go to Career.blt in the profile's
// folder wherever that path points. Here the career lies outside the profile folder, which keeps
// the two apart.
TEST_F(CareerTest, SaveAndLoadKeepTheCareerAndItsStatistics)
{
    RaceCareer career;
    FillCareer(career);
    FillStats(career.mStats);
    const std::string path = mDir / "SIM_OFFICIAL.bch";
    // An older file already stands at the target, so the save has to replace it completely;
    // leftover text would break the comparison with the golden file.
    mDir.Write("SIM_OFFICIAL.bch", "old career\n");
    career.Save(path.c_str());
    EXPECT_EQ(test::TempDir::Read(path), Golden("career.bch"));
    EXPECT_EQ(test::TempDir::Read(mDir / "UserData/Tester/Career.blt"), Golden("Career.blt"));
    // No temporary file may be left beside the career once the save is done.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_TRUE(std::filesystem::is_directory(platform::ResolveDataPath(
        (mDir / "UserData/Tester/") + qorv::gConfig.GetFolder(qorv::CONFIG_CHAMPIONSHIPOFFICIALDIR))));

    RaceCareer loaded;
    loaded.Reset();
    loaded.Load(path.c_str());
    EXPECT_EQ(loaded.TotalWins, 3);
    EXPECT_EQ(loaded.mStats.mTrackStats.Count(), 2);
    EXPECT_EQ(loaded.mStats.mDuelStats.Count(), 1);
    EXPECT_EQ(loaded.mStats.BestChampResult[0], 3);

    // A null path writes and reads no career file; the statistics are still handled.
    RaceCareer empty;
    empty.Reset();
    empty.Load(nullptr);
    EXPECT_EQ(empty.mStats.mTrackStats.Count(), 0);
    // A named file that does not exist still brings in the statistics saved above, Harwick and
    // Eastmoor; after the null path the track list was still empty.
    empty.Load((mDir / "missing.bch").c_str());
    EXPECT_EQ(empty.mStats.mTrackStats.Count(), 2);
}

// A career or statistics file from which not one line reads is damaged: it is kept aside and
// said before a save writes the career over it. An empty one, or a good one, says nothing.
TEST_F(CareerTest, AnUnreadableCareerFileIsKeptAsideAndSaid)
{
    std::string noise;
    // Noise that is the same on each run: 7, 158, 53 and so on. As 151 is odd, any 256 bytes in a
    // row hold each byte value once, so zero bytes and line ends are among the 900.
    for (int32_t i = 0; i < 900; ++i)
        noise += static_cast<char>((i * 151 + 7) & 0xFF);
    RaceCareer good;
    FillCareer(good);
    FillStats(good.mStats);
    struct Case
    {
        const char* name;
        const char* file; // below the profile folder
        // A std::string and not a char pointer, because the noise contains zero bytes that would
        // otherwise end it early.
        std::string bytes;
        const char* said; // "" for nothing
    };
    // The edges matter most here. A career that begins with a blank line counts as damaged
    // although a good key follows, while a file that is empty or holds only white space is taken
    // as having nothing in it and stays quiet.
    const Case cases[] = {
        {"text career file", "SIM_OFFICIAL.bch", "Dear diary,\nno career here.\n", "The career file"},
        {"binary career file", "SIM_OFFICIAL.bch", noise, "The career file"},
        {"a blank line first", "SIM_OFFICIAL.bch", "\nTotalWins=3\n", "The career file"},
        {"text statistics", "Career.blt", "Dear diary,\nno statistics here.\n", "The career statistics file"},
        {"binary statistics", "Career.blt", noise, "The career statistics file"},
        {"empty career file", "SIM_OFFICIAL.bch", "", ""},
        {"blank statistics", "Career.blt", " \n\t\n", ""},
        {"good career file", "SIM_OFFICIAL.bch", Golden("career.bch"), ""},
    };
    const std::string careerPath = mDir / "UserData/Tester/SIM_OFFICIAL.bch";
    // The statistics are named by the profile's folder as the profile gives it.
    char profileFolder[256] = {};
    // The folder is joined to the file name below without a separator, so it has to come with one
    // at its end.
    qorv::gPlrFile.GetProfileFolderName(profileFolder, sizeof(profileFolder));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Save writes both files afresh, and then just one of them is overwritten. A message can
        // therefore only come from the file the case is about.
        good.Save(careerPath.c_str());
        const std::string path = mDir.Write("UserData/Tester/" + std::string(c.file), c.bytes);
        RaceCareer career;
        career.Reset();
        // Captured around the load alone, so output from the save above does not count.
        testing::internal::CaptureStderr();
        career.Load(careerPath.c_str());
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.said[0] == '\0')
        {
            EXPECT_EQ("", said);
            // This holds only because each damaged case removes its copy at the end of its turn.
            EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
            continue;
        }
        // The message names a file by the path the load used: the argument for the career, the
        // profile's own folder name for the statistics.
        const std::string named = std::string(c.file) == RaceCareer::kStatsFileName
                                      ? profileFolder + std::string(c.file)
                                      : careerPath;
        EXPECT_NE(std::string::npos, said.find(std::string(c.said) + " \"" + named + "\" is damaged"))
            << said;
        EXPECT_NE(std::string::npos, said.find("It is kept as \"" + named + ".damaged\"")) << said;
        // Checked before the next save, so it is the load that must have made the copy, byte for
        // byte.
        EXPECT_EQ(c.bytes, test::TempDir::Read(path + ".damaged"));

        // The save writes the file whole again; the copy stays, and the next load is quiet.
        EXPECT_TRUE(career.Save(careerPath.c_str()));
        EXPECT_EQ(c.bytes, test::TempDir::Read(path + ".damaged"));
        RaceCareer again;
        again.Reset();
        testing::internal::CaptureStderr();
        again.Load(careerPath.c_str());
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        // The cases share two file names, so a copy left here would make a later quiet case fail.
        std::filesystem::remove(path + ".damaged");
    }
}

// Goes through the golden text in both directions and then checks the lookups, which need the
// group to match exactly but ignore letter case.
TEST_F(CareerTest, StatisticsReadEveryGroupAndBlock)
{
    CareerStats stats;
    FillStats(stats);
    const std::string golden = Golden("Career.blt");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(WriteText(stats, mDir), golden);

    CareerStats read;
    ReadText(read, mDir, golden);
    for (int32_t g = 0; g < CareerStats::kGroups; ++g)
    {
        EXPECT_EQ(read.TotalLaps[g], 100 + g);
        EXPECT_EQ(read.CategoryWins[g], 2 + g);
        EXPECT_FLOAT_EQ(read.AvgFinishPosition[g], 4.25f + static_cast<float>(g));
        // Compared with the source object because the middle group holds kNoChampResult and
        // follows no formula.
        EXPECT_EQ(read.BestChampResult[g], stats.BestChampResult[g]);
    }
    EXPECT_EQ(read.AbortedSeasons, 2);
    // Track file, car and group together name a record: the same track and car are found in group
    // 2 and not in group 1.
    EXPECT_NE(read.FindTrackStat("GAMEDATA\\locations\\HARWICK\\3harwick", "falcon 17", 2), nullptr);
    EXPECT_EQ(read.FindTrackStat("GAMEDATA\\locations\\HARWICK\\3harwick", "falcon 17", 1), nullptr);
    // A duel record is found by the track's file name without its extension, so ".gdb" finds what
    // was added as ".trk".
    ASSERT_NE(read.FindDuelStat("3HARWICK.gdb"), nullptr);
    EXPECT_EQ(read.FindDuelStat("3harwick")->Difficulty, 2);
}

// A statistic is found wherever it stands on its line: past the line buffer's 511 characters,
// or after more keys than the reader cuts from a line before it looks.
TEST_F(CareerTest, StatisticsAreFoundAnywhereOnALongOrCrowdedLine)
{
    std::string crowded;
    for (int32_t k = 0; k < 16; ++k)
        crowded += "Other" + std::to_string(k) + "=1 ";
    // Each case goes past one limit alone. "Pad=" and 600 letters put the first real key at
    // character 605, whereas the sixteen "Other" keys take up just 150 characters.
    const struct
    {
        const char* name;
        std::string line;
    } cases[] = {
        {"past 511 characters", "Pad=" + std::string(600, 'x') + " ProTotalWins=7 TotalLaps=9"},
        {"after sixteen keys", crowded + "ProTotalWins=7 TotalLaps=9"},
    };
    for (const auto& c : cases)
    {
        CareerStats stats;
        ReadText(stats, mDir, "[CAREER]\n" + c.line + "\n\n");
        // The prefix of a key selects the group: "ProTotalWins" goes to group 1, and plain
        // "TotalLaps" to group 2.
        EXPECT_EQ(7, stats.TotalWins[1]) << c.name;
        EXPECT_EQ(9, stats.TotalLaps[2]) << c.name;
    }
}

// No blank line stands between the blocks, so the header that ends one block must also start the
// next. A reader that used up that header would lose every second block.
TEST_F(CareerTest, StatisticsBlocksOneAfterAnotherAllLoad)
{
    std::string text = "[CAREER]\n";
    for (const char* track : {"A", "B", "C", "D", "E"})
        text += std::string("[PLAYERTRACKSTAT]\nTrackName=") + track + "\nTrackFile=" + track + "\nMode=2\n";
    text += "[DRIVERDUELSTAT]\nTrackFile=X\nDifficulty=1\n[DRIVERDUELSTAT]\nTrackFile=Y\n";
    // Without a track file no duel record; a second block for one track, car and group is
    // dropped.
    text += "[DRIVERDUELSTAT]\nDifficulty=3\n[PLAYERTRACKSTAT]\nTrackFile=A\nMode=2\nTotalNumLaps=99\n\n";
    CareerStats stats;
    ReadText(stats, mDir, text);
    EXPECT_EQ(stats.mTrackStats.Count(), 5);
    EXPECT_EQ(stats.mDuelStats.Count(), 2);
    // The first block for A gives no lap count, so 0 shows that the later block with 99 laps was
    // dropped and not merged.
    EXPECT_EQ(stats.FindTrackStat("a", "", 2)->TotalNumLaps, 0);
}

// The order is group from high to low, then track name without regard to case, then best lap with
// the fastest first. A lap time of 0 means no time and goes behind timed laps, so z2 at 91.5 comes
// before z.
TEST_F(CareerTest, TrackRecordsSortByGroupTrackAndBestLap)
{
    CareerStats stats;
    stats.mTrackStats.Append(NewTrack("Alpha", "a", 0, 80.0f), true);
    stats.mTrackStats.Append(NewTrack("Zulu", "z", 2, 0.0f), true);
    stats.mTrackStats.Append(NewTrack("Beta", "b", 1, 70.0f), true);
    stats.mTrackStats.Append(NewTrack("zulu", "z2", 2, 91.5f), true);
    stats.mTrackStats.Append(NewTrack("Alpha", "a2", 2, 60.0f), true);
    stats.SortTrackStats();
    const char* expected[] = {"a2", "z2", "z", "b", "a"};
    ASSERT_EQ(stats.mTrackStats.Count(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(stats.mTrackStats.PeekAt(i)->TrackFile.c_str(), expected[i]) << i;
    TrackStat timed;
    timed.Mode = 2;
    timed.BestLapTime = 91.5f;
    TrackStat untimed;
    untimed.Mode = 2;
    EXPECT_TRUE(timed.IsBefore(untimed));
    EXPECT_FALSE(untimed.IsBefore(timed));
    // A record is never before itself. A sort relies on this, since a comparison that is true for
    // equal items gives it no valid order.
    EXPECT_FALSE(untimed.IsBefore(untimed));
}

// The running average is (old * (n - 1) + new) / n, where n is a race count that already includes
// the new race. That is why the tests set TotalRaces before adding a position.
TEST_F(CareerTest, RunningAveragesAndTheirLimits)
{
    // Selects group 1, whose fields the rest of this test reads.
    qorv::gPlrFile.GAMEOPT_difficulty_type.Set(1);
    CareerStats stats;
    stats.TotalRaces[1] = 1;
    stats.AddFinishPosition(7);
    EXPECT_FLOAT_EQ(stats.AvgFinishPosition[1], 7.0f);
    stats.TotalRaces[1] = 3;
    stats.AvgFinishPosition[1] = 4.0f;
    stats.AddFinishPosition(10);
    // (4 * 2 + 10) / 3 = 6.
    EXPECT_FLOAT_EQ(stats.AvgFinishPosition[1], 6.0f);
    stats.AddFinishPosition(500);
    // The plain average would be (6 * 2 + 500) / 3, about 170.7; the limit brings it to 56.
    EXPECT_FLOAT_EQ(stats.AvgFinishPosition[1], 56.0f);
    // A count of 0 or below divides by 1.
    stats.TotalRaces[1] = 0;
    stats.AvgFinishPosition[1] = 0.0f;
    stats.AddFinishPosition(5);
    EXPECT_FLOAT_EQ(stats.AvgFinishPosition[1], 5.0f);
    stats.TotalRaces[1] = -4;
    stats.AddRaceDistance(0.5f);
    // The distance is passed as a fraction and averaged as a percentage, so 0.5 becomes 50.
    EXPECT_FLOAT_EQ(stats.AvgRaceDistance[1], 50.0f);
    stats.AddRaceDistance(0.0f);
    // With a divisor of 1 a distance of 0 would bring the plain average down to 0, but it stays at
    // 50.
    EXPECT_FLOAT_EQ(stats.AvgRaceDistance[1], 50.0f);

    CareerStats strength;
    // Unlike the finish position, this call counts the race itself, so the test sets no count
    // first.
    strength.AddOpponentStrength(100.0f);
    EXPECT_FLOAT_EQ(strength.AvgOpponentStrength[1], 100.0f);
    EXPECT_EQ(strength.TotalRacesWithAI[1], 1);
    CareerStats weak;
    weak.AddOpponentStrength(50.0f);
    // A strength of 50 comes out as 70, the lower limit.
    EXPECT_FLOAT_EQ(weak.AvgOpponentStrength[1], 70.0f);
    weak.TotalRacesWithAI[1] = -1;
    weak.AddOpponentStrength(110.0f);
    // A count that is still below 1 after counting is raised to 1, so the old average drops out
    // and 110 stands alone.
    EXPECT_EQ(weak.TotalRacesWithAI[1], 1);
    EXPECT_FLOAT_EQ(weak.AvgOpponentStrength[1], 110.0f);
}

// Each addition goes to the career's own total and to the group of the current difficulty type,
// and the two can differ because their limits and rules differ.
TEST_F(CareerTest, CareerTotalsFollowTheGroup)
{
    qorv::gPlrFile.GAMEOPT_difficulty_type.Set(2);
    RaceCareer career;
    career.Reset();
    career.TotalRaces = 2;
    career.AvgFinishPosition = 30.0f;
    career.mStats.TotalRaces[2] = 2;
    career.AddFinishPosition(30);
    // Both plain averages are over two races. The career's would be (30 + 30) / 2 = 30 and is
    // limited to 22, while the group's is (0 + 30) / 2 = 15 and needs no limit.
    EXPECT_FLOAT_EQ(career.AvgFinishPosition, 22.0f);
    EXPECT_FLOAT_EQ(career.mStats.AvgFinishPosition[2], 15.0f);
    career.AddPoints(10);
    EXPECT_EQ(career.AddPoints(-3), -3);
    EXPECT_EQ(career.TotalPointsScored, 7);
    // Negative points lower the career total to 10 - 3 = 7 but leave the group's total at 10.
    EXPECT_EQ(career.mStats.TotalPointsScored[2], 10);
    career.IncrementChampionships();
    EXPECT_EQ(career.TotalChampionships, 1);
    EXPECT_EQ(career.mStats.TotalChampionships[2], 1);
    career.AddOpponentStrength(90.0f);
    EXPECT_EQ(career.TotalRacesWithAI, 1);
    EXPECT_EQ(career.mStats.TotalRacesWithAI[2], 1);
    career.AddRaceDistance(0.01f);
    // One percent over two races would average 0.5; the career's average does not go below 5.
    EXPECT_FLOAT_EQ(career.AvgRaceDistance, 5.0f);
}

TEST_F(CareerTest, LinesOfEveryLengthTheWritersMakeReadBackWhole)
{
    // A 245-character vehicle path makes a "VehFile=" line of exactly 255 characters.
    // Texts beyond the 512 characters of a data-file line read back too.
    for (size_t length : {size_t{244}, size_t{245}, size_t{246}, size_t{300}, size_t{448}, size_t{449},
                          size_t{511}, size_t{512}, size_t{1000}, size_t{5000}, qorv::kMaxCareerText})
    {
        // "Teams\" and ".car" make up ten characters, so the filler is ten shorter than the wanted
        // length.
        const std::string path = "Teams\\" + std::string(length - 10, 'v') + ".car";
        ASSERT_EQ(length, path.size());
        RaceCareer career;
        Season* season = new Season;
        season->CurrentRace = 4;
        season->GetPlayerEntry()->VehFile = path.c_str();
        season->GetPlayerEntry()->Active = true;
        season->GetEntry(5)->VehFile = path.c_str();
        season->GetEntry(5)->Active = true;
        // Entry 6 carries the long text in another field, so that more than one kind of line is
        // tested at each length.
        season->GetEntry(6)->RCDFile = path.c_str();
        season->GetEntry(6)->Active = true;
        career.mSeasons.Append(season, true);
        career.mTrackStats.Append(NewTrack("Long", path.c_str(), 3, 80.5f), true);
        career.TotalWins = 6;

        RaceCareer back;
        ReadText(back, mDir, WriteText(career, mDir));
        Season* read = back.GetCurrentSeason();
        ASSERT_NE(nullptr, read) << length;
        EXPECT_EQ(path, read->GetPlayerEntry()->VehFile.c_str()) << length;
        // The short values beside the long paths are checked as well, because a line read in
        // pieces could spoil its neighbours even when the path itself is right.
        EXPECT_TRUE(read->GetPlayerEntry()->Active) << length;
        EXPECT_EQ(path, read->GetEntry(5)->VehFile.c_str()) << length;
        EXPECT_TRUE(read->GetEntry(5)->Active) << length;
        EXPECT_EQ(path, read->GetEntry(6)->RCDFile.c_str()) << length;
        EXPECT_TRUE(read->GetEntry(6)->Active) << length;
        EXPECT_EQ(4, read->CurrentRace) << length;
        ASSERT_EQ(1, back.mTrackStats.Count()) << length;
        // Compared without regard to case because track files come back upper-cased, unlike the
        // vehicle paths above.
        EXPECT_TRUE(platform::EqualsNoCase(path, back.mTrackStats.PeekAt(0)->TrackFile.c_str())) << length;
        EXPECT_FLOAT_EQ(80.5f, back.mTrackStats.PeekAt(0)->BestLapTime) << length;
        EXPECT_EQ(6, back.TotalWins) << length;

        CareerStats stats;
        stats.mTrackStats.Append(NewTrack("Long", path.c_str(), 2, 80.5f, path.c_str()), true);
        // The name is four characters longer than the path and so exceeds kMaxCareerText in the
        // last round. Only the record's presence and its difficulty are checked, not its name.
        stats.FindOrAddDuelStat((path + ".trk").c_str())->Difficulty = 2;
        stats.TotalWins[0] = 3;
        CareerStats statsBack;
        ReadText(statsBack, mDir, WriteText(stats, mDir));
        ASSERT_EQ(1, statsBack.mTrackStats.Count()) << length;
        EXPECT_TRUE(platform::EqualsNoCase(path, statsBack.mTrackStats.PeekAt(0)->CarDescription.c_str()));
        EXPECT_FLOAT_EQ(80.5f, statsBack.mTrackStats.PeekAt(0)->BestLapTime) << length;
        ASSERT_EQ(1, statsBack.mDuelStats.Count()) << length;
        EXPECT_EQ(2, statsBack.mDuelStats.PeekAt(0)->Difficulty) << length;
        EXPECT_EQ(3, statsBack.TotalWins[0]) << length;
    }
}

// Covers two different limits: a text over kMaxCareerText is cut when written, and a line over
// kMaxCareerLine is ignored when read.
TEST_F(CareerTest, TextsAreCutToWhatALineHoldsAndLongerLinesAreSkippedWhole)
{
    struct Case
    {
        size_t written;
        size_t read;
    };
    for (const Case& c : {Case{1000, 1000}, Case{qorv::kMaxCareerText + 100, qorv::kMaxCareerText}})
    {
        RaceCareer career;
        career.mTrackStats.Append(NewTrack(std::string(c.written, 'n').c_str(), "Harwick", 3, 0.0f), true);
        career.TotalWins = 4;
        RaceCareer back;
        ReadText(back, mDir, WriteText(career, mDir));
        ASSERT_EQ(1, back.mTrackStats.Count());
        // Written in lower case and read back in upper case; the second case loses its last 100
        // characters. The track file and the wins must still read correctly after the cut.
        EXPECT_EQ(std::string(c.read, 'N'), back.mTrackStats.PeekAt(0)->Trackname.c_str());
        EXPECT_STREQ("HARWICK", back.mTrackStats.PeekAt(0)->TrackFile.c_str());
        EXPECT_EQ(4, back.TotalWins);
    }

    // No writer makes this line; none of its pieces may be taken for a line of its own.
    RaceCareer damaged;
    ReadText(damaged, mDir,
             "[CAREER]\nTotalLaps=5\nAvgRaceDistance=" + std::string(qorv::kMaxCareerLine, '9') +
                 " TOTALWINS=9\nTotalRaces=7\n\n");
    // The lines on both sides of the long one are read. "TOTALWINS=9" lies at the far end of it,
    // where a reader working in pieces would take it for a line, so the wins must stay 0.
    EXPECT_EQ(5, damaged.TotalLaps);
    EXPECT_EQ(7, damaged.TotalRaces);
    EXPECT_EQ(0, damaged.TotalWins);
    EXPECT_FLOAT_EQ(0.0f, damaged.AvgRaceDistance);
}

// Limits what a file can load and checks that the dropped records are counted in the message. The
// text goes exactly 10, 5 and 3 records over kMaxRecords so that each count can be told apart.
TEST_F(CareerTest, ADamagedFileBringsInNoMoreThanACareerKeeps)
{
    std::string text = "[CAREER]\n";
    for (int32_t i = 0; i < 200; ++i)
        text += "[CAREERSEASON]\nCurrentRace=" + std::to_string(i % 40) + "\n\n";
    for (int32_t i = 0; i < CareerStats::kMaxRecords + 10; ++i)
        text += "[PLAYERTRACKSTAT]\nTrackFile=T" + std::to_string(i) + "\n";
    text += "\n";
    testing::internal::CaptureStderr();
    RaceCareer career;
    ReadText(career, mDir, text);
    std::string said = testing::internal::GetCapturedStderr();
    // The last season read is the one the career goes on with.
    EXPECT_EQ(1, career.mSeasons.Count());
    // The 200th season has race 199 % 40 = 39, and the 199 before it are dropped.
    EXPECT_EQ(199 % 40, career.GetCurrentRace());
    EXPECT_EQ(CareerStats::kMaxRecords, career.mTrackStats.Count());
    EXPECT_NE(std::string::npos, said.find("199 earlier seasons")) << said;
    EXPECT_NE(std::string::npos, said.find("10 track records")) << said;

    text = "[CAREER]\n";
    // The track file is the same throughout and only the mode changes, which is enough to make
    // separate records because the mode is part of a record's identity.
    for (int32_t i = 0; i < CareerStats::kMaxRecords + 5; ++i)
        text += "[PLAYERTRACKSTAT]\nTrackFile=T\nMode=" + std::to_string(i) + "\n";
    for (int32_t i = 0; i < CareerStats::kMaxRecords + 3; ++i)
        text += "[DRIVERDUELSTAT]\nTrackFile=D" + std::to_string(i) + "\n";
    text += "\n";
    testing::internal::CaptureStderr();
    CareerStats stats;
    ReadText(stats, mDir, text);
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CareerStats::kMaxRecords, stats.mTrackStats.Count());
    EXPECT_EQ(CareerStats::kMaxRecords, stats.mDuelStats.Count());
    EXPECT_NE(std::string::npos, said.find("5 track records")) << said;
    EXPECT_NE(std::string::npos, said.find("3 driver-duel records")) << said;
}

// The five cars tie in group, track and lap time, so the sort must leave them in the order they
// were added; only FAST, with 90.0 against 91.5, moves to the front.
TEST_F(CareerTest, RecordsEqualInTheOrderKeepItSoSavingTwiceWritesTheSameBytes)
{
    CareerStats stats;
    // Upper-case, as the file gives them back, so that a save and a load change nothing.
    const char* cars[] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO"};
    for (const char* car : cars)
        stats.mTrackStats.Append(NewTrack("HARWICK", "GAMEDATA\\HARWICK", 2, 91.5f, car), true);
    stats.mTrackStats.Append(NewTrack("HARWICK", "GAMEDATA\\HARWICK", 2, 90.0f, "FAST"), true);
    stats.SortTrackStats();
    ASSERT_EQ(6, stats.mTrackStats.Count());
    EXPECT_STREQ("FAST", stats.mTrackStats.PeekAt(0)->CarDescription.c_str());
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(cars[i], stats.mTrackStats.PeekAt(i + 1)->CarDescription.c_str());

    const std::string once = WriteText(stats, mDir);
    CareerStats again;
    ReadText(again, mDir, once);
    // If ties changed places while reading or writing, the second text would differ from the first
    // although no record had changed.
    EXPECT_EQ(once, WriteText(again, mDir));
}

} // namespace
