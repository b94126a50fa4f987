/*
 * Builds the force-feedback spin boxes, mostly by binding a player file option to a range and a
 * list of texts. Where a step must also reach the input, a subclass runs the base step first and
 * then applies the device defaults or restarts the input. The device-type and effects boxes
 * replace the base refresh, because their options can hold values beyond the arrows' range.
 */
#include "app/ui/pages/Options_FFBSpinBoxes.h"

#include "app/player/PlayerFile.h"
#include "app/input/InputRestart.h"

#include <initializer_list>
#include <new>

namespace qorv
{
namespace
{

// The value's own text, untranslated, without clamping the value; nothing beyond the texts.
void ShowAsItStands(Options_VarSpinBox& box)
{
    if (box.mBoundValue == nullptr)
        return;
    // A value without a text becomes an empty one, so the text of the value before it does not
    // stay on show.
    const char* text = box.GetValueText(*box.mBoundValue);
    box.SetTextIfChanged(text != nullptr ? text : "");
}

// The position is the stored value, 0 for "Sine" to 4 for "Sawtooth down", so a new order would
// relabel saved settings.
constexpr std::initializer_list<const char*> kWaveTexts = {"Sine", "Square", "Triangle", "Sawtooth up",
                                                           "Sawtooth down"};

} // namespace

// Gives a new box, or null when memory runs out or the kind is not listed; in the second case the
// box already made is deleted first.
Options_Gizmo* MakeFFBOptionSpinBox(int32_t kind)
{
    auto* box = new (std::nothrow) Options_VarSpinBox(0, false, kind);
    if (box == nullptr)
        return nullptr;
    switch (kind)
    {
    case 290:
        box->Bind(gPlrFile.FFB_steer_vibe_wave_type, 0, 4, kWaveTexts);
        break;
    case 292:
        box->Bind(gPlrFile.FFB_throttle_vibe_wave_type, 0, 4, kWaveTexts);
        break;
    case 284:
        box->Bind(gPlrFile.FFB_brake_vibe_wave_type, 0, 4, kWaveTexts);
        break;
    case 289:
        box->Bind(gPlrFile.FFB_rumble_strip_wave_type, 0, 4, kWaveTexts);
        break;
    case 291:
        box->Bind(gPlrFile.FFB_throttle_fx_on_steer_axis, 0, 1, {"Throttle", "Steering"});
        break;
    case 285:
        box->Bind(gPlrFile.FFB_brake_fx_on_steer_axis, 0, 1, {"Braking", "Steering"});
        break;
    case 299:
        box->Bind(gPlrFile.CONTROL_force_feedback, 0, 1, {"Off", "On"});
        break;
    case 271:
    case 288:
        // No option is settled for these yet: unbound, they show nothing.
        break;
    default:
        delete box;
        return nullptr;
    }
    return box;
}

Options_Gizmo* Options_FFBDeviceTypeSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_FFBDeviceTypeSpinBox();
}

Options_FFBDeviceTypeSpinBox::Options_FFBDeviceTypeSpinBox() : Options_VarSpinBox(0, false, 286)
{
    // The arrows cover 0 to 3 only. Types 4 to 7, which the device buttons can store, have no text
    // here and show as blank.
    Bind(gPlrFile.FFB_device_type, 0, 3, {"None", "Wheel", "Joystick", "Game Pad"}, false);
}

void Options_FFBDeviceTypeSpinBox::OnValueChanged()
{
    Options_VarSpinBox::OnValueChanged();
    gPlrFile.ApplyFFBDefaults();
}

void Options_FFBDeviceTypeSpinBox::RefreshValue()
{
    ShowAsItStands(*this);
}

void Options_FFBDeviceTypeSpinBox::OnPageEnter()
{
    // Calls Options_SpinBox directly, passing over Options_VarSpinBox, and then shows the value
    // unclamped, so opening the page leaves a type such as 5 as stored.
    Options_SpinBox::OnPageEnter();
    ShowAsItStands(*this);
}

Options_Gizmo* Options_FFBEffectsSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_FFBEffectsSpinBox();
}

Options_FFBEffectsSpinBox::Options_FFBEffectsSpinBox() : Options_VarSpinBox(0, false, 287)
{
    // Six texts for a range of five values: "Custom" labels a stored 5, which the arrows cannot
    // reach.
    Bind(gPlrFile.FFB_effects_level, 0, 4, {"Off", "Low", "Medium", "High", "Full", "Custom"}, false);
}

void Options_FFBEffectsSpinBox::OnValueChanged()
{
    Options_VarSpinBox::OnValueChanged();
    RestartInputIfInMenus();
}

void Options_FFBEffectsSpinBox::RefreshValue()
{
    ShowAsItStands(*this);
}

void Options_FFBEffectsSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    ShowAsItStands(*this);
}

Options_Gizmo* Options_FFBStrengthSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_FFBStrengthSpinBox();
}

float* Options_FFBStrengthSpinBox::GetTarget()
{
    return &gPlrFile.FFB_gain.mValue;
}

void Options_FFBStrengthSpinBox::Step(bool increase)
{
    // The gain changes before the restart, so the input starts again with the new strength.
    Options_FractionSpinBox::Step(increase);
    RestartInputIfInMenus();
}

} // namespace qorv
