/*
 * Checks how career results are recorded, totalled, stored in an enciphered file and turned into
 * unlocks and award pages. Tests feed results into a CareerResults of their own, or the one inside
 * a PlayerFile, then read its fields and getters. A null name stands for the championship or
 * lesson currently set in gPlrFile's options, so the fixture sets both before a test runs.
 * SetChampionshipResult is the full path after a season: it records the entry, lists the tracks it
 * opens and arms the award steps that GetAwardPage then walks one call at a time. File tests
 * compare against a golden pair, the plain text and its stored form.
 */
#include "app/player/CareerResults.h"

#include "app/core/Config.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/DataFolderFixture.h"
#include "app/support/ProfileFixture.h"
#include "app/support/SampleContent.h"
#include "app/support/SampleContent.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/EncryptedSmartFile.h"
#include "engine/util/FileLine.h"
#include "support/BoxProbe.h"
#include "support/FailingWrite.h"
#include "support/ScopedEnv.h"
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

// Both names begin with the custom championship folder that SetUp configures, while kOfficial has
// no folder in front; the tests rely on that difference to tell recorded championships from
// unrecorded ones.
constexpr const char* kClubCup = "Championships\\Custom\\Club_Cup.gdb";
constexpr const char* kNightSeries = "Championships\\Custom\\Night_Series.gdb";
constexpr const char* kOfficial = "SIM_OFFICIAL.gdb";

// CHICANE_FIXTURES_DIR must be a string literal, because it is joined to the next literal at
// compile time.
std::string Fixture(const char* name)
{
    return std::string(CHICANE_FIXTURES_DIR "/app/results/") + name;
}

// The text of a results file as it is stored, enciphered.
std::string Enciphered(const std::string& text)
{
    // The cipher belongs to the file class, so the text goes through a real file and the raw bytes
    // are read back from disk.
    test::TempDir dir;
    const std::string path = dir / "text.stc";
    EncryptedSmartFile file;
    // A failed open gives an empty string, which then shows up as a mismatch in the calling test
    // rather than as an error here.
    if (!file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, EncryptedSmartFile::kPlayerDataOpenSeed, false, false))
        return std::string();
    // Scrambling is switched on and seeded before the first byte is put; Deciphered uses the same
    // two seeds, and the two helpers must change together.
    file.SetScrambling(true);
    file.GetScrambler().Init(EncryptedSmartFile::kPlayerDataStreamSeed);
    file.PutString(text.c_str());
    // The bytes are read back by path, so the writer has to be closed first.
    file.Close();
    return test::TempDir::Read(path);
}

// The plain text of a stored results file.
std::string Deciphered(const std::string& path)
{
    EncryptedSmartFile file;
    if (!file.ReadOpen(path.c_str(), EncryptedSmartFile::kPlayerDataOpenSeed))
        return std::string();
    file.SetScrambling(true);
    file.GetScrambler().Init(EncryptedSmartFile::kPlayerDataStreamSeed);
    // ReadLine hands back lines without their newline, so one is added to each. A file whose last
    // line lacked a newline would therefore gain one here.
    std::string text;
    char line[FileLine::kLineSize];
    while (file.ReadLine(line, sizeof(line)) != nullptr)
        text += std::string(line) + "\n";
    return text;
}

// The record the golden file holds.
void FillGolden(CareerResults& results)
{
    // The totals these entries give are one gold, one pass, one win, one placing and 120 + 33.5 =
    // 153.5 credits. Changing an entry means regenerating both golden files and the numbers in the
    // tests that use them.
    results.SetChallengeResult(CHALLENGE_GOLD, 42.5f, "Lesson01_Braking.ds");
    results.SetChallengeResult(CHALLENGE_PASS, 61.25f, "Lesson02_Cornering.ds");
    results.SetChampionshipEntry(CHAMPIONSHIP_WON, 0, 120.0f, kClubCup);
    results.SetChampionshipEntry(CHAMPIONSHIP_NOT_PLACED, 5, 33.5f, kNightSeries);
    results.Recount();
}

// Results of a game of its own: the season folder in a fresh folder, the program settings
// in another (so no unlock code of the machine counts), and the options, scenes, database
// and menus put back afterwards.
class CareerResultsTest : public test::DataFolderFixture
{
protected:
    // The base fixture goes first because the folders set below are built on its data folder. The
    // old folder settings are read before any is overwritten, or TearDown would put back the
    // test's own values.
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        // WriteSetting writes below this folder, so a test decides exactly which program settings
        // exist; without a call to it there are none.
        mSettings = std::make_unique<test::ScopedEnv>("XDG_CONFIG_HOME", mSettingsDir.Path().c_str());
        for (int32_t f = 0; f < kOwnFolderCount; ++f)
            mSavedFolders[f] = gConfig.GetFolder(kOwnFolders[f]);
        gConfig.SetFolder(CONFIG_CHAMPIONSHIPCUSTOMDIR, "Championships\\Custom\\");
        gConfig.SetFolder(CONFIG_DRIVINGSCHOOLDIR, (mDir.Path() + "/GameData\\DrivingSchool\\").c_str());
        gConfig.SetFolder(CONFIG_MOVIEDIR, "MovieFiles\\");
        // Scenes left over from elsewhere would turn up among the unlocked tracks, so the list
        // starts empty and holds just what a test adds.
        gSceneList.Clear();
        // These two are what a null name resolves to in the calls below.
        gPlrFile.GAMEOPT_champgdb.Set(kClubCup);
        gPlrFile.GAMEOPT_drivingschool_lesson.Set("Lesson01_Braking.ds");
    }
    // Undoes SetUp in reverse: the globals first, then the environment variable, and the base
    // fixture last because its folder was set up first.
    void TearDown() override
    {
        gPlrFile.GAMEOPT_champgdb.Set(kOfficial);
        gPlrFile.GAMEOPT_drivingschool_lesson.Set("Default.ds");
        gPlrFile.GAMEOPT_settings_type.Reset();
        gOptions.SetMenuMode(false);
        gSceneList.Clear();
        for (int32_t f = 0; f < kOwnFolderCount; ++f)
            gConfig.SetFolder(kOwnFolders[f], mSavedFolders[f].c_str());
        mSettings.reset();
        DataFolderFixture::TearDown();
    }

    // The ASSERT leaves only this helper when the load fails; the calling test carries on with
    // whatever the database then holds.
    void LoadDatabase(const std::string& text)
    {
        Write("Game.gdb", text);
        ASSERT_TRUE(gGameDatabase.Load((Season() + "Game.gdb").c_str(), nullptr));
    }
    void WriteSetting(const std::string& lines) const { mSettingsDir.Write("chicane/settings", lines); }
    // Walks the list with its own cursor, GetAt followed by Next, which is why it takes a
    // non-const reference. An empty list gives an empty vector.
    static std::vector<std::string> Names(PtrList<String>& list)
    {
        std::vector<std::string> names;
        for (String* name = list.GetAt(0); name != nullptr; name = list.Next())
            names.emplace_back(name->c_str());
        return names;
    }
    // Each call moves the results on to their next award step, so calling it twice can give two
    // different pages. The buffer starts empty, so a page that was not written reads as an empty
    // string.
    std::string Page(CareerResults& results, bool* shown = nullptr)
    {
        char page[32] = "";
        const bool result = results.GetAwardPage(page, sizeof(page));
        if (shown != nullptr)
            *shown = result;
        return page;
    }

    // A folder that SetUp changes must be listed here to be restored; the count sizes both this
    // array and the saved values.
    static constexpr int32_t kOwnFolderCount = 3;
    static constexpr ConfigFolder kOwnFolders[kOwnFolderCount] = {CONFIG_CHAMPIONSHIPCUSTOMDIR,
                                                                  CONFIG_DRIVINGSCHOOLDIR, CONFIG_MOVIEDIR};
    std::string mSavedFolders[kOwnFolderCount];
    test::TempDir mSettingsDir;
    // Held by pointer so that the variable is set in SetUp and restored in TearDown, not at
    // construction. It is declared after the folder it points to, so it would also be destroyed
    // before it.
    std::unique_ptr<test::ScopedEnv> mSettings;
    // Results files go here, apart from the season folder, so they never mix with the content a
    // test writes there.
    test::TempDir mFiles;
};

