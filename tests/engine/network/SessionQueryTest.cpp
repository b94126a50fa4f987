// Session searches on 127.0.0.1: a search to one address and one to the whole network find the
// host's session with a latency, one server is one entry however often it answers, searches
// are held to their interval, and only this application's searches are answered.
#include "engine/network/Connection.h"

#include "engine/network/ConnectionImpl.h"
#include "engine/network/SessionDescription.h"
#include "engine/network/WSPacket.h"
#include "engine/network/WinsockConnection.h"
#include "support/FaultySockets.h"
#include "support/SocketSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{

// Runs a host and a searcher as two real connections over loopback sockets and checks what the
// searcher finds. Setup makes the host first, because the searcher's first port is set to the one
// the host got. Both use one socket layer that records datagrams and can inject them, which lets a
// test replay an answer or count requests. The sockets and responses are fixture members, so they
// outlast both connections, which TearDown destroys. Results arrive from the network, so tests
// wait for them with a time limit.
class SessionQuery : public testing::Test
{
protected:
    void SetUp() override
    {
        ConnectionDescription hosting = test::SocketDescription(hostResponse, &sockets);
        test::UseFreeHostPorts(hosting);
        ASSERT_TRUE(Connection::Create(hosting, host));
        port = test::HostOnLoopback(*host, nullptr);
        ASSERT_GT(port, 0);
        // A searcher's base port is the hosting range's first, where the host's datagrams are.
        ConnectionDescription searching = test::SocketDescription(searcherResponse, &sockets);
        searching.mFirstPort = static_cast<uint16_t>(port);
        ASSERT_TRUE(Connection::Create(searching, searcher));
    }
    void TearDown() override
    {
        Connection::Destroy(searcher);
        Connection::Destroy(host);
    }

    ConnectionImpl& Searcher() { return *searcher->GetImpl(); }
    bool Found(int32_t count)
    {
        return test::WaitUntil([this, count] { return Searcher().GetFoundSessionCount() == count; }, 5.0);
    }

    test::FaultySockets sockets;
    test::RecordingResponse hostResponse;
    test::RecordingResponse searcherResponse;
    Connection* host = nullptr;
    Connection* searcher = nullptr;
    int32_t port = -1;
};

} // namespace

