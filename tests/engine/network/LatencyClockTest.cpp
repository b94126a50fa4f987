// Latency readings per host and the client's estimate of the server's clock, on a session
// wired by hand whose clock the test steps; and, over the recorder, that no answer a node gives
// without a connection is larger than what asked for it.
#include "engine/network/WinsockConnection.h"

#include "engine/network/Connection.h"
#include "engine/network/SessionDescription.h"
#include "engine/network/TCPInfoDatagram.h"
#include "engine/network/WSPacket.h"
#include "engine/util/LittleEndian.h"
#include "support/FaultySockets.h"
#include "support/SocketSession.h"
#include "support/SteppedCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Feeds hand-built ping acks and sync answers to a client and reads back the latency table, the
// clock estimate and the drop counters. The fixture's tests push bodies in through Arrives as if
// from the host's UDP address, after advancing the counter by the delay under test. The last test
// uses no fixture: it runs a real host and joiner over loopback, lets each kind of request be
// answered, then walks the recorded datagrams and pairs requests with answers by type and port to
// compare their sizes.
class LatencyClock : public testing::Test
{
protected:
    LatencyClock() : session(1, &sockets, &counter) {}
    void SetUp() override { ASSERT_TRUE(session.Ready()); }

    test::WiredWinsock& Host() { return session.HostImpl(); }
    test::WiredWinsock& Client() { return session.ClientImpl(0); }

    // A sync answer from the host to request, with count data bytes (announcing `announced`).
    void Answer(uint32_t request, double time, int32_t count, int32_t announced)
    {
        // The body is the request number at 0, the server's time as a double at 8, the announced
        // length at 16 and the data from 17; bytes 4 to 7 stay zero. Passing count and announced
        // separately lets a test build a body that contradicts its own length byte.
        std::vector<uint8_t> body(static_cast<size_t>(17 + count), 0);
        PutU32(body.data(), 0, request);
        PutDouble(body.data(), 8, time);
        body[16] = static_cast<uint8_t>(announced);
        for (int32_t i = 0; i < count; ++i)
            body[static_cast<size_t>(17 + i)] = static_cast<uint8_t>(i);
        Client().Arrives(SYSMSG_SYNC_RESPONSE, body, Host().UdpAddress(), false);
    }

    // The session holds pointers to the counter and the sockets, so both are declared before it:
    // they are built first and destroyed last.
    test::SteppedCounter counter;
    test::FaultySockets sockets;
    test::SocketSession session;
};

} // namespace

TEST_F(LatencyClock, ReadingsOfOneHostShareAnEntryWhateverTheirPorts)
{
    Host().SetImmediateAddress(WSAddress(127, 0, 0, 1, 1000));
    EXPECT_TRUE(Host().AddLatencyReading(40));
    // Only the port differs from the first reading, so a table keyed by port as well would hold
    // two entries of one reading each instead of one with total 40 + 60 = 100 and count 2.
    Host().SetImmediateAddress(WSAddress(127, 0, 0, 1, 2000));
    EXPECT_TRUE(Host().AddLatencyReading(60));
    LatencyInfo info;
    ASSERT_TRUE(Host().GetLatencyInfo({127, 0, 0, 1}, info));
    EXPECT_EQ(info.last, 60);
    EXPECT_EQ(info.total, 100);
    EXPECT_EQ(info.count, 2);
    int32_t milliseconds = 0;
    // The latency reported is the last reading, 60, and not the average of the two, which would be
    // 50.
    EXPECT_TRUE(Host().GetImmediateLatency(milliseconds));
    EXPECT_EQ(milliseconds, 60);
    // The client's node, at index 1, is reached at that host; the host's own node has no connection.
    EXPECT_TRUE(Host().GetNodeLatency(1, milliseconds));
    EXPECT_EQ(milliseconds, 60);
    EXPECT_FALSE(Host().GetNodeLatency(0, milliseconds));
    EXPECT_FALSE(Host().GetNodeLatency(2, milliseconds));
    // Resetting zeroes the figures but keeps the entry, so the lookup still succeeds; ClearLatency
    // below removes the entry and the lookups fail.
    Host().ResetImmediateLatency();
    ASSERT_TRUE(Host().GetLatencyInfo({127, 0, 0, 1}, info));
    EXPECT_EQ(info.last + info.total + info.count, 0);
    Host().ClearLatency();
    EXPECT_FALSE(Host().GetLatencyInfo({127, 0, 0, 1}, info));
    EXPECT_FALSE(Host().GetImmediateLatency(milliseconds));
}

