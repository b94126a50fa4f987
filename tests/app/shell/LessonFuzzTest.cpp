// Runs the lesson reader's fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it. Other fuzz entries share this test program, so this
// one is renamed here.
#define LLVMFuzzerTestOneInput LessonFuzzTestOneInput
#include "fuzz/LessonFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

namespace
{

TEST(LessonFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Keys, tuples, quotes, numbers and line ends steer the reader.
    test::RunFuzzEntry({.entry = LessonFuzzTestOneInput,
                        .seeds = "lessons",
                        .minimumSeeds = 3,
                        .randomSeed = 20261219,
                        .mutations = 120,
                        .syntax = "=(),\"\n -.0123456789ePedalsPosTime"});
}

} // namespace
