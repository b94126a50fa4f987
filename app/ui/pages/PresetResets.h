// The preset options a detailed option's change turns to Custom (0), each through its clamp:
// a preset level no longer describes the settings once one of them is chosen by hand.
#pragma once

namespace qorv
{

class PFDataInt;

// The rules preset of the mode edited: "Championship Basic Rules" in the championship, else
// "Basic Rules".
PFDataInt& RulesPresetInForce();
void ResetRulesPreset();
void ResetDifficultyPreset();
void ResetDisplayPreset();
void ResetAudioPreset();

} // namespace qorv
