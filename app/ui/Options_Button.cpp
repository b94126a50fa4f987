/*
 * Gives a button its look, caption, focus and press behaviour. A click shows the pressed look and
 * runs the click actions; the release waits for the state's animation, restores the look and then
 * runs the release actions if it still counts. Update calls OnRelease again while one is pending.
 * Focus also writes the page's remembered gizmo, which lets a release count with the mouse
 * elsewhere. Layout widens the button when its caption does not fit.
 */
#include "app/ui/Options_Button.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_PictureFrames.h"

namespace qorv
{

namespace
{

// "l", "c" or "r" in any case as a caption alignment; other texts leave it.
void TakeAlignment(const char* text, int32_t& alignment)
{
    Options_Gizmo::TakeAlignmentLetter(text, BUTTON_CAPTION_LEFT, BUTTON_CAPTION_CENTRE, BUTTON_CAPTION_RIGHT,
                                       alignment);
}

} // namespace

const char* Options_Button::StateFontName() const
{
    const Options_Frame* frame = GetFrame();
    const bool disabled = mDisabled != 0;
    // Slot 0 is for the normal look, 1 for focused, 2 for focused and pressed, 3 for disabled.
    // Pressed without focus takes the default, slot 1, even while disabled.
    int32_t index = 1;
    switch (mState)
    {
    case GIZMO_NORMAL:
    case GIZMO_DISABLED_LOOK:
        index = disabled ? 3 : 0;
        break;
    case GIZMO_FOCUSED:
        index = disabled ? 3 : 1;
        break;
    case GIZMO_FOCUSED_DOWN:
        index = disabled ? 3 : 2;
        break;
    default:
        index = 1;
        break;
    }
    return frame != nullptr ? frame->GetFont(index) : "";
}

int32_t Options_Button::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    const char* text = GetCaptionText();
    if (text[0] == '\0')
        return -1;
    OptionsScreens* menus = mParentOptionsScreens;
    if (GetFrame() == nullptr || menus == nullptr)
        return 0;
    menus->SetFont(StateFontName());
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
    // Without a client point, edges 100 and 300 and a text 80 wide put x at 220 for right
    // alignment and at 160 for centred.
    const bool noClientLeft = clientLeft < reference->mLeft;
    int32_t x = mLeft;
    if (mCaptionAlignment == BUTTON_CAPTION_LEFT)
        x = mPage != nullptr && clientLeft != -1 ? clientLeft : mLeft;
    else if (mCaptionAlignment == BUTTON_CAPTION_RIGHT)
        x = noClientLeft ? mRight - w : clientLeft;
    else if (mCaptionAlignment == BUTTON_CAPTION_CENTRE)
        x = noClientLeft ? mLeft + (mRight - mLeft - w) / 2 : clientLeft;
    const int32_t y = clientTop < reference->mTop ? mTop + (mBottom - mTop - h) / 2 : clientTop;
    menus->DrawText(menus->GetCurrentFontName(), text, x, y, 0);
    top = y;
    bottom = y + h;
    left = x;
    right = x + w;
    return 0;
}

void Options_Button::SetDisabled(bool disabled)
{
    // The base call comes first so that the flag is up to date before the look changes.
    Options_Gizmo::SetDisabled(disabled);
    if (disabled)
        SetVisualState(GIZMO_DISABLED_LOOK);
    else
        ApplyFocus(mState == GIZMO_FOCUSED || mState == GIZMO_FOCUSED_DOWN);
}

int32_t Options_Button::OnFocus()
{
    int32_t answer = -1;
    if (mState == GIZMO_NORMAL || mState == GIZMO_DOWN)
    {
        SetVisualState(mState | GIZMO_FOCUSED);
        const Options_PictureFrames* element = GetFrameElement(mState);
        if (element != nullptr && element->mSubFrameCount > 0)
            mFocusCountdown = 2; // the state's animation plays the focus sound
        else
            answer = 0;
    }
    // An answer of 0 makes this button the page's remembered one. An answer of -1 clears the name
    // only if it is this button's, leaving another gizmo's in place.
    if (mPage != nullptr)
    {
        if (answer == 0)
            mPage->mRememberedGizmo = GetName();
        else if (HasName(mPage->mRememberedGizmo.c_str()))
            mPage->mRememberedGizmo = "";
    }
    return answer;
}

int32_t Options_Button::OnLostFocus()
{
    if (mState == GIZMO_FOCUSED || mState == GIZMO_FOCUSED_DOWN)
        SetVisualState(GIZMO_NORMAL);
    mFocusCountdown = 0;
    return 0;
}

