#include "app/replay/TimeTrial.h"

namespace qorv
{

TimeTrial gTimeTrial;

void TimeTrial::StartAttempt(int32_t)
{
}

} // namespace qorv
