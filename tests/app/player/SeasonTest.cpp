/*
 * Checks a career season in two ways: its passage through the text section of a career file, and
 * its steps from race to race. The file tests send a Season through a real file in a temporary
 * directory with WriteSeason and ReadSeason, most often starting from SampleSeason, and compare
 * fields or the whole text. The others feed hand-written text to the reader to pin down what it
 * ignores, drops or limits. The SeasonAdvanceTest cases depend on the global game database for the
 * length of the season and on a global profile option for the races in an event, so that fixture
 * sets up and puts back both.
 */
#include "app/player/Season.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "engine/util/SmartFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using qorv::Season;
using qorv::SeasonDriver;

// Pass a null header when the text goes on to ReadSeason, which expects the header line to be gone
// already.
std::string WriteSeason(const Season& season, const test::TempDir& dir, const char* header = "[CAREERSEASON]")
{
    const std::string path = dir / "season.txt";
    SmartFile file;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    season.Write(file, header);
    // Closed before the path is read, so that the returned text is the finished file.
    file.Close();
    return test::TempDir::Read(path);
}

// Reads text as a season section whose header has been consumed.
std::unique_ptr<Season> ReadSeason(const test::TempDir& dir, const std::string& text, bool* anyLine = nullptr)
{
    const std::string path = dir.Write("read.txt", text);
    auto season = std::make_unique<Season>();
    SmartFile file;
    EXPECT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
    const bool read = season->Read(file);
    if (anyLine != nullptr)
        *anyLine = read;
    return season;
}

// A season with the player and opponents 7 and 102 active; opponent 3 has results but is
// not active.
std::unique_ptr<Season> SampleSeason()
{
    auto season = std::make_unique<Season>();
    season->SeasonStatus = 0;
    season->RaceSession = 6;
    season->RaceQuarter = 2;
    season->RaceOver = true;
    season->CurrentRace = 2;
    season->LoadState = true;
    SeasonDriver* player = season->GetPlayerEntry();
    player->Name = "Ada Lindqvist";
    player->VehFile = "GameData\\Teams\\Works\\Falcon_17.car";
    player->RCDFile = "Ada_Lindqvist.rcd";
    player->FinishPosition[0] = 1;
    player->FinishPoints[0] = 20.0f;
    player->CategoryFinishPosition[0] = 1;
    player->CategoryFinishPoints[0] = 12.5f;
    player->EventPosition[0] = 2;
    player->FinishPosition[1] = 4;
    player->FinishPoints[1] = 10.0f;
    player->CategoryFinishPosition[1] = 3;
    player->CategoryFinishPoints[1] = 8.0f;
    player->EventPosition[1] = 3;
    player->SeasonPoints = 30.0f;
    player->CategorySeasonPoints = 20.5f;
    player->PointsPosition = 1;
    player->CategoryPointsPosition = 2;
    player->PolesTaken = 1;
    player->OriginalGridPosition = 5;
    player->CurrentGridPosition = 4;
    player->TempGridPosition = 0;
    player->WeightPenalty = 30;
    player->PointsPenalty = 2;
    player->LastRaceDQ = true;
    player->LastRaceLapsDown = 1;
    player->ControlType = 0;
    player->Active = true;
    // Index 7 needs a padded number in its header, and 102 is the last index GetEntry accepts.
    for (int32_t index : {7, 102})
    {
        SeasonDriver* opponent = season->GetEntry(index);
        opponent->Name = "Tomas Ferreira";
        opponent->VehFile = "Falcon_18.car";
        opponent->RCDFile = "Tomas_Ferreira.rcd";
        // Different places for the two opponents, 2 for index 7 and 3 for index 102, so that
        // swapped records would show.
        opponent->FinishPosition[0] = index == 7 ? 2 : 3;
        opponent->FinishPoints[0] = 15.0f;
        opponent->ControlType = 1;
        opponent->Active = true;
    }
    // Results without Active: the record must stay out of the file, which shows that the flag
    // decides and not the results.
    season->GetEntry(3)->FinishPosition[0] = 9;
    return season;
}

