// The results files: the single-player race file and the dated practice file against golden
// copies, each slot's section and the end marker once whichever of the flow, the session's
// end and the unload comes first, a session without a file of its own, the time and name
// lines, the dedicated server's files and a file that cannot be opened.
#include "app/support/RaceField.h"
#include "app/support/StewardScene.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "platform/LocalClock.h"
#include "support/TempDir.h"

#include "app/shell/Options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

std::string ResultsFixture(const char* name)
{
    return std::string(CHICANE_FIXTURES_DIR "/app/race/") + name;
}

platform::LocalDateTime ResultsTestClock()
{
    platform::LocalDateTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 7;
    t.hour = 14;
    t.minute = 5;
    t.second = 9;
    return t;
}

platform::LocalDateTime ResultsTestClockLater()
{
    platform::LocalDateTime t = ResultsTestClock();
    t.hour = 16;
    return t;
}

// The lines of a text that start with prefix.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

class StewardResultsTest : public test::StewardSceneTest
{
protected:
    void SetUp() override
    {
        StewardSceneTest::SetUp();
        gGameState.SetState(GSTATE_RESTART);
        gConfig.SetFolder(CONFIG_LOGDIR, (mDir.Path() + "/Log/").c_str());
        gSteward.mLocalClock = ResultsTestClock;
        gAIDatabase.mLapLength = 3712.25f;
        gPlrFile.SCENE_file.Set("GAMEDATA\\Locations\\Eastmoor\\Eastmoor.trk");
        gPlrFile.SCENE_ai_database_file.Set("GAMEDATA\\Locations\\Eastmoor\\Eastmoor.AIW");
        // Aids 5 and 0 on; 3 and 4 have no level and count as on.
        gPlrFile.mAidLevels[5] = 1;
        gPlrFile.mAidLevels[2] = 2;
        Car(0, "Ana Lima", "Falcon GT", "Blue Arrow");
        Car(1, "\r[Bad\nName\t", "Kestrel R", "[Red]\x7f Line");
        Car(2, "Cato Brandt", "Falcon GT", "Blue Arrow");
    }

    static void Car(int32_t id, const char* driver, const char* vehicle, const char* team)
    {
        Slot& slot = gSlots[id];
        std::snprintf(slot.mDriverInfo[0].mName, sizeof slot.mDriverInfo[0].mName, "%s", driver);
        std::snprintf(slot.mVehicleName, sizeof slot.mVehicleName, "%s", vehicle);
        std::snprintf(slot.mTeamName, sizeof slot.mTeamName, "%s", team);
    }

    // Fresh lap arrays holding the lap times by index, each lap starting 100 s after the
    // previous one.
    static void Laps(Score& score, const std::vector<float>& times)
    {
        score.mLapCapacity = 8;
        score.mLapTime.assign(8, -1.0f);
        score.mStartETPerLap.assign(8, -1.0f);
        score.mLapPlace.assign(8, 0);
        for (size_t lap = 0; lap < times.size(); ++lap)
        {
            score.mLapTime[lap] = times[lap];
            if (lap > 0)
                score.mStartETPerLap[lap - 1] = 100.0f * static_cast<float>(lap);
        }
        score.mLaps = static_cast<int32_t>(times.size());
    }

