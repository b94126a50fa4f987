// A frame animation (Generic_Animation): the frame's state-0 picture with its sub-frames, which
// step by the frame's rule whatever the mouse does; a change of state only restarts the
// sub-frame timer. Clicks do nothing and the keyboard focus passes it by. Caption 1 is drawn
// at point 0, or centred where the gizmo has no point.
#pragma once

#include "app/ui/Options_Gizmo.h"

#include <cstdint>

namespace qorv
{

class Options_Animation : public Options_Gizmo
{
public:
    // Stays in state 0; any other state asked for restarts the timer.
    void SetVisualState(int32_t state) override;
    // Caption 1 in the frame's first font (its second while disabled); -1 for an empty caption
    // or without page and layer, 0 without a frame or a text size.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // Plays the focus sound at the end of the state's animation, when it has one (-1), else 0.
    int32_t OnFocus() override;
    int32_t OnLostFocus() override;
    int32_t OnClick() override { return -1; }
    int32_t OnRelease() override { return -1; }
    int32_t OnHold() override;
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    void UpdateLayout() override {}
    // OnUpdate.
    void Update() override { OnUpdate(); }
    bool CanFocus() const override { return false; }
    // The application's per-frame step; 0.
    virtual int32_t OnUpdate() { return 0; }
};

} // namespace qorv
