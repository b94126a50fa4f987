// Runs the multiplayer layer's fuzz entries over their seed files and fixed mutations of them,
// so every test run under the sanitizers covers them.
// Other fuzz entries share this test program, so these are renamed here.
#define LLVMFuzzerTestOneInput NetRecordFuzzTestOneInput
#include "fuzz/NetRecordFuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput NetMessageFuzzTestOneInput
#include "fuzz/NetMessageFuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput NetDispatchFuzzTestOneInput
#include "fuzz/NetDispatchFuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput NetSyncAnswerFuzzTestOneInput
#include "fuzz/NetSyncAnswerFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(NetRecordFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Mutations that keep a record's size replace bytes: text ends, separators, slot numbers.
    const std::string syntax(std::string("\x00\\:./\x67\x68\xFF\x02\x03", 10));
    test::RunFuzzEntry({.entry = NetRecordFuzzTestOneInput,
                        .seeds = "netrecords",
                        .minimumSeeds = 4,
                        .randomSeed = 20261219,
                        .mutations = 150,
                        .syntax = syntax,
                        .generations = 2,
                        .reports = true});
}

TEST(NetMessageFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::string syntax(std::string("\x00\x01\x04\x18\x28\x34\x98\xFF", 8));
    test::RunFuzzEntry({.entry = NetMessageFuzzTestOneInput,
                        .seeds = "netmessages",
                        .minimumSeeds = 10,
                        .randomSeed = 20261219,
                        .mutations = 400,
                        .syntax = syntax,
                        .generations = 2});
}

TEST(NetDispatchFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Roles and senders, classes, types of the layer, owners and sizes.
    const std::string syntax(std::string("\x00\x01\x03\x05\x07\x18\x1c\x28\x34\x68\x98\xFF", 12));
    test::RunFuzzEntry({.entry = NetDispatchFuzzTestOneInput,
                        .seeds = "netdispatch",
                        .minimumSeeds = 12,
                        .randomSeed = 20261219,
                        .mutations = 600,
                        .syntax = syntax,
                        .generations = 2});
}

TEST(NetSyncAnswerFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Float bytes of times near, far and not at all; session bytes and flags.
    const std::string syntax(std::string("\x00\x01\x02\x09\x0a\x3f\x7f\x80\xc0\xFF", 10));
    test::RunFuzzEntry({.entry = NetSyncAnswerFuzzTestOneInput,
                        .seeds = "netsyncanswer",
                        .minimumSeeds = 6,
                        .randomSeed = 20261219,
                        .mutations = 300,
                        .syntax = syntax,
                        .generations = 2});
}

#define LLVMFuzzerTestOneInput ServerQueryFuzzTestOneInput
#include "fuzz/ServerQueryFuzz.cpp"
#undef LLVMFuzzerTestOneInput

TEST(ServerQueryFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::string syntax(std::string("\x00\xFF\xFE\x31\x32\x2D\x39", 7));
    test::RunFuzzEntry({.entry = ServerQueryFuzzTestOneInput,
                        .seeds = "serverquery",
                        .minimumSeeds = 6,
                        .randomSeed = 20261219,
                        .mutations = 300,
                        .syntax = syntax,
                        .generations = 2});
}

#define LLVMFuzzerTestOneInput EchoReplyFuzzTestOneInput
#include "fuzz/EchoReplyFuzz.cpp"
#undef LLVMFuzzerTestOneInput

TEST(EchoReplyFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::string syntax(std::string("\x00\x45\x4F\x08\x03\x0B\x34\x12", 8));
    test::RunFuzzEntry({.entry = EchoReplyFuzzTestOneInput,
                        .seeds = "echoreplies",
                        .minimumSeeds = 5,
                        .randomSeed = 20261219,
                        .mutations = 300,
                        .syntax = syntax,
                        .generations = 2});
}
