// The whole program's life cycle in the test's process, on the null device and a copy of the
// sample content, played by a script through the input layer: the official championship's
// season page begins a new season and resumes the one the profile saved, and a new season over
// a season in progress asks first.
#include "app/support/ScriptedGameRun.h"

#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/Season.h"
#include "app/shell/Options.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/ChampionshipPages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

constexpr const char* kCareerFile = "UserData/Season/SIM_OFFICIAL.bch";

// The shown gizmo of that name is there and visible.
bool Shows(const char* gizmo)
{
    const Options_Gizmo* found = gOptionsObjectPtr != nullptr ? gOptionsObjectPtr->FindGizmo(gizmo) : nullptr;
    return found != nullptr && found->IsVisible();
}

// The first row of the season summary of the page: the player's place and points.
std::string SummaryRow(const char* gizmo)
{
    const auto* list = gOptionsObjectPtr != nullptr
                           ? dynamic_cast<const Options_PlayerSeasonSummaryList*>(gOptionsObjectPtr->FindGizmo(gizmo))
                           : nullptr;
    return list != nullptr && list->GetCount() > 0 ? list->GetItemText(0) : "";
}

struct SeasonSeen
{
    int32_t race = -2;
    float points = -1.0f;
    int32_t opponents = -1;
    int32_t aborted = -1;
};

// The career's current season as it stands.
SeasonSeen Look()
{
    SeasonSeen seen;
    seen.aborted = gPlrFile.mCareer.AbortedSeasons;
    if (Season* season = gPlrFile.mCareer.GetCurrentSeason())
    {
        seen.race = season->CurrentRace;
        seen.points = season->GetPlayerEntry()->SeasonPoints;
        seen.opponents = season->CountActive();
    }
    return seen;
}

class ChampionshipSeasonRunTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        mDir.Write("UserData/Season/Season.PLR",
                   "Driver Name=\"Ada Lindqvist\"\n"
                   "Vehicle File=\"GAMEDATA\\Teams\\KVLS_2006\\Brenna\\Brenna_Racing\\BR_21.car\"\n"
                   "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n");
        mScript.SkipIntro()
            .Click("RACE")
            .WaitForPage("GAME MODE", 60)
            .Click("CHAMPIONSHIP")
            .WaitForPage("CHAMPIONSHIP MAIN", 60)
            .ContinueTo("RESUMEORNEW_CHAMP", 600);
    }

    // The script's last step leaves the program as a close of its window does; the run, and
    // the career as the saved file gives it back.
    SeasonSeen Run()
    {
        mScript.Step("leave the program", 2, [](int32_t) {
            gOptions.RequestQuit();
            return true;
        });
        SeasonSeen saved;
        EXPECT_TRUE(RunGame([&saved] {
            gPlrFile.mCareer.ClearSeasons();
            gPlrFile.LoadCareer();
            saved = Look();
        }));
        EXPECT_EQ(mScript.Failure(), "");
        EXPECT_TRUE(mScript.Finished());
        return saved;
    }
};

TEST_F(ChampionshipSeasonRunTest, ANewSeasonStartsAtItsFirstEventIsSavedAtOnceAndIsThereToResume)
{
    bool resumeShownBefore = true;
    SeasonSeen started;
    std::string summary;
    mScript
        .Step("the page without a season",
              2,
              [&](int32_t) {
                  resumeShownBefore = Shows("RESUMEORNEW_CHAMP RESUME SEASON");
                  return true;
              })
        // Nothing to lose: no question.
        .Click("RESUMEORNEW_CHAMP NEW SEASON")
        .WaitForPage("SUMMARY_CHAMP", 60)
        .WaitFor("the summary", 60, [&] {
            summary = SummaryRow("SUMMARY_CHAMP SUMMARY");
            started = Look();
            return summary.find("points") != std::string::npos;
        })
        .Click("SUMMARY_CHAMP BACK")
        .WaitForPage("RESUMEORNEW_CHAMP", 60)
        .Click("RESUMEORNEW_CHAMP RESUME SEASON")
        .WaitForPage("SUMMARY_CHAMP", 60);
    const SeasonSeen saved = Run();

    EXPECT_FALSE(resumeShownBefore) << "no season to resume yet";
    EXPECT_EQ(started.race, 0);
    EXPECT_EQ(started.points, 0.0f);
    // Every other car of the sample's touring classes has its driver in the season.
    EXPECT_GT(started.opponents, 5);
    EXPECT_EQ(started.aborted, 0);
    EXPECT_NE(summary.find("1 / 0"), std::string::npos) << summary;
    EXPECT_EQ(saved.race, 0);
    EXPECT_EQ(saved.opponents, started.opponents);
    const std::string career = test::TempDir::Read(mDir / kCareerFile);
    EXPECT_NE(career.find("[CAREERSEASON]"), std::string::npos) << career;
    EXPECT_NE(career.find("Name=\"Ada Lindqvist\""), std::string::npos) << career;
}

