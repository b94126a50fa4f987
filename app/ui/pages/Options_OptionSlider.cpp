/*
 * Marks the base update with mFollowing, so that OnPosChanged can tell knob moves made during it
 * from others.
 */
#include "app/ui/pages/Options_OptionSlider.h"

#include "app/ui/pages/PresetResets.h"

namespace qorv
{

void Options_OptionSlider::Update()
{
    mFollowing = true;
    Options_ValueSlider::Update();
    mFollowing = false;
    UpdateValueText();
}

void Options_OptionSlider::OnPosChanged()
{
    // Both flags are needed: without mKeepValue, a knob move during Update still reaches the
    // base's handler.
    if (mFollowing && mKeepValue)
        return;
    Options_ValueSlider::OnPosChanged();
}

int32_t Options_OptionSlider::PreClick()
{
    if (mPresetReset == RESET_RULES)
        ResetRulesPreset();
    else if (mPresetReset == RESET_DIFFICULTY)
        ResetDifficultyPreset();
    else if (mPresetReset == RESET_AUDIO)
        ResetAudioPreset();
    return 0;
}

} // namespace qorv
