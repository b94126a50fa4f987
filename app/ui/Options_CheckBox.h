// A box that a click checks and unchecks (Generic_CheckBox), with a caption beside it: the box
// is the rectangle between points 0 and 1, the caption's area the one between points 2 and 3.
// The check state is also the box's visual state: 0 unchecked, 1 checked, 2 and 3 the same
// focused, 4 and 5 looks the application sets that a click leaves.
#pragma once

#include "app/ui/Options_Gizmo.h"

#include <cstdint>

namespace qorv
{

enum CheckBoxPlacement : int32_t
{
    CHECKBOX_CAPTION_LEFT = 0,
    CHECKBOX_CAPTION_CENTRE = 1,
    CHECKBOX_CAPTION_RIGHT = 2,
};

class Options_CheckBox : public Options_Gizmo
{
public:
    // Caption 1 in the caption area, placed as caption 2 said; the four values widen to it.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // Only the check state changes; the look follows at the next click or layout.
    int32_t OnFocus() override;
    int32_t OnLostFocus() override;
    // A click inside the box flips the check state; any click shows it and calls PreClick,
    // whose answer is ignored (application boxes store the value there). 0, no actions.
    int32_t OnClick() override;
    int32_t OnRelease() override { return 0; }
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    // The check state shown; caption 2 "l", "c" or "r" places the caption.
    void UpdateLayout() override;
    void Update() override {}
    // The application's per-frame step; nothing calls it for check boxes.
    virtual int32_t OnUpdate() { return 0; }

    int32_t mCheckState = 1;
    int32_t mPlacement = CHECKBOX_CAPTION_RIGHT;
};

} // namespace qorv
