/*
 * Builds the rows of the championship's standings tables from the current season's participants
 * and refills them when their sources change. Drivers() makes a record per counted participant,
 * Teams() folds those records by team name, and Fill() sorts, ranks and prints the result. Each
 * fill stores a fingerprint of its inputs, which Update() compares with a fresh one to decide
 * whether to fill again. The scope flag is static, so a scope button sets it once and then has
 * every table the menus hold refilled.
 */
#include "app/ui/pages/ChampStandings.h"

#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/Season.h"
#include "app/player/SeasonDriver.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/RaceGrids.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace qorv
{

bool Options_ChampStandingsList::sCategoryOnly = false;

namespace
{

constexpr int32_t kStandingsKinds[] = {
    Options_ChampStandingsList::kPreraceDrivers, Options_ChampStandingsList::kPostraceDrivers,
    Options_ChampStandingsList::kFinalDrivers,   Options_ChampStandingsList::kPreraceTeams,
    Options_ChampStandingsList::kPostraceTeams,  Options_ChampStandingsList::kFinalTeams,
};

// In a team table the name holds the team and the team field stays empty.
struct Standing
{
    std::string name;
    std::string team;
    float points = 0.0f;
};

// The driver's team, or his car with the grids' team-or-car switch set.
std::string TeamOrCar(const SeasonDriver& driver)
{
    // Teams() groups by whatever this returns, so with the switch set the team tables sum by car
    // description. A car that is not found gives an empty text.
    if (gGridShowVehicleNames != 0)
    {
        const VehData* vehicle = gVehMan.FindVehicle(driver.VehFile.c_str());
        return vehicle != nullptr ? vehicle->mDescription : "";
    }
    char team[64];
    driver.GetTeamName(team, sizeof team);
    return team;
}

// The participants that count, with their points: everyone, or the player's category alone.
std::vector<Standing> Drivers(Season& season, bool categoryOnly)
{
    std::vector<Standing> drivers;
    const int32_t category = season.GetPlayerEntry()->CategoryIndex;
    for (const SeasonDriver* driver : season.Participants())
    {
        if (categoryOnly && driver->CategoryIndex != category)
            continue;
        // The category scope takes the separate category points; it does not just filter the
        // overall ones.
        drivers.push_back({driver->Name.c_str(), TeamOrCar(*driver),
                           categoryOnly ? driver->CategorySeasonPoints : driver->SeasonPoints});
    }
    return drivers;
}

// The teams, each with its drivers' points summed, in the order their first driver came.
std::vector<Standing> Teams(const std::vector<Standing>& drivers)
{
    std::vector<Standing> teams;
    for (const Standing& driver : drivers)
    {
        auto team = std::find_if(teams.begin(), teams.end(),
                                 [&driver](const Standing& t) { return t.name == driver.team; });
        // Drivers of X with 10, Y with 8 and X with 5 become X 15 and Y 8.
        if (team == teams.end())
            teams.push_back({driver.team, "", driver.points});
        else
            team->points += driver.points;
    }
    return teams;
}

} // namespace

Options_Gizmo* Options_ChampStandingsList::CreateUnique(int32_t typeIndex)
{
    switch (typeIndex)
    {
    case kPreraceDrivers:
    case kPostraceDrivers:
    case kFinalDrivers:
        return new (std::nothrow) Options_ChampStandingsList(kDrivers);
    case kPreraceTeams:
    case kPostraceTeams:
    case kFinalTeams:
        return new (std::nothrow) Options_ChampStandingsList(kTeams);
    default:
        return nullptr;
    }
}

std::string Options_ChampStandingsList::Fingerprint() const
{
    // Mode 1 over the whole field with the switch at 0 starts "1A0". Without a season this prefix
    // is the whole fingerprint, so a season that appears later makes it differ.
    std::string made = std::to_string(mMode) + (sCategoryOnly ? "C" : "A") + std::to_string(gGridShowVehicleNames);
    Season* season = gPlrFile.mCareer.GetCurrentSeason();
    if (season == nullptr)
        return made;
    made += "/" + std::to_string(season->CurrentRace) + "/" + std::to_string(season->RaceSession);
    // Points count here but names do not: a changed driver name alone causes no refill before the
    // page is next entered.
    for (const SeasonDriver* driver : season->Participants())
        made += "/" + std::to_string(driver->SeasonPoints) + std::to_string(driver->CategorySeasonPoints);
    return made;
}

void Options_ChampStandingsList::Fill(int32_t mode)
{
    // The mode must be stored before the fingerprint is taken, since it is part of it. Both are
    // set before the early return, so a table without a season is not filled again at each update.
    mMode = mode;
    mFilledFrom = Fingerprint();
    RemoveAllItems();
    Season* season = gPlrFile.mCareer.GetCurrentSeason();
    if (season == nullptr)
        return;
    std::vector<Standing> rows = Drivers(*season, sCategoryOnly);
    if (mode == kTeams)
        rows = Teams(rows);
    // Being stable, the sort leaves equal points in the order the participants came.
    std::stable_sort(rows.begin(), rows.end(), [](const Standing& a, const Standing& b) { return a.points > b.points; });
    // No race scored yet: no one has a place.
    const bool ranked = season->CurrentRace > 0;
    char text[256];
    for (size_t row = 0; row < rows.size(); ++row)
    {
        // Equal points share the better place.
        size_t ahead = 0;
        // With points 20, 15, 15 and 9 the rows get places 1, 2, 2 and 4: the third row stops
        // counting at the second, which is not greater. This relies on the sort above.
        while (ahead < row && rows[ahead].points > rows[row].points)
            ++ahead;
        char place[16] = "-";
        if (ranked)
            std::snprintf(place, sizeof place, "%d", static_cast<int32_t>(ahead) + 1);
        // Points are rounded only for display. Totals of 10.4 and 10.2 both print as 10 yet hold
        // different places.
        if (mode == kTeams)
            std::snprintf(text, sizeof text, "%s\t%s\t%.0f", place, rows[row].name.c_str(),
                          static_cast<double>(rows[row].points));
        else
            std::snprintf(text, sizeof text, "%s\t%s\t%s\t%.0f", place, rows[row].name.c_str(),
                          rows[row].team.c_str(), static_cast<double>(rows[row].points));
        AddRow(text, nullptr, nullptr, nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
    }
    Options_SelectBox::UpdateLayout();
}

void Options_ChampStandingsList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    Fill(mMode);
}

void Options_ChampStandingsList::Update()
{
    Options_SelectBox::Update();
    if (Fingerprint() != mFilledFrom)
        Fill(mMode);
}

void RefillStandingsTable(int32_t uniqueKind, int32_t mode)
{
    if (gOptionsObjectPtr == nullptr)
        return;
    // The cast gives null for a missing gizmo or one of another class, so such a kind is passed
    // over. The mode given here stays with the table for its later refills.
    if (auto* table = dynamic_cast<Options_ChampStandingsList*>(gOptionsObjectPtr->GetUniqueGizmo(uniqueKind)))
        table->Fill(mode);
}

void RefillChampStandings()
{
    if (gOptionsObjectPtr == nullptr)
        return;
    for (const int32_t kind : kStandingsKinds)
        if (auto* table = dynamic_cast<Options_ChampStandingsList*>(gOptionsObjectPtr->GetUniqueGizmo(kind)))
            table->Fill(table->GetMode());
}

Options_Gizmo* Options_StandingsScopeButton::CreateCategory(int32_t)
{
    return new (std::nothrow) Options_StandingsScopeButton(true);
}

Options_Gizmo* Options_StandingsScopeButton::CreateTotal(int32_t)
{
    return new (std::nothrow) Options_StandingsScopeButton(false);
}

int32_t Options_StandingsScopeButton::PreRelease()
{
    // The flag goes first because Fill() reads it while the tables are rebuilt.
    Options_ChampStandingsList::sCategoryOnly = mCategoryOnly;
    RefillChampStandings();
    return 0;
}

} // namespace qorv
