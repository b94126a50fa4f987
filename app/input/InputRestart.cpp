/*
 * Recreates the input devices through gHWInput, but only while gGameState reports menu mode.
 */
#include "app/input/InputRestart.h"

#include "app/core/GameState.h"
#include "app/input/HWInput.h"

namespace qorv
{

bool RestartInputIfInMenus()
{
    if (!gGameState.IsMenuMode())
        return false;
    gHWInput.RecreateDevices();
    return true;
}

} // namespace qorv
