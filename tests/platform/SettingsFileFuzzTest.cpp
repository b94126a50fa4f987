// Runs the settings file's fuzz entry over its seed files and fixed mutations of them.
#define LLVMFuzzerTestOneInput SettingsFileFuzzTestOneInput
#include "fuzz/SettingsFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(SettingsFileFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Line ends, the equals sign, the comment mark and blanks steer the reader.
    const std::string syntax(std::string("\n\r=# \t\0", 7));
    test::RunFuzzEntry({.entry = SettingsFileFuzzTestOneInput,
                        .seeds = "settings",
                        .minimumSeeds = 3,
                        .randomSeed = 20261225,
                        .mutations = 300,
                        .syntax = syntax});
}

} // namespace
