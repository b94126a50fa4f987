// A value with a decrease and an increase arrow (the base of the application's spin boxes): the
// input box shows the value and takes no typing; a held arrow repeats after 0.85 s, then about
// every 0.05 s. Arrow layouts by the frame's points: 0 decrease between x3 and x0, increase
// right of x1; 1 decrease left of x0, increase from x0 to x1; 2 decrease from x1 to x0,
// increase right of x0. Visual states 0 normal, 1 released on an arrow, 2 and 3 hovering the
// decrease and increase arrows, 4 and 5 pressing them, 6 disabled; the up and down keys light
// a box in state 3, and Right and Left step it.
#pragma once

#include "app/ui/Options_InputBox.h"

#include <cstdint>

namespace qorv
{

enum SpinArrow : int32_t
{
    SPIN_DECREASE = 0,
    SPIN_INCREASE = 1,
    SPIN_NO_ARROW = 2,
};

enum SpinState : int32_t
{
    SPIN_NORMAL = 0,
    SPIN_RELEASED = 1,
    SPIN_HOVER_DECREASE = 2,
    SPIN_HOVER_INCREASE = 3,
    SPIN_PRESS_DECREASE = 4,
    SPIN_PRESS_INCREASE = 5,
    SPIN_DISABLED = 6,
};

class Options_SpinBox : public Options_InputBox
{
public:
    static constexpr float kFirstRepeat = 0.85f;
    // Value texts are shown cut to this many characters.
    static constexpr int32_t kMaxValueText = 63;

    Options_SpinBox(int32_t arrowLayout, bool disableWhileDriving);

    virtual int32_t WhichArrow() const;
    // Changes and shows the value; nothing here.
    virtual void Step(bool increase) { (void)increase; }
    virtual void SelectAtMouse() {}
    // Caption 2 "l", "r" or "c" aligns the label.
    void ReadAlignment();
    // The box shows value text index (cut to kMaxValueText characters) translated; an index
    // without a text shows nothing.
    void ShowTranslatedValueText(int32_t index);
    // Disabled on a page shown while the simulation runs, when the box asks for it.
    void DisableWhileDriving();
    // The steps a held arrow takes this frame: none before kFirstRepeat, then 1 to 5 a frame.
    int32_t TakeHeldRepeats();

    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // Right and Left step the value, as the arrows do (the menus hand them to the row the
    // focus lit).
    bool OnKeys(const uint16_t* codes, int32_t count) override;
    // The up and down keys light the box (the increase arrow's look) until the pointer or the
    // keys move on.
    bool CanFocus() const override { return true; }
    int32_t OnFocus() override;
    int32_t OnLostFocus() override;
    int32_t OnClick() override;
    int32_t OnRelease() override;
    int32_t OnHold() override;
    void UpdateLayout() override { ReadAlignment(); }
    void Update() override;
    void OnPageEnter() override { DisableWhileDriving(); }

    uint8_t mDisableWhileDriving;
    uint8_t mAutoRepeat = 1;
    int32_t mArrowLayout;
    int32_t mLabelAlign = 1;
    int32_t mValueFont = 0;
    float mHeldTime = 0.0f;
    // Lit by the keys, not by the pointer.
    uint8_t mKeyLit = 0;
};

} // namespace qorv
