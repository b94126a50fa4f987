// The main menu's game-mode buttons ("APP_Button_GameModeSelect_Practice" and its seven
// siblings): a click keeps the class filter of the mode being left, makes the button's mode
// current with its game database, filter and car, then lets the menu file's RELEASE actions
// (its target page) run with the page fade.
#pragma once

#include "app/ui/APP_Button_Multiline.h"

#include <cstdint>

namespace qorv
{

class Options_GameModeSelectButton : public APP_Button_Multiline
{
public:
    explicit Options_GameModeSelectButton(int32_t gameMode) : mGameMode(gameMode) {}

    // The mode switch; 0, so the RELEASE actions run afterwards.
    int32_t PreRelease() override;

    // The switch itself, shared with nothing else: the player file's options for mode.
    static void SelectGameMode(int32_t mode);

    int32_t mGameMode;
};

} // namespace qorv
