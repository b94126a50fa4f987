// How many of the slot table's slots are built: what a step of the game asked of the slots
// that were not built yet shows here.
#pragma once

#include "app/slots/Slot.h"

#include <cstdint>

namespace test
{

inline int32_t BuiltSlots()
{
    int32_t built = 0;
    for (int32_t id = 0; id < qorv::kSlotCount; ++id)
        built += qorv::gSlots.IsBuilt(id) ? 1 : 0;
    return built;
}

} // namespace test
