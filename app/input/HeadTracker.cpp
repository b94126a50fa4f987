#include "app/input/HeadTracker.h"
#include "framework/GameGlobal.h"

namespace qorv
{

HeadTracker gHeadTracker;
GAME_GLOBAL(gHeadTracker);

} // namespace qorv
