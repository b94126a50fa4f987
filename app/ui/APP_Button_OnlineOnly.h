// A button shown only while a network session is set up in any role
// ("App_Button_Online_Only"), decided each time its page is entered.
#pragma once

#include "app/ui/APP_Button_Multiline.h"

namespace qorv
{

class APP_Button_OnlineOnly : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create() { return new APP_Button_OnlineOnly(); }
    void OnPageEnter() override;
};

} // namespace qorv
