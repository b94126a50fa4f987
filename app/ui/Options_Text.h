// A gizmo that shows caption 1 as one or more lines of text (Generic_Text_Align_Left,
// Generic_Text_Align_Center and Generic_Text_Align_Right of the menu files): the multi-line
// caption drawing in the frame's first font, with the alignment and the widest line width it
// was made with. It takes no input.
#pragma once

#include "app/ui/Options_Gizmo.h"

#include <cstdint>

namespace qorv
{

class Options_Text : public Options_Gizmo
{
public:
    // alignment 1 left, 2 centre, 3 right; a maximum line width of 0 or less fits the box to
    // the text instead.
    Options_Text(int32_t alignment, int32_t maxLineWidth) : mAlignment(alignment), mMaxLineWidth(maxLineWidth)
    {
    }

    void SetAlignment(int32_t value) { mAlignment = value; }
    void SetMaxLineWidth(int32_t value) { mMaxLineWidth = value; }

    // The frame's first font current, then the multi-line caption.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    int32_t GetMultilineAlignment() const override { return mAlignment; }
    int32_t GetMultilineMaxWidth() const override { return mMaxLineWidth; }
    // Not handled (-1): a text plays no click or release sound.
    int32_t OnClick() override { return -1; }
    int32_t OnRelease() override { return -1; }
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    void UpdateLayout() override {}
    void Update() override {}

    int32_t mAlignment;
    int32_t mMaxLineWidth;
};

} // namespace qorv
