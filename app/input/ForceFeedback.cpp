#include "app/input/ForceFeedback.h"
#include "framework/GameGlobal.h"

namespace qorv
{

ForceFeedback gForceFeedback;
GAME_GLOBAL(gForceFeedback);

} // namespace qorv