TEST_F(CareerResultsTest, StartsWithNothingRecordedAndTheAwardStepsDone)
{
    CareerResults results;
    // -1 means no result for codes, best times and best positions, while missing points read as 0
    // so that they can be summed.
    EXPECT_EQ(-1, results.mResultCode);
    EXPECT_TRUE(results.mAwardShown);
    EXPECT_TRUE(results.mUnlockShown);
    EXPECT_FALSE(results.mNewTracks);
    EXPECT_FALSE(results.mNewChampionships);
    EXPECT_EQ(0, results.mChallenges.Count());
    EXPECT_EQ(-1, results.GetChallengeResult(nullptr));
    EXPECT_FLOAT_EQ(-1.0f, results.GetChallengeBestTime(nullptr));
    EXPECT_EQ(-1, results.GetChampionshipResult(nullptr));
    EXPECT_FLOAT_EQ(0.0f, results.GetChampionshipBestPoints(nullptr));
    EXPECT_EQ(-1, results.GetChampionshipBestPos(nullptr));
}

// The grades rank attempted, pass, gold. The entry keeps the highest grade and the lowest time
// independently of each other, so a later, worse attempt changes neither.
TEST_F(CareerResultsTest, ChallengeGradesOnlyRiseAndBestTimesOnlyFall)
{
    struct Case
    {
        std::vector<int32_t> codes;
        int32_t result;
    };
    // The last case sends 7 and 0 after an attempt: the calls still return true, but neither
    // replaces the recorded grade.
    const Case cases[] = {
        {{CHALLENGE_GOLD, CHALLENGE_ATTEMPTED, CHALLENGE_PASS}, CHALLENGE_GOLD},
        {{CHALLENGE_PASS, CHALLENGE_GOLD}, CHALLENGE_GOLD},
        {{CHALLENGE_PASS, CHALLENGE_ATTEMPTED}, CHALLENGE_PASS},
        {{CHALLENGE_ATTEMPTED, CHALLENGE_PASS}, CHALLENGE_PASS},
        {{CHALLENGE_ATTEMPTED, 7, 0}, CHALLENGE_ATTEMPTED},
    };
    for (const Case& c : cases)
    {
        CareerResults results;
        // The time goes up before each use, so the first attempt takes 51 and the later ones 52
        // and 53. The best must stay 51 even when a later attempt earns the higher grade.
        float time = 50.0f;
        for (int32_t code : c.codes)
            EXPECT_TRUE(results.SetChallengeResult(code, time += 1.0f, "Lesson01_Braking.ds"));
        EXPECT_EQ(1, results.mChallenges.Count());
        // The upper-case name must find the entry stored in mixed case.
        EXPECT_EQ(c.result, results.GetChallengeResult("LESSON01_BRAKING.DS")) << c.codes.front();
        EXPECT_FLOAT_EQ(51.0f, results.GetChallengeBestTime(nullptr));
    }

    CareerResults results;
    // Null names record under the current lesson, so both attempts land in one entry, whose time
    // falls from 70 to 64.5.
    results.SetChallengeResult(CHALLENGE_ATTEMPTED, 70.0f, nullptr);
    results.SetChallengeResult(CHALLENGE_ATTEMPTED, 64.5f, nullptr);
    EXPECT_STREQ("Lesson01_Braking.ds", results.FindChallenge(nullptr)->Name);
    EXPECT_FLOAT_EQ(64.5f, results.GetChallengeBestTime("Lesson01_Braking.ds"));
}

// No Recount is called here: SetChallengeResult has to refresh the medal totals itself. Raising a
// pass to gold moves the lesson from one count to the other instead of counting it in both.
TEST_F(CareerResultsTest, AnAttemptsResultCountsInTheTotalsAtOnce)
{
    CareerResults results;
    results.SetChallengeResult(CHALLENGE_PASS, 70.0f, "Lesson01_Braking.ds");
    EXPECT_EQ(0, results.mGoldCount);
    EXPECT_EQ(1, results.mPassCount);
    results.SetChallengeResult(CHALLENGE_GOLD, 60.0f, "Lesson01_Braking.ds");
    EXPECT_EQ(1, results.mGoldCount);
    EXPECT_EQ(0, results.mPassCount);
}

TEST_F(CareerResultsTest, ALongNameKeepsOneEntry)
{
    // A stored name holds 63 characters. Lookups have to cut the name in the same way, or the
    // second call would not find the first entry and would add another.
    const std::string name(100, 'L');
    CareerResults results;
    results.SetChallengeResult(CHALLENGE_PASS, 10.0f, name.c_str());
    results.SetChallengeResult(CHALLENGE_GOLD, 9.0f, name.c_str());
    results.SetChampionshipEntry(CHAMPIONSHIP_PLACED, 2, 10.0f, name.c_str());
    results.SetChampionshipEntry(CHAMPIONSHIP_WON, 0, 20.0f, name.c_str());
    ASSERT_EQ(1, results.mChallenges.Count());
    ASSERT_EQ(1, results.mChampionships.Count());
    EXPECT_EQ(std::string(63, 'L'), results.FindChallenge(name.c_str())->Name);
    EXPECT_EQ(CHALLENGE_GOLD, results.GetChallengeResult(name.c_str()));
    EXPECT_EQ(CHAMPIONSHIP_WON, results.GetChampionshipResult(name.c_str()));
}

TEST_F(CareerResultsTest, ChampionshipWinsStayAndBestsOnlyImprove)
{
    CareerResults results;
    // The calls give positions 2, 7, 0, 1, 9 and points 80, 40, 95, 60, 10, so the bests end at
    // position 0 and 95 points. The result goes from placed to won and is not lowered by what
    // follows.
    results.SetChampionshipEntry(CHAMPIONSHIP_PLACED, 2, 80.0f, nullptr);
    results.SetChampionshipEntry(CHAMPIONSHIP_NOT_PLACED, 7, 40.0f, nullptr);
    EXPECT_EQ(CHAMPIONSHIP_PLACED, results.GetChampionshipResult(kClubCup));
    results.SetChampionshipEntry(CHAMPIONSHIP_WON, 0, 95.0f, nullptr);
    results.SetChampionshipEntry(CHAMPIONSHIP_PLACED, 1, 60.0f, nullptr);
    results.SetChampionshipEntry(CHAMPIONSHIP_NOT_PLACED, 9, 10.0f, nullptr);
    EXPECT_EQ(CHAMPIONSHIP_WON, results.GetChampionshipResult(nullptr));
    EXPECT_FLOAT_EQ(95.0f, results.GetChampionshipBestPoints(nullptr));
    EXPECT_EQ(0, results.GetChampionshipBestPos(nullptr));

    // A stored -2 reads as no result; negative points read as none.
    results.SetChampionshipEntry(-1, 3, -5.0f, kNightSeries);
    // The field is set directly so that the getter's own handling of a value below -1 is tested.
    results.FindChampionship(kNightSeries)->Result = -2;
    EXPECT_EQ(-1, results.GetChampionshipResult(kNightSeries));
    EXPECT_FLOAT_EQ(0.0f, results.GetChampionshipBestPoints(kNightSeries));
}

