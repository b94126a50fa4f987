// Runs our lobby server's request fuzz entry over its seed files and fixed mutations of them,
// so every test run under the sanitizers covers it.
#include "fuzz/LobbyRequestFuzz.cpp"

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(LobbyRequestFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Payload lengths, request ids, filter masks, text lengths.
    const std::string syntax(std::string("\x00\x01\x02\x03\x05\x07\x09\x0e\x10\x80\xff", 11));
    test::RunFuzzEntry({.entry = LLVMFuzzerTestOneInput,
                        .seeds = "lobbyrequests",
                        .minimumSeeds = 4,
                        .randomSeed = 20261219,
                        .mutations = 400,
                        .syntax = syntax,
                        .generations = 2});
}
