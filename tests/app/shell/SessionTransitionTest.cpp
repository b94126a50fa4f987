// The game object's session and phase changes over a field of cars.
#include "app/support/RaceField.h"

#include "app/core/SessionName.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/shell/Game.h"
#include "app/slots/Slot.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

using test::RaceField;
using Places = std::vector<int32_t>;

// Every car gets a best lap and a start place other than its place, so that each case shows
// which of the steps ran.
void Prepare(int32_t cars)
{
    for (int32_t index = 0; index < cars; ++index)
    {
        RaceField::At(index).mBest[0] = 90.0f + index;
        RaceField::At(index).mStartPlace = cars - index;
    }
}

bool TimesReset()
{
    return RaceField::At(0).mBest[0] == -1.0f;
}

struct SingleCase
{
    int32_t from;
    int32_t to;
    bool timesReset;
    Places startPlaces; // after the change
    Places places;
};

TEST(SessionTransition, SinglePlayerCasesMoveStartPlacesAndSectorTimes)
{
    // Three cars at places 1, 2, 3 with start places 3, 2, 1.
    const SingleCase cases[] = {
        {GSESS_QUALIFY, GSESS_QUALIFY2, false, {1, 2, 3}, {1, 2, 3}},
        {GSESS_TESTDAY, GSESS_PRACTICE1, true, {3, 2, 1}, {1, 2, 3}},
        {GSESS_PRACTICE1, GSESS_PRACTICE2, true, {3, 2, 1}, {1, 2, 3}},
        {GSESS_PRACTICE2, GSESS_QUALIFY, true, {3, 2, 1}, {3, 2, 1}},
        {GSESS_PRACTICE1, GSESS_QUALIFY2, true, {3, 2, 1}, {3, 2, 1}},
        {GSESS_QUALIFY2, GSESS_WARMUP, true, {1, 2, 3}, {1, 2, 3}},
        {GSESS_WARMUP, GSESS_RACE1, true, {3, 2, 1}, {3, 2, 1}},
        {GSESS_QUALIFY, GSESS_RACE1, true, {1, 2, 3}, {1, 2, 3}},
        // No rule for a direct move from the second qualifying to the race.
        {GSESS_QUALIFY2, GSESS_RACE1, false, {3, 2, 1}, {1, 2, 3}},
        {GSESS_RACE1, GSESS_REPAIR, false, {3, 2, 1}, {1, 2, 3}},
    };
    for (const SingleCase& c : cases)
    {
        RaceField field(3);
        Prepare(3);
        gGameState.mSession = c.from;
        gGame.SetSession(c.to);
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        EXPECT_EQ(TimesReset(), c.timesReset);
        EXPECT_EQ(RaceField::StartPlaces(), c.startPlaces);
        EXPECT_EQ(RaceField::Places(), c.places);
        EXPECT_EQ(gGameState.mSession, c.to);
        EXPECT_EQ(gPlrFile.GAMEOPT_race_session.Get(), c.to);
    }
}

TEST(SessionTransition, SecondQualifyingResetsTimesWhenTheFirstDidNotCount)
{
    {
        // A race weekend without qualifying.
        RaceField field(2);
        Prepare(2);
        gPlrFile.RACECOND_run_qualify.Set(0);
        gGameState.mSession = GSESS_QUALIFY;
        gGame.SetSession(GSESS_QUALIFY2);
        EXPECT_TRUE(TimesReset());
    }
    {
        // A championship whose database skips the first qualifying.
        RaceField field(2);
        Prepare(2);
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
        gGameDatabase.AddNode("SkipQualifying1", "", nullptr, nullptr);
        gGameState.mSession = GSESS_QUALIFY;
        gGame.SetSession(GSESS_QUALIFY2);
        EXPECT_TRUE(TimesReset());
        EXPECT_EQ(RaceField::StartPlaces(), (Places{1, 2}));
    }
}

void ReverseCount(const char* count)
{
    gGameDatabase.AddNode("SecondRaceReverseStartOrderCount", count, nullptr, nullptr);
}

