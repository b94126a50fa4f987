// The player's session taken into the career's track records and totals.
#include "app/core/GameState.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/DataFolderFixture.h"
#include "app/support/RaceField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qorv
{
namespace
{

// The scene Harwick is current; the player (slot 0) drove 5 laps with a best of 90 s, 92 s of
// them his own, in a field of three, at place 2, in the Pro group.
class TrackStatsUpdateTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        gSceneList.Clear();
        Write("Locations/Harwick/Harwick.gdb", "Harwick\n{\n}\n");
        std::string path = Write("Locations/Harwick/Harwick.trk", "");
        gSceneList.AddScene(path.data());
        gSceneList.SetCurrent(0);
        mScenePath = gSceneList.GetEntry(0)->mPath;

        Score& score = Player();
        score.mLaps = 5;
        score.mBest[0] = 90.0f;
        score.mValidBest = 92.0f;
        score.mPlace = 2;
        std::strcpy(gSlots[0].mVehicleName, "Falcon 17");
        gPlrFile.GAMEOPT_difficulty_type.Set(1);
        gGameDatabase.AddNode("SeasonScoringInfo", nullptr, nullptr, nullptr);
        for (const char* points : {"10", "8", "6"})
            gGameDatabase.AddNode("Place", points, nullptr, gGameDatabase.Find("SeasonScoringInfo"));
        gSteward.mMaxLaps = 12;
    }
    void TearDown() override
    {
        Player().mLaps = 0;
        Player().mBest[0] = -1.0f;
        Player().mValidBest = -1.0f;
        gSlots[0].mVehicleName[0] = '\0';
        gSteward.mMaxLaps = INT_MAX;
        gReplayMan.SetMode(0);
        gSceneList.Clear();
        DataFolderFixture::TearDown();
    }

    static Score& Player() { return gSlots[0].mScore; }
    TrackStat* CareerRecord() { return mCareer.FindTrackStat(mScenePath.c_str()); }
    TrackStat* StatsRecord() { return mCareer.mStats.FindTrackStat(mScenePath.c_str(), "Falcon 17", 1); }

    test::RaceField mField{3};
    RaceCareer mCareer;
    std::string mScenePath;
};

TEST_F(TrackStatsUpdateTest, APracticeAddsLapsAndBestLapsToBothRecords)
{
    gGameState.mSession = GSESS_PRACTICE1;
    mCareer.UpdateTrackStats();
    ASSERT_NE(CareerRecord(), nullptr);
    EXPECT_EQ(CareerRecord()->TotalNumLaps, 5);
    EXPECT_FLOAT_EQ(CareerRecord()->BestLapTime, 90.0f);
    ASSERT_NE(StatsRecord(), nullptr);
    EXPECT_EQ(StatsRecord()->TotalNumLaps, 5);
    // The statistics take the laps the player drove himself.
    EXPECT_FLOAT_EQ(StatsRecord()->BestLapTime, 92.0f);
    EXPECT_EQ(mCareer.TotalLaps, 5);
    EXPECT_EQ(mCareer.mStats.TotalLaps[1], 5);
    EXPECT_EQ(mCareer.mStats.TotalLaps[2], 0);
    EXPECT_EQ(mCareer.TotalWins, 0);
    EXPECT_EQ(mCareer.TotalPointsScored, 0);

    // A slower session adds its laps and keeps the best; a faster one replaces it.
    Player().mBest[0] = 95.0f;
    mCareer.UpdateTrackStats();
    EXPECT_EQ(CareerRecord()->TotalNumLaps, 10);
    EXPECT_FLOAT_EQ(CareerRecord()->BestLapTime, 90.0f);
    Player().mBest[0] = 88.0f;
    Player().mValidBest = -1.0f;
    mCareer.UpdateTrackStats();
    EXPECT_FLOAT_EQ(CareerRecord()->BestLapTime, 88.0f);
    EXPECT_FLOAT_EQ(StatsRecord()->BestLapTime, 92.0f);
    EXPECT_EQ(mCareer.TotalLaps, 15);
}

