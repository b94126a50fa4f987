/*
 * Runs a value box stepped by two arrows: a click, a held press and the Left and Right keys all
 * end in Step, which does nothing here and is left to subclasses. mState carries a press from call
 * to call: OnClick sets a pressing state, OnHold takes the direction from it, and OnRelease or
 * Update ends it. mKeyLit tells a box lit by the keys from one lit by the pointer, and Update
 * settles the look from it before refreshing the value. DrawContents places value and label by the
 * frame's points.
 */
#include "app/ui/Options_SpinBox.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

// The layout is stored unchecked: a number outside 0 to 2 gives a box in which WhichArrow finds no
// arrow and which DrawContents draws like layouts 1 and 2.
Options_SpinBox::Options_SpinBox(int32_t arrowLayout, bool disableWhileDriving)
    : mDisableWhileDriving(disableWhileDriving ? 1 : 0), mArrowLayout(arrowLayout)
{
    // The press's PreClick resets the text: the value shown is not the box's to clear.
    mClearOnActivate = 0;
}

void Options_SpinBox::ShowTranslatedValueText(int32_t index)
{
    const char* text = GetValueText(index);
    char shown[kMaxValueText + 1];
    // The cut text is also the key that is looked up, so a text of 70 characters is translated by
    // its first 63.
    CopyOut(shown, sizeof shown, text != nullptr ? text : "");
    SetText(gDictionary.Translate(shown));
}

// Only x decides; the pointer's height is not tested here. With x3=100, x0=200 and x1=260, layout
// 0 gives decrease at 150, no arrow at 230 and increase at 300.
int32_t Options_SpinBox::WhichArrow() const
{
    int32_t x = 0;
    int32_t y = 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&x, &y);
    const int32_t x0 = GetPointX(0);
    const int32_t x1 = GetPointX(1);
    const int32_t x3 = GetPointX(3);
    switch (mArrowLayout)
    {
    case 0:
        if (x3 < x && x < x0)
            return SPIN_DECREASE;
        return x > x1 ? SPIN_INCREASE : SPIN_NO_ARROW;
    case 1:
        if (x < x0)
            return SPIN_DECREASE;
        return x0 <= x && x < x1 ? SPIN_INCREASE : SPIN_NO_ARROW;
    case 2:
        if (x1 < x && x <= x0)
            return SPIN_DECREASE;
        return x > x0 ? SPIN_INCREASE : SPIN_NO_ARROW;
    default:
        return SPIN_NO_ARROW;
    }
}

void Options_SpinBox::ReadAlignment()
{
    // 0, 2 and 1 are the values DrawContents tests: in layout 0 they start the label at x2, centre
    // it, and end it at x3.
    TakeAlignmentLetter(mCaption2.c_str(), 0, 2, 1, mLabelAlign);
}

void Options_SpinBox::DisableWhileDriving()
{
    // Sets the flag both ways: entering a page outside the simulation also enables a box that was
    // disabled for another reason.
    SetDisabled(gGameState.GetState() == GSTATE_DYN && mDisableWhileDriving != 0);
}

int32_t Options_SpinBox::OnFocus()
{
    int32_t x = 0;
    int32_t y = 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&x, &y);
    // Lit by the focus keys while the pointer is elsewhere or rests where the keys left it:
    // shown as the increase arrow's look, which Right steps.
    if (!HitTest(x, y) || (mParentOptionsScreens != nullptr && mParentOptionsScreens->KeysLeadFocus()))
    {
        mKeyLit = 1;
        SetVisualState(SPIN_HOVER_INCREASE);
        return 0;
    }
    mKeyLit = 0;
    const int32_t arrow = WhichArrow();
    SetVisualState(arrow == SPIN_DECREASE   ? SPIN_HOVER_DECREASE
                   : arrow == SPIN_INCREASE ? SPIN_HOVER_INCREASE
                                            : SPIN_NORMAL);
    return 0;
}

