/*
 * Gives camber thrust the sign of the camber, with both branches meeting at full thrust at the
 * optimum.
 */
#include "app/dynamics/TireCamber.h"

#include <cmath>

namespace qorv
{

double CamberThrust(double camber, double thrust, double optimum, double riseRate, double fadeRate)
{
    constexpr double kHalfPi = 1.5707963267948966;
    const double size = std::fabs(camber);
    if (size < optimum)
        return thrust * std::sin(camber * riseRate);
    if (size < kHalfPi)
    {
        // The cosine runs from 1 to -1, so the factor falls from 1 to 0.
        const double fade = (std::cos((size - optimum) * fadeRate) + 1.0) * 0.5 * thrust;
        return camber > 0.0 ? fade : -fade;
    }
    return 0.0;
}

} // namespace qorv
