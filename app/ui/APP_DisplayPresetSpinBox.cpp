/*
 * Binds a spin box to the player file's display preset and keeps the detail levels in line with
 * it. Step, page entry and the refresh all go through UpdateLayout, which applies the preset and
 * then shows its name.
 */
#include "app/ui/APP_DisplayPresetSpinBox.h"

#include "app/player/PlayerFile.h"

#include <algorithm>

namespace qorv
{

namespace
{

constexpr const char* kPresetNames[] = {"Custom", "Low", "Medium", "High", "Full"};
constexpr int32_t kLowestChoice = 1;
constexpr int32_t kHighestChoice = 4;

} // namespace

APP_DisplayPresetSpinBox::APP_DisplayPresetSpinBox() : Options_VarSpinBox(0, true, 0)
{
    for (const char* name : kPresetNames)
        AddValueText(name, 0);
    mMin = 0;
    mMax = kHighestChoice;
    mStepUp = 1;
    mStepDown = 1;
    mBoundValue = &gPlrFile.GAMEOPT_basic_display.mValue;
}

void APP_DisplayPresetSpinBox::Step(bool increase)
{
    // From Custom (0) both arrows land on Low: 0 + 1 is 1, and 0 - 1 is -1, which the clamp raises
    // to 1.
    const int32_t value = gPlrFile.GAMEOPT_basic_display.Get() + (increase ? 1 : -1);
    gPlrFile.GAMEOPT_basic_display.Set(std::clamp(value, kLowestChoice, kHighestChoice));
    UpdateLayout();
    OnValueChanged();
}

void APP_DisplayPresetSpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    gPlrFile.ApplyDisplayPreset();
    const char* name = GetValueText(std::clamp(gPlrFile.GAMEOPT_basic_display.Get(), 0, kHighestChoice));
    SetText(name != nullptr ? name : "");
}

void APP_DisplayPresetSpinBox::OnPageEnter()
{
    DisableWhileDriving();
    UpdateLayout();
}

} // namespace qorv
