/*
 * Runs a host and its joiners inside one process over a socket layer that loses and reorders
 * datagrams, and measures how the transport holds up. The calling thread does the sending and
 * reading for the nodes: it numbers and stamps messages on the way out, then checks order and
 * latency on the way in. Between rounds it compares pool counts and allocated bytes with a first
 * reading taken after a warm-up. The stages depend on each other in order, from making connections
 * through hosting, joining, sending, draining and comparing node tables to destroying. The first
 * failure text is kept and makes the later working stages skip, while the destroying still runs.
 */
#include "support/TransportSoak.h"

#include "engine/network/Connection.h"
#include "engine/network/SessionDescription.h"
#include "engine/network/WSConnectionInfo.h"
#include "engine/network/WinsockConnection.h"
#include "engine/util/LittleEndian.h"
#include "support/FaultySockets.h"
#include "support/QuietResponse.h"
#include "support/SocketSession.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

// A weak symbol has a null address when no sanitizer runtime supplies it, so the binary links
// either way and AllocatedBytes must test the address before calling.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace test
{

namespace
{

using Clock = std::chrono::steady_clock;

// What came is read at least this often, so that a message's latency is its own, not the
// loop's.
constexpr auto kPoll = std::chrono::milliseconds(1);
// Three 32-bit words are used: the marked number at 0, then the low and high halves of the send
// stamp at 4 and 8. The other 12 bytes stay zero.
constexpr int32_t kBody = 24;
// The top bit of the first word tells the two kinds apart and the low 31 bits hold the number, so
// 0x80000005 is guaranteed message 5 and 0x00000005 is unguaranteed message 5.
constexpr uint32_t kGuaranteedMark = 0x80000000u;

// A response that keeps nothing, so that a long run holds no growing record, and counts the
// connections lost.
class CountingResponse : public QuietResponse
{
public:
    void OnConnectionClosed(const char*, const char*) override { ++closed; }

    std::atomic<int32_t> closed{0};
};

double MillisecondsSince(Clock::time_point start, uint64_t stamp)
{
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    return static_cast<double>(static_cast<int64_t>(now) - static_cast<int64_t>(stamp)) / 1000.0;
}

struct Peer
{
    // The connection's creation record takes this by reference, so a Peer must not move once its
    // connection exists. That is why the peers are held by unique_ptr: a growing vector moves only
    // the pointers.
    CountingResponse response;
    Connection* connection = nullptr;
    // One sequence per sender serves its whole audience, since a message goes to all at once. A
    // receiver can therefore expect consecutive numbers from each sender, starting at 0.
    uint32_t nextGuaranteed = 0;
    uint32_t nextUnguaranteed = 0;
    // The next guaranteed number expected from each sender.
    std::map<NODEID, uint32_t> expected;
};

struct Pools
{
    int32_t messages = 0;
    int32_t sendLists = 0;
    int32_t records = 0;
};

// The cast is unchecked, so the connection must have been made with the sockets' implementation,
// as SocketDescription asks for.
Pools ReadPools(Connection& connection)
{
    auto& impl = static_cast<WinsockConnection&>(*connection.GetImpl());
    return {impl.MessagesMade(), impl.SendListsMade(), impl.ConnectionRecordsMade()};
}

// The node table as text, sorted by identity: what every node must agree on.
std::string Table(Connection& connection)
{
    std::vector<std::string> rows;
    // The lock is held over the whole walk because the node and data pointers lead into the table.
    // The text is copied into the row before the lock is released.
    connection.LockNodes();
    for (int32_t i = 0; i < connection.GetNodeCount(); ++i)
    {
        const Node* node = connection.GetNodeAt(static_cast<uint8_t>(i));
        const uint8_t* data = nullptr;
        int32_t size = 0;
        node->GetNodeData(data, size);
        char row[96];
        // Zero padding makes the text sort follow the identity: 12 and 100 become 000012 and
        // 000100, where unpadded 100 would come first. The data is printed by its length, as it
        // need not end in a zero, and a row is cut at 95 characters.
        std::snprintf(row, sizeof row, "%06d %d %d %.*s", node->GetNodeID(), node->GetKind(), node->GetIndex(), size,
                      reinterpret_cast<const char*>(data));
        rows.emplace_back(row);
    }
    connection.UnlockNodes();
    std::sort(rows.begin(), rows.end());
    std::string table;
    for (const std::string& row : rows)
        table += row + "\n";
    return table;
}

} // namespace

int64_t AllocatedBytes()
{
    if (__sanitizer_get_current_allocated_bytes != nullptr)
        return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
    return static_cast<int64_t>(mallinfo2().uordblks);
}

int32_t ThreadCount()
{
    int32_t count = 0;
    std::error_code error;
    // Linux lists one entry here per thread of the process. If the folder cannot be opened, the
    // error code keeps this from throwing and the count is 0.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        static_cast<void>(entry);
        ++count;
    }
    return count;
}

