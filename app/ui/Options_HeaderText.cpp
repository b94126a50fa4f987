#include "app/ui/Options_HeaderText.h"

#include "app/ui/OptionsScreens.h"

namespace qorv
{

int32_t Options_HeaderText::SecondLineOffset(int32_t y, int32_t height)
{
    // The single-precision 0.9 (just under it), the sum taken before it is cut toward zero:
    // a height of 30 gives 26, one of 10 gives 8.
    constexpr float kLineFactor = 0.9f;
    const double second = static_cast<double>(y) + static_cast<double>(kLineFactor) * height;
    return static_cast<int32_t>(second) - y;
}

int32_t Options_HeaderText::DrawContents(int32_t&, int32_t&, int32_t&, int32_t&)
{
    OptionsScreens* menus = mParentOptionsScreens;
    int32_t x = 0;
    int32_t y = 0;
    if (GetFrame() == nullptr || menus == nullptr || !GetPoint(0, &x, &y))
        return 0;
    menus->DrawText(GetFontName(), GetCaptionText(), x, y, 0);
    int32_t height = 0;
    menus->GetTextExtent(GetFontName(), GetCaptionText(), nullptr, &height);
    menus->DrawText(GetFontName2(), GetCaption(2).c_str(), x, y + SecondLineOffset(y, height), 0);
    return 0;
}

} // namespace qorv
