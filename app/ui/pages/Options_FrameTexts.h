// Texts that frame every page: "App_ToolTip" repeats the tool tip the manager is showing, and
// "App_Mode_Display" is a check box whose look shows the player's difficulty type.
#pragma once

#include "app/ui/Options_CheckBox.h"
#include "app/ui/Options_Text.h"

#include <cstdint>

namespace qorv
{

class Options_ToolTipText : public Options_Text
{
public:
    Options_ToolTipText() : Options_Text(1, -1) {}
    // Caption 1 := caption 3 of the gizmo whose tool tip shows, "" without one; set only when
    // it changes.
    void Update() override;
};

class Options_DifficultyTypeDisplay : public Options_CheckBox
{
public:
    // The look of "Difficulty Type": 0, 1, or 2 for any other value.
    static int32_t StateForDifficulty(int32_t difficulty);
    void Update() override;
};

} // namespace qorv
