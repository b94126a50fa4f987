// Two connections of one process, each with its worker running: the main thread sends and
// receives while the workers run, pause and resume, every message arrives once, and a warm
// send path allocates nothing. Under ThreadSanitizer (scripts/test) the same runs find any
// data race between the main thread and the workers.
#include "engine/network/Connection.h"

#include "engine/network/ConnectionImpl.h"
#include "engine/util/LittleEndian.h"
#include "support/AllocationCounter.h"
#include "support/LoopbackConnection.h"
#include "support/RecordingResponse.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{

// A host and a client linked through the loopback, both workers running.
class LinkedPair : public testing::Test
{
protected:
    LinkedPair()
    {
        Connection::Create(test::LoopbackDescription(mServerResponse), mServer, test::LoopbackConnection::Make);
        Connection::Create(test::LoopbackDescription(mClientResponse), mClient, test::LoopbackConnection::Make);
        test::LoopbackConnection::Link(Loopback(mServer), 1, Loopback(mClient), 2);
        mServer->Resume();
        mClient->Resume();
    }
    ~LinkedPair() override
    {
        Connection::Destroy(mServer);
        Connection::Destroy(mClient);
    }

    static test::LoopbackConnection& Loopback(Connection* connection)
    {
        return test::LoopbackConnection::Of(connection->GetImpl());
    }

    // Message number i: its number and a check word, guaranteed one time in sixteen.
    void Send(uint32_t i)
    {
        uint8_t body[8];
        PutU32(body, 0, i);
        PutU32(body, 4, i * 2654435761u);
        ASSERT_EQ(mServer->Send(body, sizeof body, nullptr, i % 16 == 0, 1, i & 0xFFFF, false), 0);
    }

    // Takes what waits on the client; false at a message that is not one of ours.
    bool ReceiveAll(std::vector<int>& seen)
    {
        uint8_t body[64];
        int32_t size = sizeof body;
        NODEID sender = NODEID_UNKNOWN;
        while (mClient->Receive(body, size, sender) == Connection::kReceived)
        {
            const uint32_t i = GetU32(body, 0);
            if (size != 8 || sender != 1 || i >= seen.size() || GetU32(body, 4) != i * 2654435761u)
                return false;
            ++seen[i];
            size = sizeof body;
        }
        return true;
    }

    // Receives until count messages arrived or 20 s passed.
    bool AwaitAll(std::vector<int>& seen, size_t count)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        size_t arrived = 0;
        while (std::chrono::steady_clock::now() < giveUp)
        {
            if (!ReceiveAll(seen))
                return false;
            arrived = 0;
            for (const int times : seen)
                arrived += times > 0 ? 1 : 0;
            if (arrived >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    test::RecordingResponse mServerResponse;
    test::RecordingResponse mClientResponse;
    Connection* mServer = nullptr;
    Connection* mClient = nullptr;
};

} // namespace

TEST_F(LinkedPair, TenThousandMessagesArriveOnceWhileTheWorkersRunPauseAndResume)
{
    constexpr uint32_t kMessages = 10000;
    std::vector<int> seen(kMessages, 0);
    for (uint32_t i = 0; i < kMessages; ++i)
    {
        Send(i);
        if (i % 50 == 49)
            mServer->FlushAccumulators(0);
        if (i % 1000 == 500)
        {
            ASSERT_TRUE(mServer->Suspend());
        }
        if (i % 1000 == 700)
        {
            ASSERT_TRUE(mClient->Suspend());
        }
        if (i % 1000 == 900)
        {
            ASSERT_TRUE(mServer->Resume());
            ASSERT_TRUE(mClient->Resume());
        }
        if (i % 100 == 0)
        {
            ASSERT_TRUE(ReceiveAll(seen));
        }
    }
    mServer->FlushAccumulators(0);
    ASSERT_TRUE(AwaitAll(seen, kMessages));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(ReceiveAll(seen));
    for (uint32_t i = 0; i < kMessages; ++i)
        ASSERT_EQ(seen[i], 1) << i;
    EXPECT_EQ(mServer->GetDropCounters().Total(), 0u);
    EXPECT_EQ(mClient->GetDropCounters().Total(), 0u);
    EXPECT_EQ(Loopback(mServer).CountOutgoing(), 0);
    EXPECT_EQ(Loopback(mClient).CountReceived(), 0);
}

TEST_F(LinkedPair, AWarmSendPathAllocatesNothing)
{
    if (!test::AllocationCounter::Available())
        GTEST_SKIP() << "allocations are counted under the address sanitizer only";
    constexpr uint32_t kSends = 1000;
    std::vector<int> seen(2 * kSends, 0);
    // Both rounds run with the workers held, so that the queue grows as long in each and the
    // only allocations counted are the main thread's.
    for (uint32_t round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(mServer->Suspend());
        ASSERT_TRUE(mClient->Suspend());
        if (round == 1)
            test::AllocationCounter::Start();
        for (uint32_t i = round * kSends; i < (round + 1) * kSends; ++i)
        {
            Send(i);
            if (i % 50 == 49)
                mServer->FlushAccumulators(0);
        }
        mServer->FlushAccumulators(0);
        if (round == 1)
        {
            EXPECT_EQ(test::AllocationCounter::Stop(), 0);
        }
        ASSERT_TRUE(mServer->Resume());
        ASSERT_TRUE(mClient->Resume());
        ASSERT_TRUE(AwaitAll(seen, (round + 1) * kSends));
    }
}
