// The game browser: the list of found games (a row's key is the decimal index of the server in
// the multiplayer layer's search results), its sort headers, and the headers of the online
// game list. The settings box of the selected game is APP_MPGameInfo, the filters
// APP_ServerFilter and its buttons.
#pragma once

#include "app/ui/Options_Button.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/pages/MultiplayerSessionSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class NetSessionInfo;
class OptionsScreens;

// The servers the search found, as the browser reads them: each one's stored answer, read
// without asking the server again. Tests stand a scripted list in (null: the multiplayer layer's
// search).
void SetFoundServerAnswers(const std::vector<std::string>* answers);
size_t CountFoundServers();
// False for an index the results do not hold (a new search began since the list was filled).
bool GetFoundServerAnswer(int32_t index, std::string& answer);
// The join address ("a.b.c.d:port") of a game the browser lists, from its stored answer (the
// server's address and its session port); false when the answer is gone or names no port.
// closed: the game takes no new players now; passworded (when given): its host set a join
// password.
bool FoundServerJoinAddress(int32_t index, std::string& address, bool& closed, bool* passworded = nullptr);

// "APP_Unique_Selbox_Multiplayer_GameList" (single-instance gizmo 24).
class Options_MPGameListBox : public Options_SelectBox
{
public:
    static constexpr int32_t kUniqueTypeIndex = 24;

    // The join password typed on an earlier visit is wiped.
    void OnPageEnter() override;
    // Whenever the multiplayer layer marks its server list changed: one row per found game of
    // this program that is not staging (name, track, players/max and ping in columns), keyed by its result
    // index; a game that answered twice (a broadcast heard on two ways) is listed once, and the selected
    // server stays selected.
    void Update() override;
    void Refill();
    // The search result index of the selected row; -1 without a selected row whose key is a
    // decimal number.
    int32_t GetSelectedServer() const;
    // The page's column headers, in the rows' column order (game, track, players, ping).
    static constexpr const char* kColumnHeaders[] = {"SORT NAME", "SORT TRACK", "SORT PLAYERS", "SORT PING"};
    // The rows' column layout: each header's left edge from the rows' left, so that every
    // column stands under its header.
    std::string ColumnLayout() const;
};

// The sort column of a header caption ("GAME NAME" 0, "PING" 1, "TRACK" 2, "PLAYERS" 3, in any
// case, untranslated); -1 for another.
int32_t SortColumnOfCaption(const char* caption);

// A header that lays itself out to its caption and room for its sort arrow.
class Options_SortHeaderButton : public Options_Button
{
public:
    // The caption's width in the current font, plus the frame's last picture's width (the
    // arrow; the caption's height without one) and 5; the caption's height.
    void UpdateLayout() override;
};

// "APP_MPSortButton": the header of a column of the found games; a press sorts by the column
// of its caption through the multiplayer layer, which keeps the column in "Game List Sort
// Method" and flips the direction for the same column.
class Options_MPSortButton : public Options_SortHeaderButton
{
public:
    // No longer the header pressed last.
    ~Options_MPSortButton() override;
    static Options_Gizmo* Create(int32_t);
    int32_t PreClick() override;
    // The selected look while it is the header pressed last.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
};

// The header pressed last; null at first.
extern Options_MPSortButton* gActiveMPSortButton;

// "App_Button_OnlineSortByGame" .. "App_Button_OnlineSortByPing": the online game list's
// headers. The online list is not made by this program, so a press only marks the header.
class Options_OnlineSortButton : public Options_SortHeaderButton
{
public:
    ~Options_OnlineSortButton() override;
    static Options_Gizmo* Create(int32_t);
    int32_t PreClick() override;
    // Every frame: the selected look while it is the header pressed last.
    int32_t OnUpdate() override;
};

extern Options_OnlineSortButton* gActiveOnlineSortButton;

// The settings of the game selected in the manager's game list (single-instance gizmo 24),
// read from the search's stored answer without asking the server again. False without a
// selected row, for a game of another program or one still staging, and on the online game
// list's page ("ONLINE_GAMELIST"), whose list this program does not make.
bool ReadSelectedGame(OptionsScreens* menus, NetSessionInfo& session);

// A game's race length: "%d" of its laps and the translated "LAPS", or without laps of its
// minutes and the translated "MINUTES".
std::string RaceLengthText(const NetSessionInfo& session);

// "APP_TextValue_online_Rules_RaceLength" .. "APP_TextValue_Online_Rules_ThrottleAssist" (17
// kinds): one rule of the game selected in the browser, drawn and listed in the client pages'
// summary boxes as the multiplayer setting texts are. Only the label shows while no game is
// selected.
class Options_OnlineRulesText : public Options_MPSettingText
{
public:
    enum Rule : int32_t
    {
        ONLINE_RULE_RACE_LENGTH,
        ONLINE_RULE_COLLISIONS,
        ONLINE_RULE_DATA_RATE,
        ONLINE_RULE_WEATHER,
        ONLINE_RULE_TYRE_WEAR,
        ONLINE_RULE_FUEL,
        ONLINE_RULE_FLAG_RULES,
        ONLINE_RULE_FAILURES,
        ONLINE_RULE_INVULNERABILITY,
        ONLINE_RULE_BRAKING,
        ONLINE_RULE_STABILITY,
        ONLINE_RULE_STEERING,
        ONLINE_RULE_SPIN,
        ONLINE_RULE_CLUTCH,
        ONLINE_RULE_SHIFTING,
        ONLINE_RULE_ANTILOCK,
        ONLINE_RULE_THROTTLE,
        ONLINE_RULE_NONE,
    };

    explicit Options_OnlineRulesText(Rule rule) : Options_MPSettingText(MPSET_NONE), mRule(rule) {}
    static Options_Gizmo* Create(int32_t typeIndex);
    // The rule of a kind's name (its letter case aside); ONLINE_RULE_NONE for another name.
    static Rule RuleOfKind(const char* name);
    // What the rule reads in a game's settings, untranslated but for the race length's unit
    // ("" for a value beyond the rule's texts): the race length "%d LAPS" or, without laps,
    // "%d MINUTES"; collisions "On" / "Off"; the server's data rate "%d"; the weather
    // "Changeable", "Dry", "Raining", "Monsoon" ("..." for another); tyre wear and fuel "Off",
    // "Normal", "X2" .. "X7"; flag rules "None", "Black Only", "Full"; failures "Off", "Normal",
    // "Time Scaled", "Season"; invulnerability and the assists "Allowed" / "Disallowed" by
    // their bit of the game's allowed aids (the bits of "Multi Allowed Aids").
    static std::string ValueOf(Rule rule, const NetSessionInfo& session);

    // Every frame: the value of the game selected in the browser, empty without one.
    void Update() override;

    Rule mRule;
};

} // namespace qorv