TEST_F(LatencyClock, APingAckIsHalfTheRoundTripInWholeMilliseconds)
{
    counter.AdvanceSeconds(1.0);
    std::vector<uint8_t> body(4);
    // The ack carries the client's own clock reading from when the ping left, so the round trip is
    // measured on one clock and the host's time plays no part.
    PutFloat(body.data(), 0, Client().GetTime());
    counter.AdvanceSeconds(0.0999);
    Client().Arrives(SYSMSG_PING_ACK, body, Host().UdpAddress(), false);
    LatencyInfo info;
    ASSERT_TRUE(Client().GetLatencyInfo({127, 0, 0, 1}, info));
    // The round trip of 99.9 ms halves to 49.95, and the fraction is cut off: rounding to nearest
    // would give 50.
    EXPECT_EQ(info.last, 49);
    EXPECT_EQ(session.ClientResponse(0).LinesStartingWith("Ping Ack from 127.0.0.1 - (49 milliseconds)").size(), 1u);
}

TEST_F(LatencyClock, APingAckWithATimeTheClockHasNotShownIsNoReading)
{
    // The clock runs 100 s first, so that the times 89 s and 90.5 s back both fall within the span
    // it has covered and differ only in age.
    counter.AdvanceSeconds(100.0);
    const float now = Client().GetTime();
    // Later than now, before the drop time-out, huge, not numbers; the last one is 90 s ago,
    // the longest a peer stays silent, and still a reading.
    const struct
    {
        float sent;
        // Whether the ack must leave an entry in the latency table; if not, it must count as one
        // malformed drop.
        bool reading;
    } cases[] = {
        {now + 1.0f, false}, {now - 90.5f, false}, {3.0e38f, false}, {-3.0e38f, false},
        {INFINITY, false},   {-INFINITY, false},   {NAN, false},     {now - 89.0f, true},
    };
    uint32_t dropped = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sent);
        // Empties the table so that a reading found below can come only from this case's ack.
        Client().ClearLatency();
        std::vector<uint8_t> body(4);
        PutFloat(body.data(), 0, c.sent);
        Client().Arrives(SYSMSG_PING_ACK, body, Host().UdpAddress(), false);
        LatencyInfo info;
        EXPECT_EQ(c.reading, Client().GetLatencyInfo({127, 0, 0, 1}, info));
        // The drop counter runs on across the cases, so the expected value does too: it reaches 7
        // and must stay there for the accepted case.
        dropped += c.reading ? 0 : 1;
        EXPECT_EQ(dropped, Client().GetDropCounters().Get(DropReason::Malformed));
    }
    LatencyInfo info;
    // The loop clears the table at the start of a round and not at its end, so the entry of the
    // last case is still here. The accepted case must therefore stay last in the table.
    ASSERT_TRUE(Client().GetLatencyInfo({127, 0, 0, 1}, info));
    // A ping sent 89 s ago gives 89000 / 2 = 44500 ms.
    EXPECT_EQ(info.last, 44500);
}

