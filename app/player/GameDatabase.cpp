#include "app/player/GameDatabase.h"
#include "framework/GameGlobal.h"

namespace qorv
{

DataTree gGameDatabase;
GAME_GLOBAL(gGameDatabase);

} // namespace qorv
