// The 68 control functions' display names and the order and trigger modes in which the player
// profile's bindings are loaded.
#pragma once

#include <cstdint>

namespace qorv
{

extern const char* const kControlDisplayNames[68];

struct ControlLoadStep
{
    int32_t mFunction;
    // Trigger mode; kGearMode for the gear functions (held with "Gear Select Button Hold").
    int32_t mMode;
};
constexpr int32_t kGearMode = -1;
extern const ControlLoadStep kControlLoadOrder[66];

} // namespace qorv
