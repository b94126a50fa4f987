/*
 * Draws a caption over an animated frame while the gizmo's state is held at normal. Focus changes
 * still pass through SetVisualState, but there they only reset the timer. The focus calls also set
 * or clear the countdown for the focus sound.
 */
#include "app/ui/Options_Animation.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_PictureFrames.h"

namespace qorv
{

void Options_Animation::SetVisualState(int32_t state)
{
    // Asking for the normal state again leaves the timer alone, so repeated calls do not hold the
    // animation at its start.
    if (state == mState)
        return;
    mState = GIZMO_NORMAL;
    mStateTime = 0.0f;
}

int32_t Options_Animation::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    const char* text = GetCaptionText();
    if (text[0] == '\0')
        return -1;
    OptionsScreens* menus = mParentOptionsScreens;
    const Options_Frame* frame = GetFrame();
    if (frame == nullptr || menus == nullptr)
        return 0;
    const bool firstFont = (mState == GIZMO_NORMAL || mState == GIZMO_FOCUSED) && mDisabled == 0;
    menus->SetFont(frame->GetFont(firstFont ? 0 : 1));
    int32_t w = 0;
    int32_t h = 0;
    menus->GetCurrentTextExtent(text, &w, &h);
    if (w <= 0 || h <= 0)
        return 0;
    const Options_Object* reference = GetPlacementReference();
    if (reference == nullptr)
        return -1;
    const int32_t clientLeft = GetClientLeft();
    const int32_t clientTop = GetClientTop();
    // A client point left of the reference's edge counts as no point. Edges 100 and 300 with a
    // text 80 wide then give 100 + (200 - 80) / 2 = 160.
    const int32_t x = clientLeft < reference->mLeft ? mLeft + (mRight - mLeft - w) / 2 : clientLeft;
    const int32_t y = clientTop < reference->mTop ? mTop + (mBottom - mTop - h) / 2 : clientTop;
    menus->DrawText(menus->GetCurrentFontName(), text, x, y, 0);
    top = y;
    bottom = y + h;
    left = x;
    right = x + w;
    return 0;
}

int32_t Options_Animation::OnFocus()
{
    if (mState != GIZMO_NORMAL && mState != GIZMO_DOWN)
        return -1;
    SetVisualState(mState | GIZMO_FOCUSED);
    // SetVisualState has put mState back to normal, so this looks up the normal state's element,
    // not a focused one.
    const Options_PictureFrames* element = GetFrameElement(mState);
    if (element != nullptr && element->mSubFrameCount > 0)
    {
        mFocusCountdown = 2; // the state's animation plays the focus sound
        return -1;
    }
    return 0;
}

int32_t Options_Animation::OnLostFocus()
{
    if (mState == GIZMO_FOCUSED || mState == GIZMO_FOCUSED_DOWN)
        SetVisualState(mState & ~GIZMO_FOCUSED);
    mFocusCountdown = 0;
    return 0;
}

int32_t Options_Animation::OnHold()
{
    OnHeld();
    return 0;
}

} // namespace qorv
