// Runs the car generation file's fuzz entry over its seed files and fixed mutations of them, so
// every test run under the sanitizers covers it. A broken file raises the generator's own
// reports (a token it does not know, a "<" without its ">"); they are answered and the reading
// goes on. Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput CarGenerationFuzzTestOneInput
#include "fuzz/CarGenerationFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(CarGenerationFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Tokens' angle brackets, braces, equals signs, parentheses and line ends steer these readers.
    test::RunFuzzEntry({.entry = CarGenerationFuzzTestOneInput,
                        .seeds = "cargeneration",
                        .minimumSeeds = 2,
                        .randomSeed = 20261217,
                        .mutations = 80,
                        .syntax = std::string("<>{}=(),\n 0123456789") + "INSTANCEMESHFILE",
                        .reports = true});
}

} // namespace
