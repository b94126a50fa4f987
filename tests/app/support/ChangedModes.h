// The settings modes whose entries of a per-mode option a step changed: before is one value for
// every entry or a value per entry.
#pragma once

#include "app/player/SettingsMode.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace test
{

template <class Field, class T>
std::vector<int32_t> ChangedModes(const Field (&option)[qorv::SETTING_MAXIMUM], const T& before)
{
    std::vector<int32_t> modes;
    for (int32_t mode = 0; mode < qorv::SETTING_MAXIMUM; ++mode)
    {
        bool changed = false;
        if constexpr (std::is_array_v<T>)
            changed = option[mode].Get() != before[mode];
        else
            changed = option[mode].Get() != before;
        if (changed)
            modes.push_back(mode);
    }
    return modes;
}

} // namespace test
