// The multiplayer layer's share of a server's frame with 20 clients, each sending 20 location
// events a second at 60 frames a second: the receiving with its relay (ProcessIncoming), the
// per-frame duties (Update) and the sending (ProcessOutgoing), without and with "Throttling".
// The clients are fake connections: their bodies are handed to the loopback transport as
// received, and what the server sends is taken off its queues, both outside the timed frame, so
// neither the sockets' system calls nor the game's frame are in it: the whole server's frame
// over real sockets is BM_NetServerFrame20Clients (NetServerFrameBench.cpp). Beside them the
// remote-car spring for 104 cars (DampenEvent), to be read against BM_xPolatorPosition104 of
// the same run.
#include "HeapCount.h"

#include "app/core/GameState.h"
#include "app/net/EventScheduler.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/ZipLoc.h"
#include "engine/network/Message.h"
#include "support/LoopbackConnection.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using namespace qorv;

constexpr int kClients = 20;
constexpr NODEID kServerNode = 1;
constexpr NODEID kFirstClient = 100;

Event LocationOf(int slot, float time, float along)
{
    Event e;
    e.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, slot, time, ESEND_NORMAL);
    ZipLoc loc(e);
    loc.SetExpandedPose({along, 0.3f, static_cast<float>(slot) * 4.0f}, {0.0f, 0.05f, 0.0f});
    loc.SetVelocityAndRotation({48.0f, 0.0f, 0.0f}, {0.0f, 0.05f, 0.0f});
    return e;
}

class ServerOfTwenty
{
public:
    explicit ServerOfTwenty(bool throttling)
    {
        mThrottling = gPlrFile.MULTI_throttling.Get();
        gPlrFile.MULTI_throttling.Set(throttling);
        // Room for all 21 nodes in the table the frame rebuilds.
        mMaxPlayers = gPlrFile.MULTI_max_multi_opponents.Get();
        gPlrFile.MULTI_max_multi_opponents.Set(kClients + 1);
        mNet.SetConnectionMaker(test::LoopbackConnection::Make);
        mNet.Enter();
        mNet.SetMode(NETCOMM_MODE_SERVER);
        // A LAN host of cable clients, at 60 frames a second.
        gEventScheduler.Reset(4);
        mFrameTime = gVidMan.GetRealFrameTime();
        gVidMan.SetRealFrameTime(1.0 / 60.0);
        mGameMode = gGameState.mMode;
        gGameState.mMode = 1;
        Loopback().SetMyNodeID(kServerNode);
        Loopback().SetConnectionStatus(CON_STATUS_SERVER);
        Loopback().PutNode(kServerNode, 2);
        NetCommImpl& impl = mNet.Impl();
        impl.mNumPlayers = kClients + 1;
        for (int i = 0; i <= kClients; ++i)
        {
            const NODEID node = i == 0 ? kServerNode : kFirstClient + i;
            if (i > 0)
                Loopback().PutNode(node, 1);
            impl.mPlayerNodeInfo[i].mNodeID = node;
            impl.mNodeIDToIndexMap[static_cast<uint32_t>(node)] = static_cast<uint8_t>(i);
            impl.mPlayers[i].SetPlayerType(NETCOMM_PLAYER_PARTICIPANT);
            impl.mPlayers[i].SetSlot(i);
            impl.mPlayers[i].SetConnectionType(3);
            impl.mPlayers[i].SetFlags(static_cast<uint8_t>(NetPlayer::kFlagReady | (i == 0 ? NetPlayer::kFlagServer : 0)));
            impl.mSlotsUsed[i] = node;
            // Published as well: the frame step rebuilds the table from the node data.
            Loopback().SetNodeData(node, impl.mPlayers[i].Bytes(), static_cast<int32_t>(NetPlayer::kSize));
        }
    }
    ~ServerOfTwenty()
    {
        Drain();
        gIncomingQueue.Clear();
        mNet.Exit();
        gGameState.mMode = mGameMode;
        gVidMan.SetRealFrameTime(mFrameTime);
        gPlrFile.MULTI_throttling.Set(mThrottling);
        gPlrFile.MULTI_max_multi_opponents.Set(mMaxPlayers);
    }
    test::LoopbackConnection& Loopback() { return test::LoopbackConnection::Of(mNet.GetConnection()->GetImpl()); }

    // The clients whose turn it is send their location (20 a second at 60 frames a second).
    void Arrive(int frame)
    {
        for (int c = 1; c <= kClients; ++c)
        {
            if ((frame + c) % 3 != 0)
                continue;
            Event e = LocationOf(c, static_cast<float>(frame) / 60.0f, static_cast<float>(frame));
            e.mSession = static_cast<uint32_t>(gGameState.mSession);
            e.CompressZipLoc();
            uint8_t body[Event::kHeaderSize + Event::kMaxPayload];
            const int32_t size = static_cast<int32_t>(WriteMessageBody(e, body));
            Message* message = Loopback().CheckOutMessage();
            message->SetHeader(MSG_CLASS_APPLICATION, 0, false, 1, 0);
            message->SetBody(body, size);
            message->SetSender(kFirstClient + c);
            Loopback().DispatchIncoming(message);
        }
    }
    void Frame()
    {
        mNet.ProcessIncoming();
        mNet.Update();
        mNet.ProcessOutgoing();
    }
    // What the transport's worker would send, and the frame's queue, which the game dispatches.
    int Drain()
    {
        int sent = 0;
        Loopback().FlushAccumulators(0);
        Message* message = nullptr;
        while (Loopback().TakeNextOutgoing(message))
        {
            ++sent;
            Loopback().CheckInMessage(message);
        }
        gIncomingQueue.Clear();
        return sent;
    }

private:
    NetComm mNet;
    bool mThrottling = true;
    int32_t mMaxPlayers = 16;
    int32_t mGameMode = 0;
    double mFrameTime = 0.0;
};

