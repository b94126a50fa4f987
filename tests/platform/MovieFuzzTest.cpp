// Runs the movie decoder's fuzz entry over its seed files and fixed mutations of them.
#define LLVMFuzzerTestOneInput MovieFuzzTestOneInput
#include "fuzz/MovieFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(MovieFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Matroska's element ids and sizes, and the placeholder's magic, steer the readers.
    const std::string syntax = std::string("\x1a\x45\xdf\xa3\x18\x53\x80\x67\x00\x01\x7f\x80\xff", 13) + "PBIK";
    test::RunFuzzEntry({.entry = MovieFuzzTestOneInput,
                        .seeds = "movie",
                        .minimumSeeds = 2,
                        .randomSeed = 20261215,
                        .mutations = 200,
                        .syntax = syntax});
}

} // namespace
