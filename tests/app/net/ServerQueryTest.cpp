// The server query on 127.0.0.1: the responder's port, its answers and their limits, and the
// search's datagrams and results. Broadcasts are kept on this machine by the test's sockets.
#include "app/net/ServerQuery.h"

#include "app/shell/ResourceFactories.h"
#include "app/support/ServerQueryProbe.h"
#include "framework/network/Win32Socket.h"
#include "framework/ResourceManager.h"
#include "platform/SocketAddress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qorv
{
namespace
{

using network::Address;
using network::Socket;
using network::Win32Socket;

// Gives "a.b.c.d:port", the form in which destinations are recorded and compared. An address that
// does not decode as IPv4 becomes "<not set>", so it shows up in a failed comparison.
std::string Text(const Address& address)
{
    platform::Ipv4Endpoint endpoint;
    if (!platform::DecodeIpv4SocketAddress(address.getData(), address.getLength(), endpoint))
        return "<not set>";
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += (i > 0 ? "." : "") + std::to_string(endpoint.address[i]);
    return text + ":" + std::to_string(endpoint.port);
}

// Records where every datagram goes; one for the broadcast address is counted as sent and
// kept on this machine.
class LoopbackOnlySocket : public Win32Socket
{
public:
    // Static because the query makes its socket through a plain function and the test never holds
    // the object. The lock is needed as the test reads the list while a search may still be
    // sending.
    static std::mutex lock;
    static std::vector<std::string> destinations;

protected:
    int64_t sendDatagram(const void* source, size_t length, const Address& destination) override
    {
        {
            // The inner block ends the lock before the real send, so a reader does not wait on the
            // network.
            std::lock_guard<std::mutex> guard(lock);
            destinations.push_back(Text(destination));
        }
        // Matches the start of the text only, so any port counts. Returning the full length makes
        // the caller see a complete send.
        if (Text(destination).rfind("255.255.255.255:", 0) == 0)
            return static_cast<int64_t>(length);
        return Win32Socket::sendDatagram(source, length, destination);
    }
};
std::mutex LoopbackOnlySocket::lock;
std::vector<std::string> LoopbackOnlySocket::destinations;

// Has the signature SetSocketMaker takes. The raw pointer is owned here until it is handed to the
// SafePointer, so a failed bind or mode change must delete it. An empty pointer reports the
// failure.
SafePointer<Socket> MakeLoopbackOnly(network::SocketManager&, const Address& local)
{
    auto* socket = new LoopbackOnlySocket;
    if (!socket->openAndBind(false, local) || !socket->setBlocking(false))
    {
        delete socket;
        return SafePointer<Socket>();
    }
    return SafePointer<Socket>(static_cast<Socket*>(socket));
}

// Returns a copy made under the lock, so callers can compare it without holding the lock.
std::vector<std::string> Destinations()
{
    std::lock_guard<std::mutex> guard(LoopbackOnlySocket::lock);
    return LoopbackOnlySocket::destinations;
}

using test::FreePortRun;
using test::Probe;
using test::SearchRequest;
using test::WaitFor;

ServerQuerySettings Loopback(uint16_t searchPort)
{
    return test::LoopbackQuerySettings(searchPort);
}

// Answers key 8 with 4 players and key 2 with the game's name.
void Provide(ServerQuery& query)
{
    // The query asks for one key at a time. For a key other than these two nothing is appended,
    // and the reply has no field for it.
    if (query.GetCurrentKey() == 8)
        query.AppendIntField(8, 4);
    else if (query.GetCurrentKey() == 2)
        query.AppendTextField(2, "Chicane");
}

// Covers the responder from start to stop over real sockets. The steps depend on each other: the
// two held ports push the responder to the third, and the last check needs that port to be free
// again.
TEST(ServerQuery, TheResponderTakesTheFirstFreePortAndAnswersOnlyFullSearches)
{
    RegisterResourceFactories();
    // Finds 16 ports in a row, or gives 0 when there is no such run.
    const uint16_t base = FreePortRun(16);
    ASSERT_NE(base, 0);
    // These two hold their ports until the test ends, which the last check relies on as well.
    Probe taken0(base);
    Probe taken1(static_cast<uint16_t>(base + 1));
    ASSERT_TRUE(taken0.socket.isValid() && taken1.socket.isValid());

    ServerQuery query(Provide, nullptr, Loopback(0));
    // The fields of the reply follow the order in which the keys are added: 2 and then 8.
    query.AddKey(2);
    query.AddKey(8);
    // The end is exclusive, so the last port tried would be base + 15.
    ASSERT_TRUE(query.StartResponder(base, base + 16));
    EXPECT_EQ(query.GetResponderPort(), base + 2);
    EXPECT_FALSE(query.StartResponder(base, base + 16)); // runs already

    Probe client;
    client.SendTo(query.GetResponderPort(), SearchRequest());
    const std::string reply = client.Receive();
    const std::string expected = std::string(kServerReplyTag) + "\xFF" "2\xFE" "2\xFE" "Chicane\xFF" +
                                 "\xFF" "1\xFE" "8\xFE" "4\xFF" + std::string(1, '\0');
    EXPECT_EQ(reply, expected);

    // The bare search text is shorter than the reply: no answer, nor to other bytes.
    client.SendTo(query.GetResponderPort(), std::string(kServerSearchText) + std::string(1, '\0'));
    // Long enough to be answered but not a search, so the content alone refuses it. The short
    // request before it has the right content and fails on length.
    client.SendTo(query.GetResponderPort(), std::string(600, 'x'));
    // An empty string means that nothing arrived within the wait, so one check covers both
    // datagrams.
    EXPECT_EQ(client.Receive(300), "");

    EXPECT_TRUE(query.StopResponder());
    EXPECT_FALSE(query.StopResponder());
    EXPECT_EQ(query.GetResponderPort(), 0);
    // Every port taken: nothing to answer on.
    Probe other(static_cast<uint16_t>(base + 2));
    EXPECT_FALSE(query.StartResponder(base, base + 3));
}

// Calls BuildAnswer directly with made-up sources and times, so the limit is tested without
// sockets or waiting. The steps share one query and must run in order, since the count for a
// source builds up from step to step.
TEST(ServerQuery, AnswersAreLimitedPerSourceAndNeverLongerThanTheRequest)
{
    RegisterResourceFactories();
    ServerQuery query(Provide, nullptr, Loopback(0));
    query.AddKey(2);
    query.AddKey(8);
    const std::string request = SearchRequest();
    const auto* bytes = reinterpret_cast<const uint8_t*>(request.data());
    char reply[kServerAnswerSize];
    struct Step
    {
        const char* source;
        double now;
        size_t size;
        bool answered;
    };
    // Ten requests from 5.0 to 5.45 are all answered. The one at 5.9 is still within a second of
    // the first and is refused; at 6.0 a new second begins and the source is answered again.
    std::vector<Step> steps;
    for (int i = 0; i < 10; ++i)
        steps.push_back({"10.0.0.7:61098", 5.0 + i * 0.05, kServerAnswerSize, true});
    steps.push_back({"10.0.0.7:61098", 5.9, kServerAnswerSize, false}); // the eleventh within a second
    steps.push_back({"10.0.0.8:61098", 5.9, kServerAnswerSize, true});  // another source
    steps.push_back({"10.0.0.7:61098", 6.0, kServerAnswerSize, true});  // a new second
    // The reply: the tag (16), the text field (13), the integer field (7) and the zero.
    const size_t replySize = 16 + 13 + 7 + 1;
    steps.push_back({"10.0.0.9:61098", 7.0, replySize - 1, false});
    steps.push_back({"10.0.0.9:61098", 7.0, replySize, true});
    for (const Step& step : steps)
        EXPECT_EQ(query.BuildAnswer(bytes, step.size, step.source, step.now, reply), step.answered)
            << step.source << " at " << step.now << ", " << step.size << " bytes";
}

// The lists are compared whole, so the order of the datagrams counts as well as their number.
TEST(ServerQuery, ASearchSendsToEveryPortOfTheRange)
{
    RegisterResourceFactories();
    struct Case
    {
        const char* host;
        int32_t first;
        int32_t end;
        std::vector<std::string> sent;
    };
    std::vector<std::string> broadcast;
    std::vector<std::string> oneHost;
    // Builds the expected 16 ports. A broadcast search sends to this machine and then to the
    // broadcast address for each port, 32 datagrams in all; a search for one host sends 16.
    for (int port = 48958; port < 48974; ++port)
    {
        broadcast.push_back("127.0.0.1:" + std::to_string(port));
        broadcast.push_back("255.255.255.255:" + std::to_string(port));
        oneHost.push_back("127.0.0.1:" + std::to_string(port));
    }
    // The last range is empty, since first equals end. It sends nothing, yet the search still
    // counts as running until it is stopped.
    const Case cases[] = {
        {"255.255.255.255", 48958, 48974, broadcast},
        {"127.0.0.1", 48958, 48974, oneHost},
        {"255.255.255.255", 48958, 48958, {}},
    };
    for (const Case& c : cases)
    {
        // The probe only finds a free port number. Its socket is let go before the search starts,
        // because the search needs to bind that port itself.
        Probe free;
        const uint16_t searchPort = free.Port();
        free.socket = SafePointer<Socket>();
        ServerQuery query(nullptr, nullptr, Loopback(searchPort));
        // Has to come before StartSearch, or the search would open an ordinary socket and really
        // broadcast.
        query.SetSocketMaker(MakeLoopbackOnly);
        {
            std::lock_guard<std::mutex> guard(LoopbackOnlySocket::lock);
            // The list is shared by all cases, so what the previous one sent must go first.
            LoopbackOnlySocket::destinations.clear();
        }
        query.StartSearch(c.host, c.first, c.end);
        ASSERT_TRUE(query.IsSearching()) << c.host;
        // A second search while this one runs changes nothing.
        query.StartSearch("127.0.0.2", 1000, 1010);
        // For the empty range this is true at once. The pause after it gives datagrams that should
        // not be there time to appear before the exact comparison.
        WaitFor([&] { return Destinations().size() >= c.sent.size(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        query.StopSearch();
        EXPECT_FALSE(query.IsSearching());
        EXPECT_EQ(Destinations(), c.sent) << c.host << " " << c.first << ".." << c.end;
    }
}

// Two responders share one range of three ports, so the third port stays silent and must not
// produce a result.
TEST(ServerQuery, TwoServersGiveTwoResultsWithTheirAddresses)
{
    RegisterResourceFactories();
    const uint16_t base = FreePortRun(3);
    ASSERT_NE(base, 0);
    ServerQuery serverA(Provide, nullptr, Loopback(0));
    ServerQuery serverB(Provide, nullptr, Loopback(0));
    // Each server answers a different key, so the two results can be told apart although their
    // order is not fixed.
    serverA.AddKey(8);
    serverB.AddKey(2);
    ASSERT_TRUE(serverA.StartResponder(base, base + 3));
    ASSERT_TRUE(serverB.StartResponder(base, base + 3));

    Probe free;
    const uint16_t searchPort = free.Port();
    free.socket = SafePointer<Socket>();
    std::mutex lock;
    std::vector<int32_t> progress;
    // This query only searches, so it has no provider. The callback packs its two numbers into
    // one, kind * 100 + index, so the expected {0, 1} means kind 0 for results 0 and 1.
    ServerQuery search(nullptr,
                       [&](ServerQuery&, int32_t kind, int32_t index) {
                           std::lock_guard<std::mutex> guard(lock);
                           progress.push_back(kind * 100 + index);
                       },
                       Loopback(searchPort));
    search.StartSearch("127.0.0.1", base, base + 3);
    ASSERT_TRUE(WaitFor([&] { return search.GetResultCount() >= 2; }));
    // Stopped before the results are counted and before progress is read without its lock further
    // down.
    search.StopSearch();
    EXPECT_EQ(search.GetResultCount(), 2u);
    char value[kServerValueSize];
    for (int32_t index = 0; index < 2; ++index)
    {
        const std::string answer = search.GetResult(index);
        // The servers do not send this field. It is added on receipt behind their own fields, so
        // it must be the very end of each answer.
        const std::string address = "\xFF" "2\xFE" "30\xFE" "127.0.0.1\xFF";
        ASSERT_GE(answer.size(), address.size());
        EXPECT_EQ(answer.substr(answer.size() - address.size()), address) << index;
        EXPECT_STREQ(search.GetTextField(index, kServerAddressKey, "", value), "127.0.0.1");
    }
    // One server answered key 8, the other key 2, in either order.
    EXPECT_EQ(search.GetIntField(0, 8, -1) + search.GetIntField(1, 8, -1), 4 - 1);
    const char* fallback = "none";
    // Only results 0 and 1 exist. An index past the end gives the caller's default pointer, the
    // same as a missing key.
    EXPECT_EQ(search.GetTextField(2, 2, fallback, value), fallback);
    EXPECT_EQ(progress, (std::vector<int32_t>{0, 1}));
    search.ClearResults();
    EXPECT_EQ(search.GetResultCount(), 0u);
}

} // namespace
} // namespace qorv
