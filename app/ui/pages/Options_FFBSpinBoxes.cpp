#include "app/ui/pages/Options_FFBSpinBoxes.h"

#include "app/player/PlayerFile.h"
#include "app/input/InputRestart.h"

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
    const char* text = box.GetValueText(*box.mBoundValue);
    box.SetTextIfChanged(text != nullptr ? text : "");
}

} // namespace

Options_Gizmo* Options_FFBDeviceTypeSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_FFBDeviceTypeSpinBox();
}

Options_FFBDeviceTypeSpinBox::Options_FFBDeviceTypeSpinBox() : Options_VarSpinBox(0, false, 286)
{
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
    Options_SpinBox::OnPageEnter();
    ShowAsItStands(*this);
}

Options_Gizmo* Options_FFBEffectsSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_FFBEffectsSpinBox();
}

Options_FFBEffectsSpinBox::Options_FFBEffectsSpinBox() : Options_VarSpinBox(0, false, 287)
{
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

} // namespace qorv