int32_t Options_SpinBox::OnLostFocus()
{
    mKeyLit = 0;
    SetVisualState(SPIN_NORMAL);
    return 0;
}

bool Options_SpinBox::OnKeys(const uint16_t* codes, int32_t count)
{
    constexpr uint8_t kLeftKey = 203;
    constexpr uint8_t kRightKey = 205;
    bool stepped = false;
    // mDisabled is tested again for each code, so a Step that disables the box stops the remaining
    // keys of the batch.
    for (int32_t i = 0; i < count && codes != nullptr && mDisabled == 0; ++i)
    {
        const uint8_t key = static_cast<uint8_t>(codes[i] & 0xFF);
        if (key != kLeftKey && key != kRightKey)
            continue;
        Step(key == kRightKey);
        stepped = true;
    }
    return stepped;
}

int32_t Options_SpinBox::OnClick()
{
    if (mDisabled != 0)
        return -1;
    const int32_t arrow = WhichArrow();
    if (arrow != SPIN_NO_ARROW)
    {
        SetVisualState(arrow == SPIN_DECREASE ? SPIN_PRESS_DECREASE : SPIN_PRESS_INCREASE);
        // A new press starts the repeat delay afresh; time left from an earlier hold would bring
        // the first repeat too early.
        mHeldTime = 0.0f;
        Step(arrow == SPIN_INCREASE);
        mEditing = 0;
        OnEditEnd();
    }
    // Reached with or without an arrow under the pointer, and after Step, so the actions run once
    // the step is done.
    if (PreClick() == 0)
        RunClickActions();
    return 0;
}

int32_t Options_SpinBox::OnRelease()
{
    if (mDisabled != 0)
        return -1;
    // Leaving the pressing state is what stops OnHold from repeating. The next Update with the
    // pointer still over the box turns the released look into a hover.
    if (mState == SPIN_PRESS_DECREASE || mState == SPIN_PRESS_INCREASE)
        SetVisualState(SPIN_RELEASED);
    else
        OnFocus();
    if (PreRelease() == 0)
        RunReleaseActions(0);
    return 0;
}

int32_t Options_SpinBox::OnHold()
{
    if (mState != SPIN_PRESS_DECREASE && mState != SPIN_PRESS_INCREASE)
        return 0;
    if (mDisabled != 0 || mAutoRepeat == 0)
        return -1;
    const int32_t steps = TakeHeldRepeats();
    for (int32_t i = 0; i < steps; ++i)
        Step(mState == SPIN_PRESS_INCREASE);
    return 0;
}

int32_t Options_SpinBox::TakeHeldRepeats()
{
    mHeldTime += mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f;
    if (mHeldTime < kFirstRepeat)
        return 0;
    // At 0.85 s the product is 0.2, which the clamp lifts to 1 step, and the time drops to 0.80,
    // so the next step comes 0.05 s later. After a long frame that brings it to 2.25 s, 3 steps
    // are taken and 1.5 s remain.
    const int32_t steps = std::clamp(static_cast<int32_t>(2.0f * (mHeldTime - 0.75f)), 1, 5);
    mHeldTime -= 0.5f * (mHeldTime - 0.75f);
    return steps;
}

void Options_SpinBox::Update()
{
    if (mDisabled != 0)
    {
        SetVisualState(SPIN_DISABLED);
    }
    else
    {
        int32_t x = 0;
        int32_t y = 0;
        if (mParentOptionsScreens != nullptr)
            mParentOptionsScreens->GetMousePos(&x, &y);
        // A resting pointer lights nothing while the keys lead the focus; once the pointer
        // leads, the keys' light stays only while the pointer is over no other gizmo it could
        // light.
        const bool keysLead = mParentOptionsScreens == nullptr || mParentOptionsScreens->KeysLeadFocus();
        const Options_Gizmo* hover = mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetHoverGizmo() : nullptr;
        const bool over = HitTest(x, y) && !keysLead;
        if (mKeyLit != 0 && !keysLead && hover != nullptr && hover != this && hover->CanFocus())
            mKeyLit = 0;
        // The pressing states 4 and 5 are left alone while the pointer is over the box, or OnHold
        // would lose its direction. Once the pointer leaves, the last two branches end the press.
        if (over && (mState <= SPIN_HOVER_INCREASE || mState == SPIN_DISABLED))
            OnFocus();
        else if (!over && mKeyLit != 0 && mState != SPIN_DISABLED)
            SetVisualState(SPIN_HOVER_INCREASE);
        else if (!over || mState == SPIN_DISABLED)
            SetVisualState(SPIN_NORMAL);
    }
    RefreshValue();
}

