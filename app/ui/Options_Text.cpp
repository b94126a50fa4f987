/*
 * Makes the frame's font current on the parent screens, when both exist, and leaves the drawing
 * and the result to the multi-line caption code.
 */
#include "app/ui/Options_Text.h"

#include "app/ui/OptionsScreens.h"

namespace qorv
{

int32_t Options_Text::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    if (GetFrame() != nullptr && mParentOptionsScreens != nullptr)
        mParentOptionsScreens->SetFont(GetFontName());
    return DrawMultilineCaption(top, bottom, left, right);
}

} // namespace qorv
