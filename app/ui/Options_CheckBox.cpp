/*
 * Keeps the checked and the focused state of a box in one number, where focus adds 2 and losing it
 * takes 2 away. Clicks change that number and pass it on as the visual state, while the caption is
 * measured and drawn separately from points 2 and 3.
 */
#include "app/ui/Options_CheckBox.h"

#include "app/ui/OptionsScreens.h"

#include <algorithm>

namespace qorv
{

int32_t Options_CheckBox::OnFocus()
{
    if (mCheckState == 0 || mCheckState == 1)
        mCheckState += 2;
    return 0;
}

int32_t Options_CheckBox::OnLostFocus()
{
    if (mCheckState == 2 || mCheckState == 3)
        mCheckState -= 2;
    return 0;
}

int32_t Options_CheckBox::OnClick()
{
    int32_t x = 0;
    int32_t y = 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&x, &y);
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    if (GetPoint(0, &x0, &y0) && GetPoint(1, &x1, &y1) && x0 < x && x < x1 && y0 < y && y < y1)
    {
        // A click also drops the focus part: a focused checked box goes from 3 to 0, a focused
        // unchecked one from 2 to 1.
        switch (mCheckState)
        {
        case 1:
        case 3:
            mCheckState = 0;
            break;
        case 4:
        case 5:
            break;
        default:
            mCheckState = 1;
            break;
        }
    }
    SetVisualState(mCheckState);
    // Called last, so an override reads the new check state.
    PreClick();
    return 0;
}

void Options_CheckBox::UpdateLayout()
{
    SetVisualState(mCheckState);
    TakeAlignmentLetter(mCaption2.c_str(), CHECKBOX_CAPTION_LEFT, CHECKBOX_CAPTION_CENTRE, CHECKBOX_CAPTION_RIGHT,
                        mPlacement);
}

int32_t Options_CheckBox::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    const char* text = GetCaptionText();
    OptionsScreens* menus = mParentOptionsScreens;
    if (text[0] == '\0' || menus == nullptr)
        return 0;
    int32_t x2 = -1;
    int32_t y2 = -1;
    int32_t x3 = -1;
    int32_t y3 = -1;
    GetPoint(2, &x2, &y2);
    GetPoint(3, &x3, &y3);
    // The font is chosen before measuring, because the extent is that of the current font.
    if (GetFrame() != nullptr)
        menus->SetFont(mDisabled != 0 ? GetFontName3() : GetFontName());
    int32_t w = 0;
    int32_t h = 0;
    menus->GetCurrentTextExtent(text, &w, &h);
    top = std::min(top, y2);
    bottom = std::max(bottom, y3);
    int32_t candidate = 0;
    switch (mPlacement)
    {
    case CHECKBOX_CAPTION_LEFT:
        menus->DrawTextCentered(text, y2, y2 + h, x2);
        left = std::min(left, x2);
        candidate = x2 + w;
        break;
    case CHECKBOX_CAPTION_CENTRE:
        // With the area from 100 to 200 and a text 40 wide, the text starts at 100 + (100 - 40) /
        // 2 = 130.
        menus->DrawTextCentered(text, y2, y2 + h, x2 + (x3 - x2 - w) / 2);
        left = std::min(left, x2);
        candidate = x3;
        break;
    case CHECKBOX_CAPTION_RIGHT:
        menus->DrawTextRightAligned(text, y2, y2 + h, 0, x3);
        left = std::min(left, x3 - w);
        candidate = x3;
        break;
    default:
        return 0;
    }
    right = std::max(right, candidate);
    return 0;
}

} // namespace qorv
