/*
 * Eases grip down along half a cosine wave: 3 m beyond the half-width it is 0.97.
 */
#include "app/dynamics/GrooveGrip.h"

#include "app/track/AIDatabase.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

double GrooveGrip(double d)
{
    const double beyond = std::clamp(std::fabs(d) - gAIDatabase.mGrooveWidth * 0.5, 0.0, 6.0);
    return 0.03 * std::cos(beyond * 0.5235988) + 0.97;
}

} // namespace qorv