// Credits add the best points of all championships, placed or not: 120 + 33.5 + 50 = 203.5. A win
// counts as a placing too, so one win and one placing give two placings.
TEST_F(CareerResultsTest, RecountAddsUpTheEntries)
{
    CareerResults results;
    FillGolden(results);
    results.SetChallengeResult(CHALLENGE_GOLD, 30.0f, "Advanced01.ds");
    results.SetChallengeResult(CHALLENGE_ATTEMPTED, 30.0f, "Advanced02.ds");
    results.SetChampionshipEntry(CHAMPIONSHIP_PLACED, 2, 50.0f, "Championships\\Custom\\Sprint.gdb");
    results.SetChallengeResult(CHALLENGE_GOLD, 1.0f, "Broken.ds");
    // An entry with the result -2 is left out of the totals: the gold count below is 2, not 3,
    // although this lesson was recorded as gold.
    results.FindChallenge("Broken.ds")->Result = -2;
    results.Recount();
    EXPECT_EQ(2, results.mGoldCount);
    EXPECT_EQ(1, results.mPassCount);
    EXPECT_EQ(1, results.mChampionshipWins);
    EXPECT_EQ(2, results.mChampionshipPlacings);
    EXPECT_FLOAT_EQ(203.5f, results.mCredits);

    // Five lessons are stored and four counted, because kAnyResult skips the one set to -2 but
    // takes a mere attempt. The second argument is a name prefix compared without case, and null
    // matches every name.
    EXPECT_EQ(4, results.CountChallenges(CareerResults::kAnyResult, nullptr));
    EXPECT_EQ(2, results.CountChallenges(CareerResults::kAnyResult, "lesson"));
    EXPECT_EQ(1, results.CountChallenges(CHALLENGE_GOLD, "ADVANCED"));
    EXPECT_EQ(0, results.CountChallenges(CareerResults::kAnyResult, "Broken"));
    // kAnyResult leaves out the championship that was not placed, giving two of the three. The
    // next line shows that it is still counted when its own result code is asked for.
    EXPECT_EQ(2, results.CountChampionships(CareerResults::kAnyResult, nullptr));
    EXPECT_EQ(1, results.CountChampionships(CHAMPIONSHIP_NOT_PLACED, "Championships\\Custom\\N"));
}

TEST_F(CareerResultsTest, TheUnlockCodeComesFromTheSettingsAndIsOffByDefault)
{
    CareerResults results;
    FillGolden(results);
    // The code opens the profile whose path holds it: one of this test's own, whose load reads
    // the difficulty database.
    test::CopySampleDifficultyDatabase(mDir / "GameData");
    // One object creates the profile and the global one loads it, because the code is matched
    // against the path of the profile in gPlrFile, not against anything in the results.
    PlayerFile maker;
    const test::ProfileFixture profiles(mDir.Path(), maker);
    ASSERT_EQ(0, maker.Create("XYZW"));
    ASSERT_EQ(0, gPlrFile.Load("XYZW"));

    // With no settings file there is no code, so the totals come from the entries alone.
    results.Recount();
    EXPECT_EQ(1, results.mGoldCount);

    // Too short a code would open any profile whose path holds it: ignored.
    WriteSetting("UnlockCode=X\n");
    results.Recount();
    EXPECT_EQ(1, results.mGoldCount);

    WriteSetting("UnlockCode=XYZW\n");
    results.Recount();
    // With a matching code the totals no longer depend on the entries. Passes become 0 rather than
    // 1000, so code that reads them must not expect every total to be high.
    EXPECT_EQ(1000, results.mGoldCount);
    EXPECT_EQ(0, results.mPassCount);
    EXPECT_EQ(1000, results.mChampionshipWins);
    EXPECT_EQ(1000, results.mChampionshipPlacings);
    EXPECT_FLOAT_EQ(10000.0f, results.mCredits);
}

