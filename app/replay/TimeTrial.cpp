#include "app/replay/TimeTrial.h"
#include "framework/GameGlobal.h"

namespace qorv
{

TimeTrial gTimeTrial;
GAME_GLOBAL(gTimeTrial);

void TimeTrial::StartAttempt(int32_t)
{
}

} // namespace qorv
