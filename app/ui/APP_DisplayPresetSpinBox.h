// The display preset's spin box of the graphics options pages: it steps "Basic Display" through
// "Low" .. "Full" and applies that preset's detail levels to the player file. "Custom" (0) is
// shown when a single detail box has changed a level, and the arrows never choose it. Disabled
// while driving.
#pragma once

#include "app/ui/Options_VarSpinBox.h"

namespace qorv
{

class APP_DisplayPresetSpinBox : public Options_VarSpinBox
{
public:
    APP_DisplayPresetSpinBox();

    // One level up or down within Low .. Full, then laid out again.
    void Step(bool increase) override;
    // The preset applied (nothing for Custom) and its name shown, untranslated.
    void UpdateLayout() override;
    // Every frame while the page shows: a detail box that turned the preset to Custom is shown at
    // once, and the chosen preset holds.
    void RefreshValue() override { UpdateLayout(); }
    void OnPageEnter() override;
};

} // namespace qorv
