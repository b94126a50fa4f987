// The button of one car model on the car-choice pages ("APP_Button_Select_Car"): captions 1
// and 3 hold the model. Choosing that model's car when it is clicked is not built yet.
#pragma once

#include "app/ui/APP_Button_Multiline.h"

namespace qorv
{

class APP_Button_Select_Car : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create() { return new APP_Button_Select_Car(); }
};

} // namespace qorv