TEST_F(CareerResultsTest, SavesTheGoldenFile)
{
    CareerResults results;
    FillGolden(results);
    const std::string path = mFiles / "stats.stc";
    ASSERT_TRUE(results.Save(path.c_str()));
    // The plain text is compared first so that a change of format shows as readable lines; the
    // stored bytes are compared after it to cover the cipher as well.
    EXPECT_EQ(test::TempDir::Read(Fixture("stats.txt")), Deciphered(path));
    EXPECT_EQ(test::TempDir::Read(Fixture("stats.stc")), test::TempDir::Read(path));
    // A successful save must not leave its temporary file beside the result.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(CareerResultsTest, LoadsTheGoldenFile)
{
    CareerResults results;
    // The object is given an entry, a result code and a pending award first, to show that Load
    // replaces the lists and also resets the award state.
    results.SetChallengeResult(CHALLENGE_GOLD, 1.0f, "Replaced.ds");
    results.mResultCode = CHAMPIONSHIP_WON;
    results.mAwardShown = false;
    ASSERT_TRUE(results.Load(Fixture("stats.stc").c_str()));

    EXPECT_EQ(-1, results.mResultCode);
    EXPECT_TRUE(results.mAwardShown);
    ASSERT_EQ(2, results.mChallenges.Count());
    ASSERT_EQ(2, results.mChampionships.Count());
    EXPECT_EQ(nullptr, results.FindChallenge("Replaced.ds"));
    // Entries are checked by index because Load must keep the order of the file; the byte
    // comparison at the end depends on it.
    const ChallengeEntry* braking = results.mChallenges.PeekAt(0);
    EXPECT_STREQ("Lesson01_Braking.ds", braking->Name);
    EXPECT_EQ(CHALLENGE_GOLD, braking->Result);
    EXPECT_FLOAT_EQ(42.5f, braking->BestTime);
    EXPECT_FLOAT_EQ(61.25f, results.GetChallengeBestTime("Lesson02_Cornering.ds"));
    const ChampionshipEntry* night = results.mChampionships.PeekAt(1);
    EXPECT_STREQ(kNightSeries, night->Name);
    // The season ended without a placing, yet its best position and points are kept and its points
    // count towards the credits.
    EXPECT_EQ(-1, night->Result);
    EXPECT_EQ(5, night->BestPos);
    EXPECT_FLOAT_EQ(33.5f, night->BestPoints);
    EXPECT_EQ(1, results.mGoldCount);
    EXPECT_EQ(1, results.mPassCount);
    EXPECT_EQ(1, results.mChampionshipWins);
    EXPECT_EQ(1, results.mChampionshipPlacings);
    // Computed from the loaded entries, 120 + 33.5. The file's own credits line is only a whole
    // number and could not give the half.
    EXPECT_FLOAT_EQ(153.5f, results.mCredits);

    // What was read is written back byte for byte.
    const std::string path = mFiles / "again.stc";
    ASSERT_TRUE(results.Save(path.c_str()));
    EXPECT_EQ(test::TempDir::Read(Fixture("stats.stc")), test::TempDir::Read(path));
}

TEST_F(CareerResultsTest, TheCreditsLineIsIgnoredAndABareHeaderMakesAnEntry)
{
    // This text differs from what Save writes: lower-case keys, two values on one line, and notes.
    // A note must not end a section; only the empty line does.
    const std::string path =
        mFiles.Write("stats.stc", Enciphered("Credits=99999\n"
                                             "\n"
                                             "[CHALLENGE]\n"
                                             "\n"
                                             "// a note\n"
                                             "[CHAMPIONSHIP]\n"
                                             "championship=\"Championships\\Custom\\Cup.gdb\"\n"
                                             "// kept in the section\n"
                                             "bestpoints=12.5 Result=2\n"
                                             "\n"));
    CareerResults results;
    ASSERT_TRUE(results.Load(path.c_str()));
    // The first section holds nothing before its empty line, and still gives an entry with an
    // empty name and result 0.
    ASSERT_EQ(1, results.mChallenges.Count());
    EXPECT_STREQ("", results.mChallenges.PeekAt(0)->Name);
    EXPECT_EQ(0, results.mChallenges.PeekAt(0)->Result);
    ASSERT_EQ(1, results.mChampionships.Count());
    EXPECT_EQ(CHAMPIONSHIP_PLACED, results.GetChampionshipResult("CHAMPIONSHIPS\\CUSTOM\\CUP.GDB"));
    // The credits are the best points of the single championship, not the 99999 in the file.
    EXPECT_FLOAT_EQ(12.5f, results.mCredits);
    EXPECT_EQ(1, results.mChampionshipPlacings);
}

// The season just ended leaves its points for the championship pages, official or custom; they
// go with the file once there are any, and a file written before they were kept reads as none.
TEST_F(CareerResultsTest, TheLastSeasonsPointsAreKeptWithTheFile)
{
    CareerResults results;
    gPlrFile.GAMEOPT_champgdb.Set(kOfficial);
    // The call returns false because an official championship is not recorded, but the points of
    // the season are kept all the same.
    EXPECT_FALSE(results.SetChampionshipResult(87.5f, 3));
    EXPECT_FLOAT_EQ(87.5f, results.mLastPoints);
    gPlrFile.GAMEOPT_champgdb.Set(kClubCup);
    EXPECT_TRUE(results.SetChampionshipResult(123.75f, 1));
    EXPECT_FLOAT_EQ(123.75f, results.mLastPoints);

    const std::string path = mFiles / "stats.stc";
    ASSERT_TRUE(results.Save(path.c_str()));
    // The search is limited to position 0, so this checks how the file begins. 123.75 credits are
    // written as 123, while the last points keep their fraction.
    EXPECT_EQ(0u, Deciphered(path).rfind("Credits=123\nLastPoints=123.750000\n\n[CHAMPIONSHIP]\n", 0))
        << Deciphered(path);
    CareerResults again;
    ASSERT_TRUE(again.Load(path.c_str()));
    EXPECT_FLOAT_EQ(123.75f, again.mLastPoints);
    ASSERT_EQ(1, again.mChampionships.Count());

    // The golden file has no such line: none, and the results loaded before are not kept.
    ASSERT_TRUE(again.Load(Fixture("stats.stc").c_str()));
    EXPECT_FLOAT_EQ(0.0f, again.mLastPoints);
    EXPECT_EQ(2, again.mChampionships.Count());
}

TEST_F(CareerResultsTest, AMissingFileLeavesNoResultsOfTheProfileBefore)
{
    CareerResults results;
    FillGolden(results);
    // The load fails, but the old entries and totals must already be gone, or one player's results
    // would show up under another profile.
    EXPECT_FALSE(results.Load((mFiles / "none.stc").c_str()));
    EXPECT_EQ(0, results.mChallenges.Count());
    EXPECT_EQ(0, results.mChampionships.Count());
    EXPECT_EQ(0, results.mGoldCount);
    EXPECT_FLOAT_EQ(0.0f, results.mCredits);
}

TEST_F(CareerResultsTest, AFileCutShortKeepsItsWholeEntriesOnly)
{
    const std::string golden = test::TempDir::Read(Fixture("stats.stc"));
    const std::string text = test::TempDir::Read(Fixture("stats.txt"));
    // The cipher keeps the length, one stored byte for each plain one. The loop depends on this:
    // cutting the stored file at a length is the same as cutting the plain text there, so the
    // expected result can be worked out from the text.
    ASSERT_EQ(text.size(), golden.size());
    const std::string path = mFiles / "cut.stc";
    // Every shorter length is tried, including the empty file; the full file has its own test.
    for (size_t length = 0; length < golden.size(); ++length)
    {
        mFiles.Write("cut.stc", golden.substr(0, length));
        CareerResults results;
        const bool loaded = results.Load(path.c_str());
        // Whole when cut right after a section's empty line.
        const bool whole = length >= 2 && text.compare(length - 2, 2, "\n\n") == 0;
        EXPECT_EQ(whole, loaded) << length;
        const std::string kept = text.substr(0, length);
        size_t sections = 0;
        // An empty line ends a section, so the number of complete entries is the number of line
        // pairs minus the credits section. Cut after the 13 characters of "Credits=153" and its
        // two newlines, the file is whole but holds no entry; one character less and it is
        // refused.
        for (size_t at = kept.find("\n\n"); at != std::string::npos; at = kept.find("\n\n", at + 2))
            ++sections;
        // The credits line is a section of its own.
        const int32_t entries = sections > 0 ? static_cast<int32_t>(sections) - 1 : 0;
        EXPECT_EQ(entries, results.mChallenges.Count() + results.mChampionships.Count()) << length;
    }
}

TEST_F(CareerResultsTest, ADamagedFileIsRefusedWithoutReadingPastItsLines)
{
    std::string noise;
    // A fixed formula makes the noise the same on every run. The factor is odd, so the bytes pass
    // through all 256 values before they repeat, zero and newline among them.
    for (int32_t i = 0; i < 3000; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 256);
    std::string longName(700, 'N');
    const std::string cases[] = {
        // Bytes that were never a results file.
        noise,
        // A results file stored without its cipher.
        test::TempDir::Read(Fixture("stats.txt")),
        // The golden file with a byte in its third entry damaged into a control character.
        []
        {
            std::string damaged = test::TempDir::Read(Fixture("stats.txt"));
            // The fourth character of the key is replaced, which leaves the length and the line
            // breaks as they were; just the one line is damaged.
            damaged[damaged.find("BestPos=0") + 3] = '\x01';
            return Enciphered(damaged);
        }(),
    };
    for (const std::string& bytes : cases)
    {
        const std::string path = mFiles.Write("bad.stc", bytes);
        CareerResults results;
        // The capture must start before Load, which prints the message, and end before the checks,
        // so that their own failures are not swallowed.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(results.Load(path.c_str()));
        const std::string said = testing::internal::GetCapturedStderr();
        // Entries read before the damage may be kept; three is the upper limit because the damaged
        // entry is the third.
        EXPECT_LE(results.mChallenges.Count() + results.mChampionships.Count(), 3);
        // The next save writes only what was read: the file is kept aside first, and said.
        EXPECT_NE(said.find("The results file \"" + path + "\" is damaged"), std::string::npos) << said;
        // The copy holds the original bytes unchanged. It is removed after each round so that the
        // next case cannot pass on a copy left by the last.
        EXPECT_EQ(bytes, test::TempDir::Read(path + ".damaged"));
        std::filesystem::remove(path + ".damaged");
    }

    // Lines and names longer than their buffers are cut, never overrun.
    const std::string path = mFiles.Write(
        "long.stc", Enciphered("Credits=0\n\n[CHALLENGE]\nChallenge=\"" + longName + "\"\nResult=4 " +
                               std::string(900, 'x') + "\n\n[CHALLENGE]\nChallenge=\"" +
                               std::string(64, 'M') + "\"\nResult=3\n\n"));
    CareerResults results;
    // The return value is left unchecked on purpose: this part is about what ends up in the
    // entries.
    results.Load(path.c_str());
    ASSERT_EQ(2, results.mChallenges.Count());
    // Neither name fits, and both entries end up with an empty one: the first has 700 characters,
    // the second 64, one more than the 63 an entry holds. The second entry's result is still read.
    EXPECT_STREQ("", results.mChallenges.PeekAt(0)->Name);
    EXPECT_STREQ("", results.mChallenges.PeekAt(1)->Name);
    EXPECT_EQ(CHALLENGE_PASS, results.mChallenges.PeekAt(1)->Result);
}

// No line written fills a line's room: one that does is damage, skipped whole and not read
// in half, and the file is not whole.
TEST_F(CareerResultsTest, ALineThatFillsItsRoomIsSkippedWhole)
{
    // The overlong line starts with a valid Result=4, which must not be taken. The name before it
    // and the time after it are read as usual, so one bad line costs only itself, although Load
    // reports failure.
    const std::string path = mFiles.Write(
        "fill.stc", Enciphered("Credits=0\n\n[CHALLENGE]\nChallenge=\"A\"\nResult=4 " + std::string(900, 'x') +
                               "\nBestTime=12.5\n\n"));
    CareerResults results;
    EXPECT_FALSE(results.Load(path.c_str()));
    ASSERT_EQ(1, results.mChallenges.Count());
    EXPECT_STREQ("A", results.mChallenges.PeekAt(0)->Name);
    EXPECT_EQ(0, results.mChallenges.PeekAt(0)->Result);
    EXPECT_FLOAT_EQ(12.5f, results.mChallenges.PeekAt(0)->BestTime);
}

TEST_F(CareerResultsTest, NumbersBeyondTheFieldsAreNotTaken)
{
    // Infinity and not-a-number are ignored one value at a time: A keeps its result from the same
    // line. C and D are each within a float's range, but their sum of 6e38 is beyond the limit of
    // about 3.4e38.
    const std::string path = mFiles.Write("stats.stc", Enciphered("[CHAMPIONSHIP]\nChampionship=\"A\"\n"
                                                                  "BestPoints=inf Result=1\n\n"
                                                                  "[CHAMPIONSHIP]\nChampionship=\"B\"\n"
                                                                  "BestPoints=nan\n\n"
                                                                  "[CHAMPIONSHIP]\nChampionship=\"C\"\n"
                                                                  "BestPoints=3e38\n\n"
                                                                  "[CHAMPIONSHIP]\nChampionship=\"D\"\n"
                                                                  "BestPoints=3e38\n\n"));
    CareerResults results;
    ASSERT_TRUE(results.Load(path.c_str()));
    EXPECT_EQ(CHAMPIONSHIP_WON, results.GetChampionshipResult("A"));
    EXPECT_FLOAT_EQ(0.0f, results.GetChampionshipBestPoints("A"));
    EXPECT_FLOAT_EQ(0.0f, results.GetChampionshipBestPoints("B"));
    // The credits overflow the float; the file shows the largest whole number it holds.
    const std::string saved = mFiles / "saved.stc";
    ASSERT_TRUE(results.Save(saved.c_str()));
    // The overflowing sum is held at the largest 32-bit integer; converting it to an integer
    // directly would be undefined behaviour.
    EXPECT_EQ(0u, Deciphered(saved).find("Credits=2147483647\n"));
}

TEST_F(CareerResultsTest, ASaveThatCannotBeWrittenKeepsTheOldFile)
{
    CareerResults results;
    FillGolden(results);
    // More than one write's worth of lessons, so that the disk fills up in the middle.
    for (int32_t i = 0; i < 200; ++i)
        results.SetChallengeResult(CHALLENGE_PASS, 50.0f, ("Lesson" + std::to_string(i) + ".ds").c_str());
    const std::string path = mFiles.Write("stats.stc", "old");
    // Declared before the first failing save, because a save that fails may put up a message box
    // and the test must not wait for an answer.
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    testing::internal::CaptureStderr();
    {
        // The failure lasts for this block only, so the last save below can succeed on the same
        // path.
        test::FailingWrite failure(2);
        EXPECT_FALSE(results.Save(path.c_str()));
    }
    // The old content must survive a write that breaks off halfway, so the file may only be
    // replaced once the new one is complete.
    EXPECT_EQ("old", test::TempDir::Read(path));
    // A missing folder makes the save fail; it is not created along the way.
    EXPECT_FALSE(results.Save((mFiles / "missing/stats.stc").c_str()));
    EXPECT_FALSE(std::filesystem::exists(mFiles / "missing"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("Could not save \"" + path + "\"")) << said;
    EXPECT_TRUE(results.Save(path.c_str()));
    // Confirms what the test assumes: the file is larger than two write buffers, so the failure
    // above really struck partway through.
    EXPECT_GT(test::TempDir::Read(path).size(), 2 * AtomicFile::kBufferSize);
}

TEST_F(CareerResultsTest, MinPlacementDecidesTheResultCode)
{
    struct Case
    {
        const char* database;
        int32_t position;
        int32_t result;
    };
    // Positions count from 0, so a MinPlacement of 3 covers positions 0 to 2 and position 3, the
    // fourth, is not placed. When the key is missing or 0 only the winner gets a result.
    const Case cases[] = {
        {"MinPlacement = 3\n", 0, CHAMPIONSHIP_WON},    {"MinPlacement = 3\n", 1, CHAMPIONSHIP_PLACED},
        {"MinPlacement = 3\n", 2, CHAMPIONSHIP_PLACED}, {"MinPlacement = 3\n", 3, CHAMPIONSHIP_NOT_PLACED},
        {"Game Name = Cup\n", 0, CHAMPIONSHIP_WON},     {"Game Name = Cup\n", 1, CHAMPIONSHIP_NOT_PLACED},
        {"MinPlacement = 0\n", 0, CHAMPIONSHIP_WON},    {"Game Name = Cup\n", 5, CHAMPIONSHIP_NOT_PLACED},
    };
    for (const Case& c : cases)
    {
        // Cleared first so that a MinPlacement from the case before cannot leak into one that has
        // none.
        gGameDatabase.Clear();
        LoadDatabase(c.database);
        CareerResults results;
        EXPECT_TRUE(results.SetChampionshipResult(50.0f, c.position));
        EXPECT_EQ(c.result, results.mResultCode) << c.database << c.position;
        EXPECT_EQ(c.result, results.GetChampionshipResult(nullptr));
        EXPECT_EQ(c.position, results.GetChampionshipBestPos(nullptr));
        // Recording a season leaves both award steps open, even when it brought no placing;
        // GetAwardPage closes them later.
        EXPECT_FALSE(results.mAwardShown);
        EXPECT_FALSE(results.mUnlockShown);
    }
}

TEST_F(CareerResultsTest, OnlyCustomChampionshipsAreRecorded)
{
    gPlrFile.GAMEOPT_champgdb.Set(kOfficial);
    CareerResults results;
    // Sets leftovers as if from an earlier season, to show that an official one clears them
    // instead of replaying its award.
    results.mAwardShown = false;
    results.mNewTracks = true;
    EXPECT_FALSE(results.SetChampionshipResult(100.0f, 0));
    EXPECT_EQ(0, results.mChampionships.Count());
    EXPECT_EQ(-1, results.mResultCode);
    EXPECT_TRUE(results.mAwardShown);
    EXPECT_TRUE(results.mUnlockShown);
    EXPECT_FALSE(results.mNewTracks);

    // The award steps lead straight to the championship menu.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    bool shown = true;
    // With both award steps already done the first call goes to the menu, and the false return
    // tells the caller that no award page is shown.
    EXPECT_EQ("RESUMEORNEW_CHAMP", Page(results, &shown));
    EXPECT_FALSE(shown);
}

TEST_F(CareerResultsTest, ASecondWinOpensTracksOnlyThroughItsExtraCredits)
{
    LoadDatabase("MinPlacement = 3\n");
    // Each scene asks for a single total, so the name in the list tells which total crossed its
    // limit. The open one must never be listed, as it was not locked before.
    AddScene("Open", "");
    AddScene("OneWin", "UnlockGold = 1\n");
    AddScene("Credits150", "UnlockPoints = 150\n");
    AddScene("TwoPlacings", "UnlockPass = 2\n");
    // A scene without a season-race entry stays locked whatever the totals.
    std::string ghost = Write("Locations/Ghost/Ghost.trk", "");
    // The string is not const because AddScene is given its writable buffer.
    gSceneList.AddScene(ghost.data());

    CareerResults results;
    EXPECT_TRUE(results.SetChampionshipResult(100.0f, 0));
    EXPECT_TRUE(results.mNewTracks);
    // After the win the totals are one win, one placing and 100 credits, which meets the demand of
    // OneWin alone.
    EXPECT_EQ(std::vector<std::string>{"OneWin"}, Names(results.mUnlockedTracks));
    EXPECT_FLOAT_EQ(100.0f, results.mCredits);

    // The same championship won again: no new win, but 80 more points.
    EXPECT_TRUE(results.SetChampionshipResult(180.0f, 0));
    // The list holds only what this result opened: credits go from 100 to 180 and pass 150, while
    // OneWin, open since the last call, is not listed again.
    EXPECT_EQ(std::vector<std::string>{"Credits150"}, Names(results.mUnlockedTracks));
    EXPECT_EQ(1, results.mChampionshipWins);
    EXPECT_FLOAT_EQ(180.0f, results.mCredits);

    // Fewer points than on record bring nothing.
    EXPECT_TRUE(results.SetChampionshipResult(90.0f, 0));
    EXPECT_FALSE(results.mNewTracks);
    EXPECT_FLOAT_EQ(180.0f, results.mCredits);

    // A placing in another championship is a second placing.
    gPlrFile.GAMEOPT_champgdb.Set(kNightSeries);
    // Position 2 is within the MinPlacement of 3, so this is a placing. With 0 points it changes
    // the placings and nothing else.
    EXPECT_TRUE(results.SetChampionshipResult(0.0f, 2));
    EXPECT_EQ(std::vector<std::string>{"TwoPlacings"}, Names(results.mUnlockedTracks));
    EXPECT_EQ(2, results.mChampionshipPlacings);
    // Placed again there: no improvement.
    EXPECT_TRUE(results.SetChampionshipResult(0.0f, 1));
    EXPECT_FALSE(results.mNewTracks);
}

TEST_F(CareerResultsTest, WinningAPlacedChampionshipAddsAWinButNoPlacing)
{
    LoadDatabase("MinPlacement = 3\n");
    AddScene("TwoPlacings", "UnlockPass = 2\n");
    AddScene("OneWin", "UnlockGold = 1\n");
    CareerResults results;
    // The first result is a placing, so placings stand at 1, one short of what TwoPlacings asks.
    ASSERT_TRUE(results.SetChampionshipResult(0.0f, 1));
    EXPECT_FALSE(results.mNewTracks);

    ASSERT_TRUE(results.SetChampionshipResult(0.0f, 0));
    EXPECT_EQ(std::vector<std::string>{"OneWin"}, Names(results.mUnlockedTracks));
    // The win upgrades the entry that was already placed. Counting it again would make 2 and
    // wrongly open the second scene.
    EXPECT_EQ(1, results.mChampionshipPlacings);
    EXPECT_TRUE(gSceneList.IsLockedFor(results.mChampionshipWins, results.mChampionshipPlacings,
                                       results.mCredits, nullptr, nullptr, nullptr, "TwoPlacings"));
}

TEST_F(CareerResultsTest, SceneLocksUseThePlayersTotals)
{
    AddScene("Open", "");
    AddScene("Gated", "UnlockGold = 1\nUnlockPass = 2\nUnlockPoints = 75.5\n");
    // IsLocked takes no totals and reads the ones in the global profile, so this test has to work
    // on that object and empty it again at the end.
    CareerResults& results = gPlrFile.mCareerResults;
    results.mChampionships.Clear();
    results.Recount();

    // Starting from -1 makes it visible that the call fills in what the scene asks for, as the
    // values checked after the second call show.
    int32_t gold = -1;
    int32_t pass = -1;
    float points = -1.0f;
    EXPECT_FALSE(gSceneList.IsLocked(&gold, &pass, &points, "Open"));
    EXPECT_TRUE(gSceneList.IsLocked(&gold, &pass, &points, "Gated"));
    EXPECT_EQ(1, gold);
    EXPECT_EQ(2, pass);
    EXPECT_FLOAT_EQ(75.5f, points);

    // Wins and placings now meet the demand, but 50 + 25 = 75 credits miss 75.5, so the scene
    // stays locked: all three limits must be met.
    results.SetChampionshipEntry(CHAMPIONSHIP_WON, 0, 50.0f, kClubCup);
    results.SetChampionshipEntry(CHAMPIONSHIP_PLACED, 1, 25.0f, kNightSeries);
    results.Recount();
    EXPECT_TRUE(gSceneList.IsLocked(nullptr, nullptr, nullptr, "Gated"));
    // Adds the missing half point. The total is then exactly 75.5, and reaching a limit is enough
    // to open the scene.
    results.SetChampionshipEntry(CHAMPIONSHIP_PLACED, 1, 25.5f, kNightSeries);
    results.Recount();
    EXPECT_FALSE(gSceneList.IsLocked(nullptr, nullptr, nullptr, "Gated"));

    results.mChampionships.Clear();
    results.Recount();
}

TEST_F(CareerResultsTest, LoadsTheUnlockTableAndCountsTheLessons)
{
    // Championships count only when they lie directly in the custom folder, so the one in the
    // deeper folder and the official one are left out. Lessons are found in the folders below the
    // school folder, and the .dsi file is not taken for one.
    Write("Championships/Custom/Club_Cup.gdb", "UnlockGold = 2\nUnlockPass = 3\n");
    Write("Championships/Custom/Night_Series.gdb", "Game Name = Night\n");
    Write("Championships/Custom/Deeper/Hidden.gdb", "UnlockGold = 9\n");
    Write("Championships/Official/Pro.gdb", "UnlockGold = 9\n");
    Write("DrivingSchool/Basics/Lesson01_Braking.ds", "");
    Write("DrivingSchool/Basics/Lesson02_Cornering.ds", "");
    Write("DrivingSchool/Advanced/Advanced01.ds", "");
    Write("DrivingSchool/Advanced/Advanced01.dsi", "");

    CareerResults results;
    EXPECT_EQ(2, results.LoadUnlocks());
    EXPECT_EQ(2, results.mUnlockFileCount);
    EXPECT_EQ(3, results.LoadSchoolList());
    EXPECT_EQ(3, results.mLessonCount);

    const UnlockEntry* club = results.FindUnlockEntry(nullptr);
    ASSERT_NE(nullptr, club);
    EXPECT_STREQ(kClubCup, club->Name.c_str());
    EXPECT_EQ(2, club->UnlockGold);
    EXPECT_EQ(3, club->UnlockPass);
    // Found in spite of the different case. Its file has no unlock keys, which reads as a demand
    // of 0 for both.
    const UnlockEntry* night = results.FindUnlockEntry("championships\\custom\\night_series.GDB");
    ASSERT_NE(nullptr, night);
    EXPECT_EQ(0, night->UnlockGold);
    EXPECT_EQ(0, night->UnlockPass);

    // The arguments are the gold count and the count of medals. Club_Cup asks for 2 and 3: the
    // first call lacks gold, the second medals, and the third meets both exactly. A championship
    // that is not in the table is open.
    EXPECT_TRUE(results.IsChampionshipLocked(1, 5, nullptr));
    EXPECT_TRUE(results.IsChampionshipLocked(2, 2, nullptr));
    EXPECT_FALSE(results.IsChampionshipLocked(2, 3, kClubCup));
    EXPECT_FALSE(results.IsChampionshipLocked(0, 0, kNightSeries));
    EXPECT_FALSE(results.IsChampionshipLocked(0, 0, "Championships\\Custom\\Unknown.gdb"));

    // Loading again replaces the table.
    EXPECT_EQ(2, results.LoadUnlocks());
    EXPECT_EQ(2, results.mUnlockTable.Count());

    // Puts something in these lists before Clear, so that the zero below proves they were emptied.
    results.SetChallengeResult(CHALLENGE_GOLD, 1.0f, nullptr);
    results.SetChampionshipEntry(CHAMPIONSHIP_WON, 0, 1.0f, nullptr);
    results.FindUnlockedChampionships(CHALLENGE_GOLD);
    results.Clear();
    // Counts cannot be negative, so a sum of 0 means that each list is empty.
    EXPECT_EQ(0, results.mUnlockTable.Count() + results.mChallenges.Count() + results.mChampionships.Count() +
                     results.mUnlockedChampionships.Count() + results.mUnlockedTracks.Count());
}

TEST_F(CareerResultsTest, ASchoolMedalFindsTheChampionshipsItOpens)
{
    Write("Championships/Custom/Club_Cup.gdb", "UnlockGold = 1\n");
    Write("Championships/Custom/Night_Series.gdb", "UnlockPass = 2\n");
    Write("Championships/Custom/Sprint.gdb", "");
    CareerResults results;
    // The table must be loaded before any search, since the championships to open are looked up in
    // it. Sprint asks for nothing, was never locked and so is never listed.
    results.LoadUnlocks();
    results.SetChallengeResult(CHALLENGE_PASS, 50.0f, "Lesson02_Cornering.ds");
    results.Recount();

    // A pass opens the one asking for two medals of either kind.
    results.FindUnlockedChampionships(CHALLENGE_PASS);
    EXPECT_EQ(std::vector<std::string>{kNightSeries}, Names(results.mUnlockedChampionships));
    EXPECT_TRUE(results.mNewChampionships);

    // Gold opens both.
    results.FindUnlockedChampionships(CHALLENGE_GOLD);
    EXPECT_EQ((std::vector<std::string>{kClubCup, kNightSeries}), Names(results.mUnlockedChampionships));

    // The lesson already has its pass: a second pass is no new medal.
    gPlrFile.GAMEOPT_drivingschool_lesson.Set("Lesson02_Cornering.ds");
    results.FindUnlockedChampionships(CHALLENGE_PASS);
    EXPECT_TRUE(Names(results.mUnlockedChampionships).empty());
    EXPECT_FALSE(results.mNewChampionships);
    // Gold here raises a lesson that already had a medal, so gold goes from 0 to 1 while the
    // medals stay at 1; only the championship asking for gold opens.
    results.FindUnlockedChampionships(CHALLENGE_GOLD);
    EXPECT_EQ(std::vector<std::string>{kClubCup}, Names(results.mUnlockedChampionships));
}

TEST_F(CareerResultsTest, AwardPagesWalkFromTheAwardThroughTheUnlocksToTheMenu)
{
    LoadDatabase("MinPlacement = 3\nGoldAwardMovie = CupGold.bik\n");
    AddScene("OneWin", "UnlockGold = 1\n");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    CareerResults results;

    // A win that opens a track.
    ASSERT_TRUE(results.SetChampionshipResult(100.0f, 0));
    bool shown = false;
    EXPECT_EQ("CHALLENGE_AWARD", Page(results, &shown));
    EXPECT_TRUE(shown);
    EXPECT_EQ("MovieFiles\\CupGold.bik", results.GetAwardMovie());
    EXPECT_EQ("UNLOCK_TRACKS", Page(results, &shown));
    EXPECT_TRUE(shown);
    EXPECT_EQ("MovieFiles\\TrackUnlock.bik", results.GetAwardMovie());
    EXPECT_EQ("CUSTOM_CHAMP", Page(results, &shown));
    EXPECT_FALSE(shown);
    EXPECT_EQ("", results.GetAwardMovie());
    // Once both steps are done, further calls keep giving the menu page.
    EXPECT_EQ("CUSTOM_CHAMP", Page(results, &shown));

    // A placing that opens nothing: the award, then the menu.
    gPlrFile.GAMEOPT_champgdb.Set(kNightSeries);
    // Position 2 is a placing. OneWin is open already, so there is nothing to unlock and the track
    // page is left out. The database names no movie for a placing, and a standard one is used.
    ASSERT_TRUE(results.SetChampionshipResult(40.0f, 2));
    EXPECT_EQ("CHALLENGE_PASS", Page(results, &shown));
    EXPECT_TRUE(shown);
    EXPECT_EQ("MovieFiles\\PassAward.bik", results.GetAwardMovie());
    EXPECT_EQ("CUSTOM_CHAMP", Page(results, &shown));

    // Not placed.
    ASSERT_TRUE(results.SetChampionshipResult(10.0f, 6));
    EXPECT_EQ("CHALLENGE_FAILED", Page(results, &shown));
    EXPECT_TRUE(shown);
    EXPECT_EQ("", results.GetAwardMovie());

    // The page never runs past the caller's buffer.
    char page[5] = "";
    results.GetAwardPage(page, sizeof(page));
    EXPECT_STREQ("CUST", page);
}

TEST_F(CareerResultsTest, AfterARaceOnlyTheRacesMovieIsChosen)
{
    LoadDatabase("WinMovie = Winner.bik\n");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    // Menu mode is what turns the call from walking the award pages into choosing a movie for the
    // race.
    gOptions.SetMenuMode(true);
    CareerResults results;
    results.mAwardShown = false;
    const int32_t vehicles = gDynMan.NumVehicles();
    struct Case
    {
        int32_t place;
        int32_t cars;
        const char* movie;
    };
    // A driver in last place gets no movie: 1 of 1 and 3 of 3 give none, while 1 of 2 and 3 of 4
    // do. The winner's movie comes from the database, the podium one is standard, and fourth place
    // has none.
    const Case cases[] = {
        {1, 2, "MovieFiles\\Winner.bik"}, {1, 1, ""}, {2, 4, "MovieFiles\\Podium.bik"},
        {3, 4, "MovieFiles\\Podium.bik"}, {3, 3, ""}, {4, 8, ""},
    };
    for (const Case& c : cases)
    {
        // The number of cars is set before the player's slot is fetched, so the slot belongs to
        // the race being tested.
        gDynMan.SetNumVehicles(c.cars);
        Slot* player = gDynMan.PPlayerOrNull();
        ASSERT_NE(nullptr, player);
        // Place and car count belong to global objects, so both are put back after use for the
        // tests that follow.
        const int32_t place = player->mScore.mPlace;
        player->mScore.mPlace = c.place;
        // The marker text shows that the page buffer is left untouched, not merely emptied.
        char page[32] = "none";
        EXPECT_FALSE(results.GetAwardPage(page, sizeof(page)));
        EXPECT_STREQ("none", page);
        EXPECT_EQ(c.movie, results.GetAwardMovie()) << c.place << " of " << c.cars;
        player->mScore.mPlace = place;
    }
    gDynMan.SetNumVehicles(vehicles);
    // The award step is still ahead.
    EXPECT_FALSE(results.mAwardShown);
}

TEST_F(CareerResultsTest, SchoolPages)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_DRIVINGSCHOOL);
    CareerResults results;
    results.mNewChampionships = true;
    bool shown = true;
    // Outside menu mode the standings page is given and the pending championship unlock stays
    // pending, as the next call shows.
    EXPECT_EQ("DRIVERSTANDING_SCHOOL", Page(results, &shown));
    EXPECT_FALSE(shown);

    gOptions.SetMenuMode(true);
    EXPECT_EQ("UNLOCK_CHAMPIONSHIPS", Page(results, &shown));
    EXPECT_TRUE(shown);
    EXPECT_EQ("MovieFiles\\ChampionshipUnlock.bik", results.GetAwardMovie());
    // The unlock page is shown once; the next call goes on to the school's own page.
    EXPECT_EQ("MONITOR_SCHOOL", Page(results, &shown));
    EXPECT_TRUE(shown);

    // A quick race has no award pages: the call returns false and writes nothing.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    char page[32] = "none";
    EXPECT_FALSE(results.GetAwardPage(page, sizeof(page)));
    EXPECT_STREQ("none", page);
}

