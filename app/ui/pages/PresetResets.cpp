/*
 * Sets preset options in the player file to 0.
 */
#include "app/ui/pages/PresetResets.h"

#include "app/player/PlayerFile.h"

namespace qorv
{

PFDataInt& RulesPresetInForce()
{
    return gPlrFile.GAMEOPT_settings_type.Get() == SETTING_CHAMPIONSHIP ? gPlrFile.GAMEOPT_championship_basic_rules
                                                                        : gPlrFile.GAMEOPT_basic_rules;
}

void ResetRulesPreset()
{
    // The option is looked up at each call, so the settings type at that moment decides which of
    // the two is reset and the other keeps its value.
    RulesPresetInForce().Set(0);
}

void ResetDifficultyPreset()
{
    gPlrFile.GAMEOPT_difficulty.Set(0);
}

void ResetDisplayPreset()
{
    gPlrFile.GAMEOPT_basic_display.Set(0);
}

void ResetAudioPreset()
{
    gPlrFile.GAMEOPT_basic_audio.Set(0);
}

} // namespace qorv