// Pins the exact text of the format. A round trip alone would still pass if the writer and the
// reader changed in the same way.
TEST(SeasonTest, WritesTheGoldenSeasonSection)
{
    test::TempDir dir;
    const std::string golden =
        test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/app/career/season.txt");
    // Stops at an empty golden text, since the comparisons below would then say nothing about the
    // format.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(WriteSeason(*SampleSeason(), dir), golden);
    // The golden file, its header consumed, reads back into the same section.
    const std::unique_ptr<Season> read = ReadSeason(dir, golden.substr(golden.find('\n') + 1));
    EXPECT_EQ(WriteSeason(*read, dir), golden);
}

TEST(SeasonTest, ReadsBackEveryWrittenField)
{
    test::TempDir dir;
    const std::unique_ptr<Season> written = SampleSeason();
    const std::string text = WriteSeason(*written, dir, nullptr);
    bool anyLine = false;
    const std::unique_ptr<Season> read = ReadSeason(dir, text, &anyLine);
    EXPECT_TRUE(anyLine);
    EXPECT_EQ(read->RaceSession, 6);
    EXPECT_EQ(read->RaceQuarter, 2);
    EXPECT_TRUE(read->RaceOver);
    EXPECT_EQ(read->CurrentRace, 2);
    EXPECT_TRUE(read->LoadState);
    SeasonDriver* player = read->GetPlayerEntry();
    EXPECT_STREQ(player->Name.c_str(), "Ada Lindqvist");
    EXPECT_STREQ(player->VehFile.c_str(), "GameData\\Teams\\Works\\Falcon_17.car");
    EXPECT_EQ(player->FinishPosition[1], 4);
    EXPECT_FLOAT_EQ(player->CategoryFinishPoints[0], 12.5f);
    EXPECT_EQ(player->EventPosition[1], 3);
    // Only races 0 and 1 had results, so race 2 has no line and keeps its reset value.
    EXPECT_EQ(player->FinishPosition[2], -1);
    EXPECT_FLOAT_EQ(player->CategorySeasonPoints, 20.5f);
    EXPECT_EQ(player->WeightPenalty, 30);
    EXPECT_TRUE(player->LastRaceDQ);
    EXPECT_EQ(player->ControlType, 0);
    // Opponents 7 and 102. The player is active too but is not part of this count.
    EXPECT_EQ(read->CountActive(), 2);
    EXPECT_EQ(read->GetEntry(102)->FinishPosition[0], 3);
    // An inactive opponent is not written and reads back at its reset values.
    EXPECT_EQ(read->GetEntry(3)->FinishPosition[0], -1);
    // Comparing the text again covers written fields that have no expectation of their own above.
    EXPECT_EQ(WriteSeason(*read, dir), WriteSeason(*written, dir));
}

TEST(SeasonTest, OpponentHeadersHaveAtLeastTwoDigits)
{
    test::TempDir dir;
    const std::string text = WriteSeason(*SampleSeason(), dir);
    // The newline in front ties the header to the start of a line.
    EXPECT_NE(text.find("\n[OPPONENT07]\n"), std::string::npos);
    EXPECT_NE(text.find("\n[OPPONENT102]\n"), std::string::npos);
    EXPECT_EQ(text.find("[OPPONENT03]"), std::string::npos);
}

TEST(SeasonTest, PerRaceLinesStopAtTheFirstRaceNotRun)
{
    test::TempDir dir;
    auto season = std::make_unique<Season>();
    SeasonDriver* player = season->GetPlayerEntry();
    std::string text = WriteSeason(*season, dir);
    // The search text is also the tail of CategoryFinishPosition, so this rules out both kinds of
    // line.
    EXPECT_EQ(text.find("FinishPosition"), std::string::npos);
    // Race 3 is left at -1. Races 4 and 5 have results, but they lie behind the gap and must not
    // be written.
    for (int32_t race : {0, 1, 2, 4, 5})
        player->FinishPosition[race] = race + 1;
    text = WriteSeason(*season, dir);
    // Race 2 holds 2 + 1 = 3, the last result before the gap.
    EXPECT_NE(text.find("FinishPosition02=3"), std::string::npos);
    EXPECT_EQ(text.find("FinishPosition03"), std::string::npos);
    EXPECT_EQ(text.find("FinishPosition04"), std::string::npos);
    // A driver who has run every race writes all 48 and no more.
    for (int32_t race = 0; race < SeasonDriver::kMaxRaces; ++race)
        player->FinishPosition[race] = 1;
    text = WriteSeason(*season, dir);
    // Indices run from 0 to 47, so 47 is the last one written and 48 must not appear.
    EXPECT_NE(text.find("EventPosition47="), std::string::npos);
    EXPECT_EQ(text.find("FinishPosition48"), std::string::npos);
}