TEST_F(CareerResultsTest, TheSampleContentHasALockedCustomChampionship)
{
    gConfig.SetFolder(CONFIG_SEASONDIR, CHICANE_SOURCE_DIR "/content/GAMEDATA\\");
    gConfig.SetFolder(CONFIG_CHAMPIONSHIPCUSTOMDIR, "CHAMPIONSHIPS\\CUSTOM\\");
    CareerResults results;
    EXPECT_EQ(1, results.LoadUnlocks());
    const UnlockEntry* cup = results.FindUnlockEntry("CHAMPIONSHIPS\\CUSTOM\\Club_Cup.gdb");
    ASSERT_NE(nullptr, cup);
    // The championship opens with one gold and two medals, and the missing gold alone keeps it
    // locked.
    EXPECT_TRUE(results.IsChampionshipLocked(0, 2, cup->Name.c_str()));
    EXPECT_FALSE(results.IsChampionshipLocked(1, 2, cup->Name.c_str()));

    // It is a whole game database of its own, with its placing rule.
    ASSERT_TRUE(gGameDatabase.Load((Season() + cup->Name.c_str()).c_str(), nullptr));
    EXPECT_STREQ("3", gGameDatabase.GetValue("MinPlacement"));
    EXPECT_NE(nullptr, gGameDatabase.Find("SeasonScoringInfo"));
}