int32_t Options_Button::OnClick()
{
    if (mDisabled != 0)
        return -1;
    // Shown before PreClick is asked, so a click that PreClick refuses still leaves the button
    // looking pressed until a release.
    ShowPressed();
    if (PreClick() != 0)
        return -1;
    RunClickActions();
    return 0;
}

void Options_Button::ShowPressed()
{
    // A button already in a pressed state matches neither branch and keeps its look. The focused
    // state has its own pressed form, so the release can return to the right one.
    if (mState == GIZMO_NORMAL || mState == GIZMO_DISABLED_LOOK)
        SetVisualState(GIZMO_DOWN);
    else if (mState == GIZMO_FOCUSED)
        SetVisualState(GIZMO_FOCUSED_DOWN);
}

bool Options_Button::ReleaseCounts() const
{
    if (mDisabled != 0 || mParentOptionsScreens == nullptr)
        return false;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    if (HitTest(x, y))
        return true;
    // With the mouse outside, as a simulated press may find it, the release counts only for the
    // page's remembered gizmo. The empty name is ruled out first so that it cannot match.
    return mPage != nullptr && mPage->mRememberedGizmo.c_str()[0] != '\0' &&
           HasName(mPage->mRememberedGizmo.c_str());
}

int32_t Options_Button::OnRelease()
{
    // Stays set when the wait below returns early, so Update comes back here each time until the
    // animation is done.
    mReleasePending = 1;
    if (const Options_PictureFrames* element = GetFrameElement(mState))
    {
        const int32_t count = element->mSubFrameCount;
        // A looping press animation never reaches the count: its last picture before it starts
        // again completes the release, which then runs once.
        const int32_t last = element->mAnimRule == ANIM_RULE_LOOP ? count - 1 : count;
        // With 5 sub-frames a looping rule waits for sub-frame 4 and other rules for 5. A count of
        // 0 completes the release at once.
        if (count > 0 && mSubFrame != last)
            return 0;
    }
    // Cleared before the actions run, so Update does not run them a second time. A release that
    // turns out not to count is finished as well.
    mReleasePending = 0;
    if (mState == GIZMO_DOWN || (mState == GIZMO_DISABLED_LOOK && mDisabled == 0))
        SetVisualState(GIZMO_NORMAL);
    else if (mState == GIZMO_FOCUSED_DOWN)
        SetVisualState(GIZMO_FOCUSED);
    // The look is already restored here, whether or not the release counts. PreRelease is asked
    // only when it does.
    if (!ReleaseCounts() || PreRelease() != 0)
        return -1;
    RunReleaseActions(mActionArgument);
    return 0;
}

int32_t Options_Button::OnHold()
{
    OnHeld();
    return 0;
}

void Options_Button::UpdateLayout()
{
    TakeAlignment(mCaption2.c_str(), mCaptionAlignment);
    if (GetFrame() == nullptr || mParentOptionsScreens == nullptr)
        return;
    // Taken after caption 2, so a valid letter from the frame wins over the caption's.
    TakeAlignment(GetFrame()->GetAlignment(), mCaptionAlignment);
    mParentOptionsScreens->SetFont(GetFontName());
    int32_t w = 0;
    mParentOptionsScreens->GetCurrentTextExtent(GetCaptionText(), &w, nullptr);
    // Both edges belong to the button: 100 to 199 is 100 wide. Crossed edges give 0.
    const int32_t inclusive = mRight - mLeft + 1 > 0 ? mRight - mLeft + 1 : 0;
    // The button only grows; a caption that fits with its margin leaves the size alone.
    if (w <= 0 || w + kCaptionMargin <= inclusive)
        return;
    const int32_t width = w + kCaptionMargin;
    SetSize(width, mBottom - mTop);
    // Negative here, since the button grew. From 100 to 140 wide it is -40: right alignment moves
    // by -40 to keep the right edge, centred by -20 to spread the growth, and left alignment stays
    // put.
    const int32_t difference = inclusive - width;
    // MoveBy lays the button out once more, which finds the caption fitting.
    if (mCaptionAlignment == BUTTON_CAPTION_RIGHT)
        MoveBy(difference, 0);
    else if (mCaptionAlignment == BUTTON_CAPTION_CENTRE)
        MoveBy(difference / 2, 0);
}

void Options_Button::Update()
{
    OnUpdate();
    if (mReleasePending != 0)
        OnRelease();
}

} // namespace qorv
