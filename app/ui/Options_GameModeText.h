// The game mode's name ("APP_TextValue_GameMode"): at each page entry caption 1 becomes the
// name of the player's game mode.
#pragma once

#include "app/ui/Options_Text.h"

#include <cstdint>

namespace qorv
{

class Options_GameModeText : public Options_Text
{
public:
    Options_GameModeText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create() { return new Options_GameModeText(); }

    // The dictionary key of a game mode's name; null for a mode outside 1..9.
    static const char* GameModeKey(int32_t mode);
    // The mode kept and its name as caption 1; a mode without a name changes nothing.
    void OnPageEnter() override;

    int32_t mGameMode = 3;
};

} // namespace qorv
