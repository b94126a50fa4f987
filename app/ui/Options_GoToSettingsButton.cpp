/*
 * On release, reads the player file's settings type and, for SETTING_TIMETRIAL, opens the page
 * itself and returns -1.
 */
#include "app/ui/Options_GoToSettingsButton.h"

#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"

namespace qorv
{

int32_t Options_GoToSettingsButton::PreRelease()
{
    if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_TIMETRIAL)
        return 0;
    GoToPage(kTimeAttackPage);
    return -1;
}

} // namespace qorv
