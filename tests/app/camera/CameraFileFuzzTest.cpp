// Runs the camera files' fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it. A broken file raises the readers' own reports (a
// value that does not scan, a block in error, too many blocks or points); they are answered
// and the reading goes on. Other fuzz entries share this test program, so this one is
// renamed here.
#define LLVMFuzzerTestOneInput CameraFileFuzzTestOneInput
#include "fuzz/CameraFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(CameraFileFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Braces, parentheses, separators, keys' equals signs and line ends steer these readers.
    const std::string syntax("{}()=, \n/-.0123456789", 21);
    test::RunFuzzEntry({.entry = CameraFileFuzzTestOneInput,
                        .seeds = "cameras",
                        .minimumSeeds = 3,
                        .randomSeed = 20261215,
                        .mutations = 150,
                        .syntax = syntax,
                        .reports = true});
}

} // namespace

#define LLVMFuzzerTestOneInput CinematicScriptFuzzTestOneInput
#include "fuzz/CinematicScriptFuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace
{

TEST(CinematicScriptFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Braces, equals signs, line ends, signs and the event keys' words steer this reader.
    test::RunFuzzEntry({.entry = CinematicScriptFuzzTestOneInput,
                        .seeds = "cinematics",
                        .minimumSeeds = 2,
                        .randomSeed = 20261216,
                        .mutations = 60,
                        .syntax = std::string("{}=+-.0123456789\n <>") + "TypeTimeWaitCamera",
                        .reports = true});
}

} // namespace
