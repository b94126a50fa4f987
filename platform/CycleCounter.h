// The processor's time-stamp counter. It needs nothing started first, so it may be
// read at any point of start-up, from static initialisers on.
#pragma once

#include <cstdint>

namespace platform
{

// Stores the counter's upper 32 bits through high and its lower 32 bits through low and
// returns the lower bits. When either pointer is null nothing is read or stored and the
// result is 0. Where the processor has no time-stamp counter, the monotonic clock's
// nanoseconds stand in for it.
uint32_t ReadCycleCounter(uint32_t* high, uint32_t* low);

} // namespace platform
