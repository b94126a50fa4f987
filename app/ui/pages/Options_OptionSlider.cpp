#include "app/ui/pages/Options_OptionSlider.h"

#include "app/ui/pages/PresetResets.h"

namespace qorv
{

void Options_OptionSlider::Update()
{
    Options_ValueSlider::Update();
    UpdateValueText();
}

int32_t Options_OptionSlider::PreClick()
{
    if (mPresetReset == RESET_RULES)
        ResetRulesPreset();
    else if (mPresetReset == RESET_DIFFICULTY)
        ResetDifficultyPreset();
    return 0;
}

} // namespace qorv
