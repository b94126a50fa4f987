// The processor's identification: its signature, vendor and brand texts and whether it has
// a time-stamp counter. Processors without the identification instruction report nothing.
#pragma once

#include <cstdint>

namespace platform
{

struct ProcessorId
{
    // Identification leaf 1, register EAX (family, model, stepping); 0 when unknown.
    uint32_t signature = 0;
    bool hasTimeStampCounter = false;
    bool hasVendor = false;
    // Twelve characters and a zero.
    char vendor[13] = {};
    bool hasBrand = false;
    // Forty-eight characters and a zero.
    char brand[49] = {};
};

ProcessorId IdentifyProcessor();

} // namespace platform
