/*
 * Defines the single game state object, which starts in GSTATE_ENTER.
 */
#include "app/core/GameState.h"
#include "framework/GameGlobal.h"

namespace qorv
{

GameState gGameState;
GAME_GLOBAL(gGameState);

} // namespace qorv
