// The server's soak in brief: 4 clients for 30 s over their fault layers (5 % of datagrams lost
// each way, 5 % reordered), chatting every 3 s, one leaving and rejoining every 6 s. Nothing
// guaranteed is lost or comes twice, and the server's memory stays within 2 % of its first sample.
// BM_ServerSoak runs it with 20 clients for 10 minutes and holds the memory to the same bound.
#include "app/support/DedicatedSoak.h"

#include <gtest/gtest.h>

TEST(DedicatedSoak, FourClientsOverLossAndReorderingLoseNothingGuaranteed)
{
    test::ServerSoakSetup setup;
    setup.clients = 4;
    setup.seconds = 30.0;
    setup.chatEvery = 3.0;
    setup.rejoinEvery = 6.0;
    setup.warmUp = 5.0;
    setup.sampleEvery = 5.0;
    const test::ServerSoakResult result = test::RunServerSoak(setup);
    ASSERT_EQ(result.failure, "");
    EXPECT_GT(result.chatLines, 0);
    std::string faults;
    for (const std::string& fault : result.chatFaults)
        faults += fault + "\n";
    EXPECT_EQ(result.chatsMissing, 0) << faults;
    EXPECT_EQ(result.chatsTwice, 0);
    EXPECT_EQ(result.verifies, result.readies);
    EXPECT_EQ(result.penaltiesMissing, 0);
    EXPECT_GT(result.laps, 0);
    EXPECT_EQ(result.lapsMissing, 0);
    EXPECT_GE(result.rejoins, 1);
    EXPECT_FALSE(result.residentKb.empty());
    // The server's memory holds flat (the benchmark's long run holds it to the same bound).
    EXPECT_LT(result.ResidentGrowthPercent(), 2.0) << result.residentKb.front() << " kB first";
}
