// A host and a client on 127.0.0.1 over the fault-injecting socket layer, both workers running:
// guaranteed messages arrive once and in order through cut streams, refused sends and lost,
// reordered and doubled datagrams, and the losses are the layer's, not the transport's drops.
// Under ThreadSanitizer (scripts/test) the same run finds any race between the main thread and
// the workers.
#include "engine/network/Connection.h"

#include "engine/network/WinsockConnection.h"
#include "engine/util/LittleEndian.h"
#include "support/AllocationCounter.h"
#include "support/FaultySockets.h"
#include "support/SocketSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{

constexpr uint32_t kGuaranteed = 1000;
// Every fourth message is an unguaranteed one of its own numbering.
constexpr uint32_t kUnguaranteedEvery = 4;
constexpr uint32_t kGuaranteedMark = 0x47000000;

struct Seen
{
    std::vector<uint32_t> guaranteed;
    uint32_t unguaranteed = 0;
    bool wrong = false;
};

void Send(Connection& from, uint32_t number, bool guaranteed)
{
    uint8_t body[24] = {};
    PutU32(body, 0, guaranteed ? kGuaranteedMark | number : number);
    PutU32(body, 4, number * 2654435761u);
    ASSERT_EQ(from.Send(body, sizeof body, nullptr, guaranteed, 1, number & 0xFFFF, false), 0);
}

void Take(Connection& at, NODEID from, Seen& seen)
{
    uint8_t body[64];
    int32_t size = sizeof body;
    NODEID sender = NODEID_UNKNOWN;
    while (at.Receive(body, size, sender) == Connection::kReceived)
    {
        const uint32_t word = GetU32(body, 0);
        const uint32_t number = word & ~kGuaranteedMark;
        if (size != 24 || sender != from || GetU32(body, 4) != number * 2654435761u)
            seen.wrong = true;
        else if ((word & kGuaranteedMark) == kGuaranteedMark)
            seen.guaranteed.push_back(number);
        else
            ++seen.unguaranteed;
        size = sizeof body;
    }
}

} // namespace

TEST(FaultyTransport, AThousandGuaranteedMessagesEachWayArriveOnceAndInOrder)
{
    test::SocketFaults faults;
    faults.loss = 0.05;
    faults.reorder = 0.03;
    faults.duplicate = 0.02;
    faults.cutSends = 0.3;
    faults.cutReads = 0.3;
    faults.wouldBlock = 0.1;
    faults.seed = 20261003;
    test::FaultySockets sockets(faults);
    sockets.KeepBytes(false);
    test::SocketSession session(1, &sockets);
    ASSERT_TRUE(session.Ready());
    Connection& host = *session.Host();
    Connection& client = *session.Client(0);
    session.ResumeAll();

    Seen atHost;
    Seen atClient;
    uint32_t unguaranteedSent = 0;
    for (uint32_t i = 0; i < kGuaranteed; ++i)
    {
        Send(host, i, true);
        Send(client, i, true);
        if (i % kUnguaranteedEvery == 0)
        {
            Send(host, unguaranteedSent, false);
            Send(client, unguaranteedSent, false);
            ++unguaranteedSent;
            host.FlushAccumulators(0);
            client.FlushAccumulators(0);
        }
        if (i % 50 == 0)
        {
            Take(host, session.ClientNode(0), atHost);
            Take(client, session.HostNode(), atClient);
        }
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((atHost.guaranteed.size() < kGuaranteed || atClient.guaranteed.size() < kGuaranteed) &&
           std::chrono::steady_clock::now() < giveUp)
    {
        Take(host, session.ClientNode(0), atHost);
        Take(client, session.HostNode(), atClient);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (const Seen* seen : {&atHost, &atClient})
    {
        EXPECT_FALSE(seen->wrong);
        ASSERT_EQ(seen->guaranteed.size(), kGuaranteed);
        for (uint32_t i = 0; i < kGuaranteed; ++i)
            ASSERT_EQ(seen->guaranteed[i], i);
        // Datagrams went missing and came twice, as the layer made them.
        EXPECT_GT(seen->unguaranteed, 0u);
    }
    EXPECT_GT(sockets.CountFate(test::DatagramFate::Lost), 0);
    EXPECT_EQ(host.GetDropCounters().Total(), 0u);
    EXPECT_EQ(client.GetDropCounters().Total(), 0u);
    EXPECT_EQ(session.HostImpl().GetConnectionCount(), 1);
    EXPECT_EQ(session.ClientImpl(0).GetConnectionCount(), 1);

    // A broken packet from the client's address shows under its reason on the host.
    const uint8_t broken[6] = {4, 0, 9, 0, 1, 2};
    sockets.Inject(session.HostImpl().GetUdpSocket(), session.ClientImpl(0).UdpAddress(), broken, sizeof broken);
    const auto counted = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (host.GetDropCounters().Total() == 0 && std::chrono::steady_clock::now() < counted)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(host.GetDropCounters().Get(DropReason::Malformed), 1u);
    EXPECT_EQ(host.GetDropCounters().Total(), 1u);
    EXPECT_EQ(sockets.CountFate(test::DatagramFate::Injected), 1);
}

TEST(FaultyTransport, AWarmSendPathOverTheSocketsAllocatesNothing)
{
    if (!test::AllocationCounter::Available())
        GTEST_SKIP() << "the allocation count needs the address sanitizer's hooks";
    test::SocketSession session(1);
    ASSERT_TRUE(session.Ready());
    // A traffic line kept would allocate its string.
    session.HostResponse().KeepTraffic(false);
    Connection& host = *session.Host();
    test::WiredWinsock& impl = session.HostImpl();
    const uint8_t body[100] = {};
    auto round = [&](int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            host.Send(body, sizeof body, nullptr, i % 4 == 0, 1, 0, false);
            if (i % 4 == 3)
                host.FlushAccumulators(0);
            impl.ProcessSend();
        }
    };
    round(200);
    test::AllocationCounter::Start();
    round(1000);
    EXPECT_EQ(test::AllocationCounter::Stop(), 0);
}
