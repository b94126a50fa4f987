// The transport's soak in its short form (one host and 4 joiners for a few seconds over 5 %
// loss and 5 % reordering), run under its own label: bench/TransportSoakBench.cpp runs the same
// fixture for 10 minutes with 20 joiners.
#include "support/TransportSoak.h"

#include <gtest/gtest.h>

TEST(TransportSoak, FourJoinersUnderLossAgreeAndKeepTheirPoolsAndHeap)
{
    test::SoakSettings settings;
    settings.joiners = 4;
    settings.seconds = 8.0;
    const test::SoakResult result = test::RunTransportSoak(settings);
    EXPECT_EQ(result.failure, "");
    EXPECT_GT(result.guaranteedSent, 0);
    EXPECT_EQ(result.guaranteedReceived, result.guaranteedSent);
    EXPECT_EQ(result.misordered, 0);
    EXPECT_GT(result.unguaranteedReceived, 0);
    EXPECT_LT(result.unguaranteedReceived, result.unguaranteedSent) << "the layer loses datagrams";
    EXPECT_GT(result.datagramsLost, 0);
    EXPECT_GT(result.datagramsReordered, 0);
    EXPECT_GE(result.readings, 3);
    EXPECT_LE(result.poolGrowthChunks, 1.0);
    EXPECT_LE(result.bytesGrowth, result.chunkBytes);
    EXPECT_EQ(result.threadsLeft, 0);
}