// Each case starts several requests, answers one of them after a delay and checks whether the
// client takes the result. An accepted result is the server's time plus half the delay, and
// reading it uses it up.
TEST_F(LatencyClock, OnlyTheLatestRequestsAnswerWithinTwoSecondsCountsAndIsReadOnce)
{
    Connection& client = *session.Client(0);
    struct Case
    {
        const char* name;
        double delay;
        // Answers the request before the latest one, which must be refused although it is well
        // within the time limit.
        bool answerFirst;
        int32_t count;
        int32_t announced;
        bool accepted;
        // The length GetSyncResult must report, which differs from the announced one only at 255,
        // where the time is accepted but no data is kept.
        int32_t stored;
    };
    const Case cases[] = {
        {"the answer to the earlier request", 0.5, true, 0, 0, false, 0},
        {"1.999 s after", 1.999, false, 3, 3, true, 3},
        {"2.0 s after", 2.0, false, 3, 3, false, 0},
        {"254 bytes", 0.1, false, 254, 254, true, 254},
        {"255 bytes announced", 0.1, false, 255, 255, true, 0},
        {"no data", 0.1, false, 0, 0, true, 0},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(client.SendSyncRequest(), 0);
        ASSERT_EQ(client.SendSyncRequest(), 0);
        // Empties the outgoing queue, since the answers are built by hand and the queued requests
        // are not needed.
        Client().FlushOutgoing();
        const uint32_t latest = Client().StartSyncRequest();
        counter.AdvanceSeconds(c.delay);
        // Taking latest - 1 for the earlier request relies on request numbers rising by one.
        Answer(c.answerFirst ? latest - 1 : latest, 100.0, c.count, c.announced);
        float time = 0.0f;
        const uint8_t* data = nullptr;
        // Starting at -1 shows a length that was never written, which a start at 0 would hide in
        // the cases that expect 0.
        int32_t length = -1;
        ASSERT_EQ(client.GetSyncResult(time, data, length), c.accepted) << c.name;
        if (c.accepted)
        {
            // The answer is taken to have been written halfway through the exchange: after 1.999
            // s, a server time of 100 becomes 100.9995.
            EXPECT_NEAR(time, 100.0 + c.delay * 0.5, 1e-3) << c.name;
            EXPECT_EQ(length, c.stored) << c.name;
            EXPECT_EQ(data == nullptr, c.stored == 0) << c.name;
            if (c.stored > 0)
            {
                EXPECT_EQ(data[c.stored - 1], static_cast<uint8_t>(c.stored - 1)) << c.name;
            }
            // The first read consumed the result, so a second one without a new answer finds
            // nothing.
            EXPECT_FALSE(client.GetSyncResult(time, data, length)) << c.name;
        }
    }
    // Answers that do not hold what they announce are dropped.
    const uint32_t request = Client().StartSyncRequest();
    // The request number is current and no time has passed, so only the length can be at fault: 3
    // bytes are too few for the 4 announced, and 5 are too many.
    Answer(request, 1.0, 3, 4);
    Answer(request, 1.0, 5, 4);
    // Exactly 2 also shows that the stale and the late answers in the table above were not counted
    // as malformed.
    EXPECT_EQ(Client().GetDropCounters().Get(DropReason::Malformed), 2u);
    float time = 0.0f;
    const uint8_t* data = nullptr;
    int32_t length = 0;
    EXPECT_FALSE(client.GetSyncResult(time, data, length));
}

