/*
 * Draws two texts one below the other, taking the second one's offset from the measured height of
 * the first, so the spacing follows the font in use.
 */
#include "app/ui/APP_DriverDuel_WinMessage.h"

#include "app/ui/OptionsScreens.h"

namespace qorv
{

int32_t APP_DriverDuel_WinMessage::DrawContents(int32_t&, int32_t&, int32_t&, int32_t&)
{
    OptionsScreens* menus = mParentOptionsScreens;
    if (GetFrame() == nullptr || menus == nullptr)
        return 0;
    menus->DrawText(GetFontName(), GetCaptionText(), mLeft, mTop, 0);
    int32_t height = 0;
    menus->GetTextExtent(GetFontName(), GetCaptionText(), nullptr, &height);
    menus->DrawText(GetFontName2(), mMessage.c_str(), mLeft, mTop + height, 0);
    return 0;
}

} // namespace qorv
