// The pit stop's texts while the viewed car stands in its box: the action
// ("APP_TEXTVALUE_PITSTOPACTION") tells what the crew does ("PLEASE WAIT", the tyre change or
// the stop-and-go penalty, "GO!" once the car is free), the timer ("APP_TEXTVALUE_PITSTOPTIMER")
// the seconds of the service so far, or of the last stop. Both start from "please wait" and
// "0.0f" at each page entry.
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
    void Update() override { UpdateState(); }
    void UpdateState();
    // The dictionary key of the viewed car's stop; "GO!" without a car in service.
    static const char* Key();
};

class APP_TextValue_PitStopTimer : public Options_Text
{
public:
    APP_TextValue_PitStopTimer() : Options_Text(1, -1) {}
    static Options_Gizmo* Create() { return new APP_TextValue_PitStopTimer(); }
    void OnPageEnter() override;
    void Update() override { UpdateState(); }
    void UpdateState();
};

} // namespace qorv
