// The detailed model's grip factor of a session type: a touch more on test day and in
// qualifying, a touch less in the first practice, a little more in the warm-up, plain grip
// otherwise (races included, and any value outside the known types).
#pragma once

#include <cstdint>

namespace qorv
{

double DetailedSessionGripFactor(int32_t session);

} // namespace qorv
