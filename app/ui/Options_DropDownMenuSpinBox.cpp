/*
 * Runs a spin box whose value is one of a list of texts, changed by a left and a right arrow or
 * picked from a menu that a right click opens. The visual state says both whether the menu is open
 * and which arrow is hovered or pressed, so handlers first ask IsOpen and then ArrowAtMouse or
 * ItemAtMouse. Update refreshes the hover look and the highlighted row, which DrawContents then
 * uses. UpdateLayout must have cached the points before the arrows can be hit.
 */
#include "app/ui/Options_DropDownMenuSpinBox.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"

#include <algorithm>

namespace qorv
{

namespace
{

// Inside the rectangle between the two points, edges outside.
bool StrictlyBetweenPoints(int32_t x, int32_t y, int32_t xa, int32_t ya, int32_t xb, int32_t yb)
{
    return std::min(xa, xb) < x && x < std::max(xa, xb) && std::min(ya, yb) < y && y < std::max(ya, yb);
}

} // namespace

void Options_DropDownMenuSpinBox::AddItem(const char* text)
{
    mItems.emplace_back(text != nullptr ? text : "");
    // The first item becomes the value at once, without an OnItemChanged call. A null text is kept
    // as an empty item, so the indices still match the calls.
    if (mItems.size() == 1)
        SetCurrentItem(0);
}

void Options_DropDownMenuSpinBox::ClearItems()
{
    mItems.clear();
    mCurrent = 0;
    mFirstShown = 0;
    mHighlighted = -1;
    SetText("");
}

const char* Options_DropDownMenuSpinBox::GetItem(int32_t index) const
{
    return index >= 0 && index < GetItemCount() ? mItems[static_cast<size_t>(index)].c_str() : nullptr;
}

void Options_DropDownMenuSpinBox::SetCurrentItem(int32_t index)
{
    // An index outside the list leaves the value and its text as they were.
    if (index < 0 || index >= GetItemCount())
        return;
    mCurrent = index;
    SetText(GetItem(index));
}

void Options_DropDownMenuSpinBox::Step(bool next)
{
    const int32_t count = GetItemCount();
    if (count == 0)
        return;
    // Going back adds count - 1 instead of subtracting 1, so the remainder is never negative. With
    // 4 items, back from 0 gives 3 % 4 = 3 and on from 3 gives 4 % 4 = 0. With one item the value
    // stays, yet OnItemChanged is still called.
    SetCurrentItem((mCurrent + (next ? 1 : count - 1)) % count);
    OnItemChanged(next);
}

// The pressed and hovered left and right arrow states count as closed, since those arrows work
// only while the menu is shut.
bool Options_DropDownMenuSpinBox::IsOpen() const
{
    switch (mState)
    {
    case MENUSPIN_OPEN:
    case MENUSPIN_PRESS_MENU_UP:
    case MENUSPIN_PRESS_MENU_DOWN:
    case MENUSPIN_HOVER_MENU_UP:
    case MENUSPIN_HOVER_MENU_DOWN:
        return true;
    default:
        return false;
    }
}

int32_t Options_DropDownMenuSpinBox::ArrowAtMouse() const
{
    if (mParentOptionsScreens == nullptr)
        return MENUSPIN_NO_ARROW;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    const auto inside = [&](int32_t first)
    {
        // An arrow is the rectangle between two consecutive points: 4 and 5 left, 6 and 7 right, 8
        // and 9 menu up, 10 and 11 menu down.
        return StrictlyBetweenPoints(x, y, mPointX[first], mPointY[first], mPointX[first + 1],
                                     mPointY[first + 1]);
    };
    if (IsOpen())
    {
        if (inside(8))
            return MENUSPIN_ARROW_MENU_UP;
        if (inside(10))
            return MENUSPIN_ARROW_MENU_DOWN;
        return MENUSPIN_NO_ARROW;
    }
    if (inside(4))
        return MENUSPIN_ARROW_LEFT;
    if (inside(6))
        return MENUSPIN_ARROW_RIGHT;
    return MENUSPIN_NO_ARROW;
}

int32_t Options_DropDownMenuSpinBox::GetMenuRows() const
{
    int32_t rows = 0;
    // Each row has a point of its own, and the first missing point ends the menu. The null
    // pointers ask only whether the point exists.
    while (GetPoint(kFirstRowPoint + rows, nullptr, nullptr))
        ++rows;
    return rows;
}

int32_t Options_DropDownMenuSpinBox::GetRowHeight() const
{
    OptionsScreens* menus = mParentOptionsScreens;
    const Options_Frame* frame = GetFrame();
    int32_t width = 0;
    int32_t height = 0;
    if (menus != nullptr && frame != nullptr)
    {
        // This font stays selected afterwards, and ItemAtMouse relies on that when it measures the
        // rows.
        menus->SetFont(frame->GetFont(0));
        menus->GetCurrentTextExtent("Ag", &width, &height);
    }
    return std::max(1, height);
}

int32_t Options_DropDownMenuSpinBox::ItemAtMouse() const
{
    OptionsScreens* menus = mParentOptionsScreens;
    if (menus == nullptr || !IsOpen())
        return -1;
    int32_t x = 0;
    int32_t y = 0;
    menus->GetMousePos(&x, &y);
    // Has to come before the rows are measured, because it also selects the font.
    const int32_t height = GetRowHeight();
    // A row reaches as far right as the widest text shown.
    const int32_t rows = GetMenuRows();
    int32_t widest = 1;
    for (int32_t row = 0; row < rows && mFirstShown + row < GetItemCount(); ++row)
    {
        int32_t w = 0;
        int32_t h = 0;
        menus->GetCurrentTextExtent(GetItem(mFirstShown + row), &w, &h);
        widest = std::max(widest, w);
    }
    for (int32_t row = 0; row < rows && mFirstShown + row < GetItemCount(); ++row)
    {
        const int32_t px = GetPointX(kFirstRowPoint + row);
        const int32_t py = GetPointY(kFirstRowPoint + row);
        // The left and top edges belong to the row, the right and bottom ones do not: a row at y =
        // 100 with height 20 takes 100 .. 119, and one at 120 starts cleanly after it.
        if (px <= x && x < px + widest && py <= y && y < py + height)
            return mFirstShown + row;
    }
    return -1;
}

void Options_DropDownMenuSpinBox::ScrollMenu(bool down)
{
    if (!down)
    {
        mFirstShown = std::max(0, mFirstShown - 1);
        return;
    }
    // The last row may show the last item, no further.
    if (mFirstShown < GetItemCount() - GetMenuRows())
        ++mFirstShown;
}

// Chooses the hover look for the arrow under the mouse without changing whether the menu is open.
// It replaces a pressed look, so Update does not call it while an arrow is held.
void Options_DropDownMenuSpinBox::ShowHover()
{
    const int32_t arrow = ArrowAtMouse();
    if (IsOpen())
        SetVisualState(arrow == MENUSPIN_ARROW_MENU_UP     ? MENUSPIN_HOVER_MENU_UP
                       : arrow == MENUSPIN_ARROW_MENU_DOWN ? MENUSPIN_HOVER_MENU_DOWN
                                                           : MENUSPIN_OPEN);
    else
        SetVisualState(arrow == MENUSPIN_ARROW_LEFT    ? MENUSPIN_HOVER_LEFT
                       : arrow == MENUSPIN_ARROW_RIGHT ? MENUSPIN_HOVER_RIGHT
                                                       : MENUSPIN_CLOSED);
}

int32_t Options_DropDownMenuSpinBox::OnFocus()
{
    ShowHover();
    return 0;
}

int32_t Options_DropDownMenuSpinBox::OnLostFocus()
{
    // The open menu stays open with the mouse off the box; a closed box shows no hover.
    SetVisualState(IsOpen() ? MENUSPIN_OPEN : MENUSPIN_CLOSED);
    return 0;
}

int32_t Options_DropDownMenuSpinBox::OnRightClick()
{
    // Switched before ShowHover, which reads the open state to decide which pair of arrows to
    // test.
    SetVisualState(IsOpen() ? MENUSPIN_CLOSED : MENUSPIN_OPEN);
    ShowHover();
    return 0;
}

int32_t Options_DropDownMenuSpinBox::OnClick()
{
    if (mDisabled != 0)
        return -1;
    const int32_t arrow = ArrowAtMouse();
    if (!IsOpen())
    {
        if (arrow == MENUSPIN_ARROW_LEFT || arrow == MENUSPIN_ARROW_RIGHT)
        {
            SetVisualState(arrow == MENUSPIN_ARROW_LEFT ? MENUSPIN_PRESS_LEFT : MENUSPIN_PRESS_RIGHT);
            // Hold time counts from this press, so time left from an earlier one brings no early
            // repeat.
            mHeldTime = 0.0f;
            Step(arrow == MENUSPIN_ARROW_RIGHT);
        }
    }
    else if (const int32_t item = ItemAtMouse(); item >= 0)
    {
        // The chosen row becomes the value and the menu closes.
        const int32_t before = mCurrent;
        SetCurrentItem(item);
        // Picking the current item again closes the menu without reporting a change. The direction
        // passed on compares list positions, so going from item 1 to item 3 counts as next.
        if (item != before)
            OnItemChanged(item > before);
        SetVisualState(MENUSPIN_CLOSED);
        ShowHover();
    }
    else if (arrow == MENUSPIN_ARROW_MENU_UP || arrow == MENUSPIN_ARROW_MENU_DOWN)
    {
        SetVisualState(arrow == MENUSPIN_ARROW_MENU_UP ? MENUSPIN_PRESS_MENU_UP : MENUSPIN_PRESS_MENU_DOWN);
        ScrollMenu(arrow == MENUSPIN_ARROW_MENU_DOWN);
    }
    mEditing = 0;
    // Reached wherever the click landed; a nonzero answer from PreClick holds the CLICK actions
    // back.
    if (PreClick() == 0)
        RunClickActions();
    return 0;
}

int32_t Options_DropDownMenuSpinBox::OnRelease()
{
    if (mDisabled != 0)
        return -1;
    // Leaving the pressed state is also what ends the repeats in OnHold and the scrolling in
    // Update.
    switch (mState)
    {
    case MENUSPIN_PRESS_LEFT:
        SetVisualState(MENUSPIN_HOVER_LEFT);
        break;
    case MENUSPIN_PRESS_RIGHT:
        SetVisualState(MENUSPIN_HOVER_RIGHT);
        break;
    case MENUSPIN_PRESS_MENU_UP:
        SetVisualState(MENUSPIN_HOVER_MENU_UP);
        break;
    case MENUSPIN_PRESS_MENU_DOWN:
        SetVisualState(MENUSPIN_HOVER_MENU_DOWN);
        break;
    default:
        break;
    }
    if (PreRelease() == 0)
        RunReleaseActions(0);
    return 0;
}

int32_t Options_DropDownMenuSpinBox::OnHold()
{
    if (mState != MENUSPIN_PRESS_LEFT && mState != MENUSPIN_PRESS_RIGHT)
        return 0;
    if (mDisabled != 0 || mAutoRepeat == 0)
        return -1;
    // More than one repeat may be due at once, and each takes a full Step with its own
    // OnItemChanged.
    const int32_t steps = TakeHeldRepeats();
    for (int32_t i = 0; i < steps; ++i)
        Step(mState == MENUSPIN_PRESS_RIGHT);
    return 0;
}

void Options_DropDownMenuSpinBox::UpdateLayout()
{
    Options_SpinBox::UpdateLayout();
    // ArrowAtMouse reads these copies up to point 11, so a moved point takes effect there only
    // after the next layout.
    for (int32_t i = 0; i < kCachedPoints; ++i)
    {
        mPointX[static_cast<size_t>(i)] = GetPointX(i);
        mPointY[static_cast<size_t>(i)] = GetPointY(i);
    }
}

void Options_DropDownMenuSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    // The page starts with the menu shut and scrolled to the top; the chosen item is kept.
    SetVisualState(MENUSPIN_CLOSED);
    mFirstShown = 0;
    mHighlighted = -1;
}

