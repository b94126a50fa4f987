// Reading a setup for the detailed model: the current value of a setting (base + step x
// position) and the value at the last position of its range.
#pragma once

#include "app/vehicle/VehicleSetup.h"

namespace qorv
{

inline double SettingValue(const VehicleSetup& setup, int32_t index)
{
    const Modification* mod = setup.Mod(index);
    return mod != nullptr ? mod->SimpleValue() : 0.0;
}

inline double WheelSettingValue(const VehicleSetup& setup, int32_t wheel, int32_t type)
{
    const Modification* mod = setup.WheelMod(wheel, type);
    return mod != nullptr ? mod->SimpleValue() : 0.0;
}

inline double LastValue(const Modification* mod)
{
    return mod != nullptr ? mod->base + mod->step * (mod->number - 1) : 0.0;
}

inline bool FrontWheel(int32_t w)
{
    return w == W_FL || w == W_FR;
}

inline bool LeftWheel(int32_t w)
{
    return w == W_FL || w == W_RL;
}

} // namespace qorv
