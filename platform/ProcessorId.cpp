/*
 * Fills a ProcessorId from the cpuid instruction on x86 and returns it with its defaults on other
 * processors; each part is set only if its leaf is supported.
 */
#include "platform/ProcessorId.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define CHICANE_HAVE_CPUID 1
#endif

namespace platform
{

ProcessorId IdentifyProcessor()
{
    ProcessorId id;
#ifdef CHICANE_HAVE_CPUID
    unsigned int a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d) != 0)
    {
        // The vendor text comes in the order EBX, EDX, ECX.
        std::memcpy(id.vendor, &b, 4);
        std::memcpy(id.vendor + 4, &d, 4);
        std::memcpy(id.vendor + 8, &c, 4);
        id.hasVendor = true;
    }
    if (__get_cpuid(1, &a, &b, &c, &d) != 0)
    {
        id.signature = a;
        id.hasTimeStampCounter = (d & 0x10) != 0;
    }
    // The brand text fills three leaves, the last being 0x80000004.
    if (__get_cpuid_max(0x80000000, nullptr) >= 0x80000004)
    {
        for (unsigned int leaf = 0; leaf < 3; ++leaf)
        {
            __get_cpuid(0x80000002 + leaf, &a, &b, &c, &d);
            const unsigned int words[4] = {a, b, c, d};
            std::memcpy(id.brand + 16 * leaf, words, 16);
        }
        id.hasBrand = true;
    }
#endif
    return id;
}

} // namespace platform
