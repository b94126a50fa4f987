/*
 * Compares the engine's processor query with the platform layer's own cycle counter and
 * identification. The two counter words are both input and output, and the checks adapt to what
 * the processor offers.
 */
#include "engine/graphics/zelkProcessor.h"

#include "platform/CycleCounter.h"
#include "platform/ProcessorId.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// The high word is widened before the shift, because shifting a 32-bit value by 32 is undefined.
uint64_t Join(uint32_t high, uint32_t low)
{
    return (static_cast<uint64_t>(high) << 32) | low;
}

TEST(zelkProcessor, FromZeroTheTwoWordsHoldTheAbsoluteCounter)
{
    const platform::ProcessorId id = platform::IdentifyProcessor();
    uint32_t beforeHigh = 0, beforeLow = 0;
    platform::ReadCycleCounter(&beforeHigh, &beforeLow);
    uint32_t high = 0, low = 0;
    // Starting from zero yields the absolute counter, which must fall between the readings taken
    // before and after.
    const uint32_t signature = ZelkIdentifyProcessor(&high, &low, nullptr, nullptr);
    uint32_t afterHigh = 0, afterLow = 0;
    platform::ReadCycleCounter(&afterHigh, &afterLow);
    EXPECT_EQ(signature, id.signature);
    if (!id.hasTimeStampCounter)
    {
        EXPECT_EQ(Join(high, low), 0u);
        return;
    }
    EXPECT_GE(Join(high, low), Join(beforeHigh, beforeLow));
    EXPECT_LE(Join(high, low), Join(afterHigh, afterLow));

    // From a start value: the cycles since then.
    uint32_t startHigh = afterHigh, startLow = afterLow;
    // Starting at 1000 and reading 1300 would give 300, less than the start itself.
    ZelkIdentifyProcessor(&startHigh, &startLow, nullptr, nullptr);
    EXPECT_LT(Join(startHigh, startLow), Join(afterHigh, afterLow));
}

TEST(zelkProcessor, TextsAreWrittenOnlyWhenThereAreAny)
{
    const platform::ProcessorId id = platform::IdentifyProcessor();
    // Twelve and 48 characters plus a terminator; the fill character reveals whether anything was
    // written.
    char vendor[13];
    char brand[49];
    std::memset(vendor, '#', sizeof(vendor));
    std::memset(brand, '#', sizeof(brand));
    ZelkIdentifyProcessor(nullptr, nullptr, vendor, brand);
    if (id.hasVendor)
        EXPECT_EQ(std::strlen(vendor), 12u);
    else
        EXPECT_EQ(vendor[0], '#');
    if (!id.hasBrand)
        EXPECT_EQ(brand[0], '#'); // untouched
    else
        EXPECT_EQ(brand[48], '\0');
}

} // namespace
