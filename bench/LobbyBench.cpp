// The online lobby: framing and enciphering one block of the largest payload and reading it
// back (beside BM_EncryptBuffer/1024 and BM_DecryptBuffer/1024 of the same bytes), and a
// whole login against our lobby server on 127.0.0.1 with the login's real 100 ms waits.
#include "app/lobby/LobbyBlockStream.h"
#include "app/lobby/LobbyClient.h"
#include "app/shell/ResourceFactories.h"
#include "tools/lobbyserver/LobbyServer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

const unsigned char kLobbyBenchKey[] = "lobby-cipher-key-1";

struct LobbyBenchSink : qorv::LobbyBlockHandler
{
    void WriteBlock(const uint8_t* block, uint32_t size) override { written.assign(block, block + size); }
    void DeliverPayload(const uint8_t*, uint32_t size) override { delivered += size; }
    std::vector<uint8_t> written;
    uint64_t delivered = 0;
};

std::vector<uint8_t> LobbyBenchPayload(size_t size)
{
    std::vector<uint8_t> payload(size);
    for (size_t i = 0; i < size; ++i)
        payload[i] = static_cast<uint8_t>(i * 31 + 7);
    return payload;
}

void BM_LobbyBlockSend(benchmark::State& state)
{
    LobbyBenchSink sink;
    qorv::LobbyBlockStream stream(&sink, 1024);
    stream.SetKey(kLobbyBenchKey, 18);
    const std::vector<uint8_t> payload = LobbyBenchPayload(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        stream.Send(payload.data(), static_cast<uint32_t>(payload.size()));
        benchmark::DoNotOptimize(sink.written.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sink.written.size()));
}

void BM_LobbyBlockReceive(benchmark::State& state)
{
    LobbyBenchSink sink;
    qorv::LobbyBlockStream out(&sink, 1024);
    out.SetKey(kLobbyBenchKey, 18);
    const std::vector<uint8_t> payload = LobbyBenchPayload(static_cast<size_t>(state.range(0)));
    out.Send(payload.data(), static_cast<uint32_t>(payload.size()));
    const std::vector<uint8_t> block = sink.written;
    qorv::LobbyBlockStream in(&sink, 1024);
    in.SetKey(kLobbyBenchKey, 18);
    for (auto _ : state)
    {
        in.Receive(block.data(), static_cast<uint32_t>(block.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(block.size()));
}

// Connect, key offer, handshake, login request, login; then goodbye.
void BM_LobbyLogin(benchmark::State& state)
{
    qorv::RegisterResourceFactories();
    lobbyserver::ServerOptions options;
    options.port = 0;
    lobbyserver::LobbyServer server(options);
    if (!server.Start())
    {
        state.SkipWithError("the lobby server cannot listen on 127.0.0.1");
        return;
    }
    const qorv::LobbyCallbacks none;
    for (auto _ : state)
    {
        qorv::LobbyClient client(none);
        client.SetServerAddress(server.Address());
        if (client.Login("bench", false) != 0)
        {
            state.SkipWithError("login failed");
            break;
        }
        client.Disconnect();
    }
}

} // namespace

// 1,018 bytes make a block of 1,024, the largest the lobby sends.
BENCHMARK(BM_LobbyBlockSend)->Arg(1018)->Arg(10);
BENCHMARK(BM_LobbyBlockReceive)->Arg(1018)->Arg(10);
BENCHMARK(BM_LobbyLogin)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
