// Runs the clipboard text's fuzz entry over its seed files and fixed mutations of them.
#define LLVMFuzzerTestOneInput ClipboardTextFuzzTestOneInput
#include "fuzz/ClipboardTextFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(ClipboardTextFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Lead and continuation bytes steer the reader.
    const std::string syntax = "\xc3\xe2\xf0\x80\xbf\xff";
    test::RunFuzzEntry({.entry = ClipboardTextFuzzTestOneInput,
                        .seeds = "clipboard",
                        .minimumSeeds = 3,
                        .randomSeed = 20261219,
                        .mutations = 400,
                        .syntax = syntax});
}

} // namespace
