// Runs the weather file's and the weather snapshot's fuzz entries over their seed files and
// fixed mutations of them, so every test run under the sanitizers covers them. Other fuzz
// entries share this test program, so these are renamed here.
#define LLVMFuzzerTestOneInput WeatherFileFuzzTestOneInput
#include "fuzz/WeatherFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput WeatherSnapshotFuzzTestOneInput
#include "fuzz/WeatherSnapshotFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(WeatherFuzz, FileSeedsAndFixedMutationsRunCleanly)
{
    // Braces, equals signs, line ends and the characters of numbers steer this reader.
    const std::string syntax("{}= \n-.e9/");
    test::RunFuzzEntry({.entry = WeatherFileFuzzTestOneInput,
                        .seeds = "weather",
                        .minimumSeeds = 2,
                        .randomSeed = 20261215,
                        .mutations = 150,
                        .syntax = syntax});
}

TEST(WeatherFuzz, SnapshotSeedsAndFixedMutationsRunCleanly)
{
    const std::string syntax("\x00\x01\x90\xff\x7f\x80\xc0", 7);
    test::RunFuzzEntry({.entry = WeatherSnapshotFuzzTestOneInput,
                        .seeds = "weathersnapshot",
                        .minimumSeeds = 2,
                        .randomSeed = 20261216,
                        .mutations = 300,
                        .syntax = syntax});
}

} // namespace
