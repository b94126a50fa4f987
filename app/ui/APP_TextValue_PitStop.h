// The pit stop's texts: the action ("APP_TEXTVALUE_PITSTOPACTION") says "please wait" in the
// player's language and the timer ("APP_TEXTVALUE_PITSTOPTIMER") shows "0.0f" at each page
// entry, until the pit stop's code gives them their texts.
#pragma once

#include "app/ui/Options_Text.h"

namespace qorv
{

class APP_TextValue_PitStopAction : public Options_Text
{
public:
    APP_TextValue_PitStopAction() : Options_Text(1, -1) {}
    static Options_Gizmo* Create() { return new APP_TextValue_PitStopAction(); }
    void OnPageEnter() override;
};

class APP_TextValue_PitStopTimer : public Options_Text
{
public:
    APP_TextValue_PitStopTimer() : Options_Text(1, -1) {}
    static Options_Gizmo* Create() { return new APP_TextValue_PitStopTimer(); }
    void OnPageEnter() override;
};

} // namespace qorv
