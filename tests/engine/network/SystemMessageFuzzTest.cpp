// Runs the system messages' fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it; an assertion box fails it.
#define LLVMFuzzerTestOneInput SystemMessageFuzzTestOneInput
#include "fuzz/SystemMessageFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(SystemMessageFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // The type and source bytes, the sizes and counts that steer the handlers, the marker's parts.
    const std::string syntax(std::string("\x01\x03\x08\x0B\x0E\x0F\x00\x02\x04\x11\xFF <>:.TCPInfoDeny", 30));
    test::RunFuzzEntry({.entry = SystemMessageFuzzTestOneInput,
                        .seeds = "systemmessages",
                        .minimumSeeds = 12,
                        .randomSeed = 20261004,
                        .mutations = 600,
                        .syntax = syntax,
                        .generations = 2});
}
