/*
 * Sends a time trial to its own page; other modes return 0 and switch nothing here.
 */
#include "app/ui/APP_Button_GotoSettings.h"

#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"

namespace qorv
{

int32_t APP_Button_GotoSettings::PreRelease()
{
    if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_TIMETRIAL)
        return 0;
    GoToPage(kTimeAttackPage);
    return -1;
}

} // namespace qorv
