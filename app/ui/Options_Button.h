// The clickable button of the menus (Generic_Button_Normal), the base of the application's
// buttons: a press shows the down look and runs the CLICK actions, a release (once the press
// animation has shown its last picture) runs the RELEASE actions when it counts, the focus look
// follows the mouse and the focus keys, and the caption is drawn in the frame's font of the
// state, placed by its alignment, the button widening to fit it.
#pragma once

#include "app/ui/Options_Gizmo.h"

#include <cstdint>

namespace qorv
{

enum ButtonCaptionAlignment : int32_t
{
    BUTTON_CAPTION_LEFT = 0,
    BUTTON_CAPTION_RIGHT = 1,
    BUTTON_CAPTION_CENTRE = 2,
};

class Options_Button : public Options_Gizmo
{
public:
    // A caption is this much narrower than the button it fits.
    static constexpr int32_t kCaptionMargin = 5;

    // The argument reaches the RELEASE actions (the page switches take it as their fade).
    explicit Options_Button(int32_t actionArgument = 0)
        : mActionArgument(static_cast<uint8_t>(actionArgument))
    {
    }

    // Caption 1 in the frame's font of the state, at point 0 or placed by the alignment in the
    // rectangle; -1 for an empty caption or without a page or layer.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // The disabled look, or back from it keeping the focus look.
    void SetDisabled(bool disabled) override;
    int32_t OnFocus() override;
    int32_t OnLostFocus() override;
    int32_t OnClick() override;
    int32_t OnRelease() override;
    int32_t OnHold() override;
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    // The alignment from caption 2, then the frame's ALIGNMENT; the button widens to its
    // caption, keeping the aligned edge (or the centre) in place.
    void UpdateLayout() override;
    // OnUpdate, then the pending release once more.
    void Update() override;
    bool CanFocus() const override { return true; }
    // The application's per-frame step; 0.
    virtual int32_t OnUpdate() { return 0; }

    bool IsReleasePending() const { return mReleasePending != 0; }
    int32_t GetCaptionAlignment() const { return mCaptionAlignment; }

    int32_t mCaptionAlignment = BUTTON_CAPTION_CENTRE;
    uint8_t mReleasePending = 0;
    uint8_t mActionArgument;

protected:
    // The down look of a press: from the normal and the disabled look, or focused and down.
    void ShowPressed();
    // The font of the frame for the visual state ("" with no name for it).
    const char* StateFontName() const;
    // Whether a release at the mouse counts: enabled, and the mouse on the button or the page
    // remembering it.
    bool ReleaseCounts() const;
};

} // namespace qorv
