/*
 * Gives the boxes of the controls pages a pointer straight into the player file, so a step edits
 * the stored setting with no copy in between. For an axis box the way leads from the kind to its
 * table row, the driving control, that control's present binding and then the option;
 * ChooseAxisOption walks it at each GetTarget. The base classes do the stepping, and a null target
 * stands for nothing to edit. The axis boxes then have gHWInput take up the change.
 */
#include "app/ui/pages/AxisOptionWidgets.h"

#include "app/input/HWCatalogue.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "framework/DialogAssert.h"

#include <iterator>
#include <new>

namespace qorv
{

namespace
{

struct AxisKind
{
    int32_t kind;
    // Steering is judged by its left binding alone; the right one is not looked at.
    ControlFunction function;
    bool sensitivity;
    // The keyboard rate edited when the binding is digital; null hides the box.
    PFDataFloat PlayerFile::*keyboard;
};

constexpr AxisKind kAxisKinds[] = {
    {896, CF_STEER_LEFT, true, &PlayerFile::CONTROL_keyboard_steering},
    {897, CF_STEER_LEFT, false, nullptr},
    {898, CF_ACCELERATE, true, &PlayerFile::CONTROL_keyboard_throttle},
    {899, CF_ACCELERATE, false, nullptr},
    {900, CF_BRAKE, true, &PlayerFile::CONTROL_keyboard_brake},
    {901, CF_BRAKE, false, nullptr},
    {902, CF_CLUTCH, true, &PlayerFile::CONTROL_keyboard_clutch},
    {903, CF_CLUTCH, false, nullptr},
    {905, CF_HANDBRAKE, true, nullptr},
    {906, CF_HANDBRAKE, false, nullptr},
};

// The slider kinds are the spin-box kinds' twins, in the same order.
constexpr int32_t kSliderKinds[] = {637, 638, 639, 640, 641, 642, 643, 644, 652, 653};
// This checks only the count. FindAxisKind pairs the tables by position, so a kind added to one
// needs its twin at the same place in the other.
static_assert(std::size(kSliderKinds) == std::size(kAxisKinds));

const AxisKind* FindAxisKind(int32_t kind)
{
    for (size_t i = 0; i < std::size(kAxisKinds); ++i)
    {
        // Slider 639 stands at position 2, as does 898, so both give the throttle sensitivity row;
        // 652 and 905 meet at position 8.
        if (kAxisKinds[i].kind == kind || kSliderKinds[i] == kind)
            return &kAxisKinds[i];
    }
    return nullptr;
}

} // namespace

// Compares the binding's code with both halves of each axis, and either half gives the same axis.
// The outputs are written only on a match, so they mean nothing after false.
bool AxisOfBinding(const PFDataControl& binding, int32_t* joystick, int32_t* axis)
{
    if (binding.mDevice != 1)
        return false;
    for (int32_t c = 0; c < HWCatalogue::kControllers; ++c)
    {
        for (int32_t a = 0; a < HWCatalogue::kAxes; ++a)
        {
            if (binding.mKey == HWCatalogue::AxisHalfId(c, a, false) ||
                binding.mKey == HWCatalogue::AxisHalfId(c, a, true))
            {
                *joystick = c;
                *axis = a;
                return true;
            }
        }
    }
    return false;
}

// The axis boxes.

Options_Gizmo* Options_AxisSpinBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_AxisSpinBox(kind);
}

Options_AxisSpinBox::Options_AxisSpinBox(int32_t kind) : Options_FractionSpinBox(0, false), mKind(kind)
{
    mTypeIndex = kind;
    // A menu file's wrong kind is reported once; the box then has nothing to edit.
    if (const AxisKind* entry = FindAxisKind(kind))
        mBinding = &gPlrFile.CONTROL_binding[entry->function];
    else
        DIALOG_BREAK("No such id " << kind);
}

