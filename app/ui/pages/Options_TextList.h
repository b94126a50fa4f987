// A row of text pieces in different fonts, given by caption 1 as pieces split at "|" taken in
// pairs: a text, then the number (1 to 4) of the frame's font it shows in, as in
// "Lap|1|3|2|of|1|12|2" ("Lap" and "of" in font 1, "3" and "12" in font 2). The pieces are drawn
// left to right from point 0, each centred in the gizmo's height; a row wider or taller than the
// gizmo widens (or heightens about its middle) the gizmo to fit.
#pragma once

#include "app/ui/Options_Text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class Options_TextList : public Options_Text
{
public:
    // Only the first kMaxCaption - 1 characters of caption 1 are split.
    static constexpr size_t kMaxCaption = 512;
    static constexpr int32_t kFontCount = 4;

    Options_TextList() : Options_Text(1, -1) {}

    // The pieces of caption 1 again. A caption too long, a text without its font number, or a
    // font number outside 1..4 (drawn in font 1) is written to the trace.
    void UpdateLayout() override;
    // The covered rectangle into the four values. 0.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;

    std::vector<std::string> mTextList;
    std::vector<int32_t> mTextFont;
};

} // namespace qorv
