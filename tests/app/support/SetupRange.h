// Gives a setup adjustment its range: count settings from base in steps of step, at setting.
#pragma once

#include "app/vehicle/VehicleSetup.h"

#include <cstdint>

namespace test
{

inline void SetRange(qorv::Modification& mod, double base, double step, int32_t count, int32_t setting = 0)
{
    mod.base = base;
    mod.step = step;
    mod.number = count;
    mod.setting = setting;
}

} // namespace test
