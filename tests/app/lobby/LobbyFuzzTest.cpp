// Runs the lobby's fuzz entries over their seed files and fixed mutations of them, so every
// test run under the sanitizers covers them.
#define LLVMFuzzerTestOneInput ServerFilterFuzzTestOneInput
#include "fuzz/ServerFilterFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(ServerFilterFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Masks with one or all bits, lengths short and long.
    const std::string syntax(std::string("\x00\x01\x02\x0f\x40\x80\xa1\xff", 8));
    test::RunFuzzEntry({.entry = ServerFilterFuzzTestOneInput,
                        .seeds = "serverfilter",
                        .minimumSeeds = 4,
                        .randomSeed = 20261219,
                        .mutations = 300,
                        .syntax = syntax,
                        .generations = 2});
}

#define LLVMFuzzerTestOneInput LobbyBlockFuzzTestOneInput
#include "fuzz/LobbyBlockFuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput LobbyEventFuzzTestOneInput
#include "fuzz/LobbyEventFuzz.cpp"
#undef LLVMFuzzerTestOneInput

TEST(LobbyBlockFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Modes (keyed, read sizes), lengths at and past the limit, checksum bytes.
    const std::string syntax(std::string("\x00\x01\x03\x04\x07\x80\xfe\xff", 8));
    test::RunFuzzEntry({.entry = LobbyBlockFuzzTestOneInput,
                        .seeds = "lobbyblocks",
                        .minimumSeeds = 6,
                        .randomSeed = 20261219,
                        .mutations = 400,
                        .syntax = syntax,
                        .generations = 2});
}

TEST(LobbyEventFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Payload lengths, message ids, key counts in their top bits, text lengths.
    const std::string syntax(std::string("\x00\x01\x02\x0a\x0c\x11\x15\x19\x1a\xe0\xff", 11));
    test::RunFuzzEntry({.entry = LobbyEventFuzzTestOneInput,
                        .seeds = "lobbyevents",
                        .minimumSeeds = 6,
                        .randomSeed = 20261219,
                        .mutations = 400,
                        .syntax = syntax,
                        .generations = 2});
}
