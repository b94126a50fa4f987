// The button of one car model on the car-choice pages ("APP_Button_Select_Car"): captions 1
// and 3 hold the model. It shows selected while the player's car is that model, and a click on
// another model chooses the first selectable car of the whole vehicle list with that model.
#pragma once

#include "app/ui/APP_Button_Multiline.h"

namespace qorv
{

class APP_Button_Select_Car : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create() { return new APP_Button_Select_Car(); }
    void OnPageEnter() override;
    int32_t OnUpdate() override;
    int32_t PreRelease() override;
};

} // namespace qorv
