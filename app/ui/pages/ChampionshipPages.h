// The championship pages between events: the locked-championship button, the event counter,
// the championship's name and points, the list of the championships play has newly unlocked,
// and the player's season summary.
#pragma once

#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_Text.h"
#include "app/ui/pages/Options_GameModeSelectButton.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{

class Options_Gizmo;

// Whether the game database in use is still locked for gold school medals and passes: its
// "UnlockGold" above the golds, or its "UnlockPass" above golds and passes; a missing key locks
// nothing.
bool IsCurrentChampionshipLocked(int32_t golds, int32_t passes);
// "<CHAMPIONSHIP EVENT> e/n": the event of the race index (two races an event) of n events.
void FormatEventStats(int32_t raceIndex, int32_t events, char* out, size_t size);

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

} // namespace qorv