TEST(UnauthenticatedAnswers, NoAnswerToADatagramIsLargerThanTheDatagram)
{
    test::FaultySockets sockets;
    test::RecordingResponse hostResponse;
    test::RecordingResponse joinerResponse;
    ConnectionDescription hosting = test::SocketDescription(hostResponse, &sockets);
    test::UseFreeHostPorts(hosting);
    Connection* host = nullptr;
    ASSERT_TRUE(Connection::Create(hosting, host));
    const int32_t port = test::HostOnLoopback(*host, nullptr);
    ASSERT_GT(port, 0);
    // The largest answers: 255 bytes of session data and of sync data.
    WSSessionDescription described;
    described.SetSessionName("Largest");
    const std::vector<uint8_t> data(255, 1);
    described.SetAppData(data.data(), 255);
    host->SetSessionDescription(&described);
    hostResponse.SetSyncData(5.0, data, 255);

    ConnectionDescription joining = test::SocketDescription(joinerResponse, &sockets);
    joining.mFirstPort = static_cast<uint16_t>(port);
    Connection* joiner = nullptr;
    ASSERT_TRUE(Connection::Create(joining, joiner));
    ASSERT_EQ(joiner->GetImpl()->QuerySessions(DefaultApplicationIdentity(), "127.0.0.1", 0), 0);
    ASSERT_TRUE(test::WaitUntil([joiner] { return joiner->GetImpl()->GetFoundSessionCount() == 1; }, 5.0));
    ASSERT_TRUE(test::JoinOnLoopback(*joiner, port, nullptr));
    auto& impl = static_cast<WinsockConnection&>(*joiner->GetImpl());
    // The joiner's own ping, whose ack shows up as a latency reading in the wait further down.
    impl.QueuePing(WSAddress(127, 0, 0, 1, static_cast<uint16_t>(port)));
    ASSERT_EQ(joiner->SendSyncRequest(), 0);
    float time = 0.0f;
    const uint8_t* got = nullptr;
    int32_t length = 0;
    ASSERT_TRUE(test::WaitUntil([&] { return joiner->GetSyncResult(time, got, length); }, 5.0));
    EXPECT_EQ(length, 0) << "255 bytes announced store none";
    LatencyInfo info;
    // With this wait every kind of exchange has been completed at least once, so the record read
    // below holds an answer of each type.
    ASSERT_TRUE(test::WaitUntil([&] { return impl.GetLatencyInfo({127, 0, 0, 1}, info); }, 5.0));

    // Each request, and the answers that went back to where it came from.
    auto typeOf = [](const test::RecordedDatagram& datagram) -> int32_t
    {
        // Datagrams that begin with the marker are not packed messages, so they get the test's own
        // codes: 100 for the request and 101 for the reply, told apart by the fourth byte after
        // the marker.
        if (datagram.size > TCPInfoDatagram::kMarkerLength &&
            std::memcmp(datagram.bytes.data(), TCPInfoDatagram::kMarker, TCPInfoDatagram::kMarkerLength) == 0)
            return datagram.bytes[TCPInfoDatagram::kMarkerLength + 3] == 'R' ? 100 : 101;
        Message header;
        // The size is checked before the header is read, and other classes return 0, so that an
        // application message cannot pass for a system message with the same type number.
        if (datagram.size < kPacketPrefixSize + kPacketHeaderSize ||
            !header.UnpackHeader(datagram.bytes.data() + kPacketPrefixSize, kPacketHeaderSize) ||
            header.GetMessageClass() != MSG_CLASS_SYSTEM)
            return 0;
        return static_cast<int32_t>(header.GetType());
    };
    const std::pair<int32_t, int32_t> pairs[] = {
        {SYSMSG_ENUM_REQUEST, SYSMSG_SESSION_INFO}, {100, 101}, {SYSMSG_PING, SYSMSG_PING_ACK},
        {SYSMSG_SYNC_REQUEST, SYSMSG_SYNC_RESPONSE}};
    const std::vector<test::RecordedDatagram> record = sockets.Datagrams();
    for (const auto& [request, answer] : pairs)
    {
        int32_t answered = 0;
        for (size_t i = 0; i < record.size(); ++i)
        {
            if (typeOf(record[i]) != request)
                continue;
            // Looks only forward, since an answer follows its request, and stops at the first
            // match. A request with no answer is passed over without failing.
            for (size_t j = i + 1; j < record.size(); ++j)
            {
                // A socket that sent before it was bound records 0.0.0.0: on loopback the port tells.
                if (typeOf(record[j]) == answer && record[j].to.port == record[i].from.port)
                {
                    EXPECT_LE(record[j].size, record[i].size) << "request type " << request;
                    ++answered;
                    break;
                }
            }
        }
        // Without this, a type that was never answered would pass with no size compared at all.
        EXPECT_GE(answered, 1) << "request type " << request;
    }

    // A request shorter than its answer is dropped and counted, unanswered.
    const ApplicationIdentity& identity = DefaultApplicationIdentity();
    std::vector<uint8_t> unpadded(identity.bytes.begin(), identity.bytes.end());
    // A body of 52 bytes is far shorter than an answer carrying the 255 bytes of session data set
    // above.
    unpadded.resize(52, 0);
    // Read before sending, because the host may already have counted malformed datagrams during
    // the join.
    const uint32_t before = host->GetDropCounters().Get(DropReason::Malformed);
    Message message;
    message.SetSystemHeader(SYSMSG_ENUM_REQUEST);
    message.SetBody(unpadded.data(), 52);
    WSPacket packet;
    ASSERT_TRUE(PackMessage(message, packet));
    // Opened on the system's layer and not on the recording one, as a sender the host has no
    // connection with.
    SocketHandle stranger = SystemSocketLayer().Open(false);
    SystemSocketLayer().SendTo(stranger, packet.GetBytes(), static_cast<size_t>(packet.GetSendSize()),
                               WSAddress(127, 0, 0, 1, static_cast<uint16_t>(port)));
    EXPECT_TRUE(test::WaitUntil(
        [&] { return host->GetDropCounters().Get(DropReason::Malformed) == before + 1; }, 5.0));
    SystemSocketLayer().Close(stranger);
    // Both connections go before the responses and the socket layer they were given, which are
    // locals and end with the test.
    Connection::Destroy(joiner);
    Connection::Destroy(host);
}
