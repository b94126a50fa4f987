// The game browser: the list of found games (a row's key is the decimal index of the server in
// the multiplayer layer's search results), its sort headers, and the headers of the online
// game list. The settings box of the selected game is APP_MPGameInfo, the filters
// APP_ServerFilter and its buttons.
#pragma once

#include "app/ui/Options_Button.h"
#include "app/ui/Options_SelectBox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

// The servers the search found, as the browser reads them: each one's stored answer, read
// without asking the server again. Tests stand a scripted list in (null: the multiplayer layer's
// search).
void SetFoundServerAnswers(const std::vector<std::string>* answers);
size_t CountFoundServers();
// False for an index the results do not hold (a new search began since the list was filled).
bool GetFoundServerAnswer(int32_t index, std::string& answer);

// "APP_Unique_Selbox_Multiplayer_GameList" (single-instance gizmo 24).
class Options_MPGameListBox : public Options_SelectBox
{
public:
    static constexpr int32_t kUniqueTypeIndex = 24;

    // The join password typed on an earlier visit is wiped.
    void OnPageEnter() override;
    // Whenever the multiplayer layer marks its server list changed: one row per found game of
    // this program that is not staging ("name  track  players/max"), keyed by its result index;
    // the selected server stays selected.
    void Update() override;
    void Refill();
    // The search result index of the selected row; -1 without a selected row whose key is a
    // decimal number.
    int32_t GetSelectedServer() const;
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

} // namespace qorv