float* ChooseAxisOption(int32_t kind, Options_Gizmo& widget, float* minimum, PFDataControl** binding)
{
    const AxisKind* entry = FindAxisKind(kind);
    if (entry == nullptr)
        return nullptr;
    PFDataControl& control = gPlrFile.CONTROL_binding[entry->function];
    if (binding != nullptr)
        *binding = &control;
    int32_t joystick = 0;
    int32_t axis = 0;
    if (AxisOfBinding(control, &joystick, &axis))
    {
        *minimum = 0.0f;
        widget.SetVisible(true);
        // The options lie joystick by joystick: with eight axes each, axis 3 of joystick 1 is
        // option 11.
        const int32_t option = joystick * HWCatalogue::kAxes + axis;
        PFDataFloat& value = entry->sensitivity ? gPlrFile.CONTROL_axis_sensitivity[option]
                                                : gPlrFile.CONTROL_axis_dead_zone[option];
        return &value.mValue;
    }
    *minimum = 0.1f;
    // Only kinds without a keyboard rate are hidden here, and the axis path above shows them again
    // once the control is bound to an axis.
    if (entry->keyboard == nullptr)
    {
        widget.SetVisible(false);
        return nullptr;
    }
    return &(gPlrFile.*(entry->keyboard)).mValue;
}

// Reading the target also renews the box's minimum, binding and visibility, so the minimum belongs
// to the same binding as the value returned.
float* Options_AxisSpinBox::GetTarget()
{
    return ChooseAxisOption(mKind, *this, &mMinimum, &mBinding);
}

void Options_AxisSpinBox::Step(bool increase)
{
    Options_FractionSpinBox::Step(increase);
    // Both calls follow the base step so that the input layer works from the value already
    // changed.
    gHWInput.ApplyAxisSettings();
    gHWInput.LoadBindings();
}

// The mouse controls.

Options_Gizmo* Options_MouseControlSpinBox::Create(int32_t kind)
{
    constexpr int32_t kFirstMouseKind = 892;
    // Kinds 892 to 895 become 0 to 3; the constructor reports a result outside that range.
    return new (std::nothrow) Options_MouseControlSpinBox(kind - kFirstMouseKind);
}

Options_MouseControlSpinBox::Options_MouseControlSpinBox(int32_t index)
    : Options_OnOffSpinBox(0, false), mControlIndex(index)
{
    // A menu file's wrong kind is reported once; the box then has nothing to edit.
    if (index < 0 || index > 3)
        DIALOG_BREAK("No such control type " << index);
}

uint8_t* Options_MouseControlSpinBox::GetTarget()
{
    switch (mControlIndex)
    {
    case 0:
        return &gPlrFile.CONTROL_mouse_steering.mValue;
    case 1:
        return &gPlrFile.CONTROL_mouse_throttle.mValue;
    case 2:
        return &gPlrFile.CONTROL_mouse_brakes.mValue;
    case 3:
        return &gPlrFile.CONTROL_mouse_gears.mValue;
    default:
        return nullptr;
    }
}

void Options_MouseControlSpinBox::Step(bool increase)
{
    Options_OnOffSpinBox::Step(increase);
    // This comes after the base step, so the restrictions are applied with the new setting in
    // place; the other three controls do not call for it.
    if (mControlIndex == 0)
        gPlrFile.ApplyAidRestrictions(false);
}

// The gear hold and the speed sensitivity.

Options_Gizmo* Options_HoldGearSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_HoldGearSpinBox();
}

uint8_t* Options_HoldGearSpinBox::GetTarget()
{
    return &gPlrFile.CONTROL_gear_select_button_hold.mValue;
}

Options_Gizmo* Options_SpeedSensitivitySpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_SpeedSensitivitySpinBox();
}

float* Options_SpeedSensitivitySpinBox::GetTarget()
{
    // Unlike an axis box, this target does not depend on a binding, so it is the same at each
    // read.
    return &gPlrFile.DRIVEAIDS_speed_sensitive_steering.mValue;
}

} // namespace qorv