    std::string Results(const std::string& name) const
    {
        return test::TempDir::Read(mDir / ("Log/Results/" + name));
    }
    std::vector<std::string> ResultsFiles() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(mDir / "Log/Results", error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The race session's end: the flow's leave path writes the sections, then the session's
    // end again with the end marker, then the unloading of a car.
    static void EndRace()
    {
        gSteward.WriteSessionResults(true, false);
        gSteward.Post();
        gSteward.WriteRaceResults(2, false, true);
        gSteward.WriteResultsEnd();
    }

    test::TempDir mDir;
    test::RaceField mField{3};
};

TEST_F(StewardResultsTest, ASinglePlayerRaceWritesEveryCarForcedAndTheEndOnce)
{
    gGameState.mSession = GSESS_RACE1;
    gSteward.Restart();
    EXPECT_EQ(std::vector<std::string>{"raceresults_running.txt"}, ResultsFiles());
    Score& winner = gSlots[0].mScore;
    gSlots[0].mVehicle.mWeightPenalty = 25.0f;
    winner.mStartTime = 62.25f;
    winner.mLaps = 56;
    winner.mLapDistTravelled = 1234.5f;
    winner.mBest[0] = 65.123f;
    winner.mFinishStatus = FINISH_FINISHED;
    winner.mRaceTime = 3725.5f;
    winner.mFines = 12.5f;
    Score& retired = gSlots[1].mScore;
    retired.mLaps = 12;
    retired.mBest[0] = 59.9996f;
    retired.mFinishStatus = FINISH_DNF;
    retired.mDnfReason = 6;
    gSlots[2].mScore.mLaps = 55;

    EndRace();

    EXPECT_EQ(std::vector<std::string>{"raceresults.txt"}, ResultsFiles());
    EXPECT_EQ(test::TempDir::Read(ResultsFixture("raceresults.txt")), Results("raceresults.txt"));
}

// The results file holds the last finished race: the next race's start went over it at once,
// leaving a header, and a race left on its way listed every car as not finished in its place.
// A race on its way is written beside it and takes its place only once a car has finished.
TEST_F(StewardResultsTest, TheLastFinishedRaceStaysUntilTheNextRaceHasFinished)
{
    gGameState.mSession = GSESS_RACE1;
    gSteward.Restart();
    gSlots[0].mScore.mLaps = 5;
    gSlots[0].mScore.mFinishStatus = FINISH_FINISHED;
    EndRace();
    const std::string finished = Results("raceresults.txt");
    ASSERT_NE(finished.find("Laps=5"), std::string::npos);

    for (const bool leftOnItsWay : {true, false})
    {
        gSteward.Restart();
        EXPECT_EQ(finished, Results("raceresults.txt")) << "its start leaves the last race";
        for (int32_t id = 0; id < 3; ++id)
            gSlots[id].mScore.mFinishStatus = FINISH_RUNNING;
        gSlots[0].mScore.mLaps = 2;
        if (!leftOnItsWay)
            gSlots[1].mScore.mFinishStatus = FINISH_FINISHED;
        EndRace();
        if (leftOnItsWay)
        {
            EXPECT_EQ(finished, Results("raceresults.txt"));
            const std::string running = Results("raceresults_running.txt");
            EXPECT_NE(running.find("Laps=2"), std::string::npos);
            EXPECT_NE(running.find("[END]"), std::string::npos);
            EXPECT_EQ((std::vector<std::string>{"raceresults.txt", "raceresults_running.txt"}), ResultsFiles());
        }
        else
        {
            EXPECT_NE(Results("raceresults.txt").find("Laps=2"), std::string::npos);
            EXPECT_EQ(std::vector<std::string>{"raceresults.txt"}, ResultsFiles());
        }
    }
}

// A race weekend moved on from the menus (race 1 to the repair) restarts into the next session
// without leaving the track: the race just run is written whole and kept, before the next
// session's start begins its own file. Race 2 then takes its place.
TEST_F(StewardResultsTest, ARaceLeftForTheNextSessionIsKept)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gPlrFile.RACECOND_races_in_event.Set(2);
    gGameState.mSession = GSESS_RACE1;
    gSteward.Restart();
    gSlots[0].mScore.mLaps = 3;
    gSlots[0].mScore.mFinishStatus = FINISH_FINISHED;
    ASSERT_EQ(gOptions.NextSession(-1), 0);
    EXPECT_EQ(gGameState.mSession, GSESS_REPAIR);
    const std::string race1 = Results("raceresults.txt");
    EXPECT_NE(race1.find("Laps=3"), std::string::npos) << race1;
    EXPECT_NE(race1.find("[Slot002]"), std::string::npos) << "every car, forced in a race";
    EXPECT_NE(race1.find("[END]"), std::string::npos) << race1;

    // The repair writes no file of its own; race 2 replaces race 1 once it is over.
    gSteward.Restart();
    ASSERT_EQ(gOptions.NextSession(-1), 0);
    ASSERT_EQ(gGameState.mSession, GSESS_RACE2);
    EXPECT_EQ(Results("raceresults.txt"), race1);
    gSteward.Restart();
    gSlots[0].mScore.mLaps = 4;
    ASSERT_EQ(gOptions.NextSession(-1), 0);
    EXPECT_EQ(gGameState.mSession, GSESS_OVERALLRESULT);
    EXPECT_NE(Results("raceresults.txt").find("Laps=4"), std::string::npos);
    EXPECT_EQ(std::vector<std::string>{"raceresults.txt"}, ResultsFiles());
    gGameState.mSession = GSESS_RACE1;
}

