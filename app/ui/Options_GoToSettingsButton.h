// The settings button of the race menus ("APP_BUTTON_GOTO_SETTINGS"): in time attack it goes
// to the realism settings itself and the menu file's RELEASE actions do not run; in every other
// game mode they do.
#pragma once

#include "app/ui/APP_Button_Multiline.h"

namespace qorv
{

class Options_GoToSettingsButton : public APP_Button_Multiline
{
public:
    static constexpr const char* kTimeAttackPage = "PAGE_SELECT_REALISM_SETTINGS";

    static Options_Gizmo* Create() { return new Options_GoToSettingsButton(); }
    int32_t PreRelease() override;
};

} // namespace qorv
