// The controls pages' response boxes: the sensitivity and dead zone of whichever joystick axis a
// driving control is bound to (the keyboard rate when it is bound to a key or a button), the
// speed-sensitive steering share, the four mouse controls and the gear-button hold mode. The axis
// boxes choose their option every time they read it, so a binding changed on the list shows at
// once; a step is pushed to the input layer at once, so the input test page follows it.
#pragma once

#include "app/ui/pages/Options_FractionSpinBox.h"
#include "app/ui/pages/Options_OnOffSpinBox.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class PFDataControl;

// The joystick (0..2) and axis (0..7) a binding names when it is a half of a joystick axis
// (device 1 and one of the catalogue's half-axis codes); false for a key, a button or no binding.
bool AxisOfBinding(const PFDataControl& binding, int32_t* joystick, int32_t* axis);

// What an axis kind (a slider 637 to 644, 652, 653 or its spin-box twin 896 to 903, 905, 906)
// edits now, from the binding of its driving control: on a joystick axis its sensitivity or dead
// zone, minimum 0, the widget shown; when digital the keyboard rate of a steering, throttle,
// brake or clutch sensitivity kind, minimum 0.1 (visibility unchanged), and nothing for the
// others, the widget hidden. Null, changing nothing, for a kind that is not an axis kind;
// binding (when given) is set to the kind's binding.
float* ChooseAxisOption(int32_t kind, Options_Gizmo& widget, float* minimum, PFDataControl** binding = nullptr);

// The spin-box twins of the axis sliders (kinds 896 to 903, 905, 906): on an axis, its
// sensitivity or dead zone from 0; when digital, the keyboard rate from 0.1 for the four
// sensitivity kinds, and hidden with nothing to edit for the others.
class Options_AxisSpinBox : public Options_FractionSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_AxisSpinBox(int32_t kind);

    float* GetTarget() override;
    // The hundredth step, then the axis settings and the bindings given to the input layer.
    void Step(bool increase) override;

    int32_t mKind;
    // The binding the kind follows; null for a kind that is not an axis box.
    PFDataControl* mBinding = nullptr;
};

// "Mouse Steering" (0), "Mouse Throttle" (1), "Mouse Brakes" (2), "Mouse Gears" (3); turning
// mouse steering over applies the aid restrictions again.
class Options_MouseControlSpinBox : public Options_OnOffSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_MouseControlSpinBox(int32_t index);

    uint8_t* GetTarget() override;
    void Step(bool increase) override;

    int32_t mControlIndex;
};

// "Gear Select Button Hold".
class Options_HoldGearSpinBox : public Options_OnOffSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_HoldGearSpinBox() : Options_OnOffSpinBox(0, false) {}
    uint8_t* GetTarget() override;
};

// "Speed Sensitive Steering", 0..1 in hundredths.
class Options_SpeedSensitivitySpinBox : public Options_FractionSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_SpeedSensitivitySpinBox() : Options_FractionSpinBox(0, false) {}
    float* GetTarget() override;
};

} // namespace qorv