void Options_DropDownMenuSpinBox::Update()
{
    // Disabling the box also shuts an open menu at the next update.
    if (mDisabled != 0)
    {
        SetVisualState(MENUSPIN_CLOSED);
        mHighlighted = -1;
        return;
    }
    // A held menu arrow scrolls one row per update, on top of the row the click itself scrolled.
    if (mState == MENUSPIN_PRESS_MENU_UP || mState == MENUSPIN_PRESS_MENU_DOWN)
        ScrollMenu(mState == MENUSPIN_PRESS_MENU_DOWN);
    else if (mState != MENUSPIN_PRESS_LEFT && mState != MENUSPIN_PRESS_RIGHT)
        ShowHover();
    // Found after scrolling, so the highlight is the item now under the mouse; it is -1 while the
    // menu is closed.
    mHighlighted = ItemAtMouse();
}

int32_t Options_DropDownMenuSpinBox::DrawContents(int32_t& top, int32_t& bottom, int32_t& left,
                                                  int32_t& right)
{
    OptionsScreens* menus = mParentOptionsScreens;
    const Options_Frame* frame = GetFrame();
    if (menus == nullptr || frame == nullptr || mItems.empty())
        return 0;
    const char* font = frame->GetFont(0);
    menus->SetFont(font);
    const int32_t x0 = GetPointX(0);
    const int32_t y0 = GetPointY(0);
    int32_t w = 0;
    int32_t h = 0;
    menus->GetCurrentTextExtent(GetItem(mCurrent), &w, &h);
    menus->DrawText(font, GetItem(mCurrent), x0, y0, 0);
    // The bounds take in the value here and each drawn row below, so they grow while the menu is
    // open.
    WidenBounds(top, bottom, left, right, y0, y0 + h, x0, x0 + w);
    if (!IsOpen())
        return 0;
    const int32_t rows = GetMenuRows();
    for (int32_t row = 0; row < rows && mFirstShown + row < GetItemCount(); ++row)
    {
        const int32_t item = mFirstShown + row;
        const char* rowFont = item == mHighlighted ? frame->GetFont(1) : font;
        const int32_t x = GetPointX(kFirstRowPoint + row);
        const int32_t y = GetPointY(kFirstRowPoint + row);
        // The highlighted row has another font, so the font is selected again before each row is
        // measured.
        menus->SetFont(rowFont);
        menus->GetCurrentTextExtent(GetItem(item), &w, &h);
        menus->DrawText(rowFont, GetItem(item), x, y, 0);
        WidenBounds(top, bottom, left, right, y, y + h, x, x + w);
    }
    return 0;
}

} // namespace qorv