TEST_F(SessionQuery, ASearchOfOneAddressFindsTheSessionWithItsLatencyAndOneEntryPerServer)
{
    ASSERT_EQ(Searcher().QuerySessions(DefaultApplicationIdentity(), "127.0.0.1", 0), 0);
    ASSERT_TRUE(Found(1));
    WSSessionDescription found;
    ASSERT_TRUE(Searcher().GetFoundSession(0, found));
    // Both indices lie outside the one-entry list. The checks on found that follow also need these
    // refused reads to leave it as the first read filled it.
    EXPECT_FALSE(Searcher().GetFoundSession(1, found));
    EXPECT_FALSE(Searcher().GetFoundSession(-1, found));
    EXPECT_STREQ(found.GetSessionName(), "Chicane test");
    EXPECT_EQ(found.GetPort(), port);
    EXPECT_EQ(found.GetAddress().address, (std::array<uint8_t, 4>{127, 0, 0, 1}));
    // The request time of a found session carries the measured latency, which on loopback is
    // expected to stay under 1.
    EXPECT_GE(found.GetRequestTime(), 0.0f);
    EXPECT_LT(found.GetRequestTime(), 1.0f);
    EXPECT_TRUE(test::WaitUntil(
        [this]
        {
            const auto calls = hostResponse.OtherCalls();
            return std::find(calls.begin(), calls.end(), "OnSessionQuery") != calls.end();
        },
        5.0));

    // The same server's answer again replaces its entry; the index is still the count before it.
    std::vector<uint8_t> answer;
    WSAddress from;
    // Keeps the last recorded session answer with its sender. The size is tested before the header
    // is unpacked, so a datagram too short for prefix and header isn't read past its end.
    for (const test::RecordedDatagram& datagram : sockets.Datagrams())
    {
        Message header;
        if (datagram.size > kPacketPrefixSize + kPacketHeaderSize &&
            header.UnpackHeader(datagram.bytes.data() + kPacketPrefixSize, kPacketHeaderSize) &&
            header.GetMessageClass() == MSG_CLASS_SYSTEM && header.GetType() == SYSMSG_SESSION_INFO)
        {
            answer = datagram.bytes;
            from = datagram.from;
        }
    }
    ASSERT_FALSE(answer.empty());
    // Injected with the original sender's address, so that it counts as the same server.
    sockets.Inject(static_cast<WinsockConnection&>(Searcher()).GetUdpSocket(), from, answer.data(),
                   static_cast<int32_t>(answer.size()));
    // The session count stays 1 and so can't tell that the second answer has come; the number of
    // responses can.
    ASSERT_TRUE(test::WaitUntil([this] { return searcherResponse.QueryResponses().size() == 2; }, 5.0));
    EXPECT_EQ(Searcher().GetFoundSessionCount(), 1);
    const auto answers = searcherResponse.QueryResponses();
    EXPECT_EQ(answers[0].index, 0);
    EXPECT_EQ(answers[1].index, 1);
    EXPECT_EQ(answers[1].address, "127.0.0.1");
    EXPECT_EQ(answers[1].name, "Chicane test");

    // Too soon: nothing sent, the list kept.
    EXPECT_EQ(Searcher().QuerySessions(DefaultApplicationIdentity(), "127.0.0.1", 60000), 5);
    EXPECT_EQ(Searcher().GetFoundSessionCount(), 1);
    // The interval is 0 here, so the result 1 comes from the name that can't be resolved and not
    // from the limit.
    EXPECT_EQ(Searcher().QuerySessions(DefaultApplicationIdentity(), "no.such.host", 0), 1);
    EXPECT_EQ(host->GetDropCounters().Total(), 0u);
    EXPECT_EQ(searcher->GetDropCounters().Total(), 0u);
}

TEST_F(SessionQuery, ASearchOfTheWholeNetworkReachesTheHostAtTheBasePort)
{
    // No address means the whole network. The search goes to the searcher's own base port, and
    // SetUp made that the host's port.
    ASSERT_EQ(Searcher().QuerySessions(DefaultApplicationIdentity(), nullptr, 0), 0);
    ASSERT_TRUE(Found(1));
    WSSessionDescription found;
    ASSERT_TRUE(Searcher().GetFoundSession(0, found));
    EXPECT_EQ(found.GetPort(), port);
}

TEST_F(SessionQuery, OnlyThisApplicationsSearchesAreAnsweredAndOnlyWhileJoinsAreTaken)
{
    const ApplicationIdentity other = MakeApplicationIdentity("Other", "OTHR", 1.0f);
    ASSERT_EQ(Searcher().QuerySessions(other, "127.0.0.1", 0), 0);
    host->SetAcceptingJoins(false);
    ASSERT_EQ(Searcher().QuerySessions(DefaultApplicationIdentity(), "127.0.0.1", 0), 0);
    hostResponse.SetAcceptJoins(true);
    // Both requests reached the host and neither was answered.
    ASSERT_TRUE(test::WaitUntil(
        [this]
        {
            // Waiting for both requests gives the missing answer a meaning: otherwise an empty
            // list could just be a search that had not gone out.
            int32_t requests = 0;
            for (const test::RecordedDatagram& datagram : sockets.Datagrams())
                requests += datagram.to.port == port ? 1 : 0;
            return requests == 2;
        },
        5.0));
    EXPECT_FALSE(test::WaitUntil([this] { return Searcher().GetFoundSessionCount() > 0; }, 0.3));
    // An unanswered search is ignored, not counted as a dropped packet.
    EXPECT_EQ(host->GetDropCounters().Total(), 0u);
}
