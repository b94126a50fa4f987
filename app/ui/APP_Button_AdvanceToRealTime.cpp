/*
 * Routes the button press by the game mode stored in the player file, so the same button can lead
 * to a summary, a rules page or a running session.
 */
#include "app/ui/APP_Button_AdvanceToRealTime.h"

#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/ui/StartMenus.h"

namespace qorv
{

int32_t APP_Button_AdvanceToRealTime::PreRelease()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    if (mode == SETTING_CHAMPIONSHIP)
    {
        GoToPage(kChampionshipPage);
        return 0;
    }
    return StartChosenTrack(*this);
}

int32_t APP_Button_AdvanceToRealTime::StartChosenTrack(Options_Gizmo& button)
{
    // The option goes to its own minimum, so no literal for off is needed here.
    gPlrFile.GAMEOPT_display_track_stats.Set(gPlrFile.GAMEOPT_display_track_stats.mMin);
    if (gPlrFile.GAMEOPT_settings_type.Get() == SETTING_MULTIPLAYER)
    {
        button.GoToPage(kOnlinePage);
        return -1;
    }
    return StartSession(button);
}

int32_t APP_Button_AdvanceToRealTime::StartSession(Options_Gizmo& button)
{
    // Set before the page switch, so code run by the switch already finds the session start
    // requested.
    gMenuFlowState = MENU_START_SESSION;
    button.GoToPage(kLoadingPage);
    return -1;
}

} // namespace qorv
