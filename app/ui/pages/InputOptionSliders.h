// The sliders of the input sensitivity pages: the axis sliders (the sensitivity or dead zone of
// the joystick axis a driving control is bound to, or its keyboard rate when digital, as their
// spin-box twins choose), the four keyboard rates and the speed-sensitive steering share. A drag
// of an axis slider is pushed to the input layer every frame, so the input test page follows it;
// the rate sliders ignore the arrow keys.
#pragma once

#include "app/ui/pages/Options_OptionSlider.h"
#include "app/ui/pages/Options_SpanPercentSlider.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class PFDataFloat;

// Kinds 637 to 644, 652 and 653 over 0..1; the value text is the rounded percent.
class Options_AxisSlider : public Options_OptionSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_AxisSlider(int32_t kind);

    void* GetBoundValue() override;
    // The slider's own layout; its value text is "DIGITAL" unless the menu file gave one.
    void UpdateLayout() override;
    void UpdateValueText() override { WriteFractionPercent(); }
    // Every frame of a drag: the axis settings and the bindings given to the input layer.
    int32_t OnHeld() override;

    int32_t mKind;
};

// "Keyboard Steering", "Keyboard Throttle", "Keyboard Brake", "Keyboard Clutch" (kinds 254 to
// 257) over 0.1..1, shown as the rounded percent.
class Options_KeyboardRateSlider : public Options_OptionSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_KeyboardRateSlider(int32_t kind);

    void* GetBoundValue() override;
    void UpdateValueText() override { WriteFractionPercent(); }
    bool OnKeys(const uint16_t*, int32_t) override { return false; }

    // The rate the kind edits; null for another kind.
    PFDataFloat* mOption;
};

// "Speed Sensitive Steering" over 0..1, shown as its rounded place in the range.
class Options_SpeedSensitivitySlider : public Options_SpanPercentSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_SpeedSensitivitySlider() : Options_SpanPercentSlider(0.0f, 1.0f) {}

    void* GetBoundValue() override;
    bool OnKeys(const uint16_t*, int32_t) override { return false; }
};

} // namespace qorv