TEST_F(CareerResultsTest, TheProfileKeepsItsResultsBesideIt)
{
    test::CopySampleDifficultyDatabase(mDir.Path() + "/GameData");
    auto player = std::make_unique<PlayerFile>();
    // The fixture sets up the profile "Tester" under mFiles, and its results file is there from
    // the start with only a credits line.
    test::ProfileFixture profile(mFiles.Path(), *player);
    const std::string stats = mFiles / "UserData/Tester/stats.stc";
    EXPECT_EQ("Credits=0\n\n", Deciphered(stats));

    player->mCareerResults.SetChallengeResult(CHALLENGE_GOLD, 40.0f, "Lesson01_Braking.ds");
    player->mCareerResults.SetChampionshipEntry(CHAMPIONSHIP_WON, 0, 120.0f, kClubCup);
    player->mCareerResults.Recount();
    // Saving the profile writes its results as well; no separate call is needed.
    ASSERT_EQ(0, player->Save());
    EXPECT_NE(std::string::npos, Deciphered(stats).find("Challenge=\"Lesson01_Braking.ds\""));

    auto other = std::make_unique<PlayerFile>();
    // An entry from another player is planted first, to show that loading a profile replaces the
    // results instead of adding to them.
    other->mCareerResults.SetChallengeResult(CHALLENGE_PASS, 1.0f, "Elsewhere.ds");
    ASSERT_EQ(0, other->Load("Tester"));
    EXPECT_EQ(nullptr, other->mCareerResults.FindChallenge("Elsewhere.ds"));
    EXPECT_EQ(CHALLENGE_GOLD, other->mCareerResults.GetChallengeResult("Lesson01_Braking.ds"));
    EXPECT_EQ(1, other->mCareerResults.mChampionshipWins);
    EXPECT_FLOAT_EQ(120.0f, other->mCareerResults.mCredits);
}

