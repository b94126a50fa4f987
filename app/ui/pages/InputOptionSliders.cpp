/*
 * Binds the sliders of the input pages to floats they do not own. Each GetBoundValue hands the
 * base slider the address to edit: the axis slider chooses it anew on every call, the keyboard
 * slider fixes its option in the constructor, and the speed slider has a single one. Only the axis
 * slider also pushes its changes to the input layer while it is held.
 */
#include "app/ui/pages/InputOptionSliders.h"

#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/ui/pages/AxisOptionWidgets.h"
#include "framework/DialogAssert.h"

#include <new>

namespace qorv
{

Options_Gizmo* Options_AxisSlider::Create(int32_t kind)
{
    return new (std::nothrow) Options_AxisSlider(kind);
}

Options_AxisSlider::Options_AxisSlider(int32_t kind) : Options_OptionSlider(false, 0.0f, 1.0f, RESET_NONE), mKind(kind)
{
    mTypeIndex = kind;
    mKeepValue = true;
}

void* Options_AxisSlider::GetBoundValue()
{
    // Starts from the present minimum, so the range stays as it is unless ChooseAxisOption writes
    // another. The range is set before the target is returned, so that the two belong together.
    float minimum = mMinValue;
    float* target = ChooseAxisOption(mKind, *this, &minimum);
    SetMinValue(minimum);
    return target;
}

void Options_AxisSlider::UpdateLayout()
{
    Options_OptionSlider::UpdateLayout();
    // The count check keeps a text from the menu file and also stops repeated layouts from adding
    // "DIGITAL" again.
    if (GetValueCount() == 0)
        AddValueText("DIGITAL", 0);
}

int32_t Options_AxisSlider::OnHeld()
{
    // The input layer is brought up to date before the base handles this frame's hold, so a change
    // the base makes now is pushed with the next held frame.
    gHWInput.ApplyAxisSettings();
    gHWInput.LoadBindings();
    return Options_OptionSlider::OnHeld();
}

Options_Gizmo* Options_KeyboardRateSlider::Create(int32_t kind)
{
    return new (std::nothrow) Options_KeyboardRateSlider(kind);
}

Options_KeyboardRateSlider::Options_KeyboardRateSlider(int32_t kind)
    : Options_OptionSlider(false, 0.1f, 1.0f, RESET_NONE), mOption(nullptr)
{
    mTypeIndex = kind;
    mKeepValue = true;
    switch (kind)
    {
    case 254:
        mOption = &gPlrFile.CONTROL_keyboard_steering;
        break;
    case 255:
        mOption = &gPlrFile.CONTROL_keyboard_throttle;
        break;
    case 256:
        mOption = &gPlrFile.CONTROL_keyboard_brake;
        break;
    case 257:
        mOption = &gPlrFile.CONTROL_keyboard_clutch;
        break;
    default:
        // A menu file's wrong kind is reported once; the slider then has nothing to edit.
        DIALOG_BREAK("No such id " << kind);
        break;
    }
}

void* Options_KeyboardRateSlider::GetBoundValue()
{
    // Null, after an unknown kind, tells the base that there is no value to edit.
    return mOption != nullptr ? &mOption->mValue : nullptr;
}

Options_Gizmo* Options_SpeedSensitivitySlider::Create(int32_t)
{
    return new (std::nothrow) Options_SpeedSensitivitySlider();
}

void* Options_SpeedSensitivitySlider::GetBoundValue()
{
    return &gPlrFile.DRIVEAIDS_speed_sensitive_steering.mValue;
}

} // namespace qorv
