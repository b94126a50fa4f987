/*
 * Checks how processor and memory readings become a zelkSystemInfo record. Processor() packs
 * made-up identification values, Describe() receives them with a fixed clock and memory status,
 * and the resulting fields are compared, so those tests do not depend on the host. The last test
 * calls Fill() on the real machine instead and holds its clock figure against the cycle counter.
 */
#include "engine/device/zelkSystemInfo.h"
#include "platform/CycleCounter.h"
#include "platform/MemoryStatus.h"
#include "platform/ProcessPriority.h"
#include "platform/ProcessorId.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace
{

// Packs the signature with 3 in the low four bits, then model, family and type: family 6, model 8,
// type 0 gives 0x683. Family and model must stay below 16, or their bits run into the next field.
platform::ProcessorId Processor(const char* vendor, uint32_t family, uint32_t model, uint32_t type = 0,
                                const char* brand = "")
{
    platform::ProcessorId id;
    id.hasVendor = true;
    std::strncpy(id.vendor, vendor, sizeof(id.vendor) - 1);
    id.signature = (type << 12) | (family << 8) | (model << 4) | 3;
    std::strncpy(id.brand, brand, sizeof(id.brand) - 1);
    id.hasBrand = brand[0] != '\0';
    return id;
}

TEST(zelkSystemInfo, ClockSamplesOutsideFivePercentAreIgnoredAndTheRestAveragedInTurn)
{
    // Taken in turn: 2400 and 2398 give 2399, 2600 is more than five percent away and is skipped,
    // 2401 gives 2400, and 2399 gives 2399.5, cut to 2399.
    const int32_t samples[] = {2400, 2398, 2600, 2401, 2399};
    EXPECT_EQ(ZelkCombineClockSamples(samples, 5), 2399);
    EXPECT_EQ(ZelkCombineClockSamples(samples, 1), 2400);
    EXPECT_EQ(ZelkCombineClockSamples(nullptr, 5), 0);
}

TEST(zelkSystemInfo, ModelsClassesFeaturesAndNames)
{
    const platform::MemoryStatus memory;
    const struct
    {
        platform::ProcessorId id;
        int32_t megahertz;
        int32_t cpuClass;
        uint32_t features;
        const char* name;
    } cases[] = {
        {Processor("GenuineIntel", 6, 8), 933, 2, 3, "GenuineIntel family 6 model 8 @ 933 MHz"},
        {Processor("GenuineIntel", 6, 7), 400, 1, 3, "GenuineIntel family 6 model 7 @ 400 MHz"},
        {Processor("GenuineIntel", 5, 4, 2), 200, 0, 1, "Dual GenuineIntel family 5 model 4 @ 200 MHz"},
        {Processor("AuthenticAMD", 6, 6), 1200, 2, 3, "AuthenticAMD family 6 model 6 @ 1.20 GHz"},
        {Processor("AuthenticAMD", 6, 6), 1201, 3, 3, "AuthenticAMD family 6 model 6 @ 1.20 GHz"},
        {Processor("AuthenticAMD", 15, 2), 2394, 5, 3, "AuthenticAMD family 15 model 2 @ 2.40 GHz"},
        {Processor("CyrixInstead", 5, 4), 150, 0, 1, "CyrixInstead family 5 model 4 @ 150 MHz"},
        // Classes are raised by the clock alone: to 4 from 1500 MHz, to 5 from 3000 MHz.
        {Processor("GenuineIntel", 6, 9), 1499, 3, 3, "GenuineIntel family 6 model 9 @ 1.50 GHz"},
        {Processor("GenuineIntel", 6, 9), 1500, 4, 3, "GenuineIntel family 6 model 9 @ 1.50 GHz"},
        {Processor("SomeVendorXY", 6, 2), 3000, 5, 0, " @ 3.00 GHz"},
        // An upgrade processor is not named; the brand text still names it, without its blanks.
        {Processor("GenuineIntel", 6, 8, 1, "   Brand CPU 9000"), 2400, 4, 0, "Brand CPU 9000 @ 2.40 GHz"},
        {Processor("AuthenticAMD", 15, 1, 0, "  Our Chip"), 933, 5, 3, "Our Chip @ 933 MHz"},
    };
    // Neighbouring rows pin the limits: 1200 MHz is class 2 and 1201 is class 3, though both print
    // as 1.20 GHz. 2394 MHz must print as 2.40, not 2.39, so the name rounds more coarsely than to
    // hundredths.
    for (const auto& c : cases)
    {
        zelkSystemInfo info;
        info.Describe(true, c.id, c.megahertz, memory);
        EXPECT_EQ(info.mCpuClass, c.cpuClass) << c.name;
        EXPECT_EQ(info.mCpuFeatures, c.features) << c.name;
        EXPECT_STREQ(info.mCpuName, c.name);
        EXPECT_EQ(info.mCpuMHz, c.megahertz);
        EXPECT_EQ(info.mCpuSignature, c.id.signature);
    }
}

TEST(zelkSystemInfo, ProcessorsTheRecordCannotIdentify)
{
    const platform::MemoryStatus memory;
    zelkSystemInfo info;
    info.Describe(false, Processor("GenuineIntel", 6, 8), 2000, memory);
    EXPECT_STREQ(info.mCpuName, "Unknown");
    EXPECT_EQ(info.mCpuMHz, 0);
    EXPECT_EQ(info.mCpuSignature, 0u);
    platform::ProcessorId silent;
    // The same record is described again, so the earlier "Unknown" must be overwritten. The 2000
    // MHz clock must not raise the class here, although it would give an identified processor at
    // least class 4.
    info.Describe(true, silent, 2000, memory);
    EXPECT_STREQ(info.mCpuName, "Non-compatible CPU");
    EXPECT_EQ(info.mCpuMHz, 0);
    EXPECT_EQ(info.mCpuClass, 0);
}

TEST(zelkSystemInfo, MemoryFiguresOfFourGigabytesAndMoreSaturate)
{
    platform::MemoryStatus memory;
    // The low 32 bits of 16 GB and of 0x100000000 are all zero, so plain truncation would report
    // no memory. 0xFFFFFFFF and 3 GB still fit and must come through unchanged.
    memory.totalPhysical = 16ull << 30;
    memory.availablePhysical = 0xFFFFFFFFull;
    memory.totalPageFile = 0x100000000ull;
    memory.availablePageFile = 3ull << 30;
    zelkSystemInfo info;
    info.Describe(true, Processor("GenuineIntel", 6, 8), 933, memory);
    EXPECT_EQ(info.mTotalPhysical, 0xFFFFFFFFu);
    EXPECT_EQ(info.mTotalPhysical2, 0xFFFFFFFFu);
    EXPECT_EQ(info.mAvailablePhysical2, 0xFFFFFFFFu);
    EXPECT_EQ(info.mTotalPageFile, 0xFFFFFFFFu);
    EXPECT_EQ(info.mAvailablePageFile, 3u << 30);
}

TEST(zelkSystemInfo, FillMeasuresOnceAndLeavesThePriorityAsItWas)
{
    const int niceness = platform::ProcessNiceness();
    zelkSystemInfo first;
    first.Fill();
    EXPECT_EQ(platform::ProcessNiceness(), niceness);
    zelkSystemInfo second;
    second.Fill();
    // Exact equality holds only if the second Fill reuses the first clock figure, since two
    // separate measurements could differ slightly.
    EXPECT_EQ(second.mCpuMHz, first.mCpuMHz);
    EXPECT_STRNE(first.mCpuName, "");
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_GT(first.mCpuMHz, 0);
    EXPECT_GT(first.mTotalPhysical, 0u);
    // The short samples give the cycle counter's rate as a longer look at it does.
    const auto cycles = []
    {
        uint32_t high = 0, low = 0;
        platform::ReadCycleCounter(&high, &low);
        return (uint64_t{high} << 32) | low;
    };
    const auto begin = std::chrono::steady_clock::now();
    const uint64_t start = cycles();
    while (std::chrono::steady_clock::now() - begin < std::chrono::milliseconds(20))
    {
    }
    // The elapsed time is read again because the loop can overrun 20 ms. At both ends the clock is
    // read just before the counter, so the small delay between the two reads largely cancels.
    // 48,000,000 cycles in 0.02 s give 2400 MHz, with 120 MHz allowed either way.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double megahertz = static_cast<double>(cycles() - start) * 1e-6 / seconds;
    EXPECT_NEAR(first.mCpuMHz, megahertz, 0.05 * megahertz);
#endif
}

} // namespace
