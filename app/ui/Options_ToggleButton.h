// A button bound to an on/off value (Generic_Button_Toggle): a click flips the value, and every
// drawing shows the value as the down look (inverted when asked). Application toggles bind a
// game or player setting through GetValuePointer; the toggle is disabled while it has none.
#pragma once

#include "app/ui/Options_Button.h"

#include <cstdint>

namespace qorv
{

class Options_ToggleButton : public Options_Button
{
public:
    explicit Options_ToggleButton(int32_t invert = 0) : Options_Button(0), mInvert(invert) {}

    // The value's look first (enabled with a value, disabled without), then the caption.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // The button's press, the value flipped before PreClick.
    int32_t OnClick() override;
    // The RELEASE actions when the mouse is on the enabled toggle and PreRelease lets them.
    int32_t OnRelease() override;
    // A toggle keeps its size and has no pending release.
    void UpdateLayout() override {}
    void Update() override {}
    // The value shown and flipped; the toggle's own by default, null when there is none.
    virtual int32_t* GetValuePointer() { return &mOwnValue; }

    // The value's look: enabled and down for on, or disabled without a value.
    void SyncWithValue();

    int32_t mInvert;
    int32_t mOwnValue = 0;
};

} // namespace qorv
