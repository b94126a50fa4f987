/*
 * Keeps a slider's knob position as a pixel offset from the track's left end and turns mouse and
 * wheel input into changes of it. A click on the track's band starts a drag, holds follow the
 * mouse through DragTo, and release ends it. Drag and wheel moves both finish in ClampPos, which
 * limits the offset and then tells the subclass through OnPosChanged. Drawing reads the same
 * offset to size the bar and place the knob.
 */
#include "app/ui/Options_SliderBar.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_PictureFrames.h"
#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

// Code that writes mRelativeSliderPos directly should call this afterwards. With track ends at 100
// and 300, an offset of 250 becomes 200; a track whose ends are reversed gives 0. OnPosChanged
// runs even when nothing had to be corrected.
void Options_SliderBar::ClampPos()
{
    const int32_t x0 = GetPointX(0);
    const int32_t x1 = GetPointX(1);
    if (mRelativeSliderPos < 0)
        mRelativeSliderPos = 0;
    if (x0 + mRelativeSliderPos > x1)
        mRelativeSliderPos = std::max(0, x1 - x0);
    OnPosChanged();
}

float Options_SliderBar::GetNormalizedSliderPos() const
{
    // The early return also prevents a division by zero when the two points coincide.
    const int32_t length = GetTrackLength();
    if (length <= 0)
        return 0.0f;
    const float sliderRange = static_cast<float>(length);
    // The offset must already be clamped to the current track. An offset of 50 on a track of 200
    // gives 0.25.
    DIALOG_ASSERT(
        (((float)mRelativeSliderPos) <= sliderRange) &&
        "Options_SliderBar::GetNormalizedSliderPos() - relative slider position larger than slider range");
    return static_cast<float>(mRelativeSliderPos) / sliderRange;
}

void Options_SliderBar::DragTo()
{
    if (mDragging == 0 || mParentOptionsScreens == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    const int32_t position = x - GetPointX(0);
    // The raw mouse offset is compared before clamping: a resting mouse on the track causes no
    // notification, while one held beyond an end notifies on each call.
    if (position != mRelativeSliderPos)
    {
        mRelativeSliderPos = position;
        ClampPos();
    }
}

// UpdateLayout calls this, so a position, wheel step or inactive state set before a layout update
// is lost. OnPosChanged is not called.
void Options_SliderBar::ResetSlider()
{
    mRelativeSliderPos = 0;
    mKnobWidth = 0;
    mKnobHeight = 0;
    mActive = 1;
    mDragging = 0;
    mAltValueFont = 0;
    mWheelStep = kDefaultWheelStep;
}

bool Options_SliderBar::MouseOnTrackBand(int32_t* mouseX) const
{
    int32_t x = 0;
    int32_t y = 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&x, &y);
    if (mouseX != nullptr)
        *mouseX = x;
    // Only the height is tested here; the caller checks x itself. Point 0 must be the upper one.
    return y >= GetPointY(0) && y <= GetPointY(1);
}

int32_t Options_SliderBar::OnFocus()
{
    SetVisualState(1);
    return 0;
}

int32_t Options_SliderBar::OnLostFocus()
{
    SetVisualState(0);
    return 0;
}

void Options_SliderBar::WheelMove(int32_t sign)
{
    // Multiplying before dividing keeps small percentages from becoming zero: step 2 on a track of
    // 180 moves 360 / 100 = 3 pixels, the fraction dropped.
    mRelativeSliderPos += sign * (mWheelStep * GetTrackLength() / 100);
    ClampPos();
}

int32_t Options_SliderBar::OnWheelUp()
{
    if (mActive == 0 || mState != 1)
        return -1;
    // The position is clamped and announced before the step hook runs, so the hook sees the final
    // value.
    WheelMove(1);
    OnWheelUpStep();
    return 0;
}

int32_t Options_SliderBar::OnWheelDown()
{
    if (mActive == 0 || mState != 1)
        return -1;
    WheelMove(-1);
    OnWheelDownStep();
    return 0;
}

int32_t Options_SliderBar::OnClick()
{
    if (mActive == 0)
        return -1;
    int32_t x = 0;
    // A press right of the track still starts a drag, and ClampPos then puts the knob at the right
    // end.
    if (MouseOnTrackBand(&x) && x > GetPointX(0))
        mDragging = 1;
    DragTo();
    // The click actions run after the knob has moved, and also for a click that missed the track;
    // a nonzero PreClick suppresses them.
    if (PreClick() == 0)
        RunClickActions();
    return 0;
}