TEST_F(CareerResultsTest, AResultsPathTooLongIsReportedAndSkipped)
{
    // A save folder of 246 characters: the profile "T" still fits its 255, its results do not.
    std::string folder = mFiles.Path();
    // Adds folders of 51 characters, slash included, while the path stays below 245, then one last
    // folder makes up the rest. Splitting it up keeps each added folder name at 50 characters or
    // fewer, within what file systems allow for one name.
    while (folder.size() + 51 < 245)
        folder += "/" + std::string(50, 'd');
    folder += "/" + std::string(245 - folder.size() - 1, 'e');
    // With its separator the folder takes 246 characters. "T/T.PLR" brings the path to 253, which
    // fits into 255; "T/stats.stc" brings it to 257, which does not.
    ASSERT_EQ(245u, folder.size());
    const std::string savedFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
    gConfig.SetFolder(CONFIG_SAVEDIR, folder.c_str());
    // This test does not use the profile fixture, so it makes the cipher itself. The inner block
    // ends before the cipher is destroyed, so the player is gone by then.
    BlowFishFile::CreateCipher();
    {
        test::BoxProbe probe(platform::BOX_RESULT_YES);
        auto player = std::make_unique<PlayerFile>();
        EXPECT_EQ(0, player->Create("T"));
        // Loading skips the results, so the ones in memory stay.
        player->mCareerResults.SetChallengeResult(CHALLENGE_GOLD, 40.0f, "Lesson01_Braking.ds");
        // The profile itself loads and returns 0; results that cannot be reached are not a failure
        // of the profile.
        EXPECT_EQ(0, player->LoadCurrent());
        EXPECT_EQ(1, player->mCareerResults.mChallenges.Count());
        size_t reports = 0;
        for (const test::ShownBox& box : probe.Boxes())
            reports +=
                box.text == test::AssertBoxText("!\"Overflow constructing cup stats filename!!!!\"") ? 1 : 0;
        // Creating and loading the profile bring two reports between them, so the skipped results
        // do not go unnoticed.
        EXPECT_EQ(2u, reports);
        EXPECT_TRUE(std::filesystem::exists(folder + "/T/T.PLR"));
        EXPECT_FALSE(std::filesystem::exists(folder + "/T/stats.stc"));
    }
    BlowFishFile::DestroyCipher();
    gConfig.SetFolder(CONFIG_SAVEDIR, savedFolder.c_str());
}

} // namespace
} // namespace qorv
