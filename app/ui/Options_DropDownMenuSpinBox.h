// The drop-down menu spin box: a list of texts cycled by a left and a right arrow, whose menu of
// the texts opens and closes on a right click; choosing a row of the open menu makes it the value
// and closes the menu, and the menu's own arrows scroll it a row a frame while held. A held
// spin arrow repeats as the spin box's do. Frame points: 0 the value's text, 4..5 the left
// arrow, 6..7 the right, 8..9 the menu's up arrow, 10..11 its down arrow (edges outside), and
// one point per menu row from 12 on. The menu is closed whenever its page shows.
#pragma once

#include "app/ui/Options_SpinBox.h"
#include "engine/util/String.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qorv
{

enum DropDownMenuSpinState : int32_t
{
    MENUSPIN_CLOSED = 0,
    MENUSPIN_PRESS_LEFT = 1,
    MENUSPIN_PRESS_RIGHT = 2,
    MENUSPIN_OPEN = 3,
    MENUSPIN_PRESS_MENU_UP = 4,
    MENUSPIN_PRESS_MENU_DOWN = 5,
    MENUSPIN_HOVER_LEFT = 6,
    MENUSPIN_HOVER_RIGHT = 7,
    MENUSPIN_HOVER_MENU_UP = 8,
    MENUSPIN_HOVER_MENU_DOWN = 9,
};

enum DropDownMenuSpinArrow : int32_t
{
    MENUSPIN_ARROW_LEFT = 0,
    MENUSPIN_ARROW_RIGHT = 1,
    MENUSPIN_ARROW_MENU_UP = 2,
    MENUSPIN_ARROW_MENU_DOWN = 3,
    MENUSPIN_NO_ARROW = 4,
};

class Options_DropDownMenuSpinBox : public Options_SpinBox
{
public:
    static constexpr int32_t kCachedPoints = 12;
    static constexpr int32_t kFirstRowPoint = 12;

    Options_DropDownMenuSpinBox() : Options_SpinBox(0, false) {}

    // Appends a text; the first one added becomes the value.
    void AddItem(const char* text);
    void ClearItems();
    int32_t GetItemCount() const { return static_cast<int32_t>(mItems.size()); }
    // Null out of range.
    const char* GetItem(int32_t index) const;
    // -1 without items.
    int32_t GetCurrentItem() const { return mItems.empty() ? -1 : mCurrent; }
    // Taken and shown when 0 <= index < count.
    void SetCurrentItem(int32_t index);
    // One item on or back, wrapping; nothing without items.
    void Step(bool next) override;
    // What a change of item does; nothing here.
    virtual void OnItemChanged(bool next) { (void)next; }
    // The arrow under the mouse, by the cached points; the menu's arrows only while open.
    int32_t ArrowAtMouse() const;
    // The menu's rows: one per frame point after 11.
    int32_t GetMenuRows() const;
    // The shown row under the mouse as an item index, -1 when none; only while open.
    int32_t ItemAtMouse() const;
    // States 3, 4, 5, 8 and 9.
    bool IsOpen() const;

    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    int32_t OnFocus() override;
    int32_t OnLostFocus() override;
    int32_t OnClick() override;
    int32_t OnRelease() override;
    int32_t OnHold() override;
    int32_t OnRightClick() override;
    void UpdateLayout() override;
    void Update() override;
    // The page showing again finds the menu closed.
    void OnPageEnter() override;

    std::vector<String> mItems;
    int32_t mCurrent = 0;
    int32_t mFirstShown = 0;
    int32_t mHighlighted = -1;
    std::array<int32_t, kCachedPoints> mPointX{};
    std::array<int32_t, kCachedPoints> mPointY{};

private:
    // The hover state of the arrow under the mouse, or the plain closed or open state.
    void ShowHover();
    // The menu's first row one up or down, kept so that the last row shows the last item.
    void ScrollMenu(bool down);
    // The font's text height, at least 1.
    int32_t GetRowHeight() const;
};

} // namespace qorv