TEST(SeasonTest, ReadsFlagsAndPerRaceKeysAsTheFileSays)
{
    test::TempDir dir;
    // Each line tries one rule of the reader. Race keys need two digits, and 48 and -1 lie outside
    // the 48 races. The first blank line ends the player's section and the second ends the season.
    const std::unique_ptr<Season> season = ReadSeason(dir, "LoadState=2\n"
                                                           "RaceOver=2\n"
                                                           "[PLAYER]\n"
                                                           "CategoryFinishPosition05=3\n"
                                                           "FinishPosition7=9\n"
                                                           "FinishPosition48=9\n"
                                                           "FinishPosition-1=9\n"
                                                           "FinishPoints06=oops\n"
                                                           "// a comment line\n"
                                                           "FinishPosition06=8 // trailing\n"
                                                           "\n"
                                                           "\n"
                                                           "SeasonStatus=3\n");
    // The two flags treat the same value 2 differently: LoadState ends up false, RaceOver true.
    EXPECT_FALSE(season->LoadState);
    EXPECT_TRUE(season->RaceOver);
    SeasonDriver* player = season->GetPlayerEntry();
    EXPECT_EQ(player->CategoryFinishPosition[5], 3);
    // CategoryFinishPosition05 contains the name of this key but must not reach this array.
    EXPECT_EQ(player->FinishPosition[5], -1);
    // A key with one digit, FinishPosition7, is not taken as race 7.
    EXPECT_EQ(player->FinishPosition[7], -1);
    EXPECT_EQ(player->FinishPosition[6], 8);
    // Text that is not a number leaves -1, which stays distinct from a race that scored 0.
    EXPECT_FLOAT_EQ(player->FinishPoints[6], -1.0f);
    // The season ended at the blank line after the driver's.
    EXPECT_EQ(season->SeasonStatus, 0);
}

TEST(SeasonTest, OutOfRangeOpponentSectionsAndRacesTouchNothing)
{
    test::TempDir dir;
    // 103 is one past the last opponent, -1 one before the first, and 99999999999 does not fit in
    // 32 bits.
    const std::unique_ptr<Season> season = ReadSeason(dir, "CurrentRace=48\n"
                                                           "[OPPONENT103]\n"
                                                           "Name=\"Ghost\"\n"
                                                           "Active=1\n"
                                                           "\n"
                                                           "[OPPONENT-1]\n"
                                                           "Active=1\n"
                                                           "\n"
                                                           "[OPPONENT99999999999]\n"
                                                           "Active=1\n"
                                                           "\n"
                                                           "RaceSession=5\n"
                                                           "CurrentRace=-2\n"
                                                           "\n");
    EXPECT_EQ(season->CountActive(), 0);
    // The name in a dropped section must not land in the player's record instead.
    EXPECT_STREQ(season->GetPlayerEntry()->Name.c_str(), "");
    // The later CurrentRace line decides: -2 ends up as -1, the lowest value kept.
    EXPECT_EQ(season->CurrentRace, -1);
    // Reading went on after the dropped sections.
    EXPECT_EQ(season->RaceSession, 5);
    EXPECT_EQ(season->GetEntry(103), nullptr);
    EXPECT_EQ(season->GetEntry(-1), nullptr);
    EXPECT_NE(season->GetEntry(102), nullptr);
}

TEST(SeasonTest, NamesCannotBreakTheirLines)
{
    test::TempDir dir;
    auto season = std::make_unique<Season>();
    // Written as it stands, the quote would end the name early and the line break would make
    // Active=1 a line of its own in the player's section.
    season->GetPlayerEntry()->Name = "Evil\"\nActive=1\r\nName";
    const std::unique_ptr<Season> read = ReadSeason(dir, WriteSeason(*season, dir, nullptr));
    // The quote and the line break characters are dropped and the rest is joined up, so Active=1
    // survives only as part of the name.
    EXPECT_STREQ(read->GetPlayerEntry()->Name.c_str(), "EvilActive=1Name");
    EXPECT_FALSE(read->GetPlayerEntry()->Active);
}