TEST_F(StewardResultsTest, PracticeWithExtraStatsWritesADatedFileWithTheCarsThatSetATime)
{
    gGameState.mSession = GSESS_PRACTICE1;
    gPlrFile.GAMEOPT_extra_stats.Set(1);
    gSteward.Restart();
    Score& fast = gSlots[0].mScore;
    // The first crossing gives no time, and the lap on the way has none yet.
    Laps(fast, {-1.0f, 71.5f, 69.25f, 0.0f});
    fast.mBest[0] = 69.25f;
    fast.mLapDistTravelled = 512.0f;
    Laps(gSlots[1].mScore, {-1.0f});
    gSteward.Post();

    EXPECT_EQ(std::vector<std::string>{"2026_03_07_14_05_09_Practice1.txt"}, ResultsFiles());
    EXPECT_EQ(test::TempDir::Read(ResultsFixture("practice-results.txt")),
              Results("2026_03_07_14_05_09_Practice1.txt"));
}

TEST_F(StewardResultsTest, ASessionWithoutAFileOfItsOwnWritesNothingIntoTheLastRacesFile)
{
    gGameState.mSession = GSESS_RACE1;
    gSteward.Restart();
    gSlots[0].mScore.mBest[0] = 65.0f;
    gSlots[0].mScore.mFinishStatus = FINISH_FINISHED;
    EndRace();
    const std::string race = Results("raceresults.txt");
    ASSERT_NE(race.find("[END]"), std::string::npos);

    gGameState.mSession = GSESS_REPAIR;
    gSteward.Restart();
    gSlots[0].mScore.mBest[0] = 64.0f;
    EndRace();

    EXPECT_EQ(race, Results("raceresults.txt"));
    std::string path;
    EXPECT_FALSE(gSteward.GetResultsPath(path, false, false));
}

TEST_F(StewardResultsTest, TimesAreRoundedToMillisecondsBeforeTheyAreSplit)
{
    const struct
    {
        float best;
        float raceTime;
        const char* bestLine;
        const char* raceLine;
    } cases[] = {
        {65.123f, 3725.5f, "BestLap=1:05.123", "RaceTime=1:02:05.500"},
        {59.9996f, 3599.9996f, "BestLap=1:00.000", "RaceTime=1:00:00.000"},
        {0.0005f, 59.0f, "BestLap=0:00.001", "RaceTime=0:00:59.000"},
        {600.0f, 36000.25f, "BestLap=10:00.000", "RaceTime=10:00:00.250"},
    };
    gGameState.mSession = GSESS_RACE1;
    for (const auto& c : cases)
    {
        gSteward.WriteResultsHeader(false);
        gSlots[0].mScore.mBest[0] = c.best;
        gSlots[0].mScore.mFinishStatus = FINISH_FINISHED;
        gSlots[0].mScore.mRaceTime = c.raceTime;
        gSteward.WriteRaceResults(0, false, true);
        const std::string text = Results("raceresults_running.txt");
        EXPECT_EQ(std::vector<std::string>{c.bestLine}, LinesStartingWith(text, "BestLap=")) << c.best;
        EXPECT_EQ(std::vector<std::string>{c.raceLine}, LinesStartingWith(text, "RaceTime=")) << c.raceTime;
    }
}

TEST_F(StewardResultsTest, TheStatusLinesFollowTheFinishStatus)
{
    const struct
    {
        int32_t status;
        std::vector<std::string> lines;
    } cases[] = {
        {FINISH_RUNNING, {"RaceTime=DNF", "Reason=4"}},
        {FINISH_DNF, {"RaceTime=DNF", "Reason=4"}},
        {FINISH_DQ, {"RaceTime=DQ"}},
        {7, {}},
    };
    gGameState.mSession = GSESS_RACE1;
    for (const auto& c : cases)
    {
        gSteward.WriteResultsHeader(false);
        gSlots[0].mScore.mFinishStatus = c.status;
        gSlots[0].mScore.mDnfReason = 4;
        gSteward.WriteRaceResults(0, false, true);
        const std::string text = Results("raceresults_running.txt");
        std::vector<std::string> lines = LinesStartingWith(text, "RaceTime=");
        for (const std::string& reason : LinesStartingWith(text, "Reason="))
            lines.push_back(reason);
        EXPECT_EQ(c.lines, lines) << c.status;
    }
}

