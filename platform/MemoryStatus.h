// The machine's memory: physical memory and the commit limit (physical memory and swap).
#pragma once

#include <cstdint>

namespace platform
{

struct MemoryStatus
{
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
    uint64_t totalPageFile = 0;
    uint64_t availablePageFile = 0;
};

// False, leaving the record zero, when the system does not say.
bool ReadMemoryStatus(MemoryStatus* status);

} // namespace platform