int32_t Options_SliderBar::OnRelease()
{
    if (mActive == 0)
        return -1;
    // The drag ends before the release actions run, and the knob stays where the last DragTo put
    // it.
    mDragging = 0;
    if (PreRelease() == 0)
        RunReleaseActions(0);
    return 0;
}

int32_t Options_SliderBar::OnHold()
{
    if (mActive == 0)
        return -1;
    DragTo();
    // This hook runs on each hold of an active slider, whether or not a drag is under way.
    OnHeld();
    return 0;
}

void Options_SliderBar::DrawLabel(int32_t x, int32_t y, int32_t&, int32_t&, int32_t&, int32_t&)
{
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->DrawText(mParentOptionsScreens->GetCurrentFontName(), GetCaptionText(), x, y, 0);
}

int32_t Options_SliderBar::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    const int32_t x0 = GetPointX(0);
    const int32_t y0 = GetPointY(0);
    const int32_t y1 = GetPointY(1);
    auto widen = [&](int32_t t, int32_t b, int32_t l, int32_t r)
    { WidenBounds(top, bottom, left, right, t, b, l, r); };
    // Drawing order sets what covers what: bar, overlay, knob, then the texts.
    if (const Options_PictureFrames* bar = GetFrameElement(2);
        bar != nullptr && mActive != 0 && mRelativeSliderPos > 0)
    {
        const int32_t x = std::max(mLeft, x0);
        const int32_t y = (y0 + y1 - bar->GetHeight()) / 2;
        DrawFrameElementAt(2, x, y, mRelativeSliderPos, bar->GetHeight());
        widen(y, y + bar->GetHeight(), x, x + mRelativeSliderPos);
    }
    DrawOverlay();
    if (const Options_PictureFrames* knob = GetFrameElement(3); knob != nullptr && mActive != 0)
    {
        mKnobWidth = knob->GetWidth();
        mKnobHeight = knob->GetHeight();
        // The knob is centred on the offset: with the track at 100, offset 50 and a knob 16 wide,
        // it starts at 142. At either end half of it reaches past the track.
        const int32_t x = x0 + mRelativeSliderPos - mKnobWidth / 2;
        const int32_t y = (y0 + y1 - mKnobHeight) / 2;
        DrawFrameElementAt(3, x, y, 0, 0);
        widen(y, y + mKnobHeight, x, x + mKnobWidth);
    }
    OptionsScreens* menus = mParentOptionsScreens;
    const Options_Frame* frame = GetFrame();
    if (menus == nullptr || frame == nullptr)
        return 0;
    int32_t w = 0;
    int32_t h = 0;
    if (const char* label = GetCaptionText(); label[0] != '\0')
    {
        menus->SetFont(frame->GetFont(GetLabelFont()));
        menus->GetCurrentTextExtent(label, &w, &h);
        const int32_t x5 = GetPointX(5);
        // A non-negative x in point 5 is the label's right edge, so the measured width is
        // subtracted; otherwise point 2 gives its left edge.
        const int32_t x = x5 < 0 ? GetPointX(2) : x5 - w;
        const int32_t y = x5 < 0 ? GetPointY(2) : GetPointY(5);
        DrawLabel(x, y, top, bottom, left, right);
        widen(y, y + h, x, x + w);
    }
    if (const char* value = mCaption2.c_str(); value[0] != '\0')
    {
        menus->SetFont(frame->GetFont(mActive == 0 ? 3 : mAltValueFont != 0 ? 2 : 1));
        menus->GetCurrentTextExtent(value, &w, &h);
        int32_t x3 = 0;
        int32_t y3 = 0;
        int32_t x4 = 0;
        int32_t y4 = 0;
        int32_t x = mRight;
        int32_t y = mTop;
        // The value is centred in the rectangle only when both corners exist: from 300 to 360, a
        // text 20 wide starts at 320. Otherwise it starts at the gizmo's right edge and top.
        if (GetPoint(3, &x3, &y3) && GetPoint(4, &x4, &y4))
        {
            x = x3 + (x4 - x3 - w) / 2;
            y = y3 + (y4 - y3 - h) / 2;
        }
        menus->DrawText(menus->GetCurrentFontName(), value, x, y, 0);
        widen(y, y + h, x, x + w);
    }
    return 0;
}

} // namespace qorv
