// The force-feedback sliders: the strength (its percent, the input restarted when the mouse lets
// go of it with the menus over a running session), the steering force, damper, vibration,
// rumble-strip and jolt values and the six spring coefficients, each over its own range with its
// value's place in that range as the value text.
//
// The knob follows the option without writing it: a value outside the knob's range (a vibration
// switched off by a device's defaults, a reversed steering force) stays as it is until the
// player moves the knob, which stores through the option's limits. The input-max slider moves
// the steering force's size and keeps its sign, which the reverse boxes own.
#pragma once

#include "app/ui/pages/Options_OptionSlider.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class PFDataFloat;

class Options_FFBSlider : public Options_OptionSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_FFBSlider(int32_t kind);

    // The option a kind edits (a spring kind its joystick's coefficient: the negative ones of axis
    // 0, the positive ones of axis 1); null for a kind that is no force-feedback slider.
    static PFDataFloat* OptionOfKind(int32_t kind);

    void* GetBoundValue() override;
    void Update() override;
    void OnPosChanged() override;
    void UpdateValueText() override;
    // The strength's release: the input restarted with the menus over a running session.
    int32_t PreRelease() override;

    int32_t mKind;
    PFDataFloat* mOption;
    // The value the knob shows: the option's, or its size for the input max.
    float mShown = 0.0f;
};

} // namespace qorv
