// The championship pages between events: the locked-championship button, the event counter,
// the championship's name and points, the list of the championships play has newly unlocked,
// and the player's season summary.
#pragma once

#include "app/ui/Options_SelectBox.h"
#include "app/ui/pages/Options_DynamicPicture.h"
#include "app/ui/Options_Text.h"
#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/pages/Options_GameModeSelectButton.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class SeasonDriver;

// Whether the game database in use is still locked for gold school medals and passes: its
// "UnlockGold" above the golds, or its "UnlockPass" above golds and passes; a missing key locks
// nothing.
bool IsCurrentChampionshipLocked(int32_t golds, int32_t passes);
// "<CHAMPIONSHIP EVENT> e/n": the event of the race index (two races an event) of n events.
void FormatEventStats(int32_t raceIndex, int32_t events, char* out, size_t size);

// Whether the player's category is shown: the game database's categories ("CategoryLists",
// else the "CATEGORY" entries less one) reach the player's category.
bool ShowsPlayerCategory(const SeasonDriver& player);

// Whether the championship's leave buttons hide: in the championship while its season is over.
bool IsChampionshipSeasonOver();

// "App_ChampNavButton": to the page the career results name next (the award, unlock and
// championship pages).
class Options_ChampNavButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// "App_ChampOptionsNavButton": "LEAVE CHAMPIONSHIP" (or "BACK" outside the championship); a
// press empties the championship's field, a click goes on as the navigation button; hidden once
// the season is over.
class Options_ChampOptionsNavButton : public Options_ChampNavButton
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    int32_t PreClick() override;
    void Update() override;
};

// "App_ChampOverDisabledButton": hidden and disabled, when its page opens, while the
// championship holds no season to go on with: once its season is over, or before one begins.
class Options_ChampOverHiddenButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
};

// "App_CH_CustomStart": the championship's start: a new season, saved at once, at the summary
// before its first event; a custom championship's at full length, on its team page first.
// While the profile holds a season in progress, a button whose caption 3 names a page asks
// there first (the answer's own button has none and starts at once), so that a saved season
// is never lost unasked.
class Options_CustomChampStartButton : public APP_Button_Multiline
{
public:
    static constexpr const char* kTeamPage = "TEAM_SELECT_CUSTOMCHAMP";
    static constexpr const char* kSeasonPage = "SUMMARY_CHAMP";
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// "App_CH_StartEvent": the season's next event, from the season's summary: the championship's
// settings made current, the car the player chose since the season began taken before its
// first event, the event's track, field and first session set up by the career, and the
// session started with the loading page. Hidden and disabled while no season runs.
class Options_ChampEventStartButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    void Update() override;
    int32_t PreRelease() override;
};

// "App_CH_CustomInvisible": shown only while a custom game database is in use.
class Options_CustomChampOnlyButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    void Update() override;
};

// "APP_Button_SeasonPreview": plays the movie caption 2 names from the movie folder; disabled
// and hidden outside the American localisation.
class Options_SeasonPreviewButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    void UpdateLayout() override;
    int32_t PreClick() override;
};

// "App_ChampIcon": the picture of the game database in use, from the game-data folder.
class Options_ChampIconPicture : public Options_DynamicPicture
{
public:
    static Options_Gizmo* Create(int32_t);
    void GetPictureFileName(char* buffer, size_t size) override;
};

// "App_ChampLockedButton": enabled exactly while the current championship is locked; a click
// is the driving school's game-mode button.
class Options_ChampLockedButton : public Options_GameModeSelectButton
{
public:
    static constexpr int32_t kSchoolMode = 9;
    Options_ChampLockedButton() : Options_GameModeSelectButton(kSchoolMode) {}
    static Options_Gizmo* Create(int32_t);
    void Update() override;
};

// "APP_TEXTVALUE_EVENTSTATS": the event counter while a season runs.
class Options_EventStatsText : public Options_Text
{
public:
    Options_EventStatsText() : Options_Text(1, 0) {}
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
};

// "App_Text_ChampPoints": the points of the last championship season recorded, as a whole number.
class Options_ChampPointsText : public Options_Text
{
public:
    Options_ChampPointsText() : Options_Text(1, 0) {}
    static Options_Gizmo* Create(int32_t);
    void Update() override;
};

// "App_Text_ChampName": the game database's translated "Game Name".
class Options_ChampNameText : public Options_Text
{
public:
    Options_ChampNameText() : Options_Text(1, 0) {}
    static Options_Gizmo* Create(int32_t);
    void Update() override;
};

// "App_Text_UnlockedChampionships": one row per championship the last school result opened,
// by its "Game Name" (its file name when it has none).
class Options_UnlockedChampionshipsList : public Options_SelectBox
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
};

// "APP_Selbox_ChampPlayerSeasonSummary": the player's and his team's positions and points,
// overall and in his category, and the next race; dashes without a running season.
class Options_PlayerSeasonSummaryList : public Options_SelectBox
{
public:
    static constexpr int32_t kRows = 7;
    static Options_Gizmo* Create(int32_t);
    void UpdateLayout() override;
    void Update() override;

    const char* mValueTexts[7] = {};
};

// "APP_Unique_Selbox_ChampionshipOfficial" and "APP_Unique_Selbox_ChampionshipCustom": the
// championships a player chooses from, by their "Game Name": the official ones, the "SIM*.GDB" of
// the game-data folder, and the custom ones, the "*.GDB" of its custom championships' folder
// (named by that folder, as the unlock table names them). The row of the game database in force
// is selected; choosing another makes it the championship's (`PlayerFile::SetGDB`), whose
// season page the championship's continue button then opens. A locked one is chosen as any
// other: the championship page's locked button then leads to the driving school.
class Options_ChampionshipList : public Options_SelectBox
{
public:
    static constexpr int32_t kOfficialKind = 70;
    static constexpr int32_t kCustomKind = 71;

    explicit Options_ChampionshipList(bool custom) : mCustom(custom) {}
    // The list of the unique kind; null for another index.
    static Options_Gizmo* CreateUnique(int32_t typeIndex);
    void OnPageEnter() override;
    // The lit row follows the game database in force: none while the other list's is.
    void Update() override;
    void OnSelectionChanged(const char* text, const char* text2, const char* font1, const char* key) override;

private:
    bool mCustom;
};

} // namespace qorv
