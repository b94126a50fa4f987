// The horizontal slider of the menus (Generic_Slider): a track from the x of frame point 0 to
// that of point 1, a filled bar (element 2) up to the knob (element 3), a label (caption 1,
// placed by points 2 and 5) and a value text (caption 2, in the rectangle of points 3 and 4).
// A press on the track moves the knob to the mouse and drags it until the release; the wheel
// moves it by mWheelStep percent of the track while hovered.
#pragma once

#include "app/ui/Options_Gizmo.h"

#include <cstdint>

namespace qorv
{

class Options_SliderBar : public Options_Gizmo
{
public:
    static constexpr int32_t kDefaultWheelStep = 2;

    // Kept within the track, then OnPosChanged.
    void ClampPos();
    // The knob's place along the track, 0..1; 0 for a track of no length.
    float GetNormalizedSliderPos() const;
    // While dragging, the knob to the mouse's x.
    void DragTo();
    void ResetSlider();
    void SetActive(bool flag) { mActive = flag ? 1 : 0; }
    int32_t GetTrackLength() const { return GetPointX(1) - GetPointX(0); }

    virtual void OnPosChanged() {}
    virtual void DrawOverlay() {}
    virtual void OnWheelUpStep() {}
    virtual void OnWheelDownStep() {}
    // The frame font the label is drawn in: the first, the fourth while inactive.
    virtual int32_t GetLabelFont() const { return mActive != 0 ? 0 : 3; }
    // The label (caption 1) with its top left at (x, y), in the label's font, which is current;
    // a picture drawn with it widens the bounds.
    virtual void DrawLabel(int32_t x, int32_t y, int32_t& top, int32_t& bottom, int32_t& left, int32_t& right);

    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    int32_t OnFocus() override;
    int32_t OnLostFocus() override;
    int32_t OnWheelUp() override;
    int32_t OnWheelDown() override;
    int32_t OnClick() override;
    int32_t OnRelease() override;
    int32_t OnHold() override;
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    void UpdateLayout() override { ResetSlider(); }
    void Update() override {}

    int32_t mRelativeSliderPos = 0;
    int32_t mKnobWidth = 0;
    int32_t mKnobHeight = 0;
    uint8_t mActive = 1;
    uint8_t mAltValueFont = 0;
    uint8_t mDragging = 0;
    int32_t mWheelStep = kDefaultWheelStep;

protected:
    // Whether the mouse's y lies on the track's band (points 0 and 1, inclusive).
    bool MouseOnTrackBand(int32_t* mouseX) const;
    // The wheel's move of the knob by mWheelStep percent, in the direction's sign.
    void WheelMove(int32_t sign);
};

} // namespace qorv
