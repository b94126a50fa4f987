// A bevelled border of three pixel lines in three colours (Generic_ThreeColoredBorder) around
// the gizmo's rectangle, its top edge broken between points 0 and 1 to leave room for a title:
// the part left of the gap runs at point 0's height, the part right of it at point 1's.
#pragma once

#include "app/ui/Options_Gizmo.h"

#include <cstdint>

namespace qorv
{

class Options_ThreeColoredBorder : public Options_Gizmo
{
public:
    // A side shorter than this draws nothing.
    static constexpr int32_t kMinimumSide = 10;

    Options_ThreeColoredBorder(uint32_t colour1, uint32_t colour2, uint32_t colour3)
        : mColour1(colour1), mColour2(colour2), mColour3(colour3)
    {
    }

    // The four values take the rectangle; -1 without both points, -2 for a side below the
    // minimum, else the bevel is drawn and 0.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    int32_t OnClick() override { return -1; }
    int32_t OnRelease() override { return -1; }
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    void UpdateLayout() override {}
    void Update() override {}

    // 0xRRGGBB: the outer light, the middle and the dark lines.
    uint32_t mColour1;
    uint32_t mColour2;
    uint32_t mColour3;
};

} // namespace qorv