int32_t Options_SpinBox::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    OptionsScreens* menus = mParentOptionsScreens;
    const Options_Frame* frame = GetFrame();
    if (menus == nullptr || frame == nullptr)
        return 0;
    const bool disabled = mDisabled != 0;
    // Font 3 is the disabled one. The font is set before each measurement, since the widths and
    // the truncation below depend on it.
    menus->SetFont(frame->GetFont(disabled ? 3 : std::clamp(mValueFont, 0, 2)));
    const int32_t x0 = GetPointX(0);
    const int32_t y0 = GetPointY(0);
    const int32_t x1 = GetPointX(1);
    const int32_t y1 = GetPointY(1);
    const int32_t x2 = GetPointX(2);
    const int32_t y2 = GetPointY(2);
    const int32_t x3 = GetPointX(3);
    const int32_t y3 = GetPointY(3);
    char value[kBufferSize];
    // A local copy, because TruncateTextToWidth shortens the buffer it is given and the box must
    // keep its full text.
    CopyOut(value, sizeof value, GetText());
    int32_t w = 0;
    int32_t h = 0;
    if (mArrowLayout == 0)
    {
        menus->TruncateTextToWidth(x1 - x0, value);
        menus->GetCurrentTextExtent(value, &w, &h);
        // Centred by the measured width: with x0=100, x1=200 and w=40 the text starts at 130.
        menus->DrawTextCentered(value, y0, y1, x0 + (x1 - x0 - w) / 2);
        top = y0;
        bottom = y1;
        left = x0;
        right = x1;
        char label[kBufferSize];
        CopyOut(label, sizeof label, GetCaptionText());
        menus->SetFont(frame->GetFont(disabled ? 3 : 1));
        menus->TruncateTextToWidth(x3 - x2, label);
        menus->GetCurrentTextExtent(label, &w, &h);
        if (mLabelAlign == 0)
            menus->DrawTextCentered(label, y2, y3, x2);
        else if (mLabelAlign == 1)
            menus->DrawTextRightAligned(label, y2, y3, 0, x3);
        else
            menus->DrawTextCentered(label, y2, y3, x2 + (x3 - x2 - w) / 2);
        return 0;
    }
    menus->GetCurrentTextExtent(value, &w, &h);
    menus->DrawText(menus->GetCurrentFontName(), value, x1, y1, 0);
    top = y0;
    bottom = std::min(y1, y0 + h);
    left = x1;
    right = x1 + w;
    const char* label = gDictionary.Translate(GetCaptionText());
    menus->SetFont(frame->GetFont(disabled ? 3 : 1));
    menus->GetCurrentTextExtent(label, &w, &h);
    // With x2=20, x3=120 and w=40 the label starts at 80 for alignment 1 and at 50 for 2.
    // Alignment 0 starts it at 20 only when x3 is negative, else at 80.
    int32_t x = x2;
    if ((mLabelAlign == 0 && x3 >= 0) || mLabelAlign == 1)
        x = x3 - w;
    else if (mLabelAlign == 2)
        x = x2 + (x3 - x2 - w) / 2;
    menus->DrawText(menus->GetCurrentFontName(), label, x, y2, 0);
    WidenBounds(top, bottom, left, right, y2, y2 + h, x, x + w);
    return 0;
}

} // namespace qorv
