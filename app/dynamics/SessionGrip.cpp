/*
 * Maps a session type to a fixed grip multiplier by a plain switch, keeping no state between
 * calls.
 */
#include "app/dynamics/SessionGrip.h"

#include "app/core/GameTypes.h"

namespace qorv
{

double DetailedSessionGripFactor(int32_t session)
{
    switch (session)
    {
    case GSESS_TESTDAY:
    case GSESS_QUALIFY:
        return 1.01;
    case GSESS_PRACTICE1:
        return 0.99;
    case GSESS_WARMUP:
        return 1.005;
    default:
        return 1.0;
    }
}

} // namespace qorv