// The profile's season after its first race: resumed with its race and points, and a new season
// over it asks first, keeps it when cancelled and replaces it, counted as aborted, when confirmed.
TEST_F(ChampionshipSeasonRunTest, TheSavedSeasonResumesWithItsRaceAndPointsAndANewOneAsksFirst)
{
    mDir.Write(kCareerFile, "[CAREER]\n"
                            "AbortedSeasons=0\n"
                            "[CAREERSEASON]\n"
                            "SeasonStatus=0\n"
                            "RaceSession=6\n"
                            "CurrentRace=1\n"
                            "[PLAYER]\n"
                            "Name=\"Ada Lindqvist\"\n"
                            "VehFile=\"GAMEDATA\\Teams\\KVLS_2006\\Brenna\\Brenna_Racing\\BR_21.car\"\n"
                            "FinishPosition00=1\n"
                            "FinishPoints00=20.000000\n"
                            "SeasonPoints=20.000000\n"
                            "PointsPosition=0\n"
                            "Active=1\n"
                            "\n"
                            "[OPPONENT00]\n"
                            "Name=\"Tomas Ferreira\"\n"
                            "VehFile=\"GAMEDATA\\Teams\\KVLS_2006\\Aurel\\Aurel_Works\\AW_7.car\"\n"
                            "FinishPosition00=2\n"
                            "FinishPoints00=15.000000\n"
                            "SeasonPoints=15.000000\n"
                            "PointsPosition=1\n"
                            "Active=1\n"
                            "\n"
                            "\n");
    bool resumeShown = false;
    std::string resumed;
    SeasonSeen kept;
    SeasonSeen replaced;
    mScript
        .WaitFor("the season to resume", 60, [&] { return resumeShown = Shows("RESUMEORNEW_CHAMP RESUME SEASON"); })
        .Click("RESUMEORNEW_CHAMP RESUME SEASON")
        .WaitForPage("SUMMARY_CHAMP", 60)
        .WaitFor("the summary", 60, [&] {
            resumed = SummaryRow("SUMMARY_CHAMP SUMMARY");
            return resumed.find("points") != std::string::npos;
        })
        .Click("SUMMARY_CHAMP BACK")
        .WaitForPage("RESUMEORNEW_CHAMP", 60)
        .Click("RESUMEORNEW_CHAMP NEW SEASON")
        .WaitForPage("NEWSEASON_CHAMP", 60)
        .Click("NEWSEASON_CHAMP CANCEL")
        .WaitForPage("RESUMEORNEW_CHAMP", 60)
        .Step("the season kept", 2,
              [&](int32_t) {
                  kept = Look();
                  return true;
              })
        .Click("RESUMEORNEW_CHAMP NEW SEASON")
        .WaitForPage("NEWSEASON_CHAMP", 60)
        .Click("NEWSEASON_CHAMP START")
        .WaitForPage("SUMMARY_CHAMP", 60)
        .Step("the new season", 2, [&](int32_t) {
            replaced = Look();
            return true;
        });
    const SeasonSeen saved = Run();

    EXPECT_TRUE(resumeShown);
    EXPECT_NE(resumed.find("1 / 20"), std::string::npos) << resumed;
    EXPECT_EQ(kept.race, 1);
    EXPECT_EQ(kept.points, 20.0f);
    EXPECT_EQ(kept.opponents, 1);
    EXPECT_EQ(kept.aborted, 0);
    EXPECT_EQ(replaced.race, 0);
    EXPECT_EQ(replaced.points, 0.0f);
    EXPECT_GT(replaced.opponents, 1);
    EXPECT_EQ(replaced.aborted, 1);
    EXPECT_EQ(saved.race, 0);
    EXPECT_EQ(saved.points, 0.0f);
    EXPECT_EQ(saved.aborted, 1);
}

} // namespace
} // namespace qorv
