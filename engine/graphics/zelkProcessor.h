// Processor identification for the engine's system information.
#pragma once

#include <cstdint>

// When the processor has a time-stamp counter, (counterHigh, counterLow) is replaced by the
// counter now minus that value: the cycles since the caller's start value, or the absolute
// counter for (0, 0). vendor (13 bytes) and brand (49 bytes), when given, receive the
// processor's texts; a processor without brand text leaves brand untouched. Returns the
// processor's signature.
uint32_t ZelkIdentifyProcessor(uint32_t* counterHigh, uint32_t* counterLow, char* vendor, char* brand);
