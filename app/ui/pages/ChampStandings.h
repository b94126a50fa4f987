// The championship's standings tables: the drivers by their season points, or the teams by the
// points of their drivers summed, over the whole field or within the player's category. The
// standings pages show them between events and at the season's end; the flow object refills
// them when an event ends, and the pages' category, overall and team-or-car buttons switch them.
#pragma once

#include "app/ui/Options_SelectBox.h"
#include "app/ui/APP_Button_Multiline.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Options_Gizmo;
class Season;

class Options_ChampStandingsList : public Options_SelectBox
{
public:
    // Fill modes, as the flow object names them.
    static constexpr int32_t kTeams = 0;
    static constexpr int32_t kDrivers = 1;
    // The unique kinds of the tables: before and after a race, and the season's final ones.
    static constexpr int32_t kPreraceDrivers = 43;
    static constexpr int32_t kPostraceDrivers = 44;
    static constexpr int32_t kFinalDrivers = 45;
    static constexpr int32_t kPreraceTeams = 46;
    static constexpr int32_t kPostraceTeams = 47;
    static constexpr int32_t kFinalTeams = 48;

    explicit Options_ChampStandingsList(int32_t mode) : mMode(mode) {}
    // The table of the unique kind; null for another index.
    static Options_Gizmo* CreateUnique(int32_t typeIndex);

    // The rows again from the current season: tab-separated position, name, (for drivers) team
    // or car, and points. The position is "-" until the season's first race is scored. No row
    // without a season.
    void Fill(int32_t mode);
    void OnPageEnter() override;
    // Filled again when what it was filled from changed (a race scored, the scope or the names
    // switched).
    void Update() override;

    int32_t GetMode() const { return mMode; }

    // Within the player's category (true) or over the whole field; shared by every table.
    static bool sCategoryOnly;

private:
    // What the rows are made of, to see when they are stale.
    std::string Fingerprint() const;

    int32_t mMode;
    std::string mFilledFrom;
};

// The standings table of the unique kind, filled again in the mode when the menus hold it.
void RefillStandingsTable(int32_t uniqueKind, int32_t mode);
// Every standings table the menus hold, filled again in its own mode.
void RefillChampStandings();

// "App_CH_CategoryList_Button" and "App_CH_TotalList_Button": the standings tables within the
// player's category, or over the whole field.
class Options_StandingsScopeButton : public APP_Button_Multiline
{
public:
    explicit Options_StandingsScopeButton(bool categoryOnly) : mCategoryOnly(categoryOnly) {}
    static Options_Gizmo* CreateCategory(int32_t);
    static Options_Gizmo* CreateTotal(int32_t);
    int32_t PreRelease() override;

private:
    bool mCategoryOnly;
};

} // namespace qorv
