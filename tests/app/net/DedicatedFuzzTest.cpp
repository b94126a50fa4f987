// Runs the dedicated server's fuzz entries over their seed files and fixed mutations of them.
#define LLVMFuzzerTestOneInput DedicatedSettingsFuzzTestOneInput
#include "fuzz/DedicatedSettingsFuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput DedicatedChatFuzzTestOneInput
#include "fuzz/DedicatedChatFuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput DedicatedConsoleFuzzTestOneInput
#include "fuzz/DedicatedConsoleFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(DedicatedSettingsFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Line ends, quotes, comment marks, the equals sign, the tracks tag's bracket, digits, signs.
    const std::string syntax("\n\r\"/=[]0-9 +.T");
    test::RunFuzzEntry({.entry = DedicatedSettingsFuzzTestOneInput,
                        .seeds = "dedicatedsettings",
                        .minimumSeeds = 4,
                        .randomSeed = 20261219,
                        .mutations = 600,
                        .syntax = syntax});
}

TEST(DedicatedChatFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::string syntax(std::string("\n/ -01479yesnoVOTE\x01\x02\xff", 22));
    test::RunFuzzEntry({.entry = DedicatedChatFuzzTestOneInput,
                        .seeds = "dedicatedchat",
                        .minimumSeeds = 4,
                        .randomSeed = 20261219,
                        .mutations = 600,
                        .syntax = syntax});
}

TEST(DedicatedConsoleFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Line ends, the words' letters and blanks, the equals sign, quotes, digits and signs.
    const std::string syntax("\n \"=/0123456789-+startopevnchbelxiqu");
    test::RunFuzzEntry({.entry = DedicatedConsoleFuzzTestOneInput,
                        .seeds = "dedicatedconsole",
                        .minimumSeeds = 3,
                        .randomSeed = 20261225,
                        .mutations = 200,
                        .syntax = syntax,
                        .reports = true});
}
