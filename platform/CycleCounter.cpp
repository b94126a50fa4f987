/*
 * Reads a 64-bit count, from the processor on x86 and from the steady clock elsewhere as chosen at
 * compile time, and hands it out in halves.
 */
#include "platform/CycleCounter.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define CHICANE_HAVE_RDTSC 1
#else
#include <chrono>
#endif

namespace platform
{

uint32_t ReadCycleCounter(uint32_t* high, uint32_t* low)
{
    if (high == nullptr || low == nullptr)
        return 0;
#ifdef CHICANE_HAVE_RDTSC
    const uint64_t count = __rdtsc();
#else
    const uint64_t count = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
    *high = static_cast<uint32_t>(count >> 32);
    *low = static_cast<uint32_t>(count);
    // A count of 0x100000002 gives high 1 and low 2.
    return *low;
}

} // namespace platform
