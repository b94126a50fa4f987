/*
 * Draws rows of a label with its value below, taking the texts from GetLabel and GetValue by a row
 * number that counts from 1.
 */
#include "app/ui/APP_TextValue_DriverDuelInfo.h"

#include "app/ui/OptionsScreens.h"

namespace qorv
{

const char* APP_TextValue_DriverDuelInfo::GetLabel(int32_t row) const
{
    switch (row)
    {
    case 1:
    case 2:
    case 3:
        // The first three labels are the gizmo's captions of the same number; the later ones have
        // their own members.
        return GetCaption(row).c_str();
    case 4:
        return mLabel4.c_str();
    case 5:
        return mLabel5.c_str();
    case 6:
        return mLabel6.c_str();
    default:
        return "";
    }
}

const char* APP_TextValue_DriverDuelInfo::GetValue(int32_t row) const
{
    // Rows 1 to 4 map to array entries 0 to 3.
    if (row >= 1 && row <= 4)
        return mValues[row - 1].c_str();
    if (row == 5)
        return mValue5.c_str();
    return row == 6 ? mValue6.c_str() : "";
}

int32_t APP_TextValue_DriverDuelInfo::DrawContents(int32_t&, int32_t&, int32_t&, int32_t&)
{
    OptionsScreens* menus = mParentOptionsScreens;
    if (GetFrame() == nullptr || menus == nullptr)
        return 0;
    for (int32_t row = 1; row <= kRows; ++row)
    {
        // Row 1 sits at mTop itself, row 3 two steps lower.
        const int32_t y = mTop + kRowStep * (row - 1);
        menus->DrawText(GetFontName(), GetLabel(row), mLeft, y, 0);
        menus->DrawText(GetFontName2(), GetValue(row), mLeft, y + kValueOffset, 0);
    }
    return 0;
}

} // namespace qorv