TEST_F(StewardResultsTest, ADedicatedServerRewritesItsLiveFileAtTheIntervalAndStartsANewOneEachSession)
{
    gNetComm.SetMode(NETCOMM_MODE_DEDICATED);
    gNetComm.mServerName = "../My\\Server.\r\n01";
    gNetComm.mLiveResultsInterval = 30;
    gNetComm.mLobbyLoggedIn = true;
    std::snprintf(gSlots[0].mLobbyName, sizeof gSlots[0].mLobbyName, "ana_l");
    gGameState.mSession = GSESS_PRACTICE1;
    gSimClock.mTime = 0.0;
    gSteward.Restart();
    const std::string finalName = "___My_Server_01_2026_03_07_14_05_09_Practice1.txt";
    const std::string liveName = "___My_Server_01_2026_03_07_14_05_09_Live_Practice1.txt";

    gSteward.UpdateLiveResults();
    EXPECT_EQ((std::vector<std::string>{liveName, finalName}), ResultsFiles());
    const std::string first = Results(liveName);
    // Every car, without force; the dedicated server leaves out the weight penalty.
    EXPECT_EQ(3u, LinesStartingWith(first, "[Slot").size());
    EXPECT_EQ((std::vector<std::string>{"Lobby Username=ana_l", "Lobby Username=", "Lobby Username="}),
              LinesStartingWith(first, "Lobby Username="));
    EXPECT_TRUE(LinesStartingWith(first, "Penalty=").empty());
    EXPECT_TRUE(LinesStartingWith(first, "[END]").empty());

    gSlots[0].mScore.mLaps = 4;
    const struct
    {
        double time;
        const char* laps;
    } steps[] = {{0.5, "Laps=0"}, {30.0, "Laps=0"}, {30.5, "Laps=4"}};
    for (const auto& step : steps)
    {
        gSimClock.mTime = step.time;
        gSteward.UpdateLiveResults();
        EXPECT_EQ(step.laps, LinesStartingWith(Results(liveName), "Laps=").front()) << step.time;
    }
    EXPECT_EQ(2u, ResultsFiles().size());

    gSteward.mLocalClock = ResultsTestClockLater;
    gGameState.mSession = GSESS_QUALIFY;
    gSimClock.mTime = 0.0;
    gSteward.Restart();
    gSteward.UpdateLiveResults();
    const std::vector<std::string> files = ResultsFiles();
    EXPECT_EQ(4u, files.size());
    EXPECT_NE(files.end(),
              std::find(files.begin(), files.end(), "___My_Server_01_2026_03_07_16_05_09_Live_Qualify.txt"));
}

TEST_F(StewardResultsTest, NoLiveFileOffADedicatedServerOrWithoutAnInterval)
{
    const struct
    {
        int32_t mode;
        int32_t interval;
    } cases[] = {{NETCOMM_MODE_NONE, 30}, {NETCOMM_MODE_SERVER, 30}, {NETCOMM_MODE_DEDICATED, 0}, {NETCOMM_MODE_DEDICATED, -5}};
    gGameState.mSession = GSESS_RACE1;
    for (const auto& c : cases)
    {
        gNetComm.SetMode(c.mode);
        gNetComm.mLiveResultsInterval = c.interval;
        gSteward.UpdateLiveResults();
        for (const std::string& name : ResultsFiles())
            EXPECT_EQ(std::string::npos, name.find("_Live_")) << c.mode << " " << c.interval;
    }
}

TEST_F(StewardResultsTest, AFileThatCannotBeOpenedIsSkippedWithoutABox)
{
    // A file where the results folder should be.
    mDir.Write("Log/Results", "not a folder");
    gGameState.mSession = GSESS_RACE1;
    gSteward.Restart();
    gSlots[0].mScore.mBest[0] = 65.0f;
    EndRace();
    EXPECT_EQ("not a folder", test::TempDir::Read(mDir / "Log/Results"));
}

} // namespace
} // namespace qorv
