#include "app/core/GameState.h"

namespace qorv
{

GameState gGameState;

} // namespace qorv
