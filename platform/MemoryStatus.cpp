/*
 * Fills the record from one sysinfo call, with swap added to physical memory for the page file
 * totals.
 */
#include "platform/MemoryStatus.h"

#include <sys/sysinfo.h>

namespace platform
{

bool ReadMemoryStatus(MemoryStatus* status)
{
    if (status == nullptr)
        return false;
    *status = MemoryStatus{};
    struct sysinfo info = {};
    if (::sysinfo(&info) != 0)
        return false;
    // The counts come in units of mem_unit bytes: 1,000 units of 4,096 make 4,096,000 bytes. A
    // unit of 0 is taken as 1.
    const uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
    status->totalPhysical = static_cast<uint64_t>(info.totalram) * unit;
    status->availablePhysical = static_cast<uint64_t>(info.freeram + info.bufferram) * unit;
    status->totalPageFile = static_cast<uint64_t>(info.totalram + info.totalswap) * unit;
    status->availablePageFile = static_cast<uint64_t>(info.freeram + info.bufferram + info.freeswap) * unit;
    return true;
}

} // namespace platform