void NetFrame(benchmark::State& state, bool throttling)
{
    ServerOfTwenty server(throttling);
    int frame = 0;
    for (; frame < 120; ++frame)
    {
        server.Arrive(frame);
        server.Frame();
        server.Drain();
    }
    const int64_t heapBefore = BenchHeapAllocations();
    int64_t packs = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        server.Arrive(frame++);
        state.ResumeTiming();
        server.Frame();
        state.PauseTiming();
        packs += server.Drain();
        ++frames;
        state.ResumeTiming();
    }
    // Read before the counters' own allocations.
    const int64_t allocations = BenchHeapAllocations() - heapBefore;
    const double perFrame = 1.0 / static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) * perFrame;
    state.counters["packs_per_frame"] = static_cast<double>(packs) * perFrame;
    state.counters["allocs"] = static_cast<double>(allocations);
}

void BM_NetLayerFrame20Clients(benchmark::State& state)
{
    NetFrame(state, false);
}
BENCHMARK(BM_NetLayerFrame20Clients)->Unit(benchmark::kMicrosecond);

void BM_NetLayerFrame20ClientsThrottled(benchmark::State& state)
{
    NetFrame(state, true);
}
BENCHMARK(BM_NetLayerFrame20ClientsThrottled)->Unit(benchmark::kMicrosecond);

// 104 remote cars of a node 0.2 s away, each dampened once a frame.
void BM_DampenEvent104(benchmark::State& state)
{
    NetComm net;
    NetCommImpl& impl = net.Impl();
    impl.mNumPlayers = 2;
    impl.mNodeIDToIndexMap[41u] = 1;
    impl.mPlayerNodeInfo[1].mNodeID = 41;
    for (int i = 0; i < NetCommStats::kSamples; ++i)
    {
        impl.mStats.Update(0.6f);
        Event sample;
        sample.mNode = 41;
        sample.mTime = 99.8f;
        impl.mStats.OnMessageReceived(sample, 100.0f);
    }
    std::vector<Event> cars;
    for (int car = 0; car < kMaxRaceVehicles; ++car)
    {
        cars.push_back(LocationOf(car, 0.0f, 0.0f));
        cars.back().mNode = 41;
    }
    int frame = 0;
    for (auto _ : state)
    {
        const float along = static_cast<float>(frame++) * 0.8f;
        for (int car = 0; car < kMaxRaceVehicles; ++car)
        {
            ZipLoc(cars[car]).SetExpandedPose({along + static_cast<float>(car % 3), 0.3f, static_cast<float>(car) * 4.0f},
                                              {0.0f, 0.05f, 0.0f});
            impl.DampenEvent(cars[car], 1.0f / 60.0f);
        }
        benchmark::DoNotOptimize(cars.data());
    }
}
BENCHMARK(BM_DampenEvent104)->Unit(benchmark::kMicrosecond);

} // namespace

namespace
{

// The player list rebuilt from the transport's node data of 104 nodes, as a server does it.
void BM_RefreshPlayers104(benchmark::State& state)
{
    const int32_t limit = gPlrFile.MULTI_max_multi_opponents.Get();
    gPlrFile.MULTI_max_multi_opponents.Set(105);
    NetComm net;
    net.SetConnectionMaker(test::LoopbackConnection::Make);
    net.Enter();
    net.SetMode(NETCOMM_MODE_SERVER);
    test::LoopbackConnection& loopback = test::LoopbackConnection::Of(net.GetConnection()->GetImpl());
    NetCommImpl& impl = net.Impl();
    for (int i = 0; i < kMaxRaceVehicles; ++i)
    {
        const NODEID node = kFirstClient + i;
        loopback.PutNode(node, i == 0 ? 2 : 1);
        NetPlayer record;
        record.Clear();
        record.SetPlayerType(NETCOMM_PLAYER_PARTICIPANT);
        record.SetSlot(i);
        record.SetFlags(NetPlayer::kFlagReady);
        loopback.SetNodeData(node, record.Bytes(), static_cast<int32_t>(NetPlayer::kSize));
        impl.mSlotsUsed[i] = node;
    }
    impl.PublishShared();
    for (auto _ : state)
        impl.RefreshPlayers(true);
    if (impl.mNumPlayers != kMaxRaceVehicles)
        state.SkipWithError("not every node's record was taken");
    net.Exit();
    gPlrFile.MULTI_max_multi_opponents.Set(limit);
}
BENCHMARK(BM_RefreshPlayers104)->Unit(benchmark::kMicrosecond);

} // namespace
