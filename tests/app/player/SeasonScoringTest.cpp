// A season's drivers take their session results from their slots: grid, poles, finishes and
// points, the ballast and the season penalty, event positions and standings.
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"
#include "app/player/PointsTable.h"
#include "app/player/Season.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/support/GridFixture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class SeasonScoringTest : public test::GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        AddTable("SeasonScoringInfo", {{"P1", "10"}, {"P2", "8"}, {"P3", "6"}, {"P4", "5"}});
        AddTable("Touring_SeasonScoringInfo", {{"P1", "4"}, {"P2", "2"}});
        gSteward.mMaxLaps = 12;
    }
    void TearDown() override
    {
        gSteward.mMaxLaps = INT_MAX;
        GridFixture::TearDown();
    }

    // The driver (opponent index, or the player for -1) in slot, of the touring category.
    SeasonDriver& Driver(int32_t opponent, int32_t slot)
    {
        SeasonDriver& driver = opponent < 0 ? *mSeason.GetPlayerEntry() : *mSeason.GetEntry(opponent);
        driver.Active = true;
        driver.ControlType = opponent < 0 ? 0 : 1;
        driver.TempGridPosition = slot;
        std::strcpy(driver.mCategoryString, "Touring");
        std::strcpy(gSlots[slot].mCategoryText, "Touring");
        return driver;
    }
    static Score& ScoreOf(int32_t slot) { return gSlots[slot].mScore; }
    static void Finish(int32_t slot, int32_t place, int32_t classPlace, int32_t laps, int32_t status)
    {
        Score& score = ScoreOf(slot);
        score.mPlace = place;
        score.mClassPlace = classPlace;
        score.mLaps = laps;
        score.mFinishStatus = status;
        score.mQuarterPlace[3] = place;
        score.mQuarterClassPlace[3] = classPlace;
    }

    qorv::Season mSeason;
};

TEST_F(SeasonScoringTest, QualifyingSetsTheGridAndTheSecondOneCountsThePole)
{
    SeasonDriver& me = Driver(-1, 0);
    ScoreOf(0).mPlace = 1;
    gPlrFile.GAMEOPT_race_session.Set(GSESS_QUALIFY);
    me.RecordSessionResult(0, false, false);
    EXPECT_EQ(0, me.CurrentGridPosition);
    EXPECT_EQ(0, me.PolesTaken);
    gPlrFile.GAMEOPT_race_session.Set(GSESS_QUALIFY2);
    me.RecordSessionResult(0, false, false);
    EXPECT_EQ(1, me.PolesTaken);
    ScoreOf(0).mPlace = 4;
    me.RecordSessionResult(0, false, false);
    EXPECT_EQ(3, me.CurrentGridPosition);
    EXPECT_EQ(1, me.PolesTaken);
    // Practice and the warm-up record nothing.
    gPlrFile.GAMEOPT_race_session.Set(GSESS_WARMUP);
    ScoreOf(0).mPlace = 2;
    me.RecordSessionResult(0, false, false);
    EXPECT_EQ(3, me.CurrentGridPosition);
    // A driver without a car in the event keeps his grid place: slot 0 is another car's.
    SeasonDriver& out = Driver(2, 0);
    out.ControlType = -1;
    out.CurrentGridPosition = 9;
    gPlrFile.GAMEOPT_race_session.Set(GSESS_QUALIFY);
    out.RecordSessionResult(0, false, false);
    EXPECT_EQ(9, out.CurrentGridPosition);
}

