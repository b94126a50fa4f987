/*
 * Ties a button's look to an int. Each drawing first reads the value and corrects the button's
 * state, so a change made elsewhere shows at the next drawing. A click flips the value and runs
 * the click actions; the release actions run separately.
 */
#include "app/ui/Options_ToggleButton.h"

#include "app/ui/OptionsScreens.h"

namespace qorv
{

void Options_ToggleButton::SyncWithValue()
{
    const int32_t* value = GetValuePointer();
    if (value == nullptr)
    {
        SetDisabled(true);
        return;
    }
    SetDisabled(false);
    // Any nonzero value counts as on, and mInvert swaps the result: value 0 with mInvert 1 looks
    // pressed.
    const bool on = (*value != 0) != (mInvert != 0);
    const bool down = mState == GIZMO_DOWN || mState == GIZMO_FOCUSED_DOWN;
    if (on != down)
        ApplySelection(on);
}

int32_t Options_ToggleButton::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    SyncWithValue();
    return Options_Button::DrawContents(top, bottom, left, right);
}

int32_t Options_ToggleButton::OnClick()
{
    if (mDisabled != 0)
        return -1;
    ShowPressed();
    // A value such as 5 becomes 0. The flip stands even when PreClick then stops the click
    // actions.
    if (int32_t* value = GetValuePointer())
        *value = *value == 0 ? 1 : 0;
    if (PreClick() != 0)
        return -1;
    RunClickActions();
    return 0;
}

int32_t Options_ToggleButton::OnRelease()
{
    if (mDisabled != 0 || mParentOptionsScreens == nullptr)
        return -1;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    if (!HitTest(x, y) || PreRelease() != 0)
        return -1;
    RunReleaseActions(0);
    return 0;
}

} // namespace qorv
