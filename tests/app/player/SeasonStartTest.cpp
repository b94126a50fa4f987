// A new championship season: the player's record from the profile, one computer driver for each
// other car the championship lets the computer drive, every record at its start, and the season
// it replaces counted as aborted only while it was still in progress.
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/Season.h"
#include "app/support/GridFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class SeasonStartTest : public test::GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        mCars = LoadCars({{"Own.car", "1", "TOURING", "Me"},
                          {"X.car", "2", "TOURING", "X Driver"},
                          {"Pace.car", "3", "TOURING NotAI", "Pace Driver"},
                          {"Y.car", "4", "TOURING", "Y Driver"},
                          {"Proto.car", "5", "PROTO", "Proto Driver"}});
        // The championship's own class, as its game database names it.
        gGameDatabase.AddNode("Game Filter", "TOURING", nullptr, nullptr);
        gPlrFile.DRIVER_name.Set("Me");
        gPlrFile.DRIVER_vehicle_file.Set(mCars[0].c_str());
    }
    void TearDown() override
    {
        gPlrFile.mCareer.Reset();
        gPlrFile.DRIVER_name.Reset();
        gPlrFile.DRIVER_vehicle_file.Reset();
        GridFixture::TearDown();
    }

    // A season of the career at race, with the player's points, its status as given.
    static void KeepSeason(int32_t race, float points, int32_t status)
    {
        auto* season = new qorv::Season();
        season->CurrentRace = race;
        season->SeasonStatus = status;
        season->GetPlayerEntry()->SeasonPoints = points;
        gPlrFile.mCareer.mSeasons.Append(season, true);
    }

    std::vector<std::string> mCars;
};

TEST_F(SeasonStartTest, TheProfilesDriverAndEveryOtherCarTheComputerDrivesStartAtTheFirstEvent)
{
    RaceCareer& career = gPlrFile.mCareer;
    EXPECT_FALSE(career.HasSeasonInProgress());
    qorv::Season* season = career.StartSeason();
    ASSERT_NE(season, nullptr);
    EXPECT_EQ(career.GetCurrentSeason(), season);
    EXPECT_TRUE(career.HasSeasonInProgress());
    EXPECT_EQ(season->CurrentRace, 0);
    EXPECT_EQ(season->RaceSession, GSESS_PRACTICE1);
    EXPECT_EQ(season->SeasonStatus, 0);

    const SeasonDriver& player = *season->GetPlayerEntry();
    EXPECT_STREQ(player.Name.c_str(), "Me");
    EXPECT_EQ(std::string(player.VehFile.c_str()), mCars[0]);
    EXPECT_EQ(player.FinishPosition[0], -1);
    EXPECT_EQ(player.SeasonPoints, 0.0f);

    // The player's own car and the car no computer drives are left out.
    ASSERT_EQ(season->CountActive(), 2);
    EXPECT_STREQ(season->GetEntry(0)->Name.c_str(), "X Driver");
    EXPECT_EQ(std::string(season->GetEntry(0)->VehFile.c_str()), mCars[1]);
    EXPECT_STREQ(season->GetEntry(1)->Name.c_str(), "Y Driver");
    EXPECT_EQ(std::string(season->GetEntry(1)->VehFile.c_str()), mCars[3]);
    EXPECT_EQ(season->GetEntry(1)->FinishPosition[0], -1);
    EXPECT_EQ(career.AbortedSeasons, 0);
}

// A car the championship does not allow, or one not installed, gives the player its first car.
TEST_F(SeasonStartTest, APlayersCarOutsideTheChampionshipIsItsFirstCar)
{
    for (const std::string& car : {mCars[4], std::string("Gone.car")})
    {
        gPlrFile.mCareer.Reset();
        gPlrFile.DRIVER_vehicle_file.Set(car.c_str());
        qorv::Season* season = gPlrFile.mCareer.StartSeason();
        EXPECT_EQ(std::string(season->GetPlayerEntry()->VehFile.c_str()), mCars[0]) << car;
        ASSERT_EQ(season->CountActive(), 2) << car;
        EXPECT_STREQ(season->GetEntry(0)->Name.c_str(), "X Driver") << car;
        EXPECT_STREQ(season->GetEntry(1)->Name.c_str(), "Y Driver") << car;
        EXPECT_STREQ(gPlrFile.DRIVER_vehicle_file.Get().c_str(), car.c_str()) << "the profile's own choice stays";
    }
}

TEST_F(SeasonStartTest, OnlyASeasonStillInProgressCountsAsAbortedAndEveryOldSeasonGoes)
{
    struct Case
    {
        int32_t status;
        int32_t aborted;
    };
    const Case cases[] = {{0, 1}, {2, 1}, {qorv::Season::kStatusOver, 0}};
    RaceCareer& career = gPlrFile.mCareer;
    for (const Case& c : cases)
    {
        career.Reset();
        KeepSeason(0, 5.0f, qorv::Season::kStatusOver);
        KeepSeason(3, 42.0f, c.status);
        EXPECT_EQ(career.HasSeasonInProgress(), c.status != qorv::Season::kStatusOver) << c.status;
        qorv::Season* season = career.StartSeason();
        EXPECT_EQ(career.mSeasons.Count(), 1) << c.status;
        EXPECT_EQ(career.GetCurrentSeason(), season) << c.status;
        EXPECT_EQ(season->CurrentRace, 0) << c.status;
        EXPECT_EQ(season->GetPlayerEntry()->SeasonPoints, 0.0f) << c.status;
        EXPECT_EQ(career.AbortedSeasons, c.aborted) << c.status;
        EXPECT_EQ(career.mStats.AbortedSeasons, c.aborted) << c.status;
    }
}

} // namespace
} // namespace qorv
