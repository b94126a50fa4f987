// The force-feedback device-type, effect-level and strength spin boxes. The first two show the
// value as it stands every frame, so a value only a profile file sets (device type 4 to 8, which shows no text;
// effects "Custom") is shown, and an arrow brings it back into the arrows' range: any step from
// a device model gives "Game Pad" (3), any step from "Custom" gives "Full" (4).
#pragma once

#include "app/ui/Options_VarSpinBox.h"
#include "app/ui/pages/Options_FractionSpinBox.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;

// "FFB Device Type" 0..3; a step applies the new type's defaults (which restart the input with
// the menus over a running session).
class Options_FFBDeviceTypeSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_FFBDeviceTypeSpinBox();

    void OnValueChanged() override;
    void RefreshValue() override;
    void OnPageEnter() override;
};

// "FFB Effects Level" 0..4, its texts "Off" to "Full" and "Custom" (5); a step restarts the
// input with the menus over a running session.
class Options_FFBEffectsSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_FFBEffectsSpinBox();

    void OnValueChanged() override;
    void RefreshValue() override;
    void OnPageEnter() override;
};

// The other force-feedback boxes, bound by their kind: the four wave types, the throttle's and
// the brake's effect axis and "Force Feedback" on or off, each showing its translated text. The
// effects box of the controls page and the refresh-rate box have no option of their own yet:
// they show nothing and their arrows change nothing. Null for another kind.
Options_Gizmo* MakeFFBOptionSpinBox(int32_t kind);

// "APP_SPINBOX_FORCEFEEDBACKSTRENGTH" (908): "FFB Gain" 0..1 as a percentage; a step restarts
// the input with the menus over a running session.
class Options_FFBStrengthSpinBox : public Options_FractionSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_FFBStrengthSpinBox() : Options_FractionSpinBox(0, false) {}

    float* GetTarget() override;
    void Step(bool increase) override;
};

} // namespace qorv
