// Runs the stream cutter's fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
#define LLVMFuzzerTestOneInput StreamCutterFuzzTestOneInput
#include "fuzz/StreamCutterFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(StreamCutterFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // The counts that steer the cutter: split counts, header counts, body counts near the limits.
    const std::string syntax(std::string("\x00\x04\x05\x0F\xFC\x05\xFD\x05\x01\xFF", 10));
    test::RunFuzzEntry({.entry = StreamCutterFuzzTestOneInput,
                        .seeds = "streamcutter",
                        .minimumSeeds = 8,
                        .randomSeed = 20261003,
                        .mutations = 600,
                        .syntax = syntax,
                        .generations = 2});
}
