/*
 * Reads the processor's identity once, then fills whichever of the caller's outputs were given and
 * are supported.
 */
#include "engine/graphics/zelkProcessor.h"

#include "platform/CycleCounter.h"
#include "platform/ProcessorId.h"

#include <cstring>

uint32_t ZelkIdentifyProcessor(uint32_t* counterHigh, uint32_t* counterLow, char* vendor, char* brand)
{
    const platform::ProcessorId id = platform::IdentifyProcessor();
    if (id.hasTimeStampCounter && counterHigh != nullptr && counterLow != nullptr)
    {
        uint32_t high = 0;
        uint32_t low = 0;
        platform::ReadCycleCounter(&high, &low);
        const uint64_t now = (static_cast<uint64_t>(high) << 32) | low;
        // Unsigned arithmetic on the joined 64-bit values carries borrows across the halves: start
        // (1, 4294967295) and now (2, 9) leave (0, 10).
        const uint64_t since = now - ((static_cast<uint64_t>(*counterHigh) << 32) | *counterLow);
        *counterHigh = static_cast<uint32_t>(since >> 32);
        *counterLow = static_cast<uint32_t>(since);
    }
    if (vendor != nullptr && id.hasVendor)
        std::memcpy(vendor, id.vendor, sizeof(id.vendor));
    if (brand != nullptr && id.hasBrand)
        std::memcpy(brand, id.brand, sizeof(id.brand));
    return id.signature;
}
