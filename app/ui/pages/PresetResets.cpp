#include "app/ui/pages/PresetResets.h"

#include "app/player/PlayerFile.h"

namespace qorv
{

void ResetRulesPreset()
{
    if (gPlrFile.GAMEOPT_settings_type.Get() == SETTING_CHAMPIONSHIP)
        gPlrFile.GAMEOPT_championship_basic_rules.Set(0);
    else
        gPlrFile.GAMEOPT_basic_rules.Set(0);
}

void ResetDifficultyPreset()
{
    gPlrFile.GAMEOPT_difficulty.Set(0);
}

} // namespace qorv
