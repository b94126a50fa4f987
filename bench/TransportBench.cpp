// The transport's per-message cost on both ends: a message packed into its packet, the packet
// cut out of the received bytes and the header filled from them, for a small game event and the
// largest application message, against a plain copy of the same bytes into the packet and out
// again (BM_PacketCopyReference).
#include "engine/network/Message.h"
#include "engine/network/WSPacket.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

std::vector<uint8_t> Body(int64_t size)
{
    std::vector<uint8_t> body(static_cast<size_t>(size));
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>(i * 29 + 3);
    return body;
}

void BM_PacketCopyReference(benchmark::State& state)
{
    const std::vector<uint8_t> packet = Body(kPacketPrefixSize + kPacketHeaderSize + state.range(0));
    std::vector<uint8_t> sent(packet.size());
    std::vector<uint8_t> received(packet.size());
    for (auto _ : state)
    {
        std::memcpy(sent.data(), packet.data(), packet.size());
        benchmark::ClobberMemory();
        std::memcpy(received.data(), sent.data(), sent.size());
        benchmark::DoNotOptimize(received.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PackExtractUnpack(benchmark::State& state)
{
    const std::vector<uint8_t> body = Body(state.range(0));
    Message outgoing;
    outgoing.SetHeader(MSG_CLASS_APPLICATION, 0, false, 1, 500);
    outgoing.SetBody(body.data(), static_cast<int32_t>(body.size()));
    Message incoming;
    WSPacket sent;
    WSPacket received;
    PacketRefusals refusals;
    for (auto _ : state)
    {
        PackMessage(outgoing, sent);
        benchmark::ClobberMemory();
        const bool taken = ExtractPacket(received, sent.GetBytes(), sent.GetSendSize(), refusals) &&
                           incoming.UnpackHeader(received.GetHeader(), received.GetHeaderSize());
        benchmark::DoNotOptimize(taken);
        benchmark::ClobberMemory();
    }
    if (refusals.Total() != 0 || incoming.GetTimeValue() != 500)
        state.SkipWithError("the packet did not come back");
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_PacketCopyReference)->Arg(60)->Arg(848);
BENCHMARK(BM_PackExtractUnpack)->Arg(60)->Arg(848);