TEST_F(SeasonScoringTest, ARaceScoresByPlaceLapsAndStatus)
{
    struct Case
    {
        const char* what;
        int32_t session;
        int32_t place;
        int32_t laps;
        int32_t status;
        bool noPoints;
        bool doublePoints;
        float points;     // FinishPoints
        float seasonGain; // SeasonPoints added
        bool dq;
    };
    const Case cases[] = {
        {"a win", GSESS_RACE1, 1, 12, FINISH_FINISHED, false, false, 10, 10, false},
        // 12 laps x 0.2 = 2.4: two laps are enough, one is not.
        {"two of twelve laps", GSESS_RACE1, 2, 2, FINISH_FINISHED, false, false, 8, 8, false},
        {"one of twelve laps", GSESS_RACE1, 2, 1, FINISH_FINISHED, false, false, 0, 0, false},
        {"retired", GSESS_RACE1, 1, 12, FINISH_DNF, false, false, 0, 0, true},
        {"disqualified", GSESS_RACE1, 1, 12, FINISH_DQ, false, false, 0, 0, true},
        {"double points", GSESS_RACE1, 3, 12, FINISH_FINISHED, false, true, 12, 12, false},
        {"past the table", GSESS_RACE1, 9, 12, FINISH_FINISHED, false, false, 0, 0, false},
        {"the second race", GSESS_RACE2, 4, 12, FINISH_FINISHED, false, false, 5, 5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SeasonDriver& me = Driver(-1, 0);
        me.Reset();
        Driver(-1, 0);
        me.OriginalGridPosition = 6;
        gPlrFile.GAMEOPT_race_session.Set(c.session);
        Finish(0, c.place, 1, c.laps, c.status);
        me.RecordSessionResult(2, c.noPoints, c.doublePoints);
        EXPECT_EQ(c.place, me.FinishPosition[2]);
        EXPECT_EQ(1, me.CategoryFinishPosition[2]);
        EXPECT_FLOAT_EQ(c.points, me.FinishPoints[2]);
        EXPECT_FLOAT_EQ(c.seasonGain, me.SeasonPoints);
        EXPECT_EQ(c.dq, me.LastRaceDQ);
        EXPECT_EQ(c.laps, me.LastRaceLapsDown);
        EXPECT_EQ(6, me.CurrentGridPosition);
    }
}

// A race run by time has no lap limit: a fifth of "no limit" would be hundreds of millions of
// laps and nobody would score, so any distance counts.
TEST_F(SeasonScoringTest, ARaceByTimeScoresWhateverTheLaps)
{
    gSteward.mMaxLaps = INT_MAX;
    EXPECT_EQ(0, LapsNeededToScore());
    SeasonDriver& me = Driver(-1, 0);
    me.Reset();
    Driver(-1, 0);
    gPlrFile.GAMEOPT_race_session.Set(GSESS_RACE1);
    Finish(0, 1, 1, 1, FINISH_FINISHED);
    me.RecordSessionResult(2, false, false);
    EXPECT_FLOAT_EQ(10.0f, me.FinishPoints[2]);
}

TEST_F(SeasonScoringTest, NoPointsLeavesThePointsButKeepsTheBallastWithinItsMaximum)
{
    AddTable("Touring_WEIGHTPENALTY", {{"MAXIMUM", "50"}, {"DEFAULT", "5"}});
    SeasonDriver& me = Driver(-1, 0);
    me.SeasonPoints = 7.0f;
    me.WeightPenalty = 70;
    me.OriginalGridPosition = 2;
    gPlrFile.GAMEOPT_race_session.Set(GSESS_RACE1);
    Finish(0, 1, 1, 12, FINISH_FINISHED);
    me.RecordSessionResult(0, true, false);
    EXPECT_FLOAT_EQ(7.0f, me.SeasonPoints);
    EXPECT_EQ(50, me.WeightPenalty);
    EXPECT_EQ(2, me.CurrentGridPosition);
    // Without a ballast table a race takes the ballast away.
    gGameDatabase.Clear();
    me.RecordSessionResult(0, true, false);
    EXPECT_EQ(0, me.WeightPenalty);
}

TEST_F(SeasonScoringTest, AnEnduranceRaceScoresItsQuarters)
{
    SeasonDriver& me = Driver(-1, 0);
    gPlrFile.GAMEOPT_race_session.Set(GSESS_RACE1);
    // The option's limits keep it off in the profile; the event sets it for its race.
    gPlrFile.GAMEOPT_endurance_event.mValue = 1;
    Finish(0, 1, 1, 12, FINISH_FINISHED);
    Score& score = ScoreOf(0);
    const int32_t places[4] = {2, 1, 1, 1};
    for (int32_t q = 0; q < 4; ++q)
    {
        score.mQuarterPlace[q] = places[q];
        score.mQuarterClassPlace[q] = places[q];
    }
    me.RecordSessionResult(0, false, false);
    // Half of 8, half of 10, nothing, then 10 in full; in class 1 + 2 + 0 + 4.
    EXPECT_FLOAT_EQ(19.0f, me.FinishPoints[0]);
    EXPECT_FLOAT_EQ(7.0f, me.CategoryFinishPoints[0]);
}

TEST_F(SeasonScoringTest, ADriverOutOfTheRaceOrWithoutARaceSlotScoresNothing)
{
    SeasonDriver& out = Driver(0, 1);
    out.ControlType = -1;
    out.SeasonPoints = 3.0f;
    gPlrFile.GAMEOPT_race_session.Set(GSESS_RACE1);
    Finish(1, 1, 1, 12, FINISH_FINISHED);
    out.RecordSessionResult(4, false, false);
    EXPECT_EQ(999, out.FinishPosition[4]);
    EXPECT_FLOAT_EQ(0.0f, out.FinishPoints[4]);
    EXPECT_FLOAT_EQ(3.0f, out.SeasonPoints);

    // A slot from a damaged career file is never read.
    for (int32_t slot : {-1, kMaxRaceVehicles, 5000})
    {
        SeasonDriver& lost = Driver(1, 0);
        lost.TempGridPosition = slot;
        lost.RecordSessionResult(4, false, false);
        EXPECT_EQ(-1, lost.FinishPosition[4]) << slot;
        EXPECT_FLOAT_EQ(0.0f, lost.SeasonPoints) << slot;
    }
}

TEST_F(SeasonScoringTest, EqualEventPointsShareAPosition)
{
    const float points[4][2] = {{10, 10}, {8, 6}, {6, 8}, {5, 5}};
    std::vector<SeasonDriver*> drivers = {&Driver(-1, 0), &Driver(3, 1), &Driver(7, 2), &Driver(9, 3)};
    for (size_t i = 0; i < drivers.size(); ++i)
    {
        drivers[i]->FinishPoints[4] = points[i][0];
        drivers[i]->FinishPoints[5] = points[i][1];
    }
    mSeason.CurrentRace = 5;
    mSeason.ComputeEventPositions();
    const int32_t expected[4] = {1, 2, 2, 4};
    for (size_t i = 0; i < drivers.size(); ++i)
    {
        EXPECT_EQ(expected[i], drivers[i]->GetEventPosition(5)) << i;
        EXPECT_EQ(expected[i], drivers[i]->GetEventPosition(4)) << i;
    }
    // A first race is no event's end: reported, and nothing changes.
    test::BoxProbe probe;
    mSeason.CurrentRace = 4;
    drivers[0]->FinishPoints[4] = 0;
    mSeason.ComputeEventPositions();
    EXPECT_EQ(test::AssertBoxText("Current race 4 tworace 1"), probe.LastText());
}

TEST_F(SeasonScoringTest, BallastFollowsTheEventPositionAndTheSeasonPenaltyThePoints)
{
    AddTable("Touring_WEIGHTPENALTY",
             {{"MAXIMUM", "90"}, {"DEFAULT", "5"}, {"P2", "30"}, {"P3", "20"}, {"P4", "2"}});
    AddTable("Touring_SEASONWEIGHTPENALTY", {{"MAXIMUM", "80"}, {"POINTSREQUIRED", "10"}, {"PENALTY", "5"}});
    SeasonDriver& me = Driver(-1, 0);
    struct Case
    {
        int32_t eventPosition;
        int32_t before;
        float seasonPoints;
        int32_t weight;
        int32_t pointsPenalty;
    };
    const Case cases[] = {
        // Children count from 0 with MAXIMUM and DEFAULT among them.
        {2, 0, 0.0f, 30, 0},
        {3, 10, 0.0f, 30, 0},
        // Below DEFAULT, or past the table: DEFAULT.
        {4, 0, 0.0f, 5, 0},
        {12, 0, 0.0f, 5, 0},
        // 47 points give 4 x 5 = 20, within 80 with 60 kg of ballast.
        {12, 55, 47.0f, 60, 20},
        {12, 70, 47.0f, 75, 5},
        {2, 85, 47.0f, 90, 0},
    };
    for (const Case& c : cases)
    {
        me.WeightPenalty = c.before;
        me.SeasonPoints = c.seasonPoints;
        me.SetEventPosition(3, c.eventPosition);
        me.ComputeWeightPenalty(3);
        EXPECT_EQ(c.weight, me.WeightPenalty) << c.eventPosition << " " << c.before;
        EXPECT_EQ(c.pointsPenalty, me.PointsPenalty) << c.eventPosition << " " << c.before;
    }
    // No points required: no season penalty, and no division.
    AddTable("Zero_SEASONWEIGHTPENALTY", {{"POINTSREQUIRED", "0"}});
    std::strcpy(me.mCategoryString, "Zero");
    me.WeightPenalty = 0;
    me.SeasonPoints = 47.0f;
    me.ComputeWeightPenalty(3);
    EXPECT_EQ(0, me.PointsPenalty);
    // A category without ballast table loses its ballast after the event.
    std::strcpy(me.mCategoryString, "Rally");
    me.WeightPenalty = 40;
    me.ComputeWeightPenalty(3);
    EXPECT_EQ(0, me.WeightPenalty);
}

TEST_F(SeasonScoringTest, ASessionIsScoredOnceAndTheStandingsFollow)
{
    SeasonDriver& me = Driver(-1, 0);
    SeasonDriver& rival = Driver(40, 1);
    SeasonDriver& idle = Driver(90, 2);
    idle.Active = false;
    idle.SeasonPoints = 100.0f;
    mSeason.CurrentRace = 0;
    mSeason.RaceSession = GSESS_RACE1;
    gPlrFile.GAMEOPT_race_session.Set(GSESS_RACE1);
    Finish(0, 2, 2, 12, FINISH_FINISHED);
    Finish(1, 1, 1, 12, FINISH_FINISHED);
    mSeason.ProcessSessionResults();
    EXPECT_TRUE(mSeason.RaceOver);
    EXPECT_FLOAT_EQ(8.0f, me.SeasonPoints);
    EXPECT_FLOAT_EQ(10.0f, rival.SeasonPoints);
    EXPECT_FLOAT_EQ(2.0f, me.CategorySeasonPoints);
    // The leader's position is 0; an inactive record pushes nobody down.
    EXPECT_EQ(0, rival.PointsPosition);
    EXPECT_EQ(1, me.PointsPosition);
    EXPECT_EQ(1, me.CategoryPointsPosition);
    // Once per session.
    mSeason.ProcessSessionResults();
    EXPECT_FLOAT_EQ(10.0f, rival.SeasonPoints);
}

TEST_F(SeasonScoringTest, TeamsAreRankedWithinACategory)
{
    const std::vector<std::string> cars =
        LoadCars({{"A1.car", "1", "TOURING", "A", 80, "Aurel", "Red Works"},
                  {"A2.car", "2", "TOURING", "B", 80, "Aurel", "Red Works"},
                  {"B1.car", "3", "TOURING", "C", 80, "Brenna", "Blue Team"}});
    SeasonDriver* drivers[3] = {&Driver(-1, 0), &Driver(2, 1), &Driver(5, 2)};
    const float categoryPoints[3] = {2.5f, 2.5f, 4.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        drivers[i]->VehFile.Assign(cars[static_cast<size_t>(i)].c_str());
        drivers[i]->CategoryIndex = 1;
        drivers[i]->CategorySeasonPoints = categoryPoints[i];
    }
    // Truncated after each addition.
    EXPECT_EQ(4, mSeason.GetCategoryPoints("red", 1));
    EXPECT_EQ(0, mSeason.GetCategoryPoints("Red Works", 2));
    EXPECT_EQ(0, mSeason.GetCategoryPoints(nullptr, 1));
    char team[8];
    drivers[2]->GetTeamName(team, sizeof(team));
    EXPECT_STREQ("Blue Te", team);
    // Each other team counts once, against the asked team's make points.
    EXPECT_EQ(2, mSeason.GetTeamCategoryPosition("Red Works", 1));
    EXPECT_EQ(1, mSeason.GetTeamCategoryPosition("Red Works", 2));
    EXPECT_EQ(-1, mSeason.GetTeamCategoryPosition(nullptr, 1));
}

} // namespace
} // namespace qorv
