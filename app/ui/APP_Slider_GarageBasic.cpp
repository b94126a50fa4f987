/*
 * Keeps a slider's own value in step with one group of the garage setup. While untouched, the
 * slider copies the group's value in every update; a press sets mTouched, which stops the copying
 * until PreRelease has written the value back. A custom setup or a lock overrides both and parks
 * the knob in the middle.
 */
#include "app/ui/APP_Slider_GarageBasic.h"

#include "app/ui/OptionsScreens.h"
#include "app/vehicle/VehicleSetup.h"
#include "platform/DataPath.h"

#include <algorithm>

namespace qorv
{

namespace
{

// The index is the group number passed to the constructor, so the order must match the BMOD
// values.
constexpr const char* kGarageSliders[BMOD_MAXIMUM] = {
    "APP_Slider_Garage_BasicDownForce",
    "APP_Slider_Garage_BasicBalance",
    "APP_Slider_Garage_BasicRide",
    "APP_Slider_Garage_BasicGearing",
};

} // namespace

APP_Slider_GarageBasic::APP_Slider_GarageBasic(int32_t group)
    : Options_ValueSlider(false, 0, 1), mSetup(&gSetupModel), mGroup(group)
{
}

void APP_Slider_GarageBasic::Apply()
{
    if (mSetup != nullptr && mGroup >= 0 && mGroup < BMOD_MAXIMUM)
        mSetup->ApplyBalanceMode(mGroup, std::clamp(mValue, 0.0f, 1.0f));
}

void APP_Slider_GarageBasic::UpdateLayout()
{
    Options_ValueSlider::UpdateLayout();
    if (mSetup != nullptr && mGroup >= 0 && mGroup < BMOD_MAXIMUM)
    {
        mValue = mSetup->mBasicValue[mGroup];
        if (!mSetup->mCustom)
            mSetup->UpdateStatisticsText();
    }
    mCaption2.SetText("");
    // Emptied first so that "Custom" is text 0, the one UpdateValueText asks for, however often
    // the layout runs.
    ClearValueTexts();
    AddValueText("Custom", 0);
}

void APP_Slider_GarageBasic::UpdateValueText()
{
    if (mLocked != 0 || (mSetup != nullptr && mSetup->mCustom))
    {
        mCaption2.SetText(GetValueText(0));
        SetActive(false);
        mValue = kLockedValue;
        return;
    }
    mCaption2.SetText("");
    SetActive(true);
    // Skipped while touched, or the setup's value would pull the knob back during a drag.
    if (mTouched == 0 && mSetup != nullptr && mGroup >= 0 && mGroup < BMOD_MAXIMUM)
        mValue = mSetup->mBasicValue[mGroup];
}

void APP_Slider_GarageBasic::Update()
{
    // The setup or the lock may change without the knob moving: the value follows them first.
    UpdateValueText();
    Options_ValueSlider::Update();
}

int32_t APP_Slider_GarageBasic::OnClick()
{
    // Hands over the value as it stands before DragTo; what the drag changes reaches the setup
    // with a later Apply.
    Apply();
    mActive = 1;
    mTouched = 1;
    if (MouseOnTrackBand(nullptr))
        mDragging = 1;
    DragTo();
    if (PreClick() == 0)
        RunClickActions();
    return 0;
}

int32_t APP_Slider_GarageBasic::PreRelease()
{
    Apply();
    if (mSetup != nullptr)
        mSetup->UpdateStatisticsText();
    // Cleared after Apply, so the next update reads back a setup that has already received the
    // value.
    mTouched = 0;
    return 0;
}

bool APP_Slider_GarageBasic::OnKeys(const uint16_t* keys, int32_t count)
{
    const bool handled = Options_ValueSlider::OnKeys(keys, count);
    // Keys do not set mTouched, so without this the next update would replace the new value with
    // the setup's old one.
    if (handled)
        Apply();
    return handled;
}

Options_Gizmo* CreateGarageSlider(const char* typeName)
{
    for (int32_t group = 0; typeName != nullptr && group < BMOD_MAXIMUM; ++group)
    {
        if (platform::EqualsNoCase(kGarageSliders[group], typeName))
            return new APP_Slider_GarageBasic(group);
    }
    return nullptr;
}

} // namespace qorv