TEST(SessionTransition, RaceTwoReversesTheFirstFinishersOfRaceOne)
{
    RaceField field(20);
    ReverseCount("8");
    gGameState.mSession = GSESS_REPAIR;
    gGame.SetSession(GSESS_RACE2);
    // The car that won race 1 (index 0) starts 8th, the 8th starts first, 9 to 20 keep theirs.
    const Places expected = {8, 7, 6, 5, 4, 3, 2, 1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(RaceField::StartPlaces(), expected);
    EXPECT_EQ(RaceField::Places(), expected);
    EXPECT_TRUE(TimesReset());
}

TEST(SessionTransition, RaceTwoWithACountOfTheWholeFieldOrMoreReversesAll)
{
    for (const char* count : {"5", "103"})
    {
        RaceField field(5);
        ReverseCount(count);
        gGameState.mSession = GSESS_REPAIR;
        gGame.SetSession(GSESS_RACE2);
        EXPECT_EQ(RaceField::StartPlaces(), (Places{5, 4, 3, 2, 1})) << count;
    }
    {
        // Out of range: the assertion, then the whole field reversed all the same.
        test::BoxProbe probe(platform::BOX_RESULT_YES);
        RaceField field(3);
        ReverseCount("200");
        gGameState.mSession = GSESS_REPAIR;
        gGame.SetSession(GSESS_RACE2);
        EXPECT_EQ(probe.Count(), 1u);
        EXPECT_EQ(RaceField::StartPlaces(), (Places{3, 2, 1}));
    }
}

TEST(SessionTransition, RaceTwoWithoutTheKeyKeepsTheGrid)
{
    RaceField field(3);
    Prepare(3);
    gGameState.mSession = GSESS_REPAIR;
    gGame.SetSession(GSESS_RACE2);
    EXPECT_EQ(RaceField::StartPlaces(), (Places{3, 2, 1}));
    EXPECT_EQ(RaceField::Places(), (Places{1, 2, 3}));
}

TEST(SessionTransition, OverallResultOrdersBySummedPointsWithUnsetAsZero)
{
    RaceField field(4);
    const float points[4][2] = {{10, -1}, {3, 3}, {-1, 12}, {8, 1}};
    for (int32_t index = 0; index < 4; ++index)
    {
        RaceField::At(index).mRacePoints[0] = points[index][0];
        RaceField::At(index).mRacePoints[1] = points[index][1];
    }
    gGameState.mSession = GSESS_RACE2;
    gGame.SetSession(GSESS_OVERALLRESULT);
    // Sums 10, 6, 12, 9.
    EXPECT_EQ(RaceField::Places(), (Places{2, 4, 1, 3}));
    EXPECT_EQ(gPlrFile.GAMEOPT_race_session.Get(), GSESS_OVERALLRESULT);
}

TEST(SessionTransition, NetworkServerAndClientBranches)
{
    {
        // A server keeps the qualifying result as the start places and places the race by them.
        RaceField field(3);
        Prepare(3);
        gNetComm.SetMode(NETCOMM_MODE_SERVER);
        gGameState.mSession = GSESS_QUALIFY;
        gGame.SetSession(GSESS_RACE1);
        EXPECT_EQ(RaceField::StartPlaces(), (Places{1, 2, 3}));
        EXPECT_TRUE(TimesReset());
    }
    {
        // A client does not store start places of its own.
        RaceField field(3);
        Prepare(3);
        gNetComm.SetMode(NETCOMM_MODE_CLIENT);
        gGameState.mSession = GSESS_QUALIFY;
        gGame.SetSession(GSESS_RACE1);
        EXPECT_EQ(RaceField::StartPlaces(), (Places{3, 2, 1}));
        EXPECT_EQ(RaceField::Places(), (Places{3, 2, 1}));
    }
    {
        // Only the server orders the overall result.
        RaceField field(2);
        RaceField::At(1).mRacePoints[0] = 5.0f;
        gNetComm.SetMode(NETCOMM_MODE_CLIENT);
        gGameState.mSession = GSESS_RACE2;
        gGame.SetSession(GSESS_OVERALLRESULT);
        EXPECT_EQ(RaceField::Places(), (Places{1, 2}));
        gNetComm.SetMode(NETCOMM_MODE_DEDICATED);
        gGame.SetSession(GSESS_OVERALLRESULT);
        EXPECT_EQ(RaceField::Places(), (Places{2, 1}));
        EXPECT_EQ(RaceField::StartPlaces(), (Places{2, 1}));
    }
    {
        // Any other move resets the times, except qualifying to the second qualifying.
        RaceField field(2);
        Prepare(2);
        gNetComm.SetMode(NETCOMM_MODE_CLIENT);
        gGameState.mSession = GSESS_QUALIFY;
        gGame.SetSession(GSESS_QUALIFY2);
        EXPECT_FALSE(TimesReset());
        gGame.SetSession(GSESS_WARMUP);
        EXPECT_TRUE(TimesReset());
    }
}

class PhaseTest : public ::testing::Test
{
protected:
    void SetUp() override { mStateBefore = gGameState.GetState(); }
    void TearDown() override { gGameState.SetState(mStateBefore); }
    int32_t mStateBefore = GSTATE_ENTER;
};

TEST_F(PhaseTest, OutsideARunningSessionOnlyTheValueChanges)
{
    RaceField field(2);
    Prepare(2);
    gGameState.SetState(GSTATE_LOADING);
    gGame.SetPhase(GPHASE_COUNTDOWN);
    EXPECT_EQ(gGameState.GetPhase(), GPHASE_COUNTDOWN);
    EXPECT_EQ(RaceField::StartPlaces(), (Places{2, 1}));
}

TEST_F(PhaseTest, StartPhasesPutEveryCarBackOnItsStartPositionOnce)
{
    RaceField field(2);
    Prepare(2);
    gGameState.SetState(GSTATE_DYN);
    gGame.SetPhase(GPHASE_FORMATION);
    // The start position stores the start place first.
    EXPECT_EQ(RaceField::StartPlaces(), (Places{1, 2}));

    // The same phase again does nothing.
    Prepare(2);
    gGame.SetPhase(GPHASE_FORMATION);
    EXPECT_EQ(RaceField::StartPlaces(), (Places{2, 1}));

    // Green and the other race phases leave the cars where they are.
    for (int32_t phase :
         {GPHASE_GREEN, GPHASE_SAFETY_CAR, GPHASE_RED, GPHASE_CHECKERED, GPHASE_RECONNAISSANCE})
    {
        gGame.SetPhase(phase);
        EXPECT_EQ(RaceField::StartPlaces(), (Places{2, 1})) << phase;
    }
}

TEST_F(PhaseTest, AnUnknownPhaseIsStoredAndAsserted)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    RaceField field(1);
    gGameState.SetState(GSTATE_DYN);
    gGame.SetPhase(12);
    EXPECT_EQ(gGameState.GetPhase(), 12);
    EXPECT_NE(probe.LastText().find("mPhase == GPHASE_RECONNAISSANCE)"), std::string::npos);
}

TEST(SessionName, FormsOfTheOverallResultAndUnknownTypes)
{
    EXPECT_STREQ(GetSessionName(GSESS_OVERALLRESULT, true, true), "Event Results");
    EXPECT_STREQ(GetSessionName(GSESS_OVERALLRESULT, false, true), "EventResults");
    // Without a dictionary entry the translation is the text itself.
    EXPECT_STREQ(GetSessionName(GSESS_OVERALLRESULT, true, false), "Overall Result");
    EXPECT_STREQ(GetSessionName(GSESS_OVERALLRESULT, false, false), "OverallResult");
    EXPECT_STREQ(GetSessionName(GSESS_TESTDAY, true, true), "Open Practice");
    EXPECT_STREQ(GetSessionName(GSESS_TESTDAY, false, true), "TestDay");

    test::BoxProbe probe(platform::BOX_RESULT_YES);
    EXPECT_STREQ(GetSessionName(GSESS_MAXIMUM, true, true), "Unknown");
    EXPECT_NE(probe.LastText().find("Unmapped game session"), std::string::npos);
}

} // namespace
} // namespace qorv
