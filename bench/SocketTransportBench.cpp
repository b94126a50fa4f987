// The sockets' transport on 127.0.0.1, its CPU per message on each side, measured on the
// calling thread's CPU clock with both workers paused (the benchmark runs their passes): the
// send side from the facade's Send to the datagram or stream write (packing, the send pass),
// the receive side from the read to the facade's Receive (the poll, the read, the cut or the
// pack's split, the dispatch). 100-byte messages, unguaranteed ones packed four to a datagram
// (BM_SocketTransportUnguaranteed) and guaranteed ones each a stream packet
// (BM_SocketTransportGuaranteed), beside a bare loopback send and read of the same bytes:
// SendSocketTo and ReceiveSocketFrom of the pack's datagram (BM_LoopbackDatagramReference),
// SendSocket and ReceiveSocket of the stream packets (BM_LoopbackStreamReference). The heap's
// allocations over the timed batches, after a warm-up, are counted too.
#include "HeapCount.h"

#include "engine/network/Connection.h"
#include "engine/network/SendList.h"
#include "engine/network/WinsockConnection.h"
#include "platform/Socket.h"
#include "support/SocketSession.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <vector>

namespace
{

constexpr int32_t kBody = 100;
// One batch: the messages sent, then read.
constexpr int32_t kBatch = 64;
// Four 106-byte entries fill a pack below the 472-byte flush point.
constexpr int32_t kPerPack = 4;
// A pack of four entries, and one guaranteed packet, as they travel.
constexpr int32_t kPackDatagram = 4 + 4 + kPerPack * (6 + kBody);
constexpr int32_t kStreamPacket = 4 + 4 + kBody;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU seconds of each side over the timed batches.
struct Sides
{
    double send = 0.0;
    double receive = 0.0;
    int64_t messages = 0;
    int64_t sendAllocations = 0;
    int64_t receiveAllocations = 0;

    void Add(double start, double middle, double end)
    {
        send += middle - start;
        receive += end - middle;
        messages += kBatch;
    }

    void Report(benchmark::State& state) const
    {
        const double perMessage = messages > 0 ? 1e6 / static_cast<double>(messages) : 0.0;
        state.counters["send_us"] = send * perMessage;
        state.counters["receive_us"] = receive * perMessage;
        state.SetItemsProcessed(messages);
    }
};

// A host and one client with quiet logs; the client sends, the host receives.
struct Pair
{
    Pair() : session(1)
    {
        session.HostResponse().KeepTraffic(false);
        session.ClientResponse(0).KeepTraffic(false);
        list = session.Client(0)->CheckOutSendList();
        list->AddNode(session.HostNode());
    }
    ~Pair() { session.Client(0)->CheckInSendList(list); }

    // One batch of messages, each side timed; false when they did not all come back.
    bool Batch(bool guaranteed, Sides& sides)
    {
        Connection& client = *session.Client(0);
        Connection& host = *session.Host();
        test::WiredWinsock& sender = session.ClientImpl(0);
        test::WiredWinsock& receiver = session.HostImpl();
        const int64_t heapStart = BenchHeapAllocations();
        const double sendStart = ThreadSeconds();
        for (int32_t i = 0; i < kBatch; ++i)
        {
            body[0] = static_cast<uint8_t>(i);
            client.Send(body, kBody, list, guaranteed, 1, 0, false);
            if (guaranteed || i % kPerPack == kPerPack - 1)
            {
                if (!guaranteed)
                    client.FlushAccumulators(0);
                sender.ProcessSend();
            }
        }
        const double receiveStart = ThreadSeconds();
        const int64_t heapMiddle = BenchHeapAllocations();
        int32_t received = 0;
        uint8_t buffer[852];
        for (int32_t spins = 0; received < kBatch && spins < 100000; ++spins)
        {
            receiver.ProcessReceive();
            int32_t size = sizeof buffer;
            NODEID from = NODEID_UNKNOWN;
            while (host.Receive(buffer, size, from) == Connection::kReceived)
            {
                ++received;
                size = sizeof buffer;
            }
        }
        sides.Add(sendStart, receiveStart, ThreadSeconds());
        sides.sendAllocations += heapMiddle - heapStart;
        sides.receiveAllocations += BenchHeapAllocations() - heapMiddle;
        return received == kBatch;
    }