double Percentile(std::vector<double> samples, double share)
{
    // Returning here also keeps size() - 1 below from wrapping round.
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    // Adding 0.5 before truncating picks the nearest rank: with 5 samples a share of 0.5 gives
    // 2.5, so index 2, the middle one. The min below holds a share above 1 to the last sample.
    const auto at = static_cast<size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(at, samples.size() - 1)];
}

SoakResult RunTransportSoak(const SoakSettings& settings)
{
    SoakResult result;
    // Taken before any connection exists, so that the difference at the end counts only threads
    // left over from this run.
    const int32_t threadsBefore = ThreadCount();
    SocketFaults faults;
    faults.loss = settings.loss;
    faults.reorder = settings.reorder;
    faults.seed = settings.seed;
    FaultySockets sockets(faults);
    sockets.KeepRecord(false);
    std::vector<std::unique_ptr<Peer>> nodes;
    std::vector<double> latencies;
    const Clock::time_point start = Clock::now();
    {
        // The bound is inclusive: node 0 is the host and nodes 1 to joiners are the joiners.
        for (int32_t i = 0; i <= settings.joiners; ++i)
        {
            auto node = std::make_unique<Peer>();
            ConnectionDescription description = SocketDescription(node->response, &sockets);
            if (i == 0)
                UseFreeHostPorts(description);
            if (!Connection::Create(description, node->connection))
                result.failure = "a connection could not be made";
            nodes.push_back(std::move(node));
        }
        Connection* host = nodes[0]->connection;
        const int32_t port = result.failure.empty() ? HostOnLoopback(*host, nullptr, 64) : -1;
        if (port < 0 && result.failure.empty())
            result.failure = "the host could not host";
        for (int32_t i = 1; i <= settings.joiners && result.failure.empty(); ++i)
        {
            Connection& joiner = *nodes[static_cast<size_t>(i)]->connection;
            if (!JoinOnLoopback(joiner, port, nullptr, 30.0))
                result.failure = "joiner " + std::to_string(i) + " did not join";
            char name[32];
            // A different name for each joiner makes the later table comparison also check that
            // node data reached the others.
            std::snprintf(name, sizeof name, "joiner %d", i);
            joiner.SetMyNodeInfo(reinterpret_cast<const uint8_t*>(name), static_cast<int32_t>(std::strlen(name)));
        }

        // Every node sends to all at each tick and takes what came.
        uint8_t body[kBody] = {};
        uint8_t buffer[256];
        auto receiveAll = [&]()
        {
            for (std::unique_ptr<Peer>& node : nodes)
            {
                // Receive takes the buffer's room in size and hands back the message's length, so
                // it is set again before each call.
                int32_t size = sizeof buffer;
                NODEID sender = NODEID_UNKNOWN;
                while (node->connection->Receive(buffer, size, sender) == Connection::kReceived)
                {
                    const uint32_t word = GetU32(buffer, 0);
                    if ((word & kGuaranteedMark) != 0)
                    {
                        // A sender not seen before gets an entry of 0, which matches the first
                        // number it sends.
                        uint32_t& next = node->expected[sender];
                        if ((word & ~kGuaranteedMark) != next)
                            ++result.misordered;
                        // Expectation restarts from what came, so one gap counts once: expecting 5
                        // and getting 7 adds one and then expects 8. A repeated 4 when 5 is
                        // expected also adds one and leaves 5 expected.
                        next = (word & ~kGuaranteedMark) + 1;
                        ++result.guaranteedReceived;
                        latencies.push_back(MillisecondsSince(start, GetU32(buffer, 4) | uint64_t{GetU32(buffer, 8)} << 32));
                    }
                    else
                    {
                        ++result.unguaranteedReceived;
                    }
                    size = sizeof buffer;
                }
            }
        };
        const Clock::time_point sendingFrom = Clock::now();
        const auto end = sendingFrom + std::chrono::duration<double>(settings.seconds);
        // Short runs still get readings: 8 seconds cut both the warm-up and the interval from 60
        // seconds to 2, while 600 seconds leave them at 60.
        const double warmUp = std::min(settings.warmUp, settings.seconds / 4.0);
        const double interval = std::min(settings.interval, settings.seconds / 4.0);
        auto nextReading = sendingFrom + std::chrono::duration<double>(warmUp);
        std::vector<Pools> firstPools;
        int64_t firstBytes = 0;
        // The samples grow with the run: their room is set aside before the first reading.
        latencies.reserve(
            static_cast<size_t>((settings.seconds + 60.0) * settings.messagesPerSecond * (settings.joiners * 2 + 1)));
        // At 20 messages a second this is 50 ms. The floor keeps a rate of zero from dividing by
        // zero.
        const auto sendEvery = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / std::max(settings.messagesPerSecond, 0.001)));
        Clock::time_point nextSend = Clock::now();
        while (result.failure.empty() && Clock::now() < end)
        {
            // One round at a time, what came read between: a loop behind its rate catches up
            // without sleeping.
            if (Clock::now() >= nextSend)
            {
                for (std::unique_ptr<Peer>& node : nodes)
                {
                    const auto stamp = static_cast<uint64_t>(
                        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
                    PutU32(body, 0, kGuaranteedMark | node->nextGuaranteed++);
                    PutU32(body, 4, static_cast<uint32_t>(stamp));
                    PutU32(body, 8, static_cast<uint32_t>(stamp >> 32));
                    node->connection->Send(body, kBody, nullptr, true, 1, 0, false);
                    if (settings.unguaranteed)
                    {
                        // Only the first word is rewritten, so the pair shares one stamp.
                        // Unguaranteed messages are just counted on arrival, since loss and
                        // reordering are allowed for them.
                        PutU32(body, 0, node->nextUnguaranteed++);
                        node->connection->Send(body, kBody, nullptr, false, 1, 0, false);
                    }
                    node->connection->FlushAccumulators(0);
                    // A client's messages to all reach the host, which has a stream to every
                    // client.
                    const int32_t reached = node == nodes[0] ? node->connection->GetNodeCount() - 1 : 1;
                    // With 20 joiners a round adds 20 for the host and 1 for each client, 40 in
                    // all. The final wait compares arrivals with this sum, so it must match who is
                    // really reached.
                    result.guaranteedSent += reached;
                    if (settings.unguaranteed)
                        result.unguaranteedSent += reached;
                }
                nextSend += sendEvery;
            }
            receiveAll();
            if (Clock::now() >= nextReading)
            {
                std::vector<Pools> pools;
                for (std::unique_ptr<Peer>& node : nodes)
                    pools.push_back(ReadPools(*node->connection));
                // This covers the whole process, the test's own memory included, whereas the pool
                // counts are per connection.
                const int64_t bytes = AllocatedBytes();
                if (result.readings == 0)
                {
                    firstPools = pools;
                    firstBytes = bytes;
                }
                for (size_t i = 0; i < pools.size() && !firstPools.empty(); ++i)
                {
                    // The divisors are the items in a chunk of each pool, so growth is in chunks:
                    // messages going from 8 to 12 give 1.0, records going from 2 to 3 give 0.5.
                    // The largest is kept, not the sum.
                    const double growth = std::max(
                        {(pools[i].messages - firstPools[i].messages) / 4.0, (pools[i].sendLists - firstPools[i].sendLists) / 4.0,
                         (pools[i].records - firstPools[i].records) / 2.0});
                    result.poolGrowthChunks = std::max(result.poolGrowthChunks, growth);
                }
                result.bytesGrowth = std::max(result.bytesGrowth, bytes - firstBytes);
                ++result.readings;
                nextReading += std::chrono::duration<double>(interval);
            }
            // Wakes for the next round or after one poll, whichever is sooner. A time already past
            // returns at once.
            std::this_thread::sleep_until(std::min(nextSend, Clock::now() + kPoll));
        }

        // Everything sent arrives; the tables agree.
        if (result.failure.empty() &&
            !WaitUntil([&] { return result.guaranteedReceived >= result.guaranteedSent; }, 30.0, receiveAll))
            result.failure = "guaranteed messages were lost";
        const std::string hostTable = result.failure.empty() ? Table(*host) : "";
        for (size_t i = 1; i < nodes.size() && result.failure.empty(); ++i)
        {
            // Node changes may still be on their way to a joiner, so its table is given time to
            // match. The host's text was taken once and is not read again.
            if (!WaitUntil([&] { return Table(*nodes[i]->connection) == hostTable; }, 10.0))
                result.failure = "joiner " + std::to_string(i) + "'s node table differs from the host's";
        }
        for (std::unique_ptr<Peer>& node : nodes)
        {
            // Checked before the connections are destroyed, so closings caused by the teardown do
            // not count as drops.
            if (node->response.closed.load() > 0 && result.failure.empty())
                result.failure = "a connection was dropped";
        }
        result.datagramsLost = sockets.CountFate(DatagramFate::Lost);
        result.datagramsReordered = sockets.CountFate(DatagramFate::Reordered);
        // The responses and the socket layer are still alive here, and must be until the
        // connections using them are gone.
        for (std::unique_ptr<Peer>& node : nodes)
            Connection::Destroy(node->connection);
    }
    // The 2 is the same number of records per chunk that the growth reading divides by.
    result.chunkBytes = 2 * static_cast<int64_t>(sizeof(WSConnectionInfo));
    result.p50Ms = Percentile(latencies, 0.5);
    result.p99Ms = Percentile(latencies, 0.99);
    result.threadsLeft = ThreadCount() - threadsBefore;
    if (result.failure.empty() && result.misordered > 0)
        result.failure = "guaranteed messages came twice or out of order";
    return result;
}

} // namespace test
