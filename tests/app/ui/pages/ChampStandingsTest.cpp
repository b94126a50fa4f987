// The championship's standings tables: the drivers by points with shared places and no place
// before the first race, the teams by their drivers' points summed, the player's category
// alone, car names for team names, and the flow object's refill at an event's end.
#include "app/ui/pages/ChampStandings.h"

#include "app/player/PlayerFile.h"
#include "app/player/Season.h"
#include "app/player/SettingsMode.h"
#include "app/shell/Options.h"
#include "app/support/GridFixture.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/RaceGrids.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class ChampStandingsTest : public test::GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        // Each car named by its file, of the team given.
        std::vector<const char*> texts;
        for (const char* car : {"A1", "A2", "B1", "B2"})
            mPaths.push_back(WriteCar(std::string(car) + ".car",
                                      std::string("Number=") + car[1] + "\nClasses=\"TOURING\"\nDescription=\"" + car +
                                          "\"\nTeam=\"" + (car[0] == 'A' ? "Works" : "Racing") + "\"\n"));
        for (const std::string& path : mPaths)
            texts.push_back(path.c_str());
        gVehMan.LoadVehicles(texts.data(), static_cast<int32_t>(texts.size()));
        mSeason = new qorv::Season();
        mSeason->CurrentRace = 2;
        Enter(*mSeason->GetPlayerEntry(), "Player", mPaths[0], 20.0f, 1);
        Enter(*mSeason->GetEntry(0), "Bo", mPaths[1], 35.0f, 2);
        Enter(*mSeason->GetEntry(1), "Cy", mPaths[2], 20.0f, 1);
        Enter(*mSeason->GetEntry(2), "Di", mPaths[3], 12.0f, 2);
        gPlrFile.mCareer.mSeasons.Clear();
        gPlrFile.mCareer.mSeasons.Append(mSeason, true);
        Options_ChampStandingsList::sCategoryOnly = false;
        gGridShowVehicleNames = 0;
    }
    void TearDown() override
    {
        gPlrFile.mCareer.mSeasons.Clear();
        Options_ChampStandingsList::sCategoryOnly = false;
        gGridShowVehicleNames = 0;
        GridFixture::TearDown();
    }
    static void Enter(SeasonDriver& driver, const char* name, const std::string& car, float points, int32_t category)
    {
        driver.Name = name;
        driver.VehFile = car.c_str();
        driver.SeasonPoints = points;
        driver.CategorySeasonPoints = points;
        driver.CategoryIndex = category;
        driver.Active = true;
    }
    static std::vector<std::string> Rows(const Options_SelectBox& list)
    {
        std::vector<std::string> rows;
        for (int32_t row = 0; row < list.GetCount(); ++row)
            rows.push_back(list.GetItemText(row));
        return rows;
    }

    std::vector<std::string> mPaths;
    qorv::Season* mSeason = nullptr;
};

TEST_F(ChampStandingsTest, DriversAndTeamsByTheirPointsOverallOrInTheCategory)
{
    struct Case
    {
        int32_t mode;
        bool categoryOnly;
        int32_t showCars;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        // Equal points share the better place.
        {Options_ChampStandingsList::kDrivers, false, 0,
         {"1\tBo\tWorks\t35", "2\tPlayer\tWorks\t20", "2\tCy\tRacing\t20", "4\tDi\tRacing\t12"}},
        {Options_ChampStandingsList::kTeams, false, 0, {"1\tWorks\t55", "2\tRacing\t32"}},
        // The player's category alone.
        {Options_ChampStandingsList::kDrivers, true, 0, {"1\tPlayer\tWorks\t20", "1\tCy\tRacing\t20"}},
        {Options_ChampStandingsList::kTeams, true, 0, {"1\tWorks\t20", "1\tRacing\t20"}},
        // The grids' switch names the cars.
        {Options_ChampStandingsList::kDrivers, false, 1,
         {"1\tBo\tA2\t35", "2\tPlayer\tA1\t20", "2\tCy\tB1\t20", "4\tDi\tB2\t12"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.categoryOnly << " " << c.showCars);
        Options_ChampStandingsList::sCategoryOnly = c.categoryOnly;
        gGridShowVehicleNames = c.showCars;
        Options_ChampStandingsList list(c.mode);
        list.Fill(c.mode);
        EXPECT_EQ(Rows(list), c.rows);
    }
}

TEST_F(ChampStandingsTest, NoOneHasAPlaceBeforeTheFirstRaceAndNoSeasonNoRows)
{
    mSeason->CurrentRace = 0;
    for (SeasonDriver* driver : mSeason->Participants())
        driver->SeasonPoints = 0.0f;
    Options_ChampStandingsList list(Options_ChampStandingsList::kDrivers);
    list.Fill(Options_ChampStandingsList::kDrivers);
    ASSERT_EQ(list.GetCount(), 4);
    for (const std::string& row : Rows(list))
        EXPECT_EQ(row.substr(0, 2), "-\t") << row;
    gPlrFile.mCareer.mSeasons.Clear();
    list.Fill(Options_ChampStandingsList::kDrivers);
    EXPECT_EQ(list.GetCount(), 0);
}

// A table follows the season as races are scored, without being told.
TEST_F(ChampStandingsTest, ATableFillsItselfAgainWhenTheSeasonMovesOn)
{
    Options_ChampStandingsList list(Options_ChampStandingsList::kDrivers);
    list.Fill(Options_ChampStandingsList::kDrivers);
    EXPECT_EQ(Rows(list).front(), "1\tBo\tWorks\t35");
    mSeason->GetEntry(2)->SeasonPoints = 40.0f;
    list.Update();
    EXPECT_EQ(Rows(list).front(), "1\tDi\tRacing\t40");
}

// The end of an event refills the tables the menus hold (they stayed as the page had made them).
TEST_F(ChampStandingsTest, TheEndOfAnEventRefillsTheStandingsTables)
{
    AppOptionsScreens menus;
    OptionsScreens* saved = gOptionsObjectPtr;
    gOptionsObjectPtr = &menus;
    auto* drivers =
        dynamic_cast<Options_ChampStandingsList*>(menus.CreateUniqueGizmo(Options_ChampStandingsList::kPreraceDrivers));
    auto* teams =
        dynamic_cast<Options_ChampStandingsList*>(menus.CreateUniqueGizmo(Options_ChampStandingsList::kPreraceTeams));
    // The page that shows a unique gizmo owns it; here the test does.
    const std::unique_ptr<Options_Gizmo> ownDrivers(drivers);
    const std::unique_ptr<Options_Gizmo> ownTeams(teams);
    ASSERT_NE(drivers, nullptr);
    ASSERT_NE(teams, nullptr);
    EXPECT_EQ(drivers->GetMode(), Options_ChampStandingsList::kDrivers);
    EXPECT_EQ(teams->GetMode(), Options_ChampStandingsList::kTeams);
    EXPECT_EQ(drivers->GetCount(), 0);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    gOptions.FinishSeasonEvent();
    EXPECT_EQ(drivers->GetCount(), 4);
    EXPECT_EQ(teams->GetCount(), 2);
    gOptionsObjectPtr = saved;
    gPlrFile.GAMEOPT_settings_type.Reset();
}

} // namespace
} // namespace qorv
