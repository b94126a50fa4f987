// A page header ("App_Header"): caption 1 in the frame's first font at point 0, caption 2 in
// its second font nine tenths of caption 1's height lower, so the lines overlap a little.
#pragma once

#include "app/ui/Options_Text.h"

#include <cstdint>

namespace qorv
{

class Options_HeaderText : public Options_Text
{
public:
    Options_HeaderText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create() { return new Options_HeaderText(); }

    // How far caption 2 lies below point 0 for a caption 1 of that height.
    static int32_t SecondLineOffset(int32_t y, int32_t height);
    // Nothing without a frame or a point 0; 0, the four values unchanged.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
};

} // namespace qorv