TEST(SeasonTest, ClosedFilesAreNeitherReadNorWritten)
{
    Season season;
    SmartFile file;
    EXPECT_FALSE(season.Read(file));
    // Write returns nothing, so the check here is that the call comes back without an open file.
    season.Write(file, "[CAREERSEASON]");
    EXPECT_FALSE(season.GetPlayerEntry()->Read(file));
}

class SeasonAdvanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scenes hang below SceneOrder, and their number sets the length of the season: five
        // scenes of two races make ten.
        DataNode* order = qorv::gGameDatabase.AddNode("SceneOrder", nullptr, nullptr, nullptr);
        for (const char* scene : {"A", "B", "C", "D", "E"})
            qorv::gGameDatabase.AddNode(scene, nullptr, nullptr, order);
        // The option is global and outlives the test, so its value is kept for TearDown to put
        // back.
        mRacesInEvent = qorv::gPlrFile.RACECOND_races_in_event.Get();
    }
    void TearDown() override
    {
        qorv::gGameDatabase.Clear();
        qorv::gPlrFile.RACECOND_races_in_event.Set(mRacesInEvent);
    }

    Season mSeason;
    int32_t mRacesInEvent = 0;
};

TEST_F(SeasonAdvanceTest, CountsRacesUpToTheEndOfTheSeason)
{
    // RaceOver is not set yet, so the first call must leave both the race and the session alone.
    mSeason.CurrentRace = 8;
    mSeason.RaceSession = 4;
    mSeason.AdvanceRace();
    EXPECT_EQ(mSeason.CurrentRace, 8);
    EXPECT_EQ(mSeason.RaceSession, 4);

    mSeason.RaceOver = true;
    mSeason.RaceQuarter = 3;
    mSeason.AdvanceRace();
    EXPECT_EQ(mSeason.CurrentRace, 9);
    EXPECT_EQ(mSeason.SeasonStatus, 0);
    EXPECT_FALSE(mSeason.RaceOver);
    EXPECT_EQ(mSeason.RaceQuarter, 0);

    // The call before cleared RaceOver, so it has to be set again for each step. Going from 9 to
    // 10 reaches the end of the ten races.
    mSeason.RaceOver = true;
    mSeason.AdvanceRace();
    EXPECT_EQ(mSeason.CurrentRace, 10);
    EXPECT_EQ(mSeason.SeasonStatus, Season::kStatusOver);
}

TEST_F(SeasonAdvanceTest, NextSessionDependsOnTheRacesInAnEvent)
{
    struct Case
    {
        int32_t racesInEvent;
        int32_t session;
        int32_t expected;
    };
    // From session 6 the next is 7 with two races in an event but 9 with one. Sessions 7 and 8 go
    // on to 9 even with two.
    for (const Case& c : {Case{2, 6, 7}, Case{1, 6, 9}, Case{2, 8, 9}, Case{2, 7, 9}})
    {
        qorv::gPlrFile.RACECOND_races_in_event.Set(c.racesInEvent);
        // A new season for each case, so that no state from the previous step carries over.
        Season season;
        season.RaceSession = c.session;
        season.RaceOver = true;
        season.AdvanceRace();
        EXPECT_EQ(season.RaceSession, c.expected) << c.racesInEvent << " " << c.session;
    }
}

TEST_F(SeasonAdvanceTest, RaceCountIsCappedAtTheRecordsRaces)
{
    DataNode* order = qorv::gGameDatabase.Find("SceneOrder");
    // With the five from SetUp this makes 35 scenes, or 70 races at two an event, well above the
    // 48 a record can hold.
    for (int32_t i = 0; i < 30; ++i)
        qorv::gGameDatabase.AddNode("X", nullptr, nullptr, order);
    // 47 is the last valid race index, so one more step would leave the arrays.
    mSeason.CurrentRace = 47;
    mSeason.RaceOver = true;
    mSeason.AdvanceRace();
    EXPECT_EQ(mSeason.SeasonStatus, Season::kStatusOver);
    // The race number stays an index of the per-race arrays, and reads back as it was written.
    EXPECT_EQ(mSeason.CurrentRace, 47);
    const test::TempDir dir;
    const std::unique_ptr<Season> back = ReadSeason(dir, WriteSeason(mSeason, dir, nullptr));
    EXPECT_EQ(back->CurrentRace, 47);
    EXPECT_EQ(back->SeasonStatus, Season::kStatusOver);
}

} // namespace