    test::SocketSession session;
    SendList* list = nullptr;
    uint8_t body[kBody] = {};
};

void RunTransport(benchmark::State& state, bool guaranteed)
{
    Pair pair;
    if (!pair.session.Ready())
    {
        state.SkipWithError("no session");
        return;
    }
    Sides warmUp;
    for (int i = 0; i < 20; ++i)
        pair.Batch(guaranteed, warmUp);
    Sides sides;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        if (!pair.Batch(guaranteed, sides))
        {
            state.SkipWithError("messages were lost on loopback");
            return;
        }
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.counters["send_allocations"] = static_cast<double>(sides.sendAllocations);
    state.counters["receive_allocations"] = static_cast<double>(sides.receiveAllocations);
    sides.Report(state);
}

void BM_SocketTransportUnguaranteed(benchmark::State& state)
{
    RunTransport(state, false);
}

void BM_SocketTransportGuaranteed(benchmark::State& state)
{
    RunTransport(state, true);
}

platform::Ipv4SocketAddress Loopback(uint16_t port)
{
    return platform::EncodeIpv4SocketAddress({{127, 0, 0, 1}, port});
}

uint16_t LocalPort(platform::SocketHandle socket)
{
    platform::Ipv4SocketAddress address{};
    platform::Ipv4Endpoint endpoint;
    platform::GetSocketLocalAddress(socket, address);
    platform::DecodeIpv4SocketAddress(address.data(), 16, endpoint);
    return endpoint.port;
}

void BM_LoopbackDatagramReference(benchmark::State& state)
{
    const platform::SocketHandle from = platform::OpenSocket(false);
    const platform::SocketHandle to = platform::OpenSocket(false);
    const platform::Ipv4SocketAddress any = Loopback(0);
    platform::BindSocket(from, any.data(), 16);
    platform::BindSocket(to, any.data(), 16);
    platform::SetSocketNonBlocking(to, true);
    const platform::Ipv4SocketAddress destination = Loopback(LocalPort(to));
    std::vector<uint8_t> datagram(kPackDatagram, 0x5A);
    std::vector<uint8_t> buffer(1540);
    Sides sides;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        for (int32_t i = 0; i < kBatch / kPerPack; ++i)
            platform::SendSocketTo(from, datagram.data(), datagram.size(), destination.data(), 16);
        const double middle = ThreadSeconds();
        for (int32_t read = 0; read < kBatch / kPerPack;)
        {
            platform::Ipv4SocketAddress source{};
            uint32_t length = 0;
            if (platform::ReceiveSocketFrom(to, buffer.data(), buffer.size(), source, length) > 0)
                ++read;
        }
        const double end = ThreadSeconds();
        sides.Add(start, middle, end);
        state.SetIterationTime(end - start);
    }
    sides.Report(state);
    platform::CloseSocket(from);
    platform::CloseSocket(to);
}

void BM_LoopbackStreamReference(benchmark::State& state)
{
    const platform::SocketHandle listener = platform::OpenSocket(true);
    const platform::Ipv4SocketAddress any = Loopback(0);
    platform::BindSocket(listener, any.data(), 16);
    platform::ListenSocket(listener, 1);
    const platform::SocketHandle from = platform::OpenSocket(true);
    const platform::Ipv4SocketAddress destination = Loopback(LocalPort(listener));
    platform::ConnectSocket(from, destination.data(), 16);
    platform::Ipv4SocketAddress peer{};
    uint32_t peerLength = 0;
    const platform::SocketHandle to = platform::AcceptSocket(listener, peer, peerLength);
    platform::SetSocketNoDelay(from, true);
    platform::SetSocketNonBlocking(to, true);
    std::vector<uint8_t> packet(kStreamPacket, 0x5A);
    std::vector<uint8_t> buffer(2048);
    Sides sides;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        for (int32_t i = 0; i < kBatch; ++i)
            platform::SendSocket(from, packet.data(), packet.size());
        const double middle = ThreadSeconds();
        for (size_t read = 0; read < static_cast<size_t>(kBatch) * packet.size();)
        {
            const int64_t got = platform::ReceiveSocket(to, buffer.data(), buffer.size());
            if (got > 0)
                read += static_cast<size_t>(got);
        }
        const double end = ThreadSeconds();
        sides.Add(start, middle, end);
        state.SetIterationTime(end - start);
    }
    sides.Report(state);
    for (const platform::SocketHandle socket : {listener, from, to})
        platform::CloseSocket(socket);
}

} // namespace

BENCHMARK(BM_LoopbackDatagramReference)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SocketTransportUnguaranteed)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoopbackStreamReference)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SocketTransportGuaranteed)->UseManualTime()->Unit(benchmark::kMicrosecond);