TEST_F(TrackStatsUpdateTest, ARaceAddsTheFinishWinsAndPoints)
{
    struct Case
    {
        int32_t mode;
        int32_t place;
        int32_t status;
        int32_t laps;
        int32_t wins;
        int32_t points;
        int32_t races; // finishes taken into the average
    };
    const Case cases[] = {
        {SETTING_CHAMPIONSHIP, 2, FINISH_FINISHED, 5, 0, 8, 1},
        {SETTING_RACE, 1, FINISH_FINISHED, 5, 1, 10, 1},
        // Quick races count wins but no points.
        {SETTING_QUICKRACE, 1, FINISH_FINISHED, 5, 1, 0, 1},
        // 12 race laps: 2 laps are enough to score, 1 is not.
        {SETTING_CHAMPIONSHIP, 3, FINISH_RUNNING, 2, 0, 6, 1},
        {SETTING_CHAMPIONSHIP, 3, FINISH_RUNNING, 1, 0, 0, 1},
        {SETTING_CHAMPIONSHIP, 1, FINISH_DQ, 5, 1, 0, 1},
        // A retirement counts neither finish nor points.
        {SETTING_CHAMPIONSHIP, 1, FINISH_DNF, 5, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " place " + std::to_string(c.place) + " status " +
                     std::to_string(c.status) + " laps " + std::to_string(c.laps));
        RaceCareer career;
        career.TotalRaces = 1;
        career.mStats.TotalRaces[1] = 1;
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gGameState.mSession = GSESS_RACE2;
        Player().mPlace = c.place;
        Player().mFinishStatus = c.status;
        Player().mLaps = c.laps;
        career.UpdateTrackStats();
        EXPECT_EQ(career.TotalWins, c.wins);
        EXPECT_EQ(career.mStats.TotalWins[1], c.wins);
        EXPECT_EQ(career.TotalPointsScored, c.points);
        EXPECT_EQ(career.mStats.TotalPointsScored[1], c.points);
        EXPECT_FLOAT_EQ(career.AvgFinishPosition, c.races == 1 ? static_cast<float>(c.place) : 0.0f);
        EXPECT_EQ(career.TotalLaps, c.laps);
    }
}

TEST_F(TrackStatsUpdateTest, NothingWithoutALocalPlayerOrDuringPlayback)
{
    gDynMan.mLocalPlayer = false;
    mCareer.UpdateTrackStats();
    EXPECT_EQ(mCareer.TotalLaps, 0);
    EXPECT_EQ(CareerRecord(), nullptr);

    gDynMan.mLocalPlayer = true;
    gReplayMan.SetMode(2);
    mCareer.UpdateTrackStats();
    EXPECT_EQ(mCareer.TotalLaps, 0);

    // Recording a replay is no playback.
    gReplayMan.SetMode(1);
    mCareer.UpdateTrackStats();
    EXPECT_EQ(mCareer.TotalLaps, 5);
}

TEST_F(TrackStatsUpdateTest, WithoutACurrentSceneOnlyTheTotalsGrow)
{
    gSceneList.Clear();
    mCareer.UpdateTrackStats();
    EXPECT_EQ(mCareer.TotalLaps, 5);
    EXPECT_EQ(mCareer.mTrackStats.Count(), 0);
    EXPECT_EQ(mCareer.mStats.mTrackStats.Count(), 0);
}

TEST_F(TrackStatsUpdateTest, ARaceStartCountsTheRaceItsStartAndAPole)
{
    const int32_t state = gGameState.GetState();
    gGameState.SetState(GSTATE_RESTART);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    struct Case
    {
        int32_t session;
        int32_t start;
        int32_t poles; // afterwards
    };
    // Race 2 starts on a grid whose first eight are reversed: eighth is its pole, first is not.
    const Case cases[] = {{GSESS_RACE1, 1, 1}, {GSESS_RACE2, 1, 1}, {GSESS_RACE2, 8, 2}, {GSESS_RACE1, 3, 2}};
    for (const Case& c : cases)
    {
        gGameState.mSession = c.session;
        Player().mStartPlace = c.start;
        mCareer.Restart();
        EXPECT_EQ(c.poles, mCareer.TotalPoles) << c.session << " " << c.start;
        EXPECT_EQ(c.poles, mCareer.mStats.TotalPoles[1]);
    }
    EXPECT_EQ(4, mCareer.TotalRaces);
    EXPECT_EQ(4, mCareer.mStats.TotalRaces[1]);
    // 1, 1, 8, 3: the first race sets the average, the others run into it.
    EXPECT_FLOAT_EQ(3.25f, mCareer.AvgStartPosition);
    EXPECT_FLOAT_EQ(3.25f, mCareer.mStats.AvgStartPosition[1]);
    // Practice, or a quick race, counts no race or pole.
    gGameState.mSession = GSESS_PRACTICE1;
    mCareer.Restart();
    gGameState.mSession = GSESS_RACE1;
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    Player().mStartPlace = 1;
    mCareer.Restart();
    EXPECT_EQ(5, mCareer.TotalRaces);
    EXPECT_EQ(2, mCareer.TotalPoles);
    gGameState.SetState(state);
}

} // namespace
} // namespace qorv
