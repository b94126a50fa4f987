#include "app/hud/TvOverlayMan.h"

#include "framework/GameGlobal.h"

namespace qorv
{

TvOverlayMan gTvOverlayMan;
GAME_GLOBAL(gTvOverlayMan);

} // namespace qorv
