/*
 * Writes a fresh caption from the engine's load timer just before each draw, so no dot count is
 * stored.
 */
#include "app/ui/pages/Options_LoadingText.h"

#include "engine/graphics/zelkEngine.h"

#include <cmath>

namespace qorv
{

std::string Options_LoadingText::CaptionAt(double seconds)
{
    const double tenths = seconds > 0.0 ? std::floor(seconds * 10.0) : 0.0;
    // At 12.34 seconds there are 123 whole tenths, and the remainder by ten gives three dots.
    const int32_t dots = static_cast<int32_t>(std::fmod(tenths, 10.0));
    return "Loading" + std::string(static_cast<size_t>(dots), '.');
}

int32_t Options_LoadingText::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    SetCaption1(CaptionAt(gZELK->mLoadTimer.GetTime()).c_str());
    return Options_Text::DrawContents(top, bottom, left, right);
}

} // namespace qorv
