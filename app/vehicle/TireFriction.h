// The grip a tyre gives at a load: the load, raised by the tyre's load sensitivity up to its
// scale, times the surface and compound grip.
#pragma once

#include "app/vehicle/TireCurves.h"

#include <algorithm>

namespace qorv
{

inline float FrictionAt(float load, const TireAISens& sens, float grip)
{
    return load * (1.0f + std::min(load, sens.scale) * sens.slope) * grip;
}

} // namespace qorv
