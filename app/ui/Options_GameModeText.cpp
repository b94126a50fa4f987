/*
 * Puts the name of the player's game mode into caption 1 when the page is entered, by turning the
 * mode from the player file into a dictionary key.
 */
#include "app/ui/Options_GameModeText.h"

#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"

namespace qorv
{

const char* Options_GameModeText::GameModeKey(int32_t mode)
{
    static const char* const kNames[] = {"PRACTICE", "QUICKRACE",   "RACE WEEKEND", "CHAMPIONSHIP",  "ONLINE",
                                         "REPLAY",   "TIME ATTACK", "DRIVER DUEL",  "DRIVING SCHOOL"};
    if (mode < SETTING_TESTDAY || mode > SETTING_DRIVINGSCHOOL)
        return nullptr;
    // SETTING_TESTDAY takes entry 0, "PRACTICE", so the order of the names must follow the order
    // of the modes.
    return kNames[mode - SETTING_TESTDAY];
}

void Options_GameModeText::OnPageEnter()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const char* key = GameModeKey(mode);
    if (key == nullptr)
        return;
    mGameMode = mode;
    SetCaption1(key);
}

} // namespace qorv
