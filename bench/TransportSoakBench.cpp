// The sockets' transport over minutes and at rate, on 127.0.0.1 with sessions made by hosting and
// joining (tests/support/TransportSoak.h). BM_TransportSoak: one host and 20 joiners over the
// fault layer losing 5 % of the datagrams and reordering 5 %, every node sending a guaranteed and
// an unguaranteed message to all 20 times a second for 10 minutes (CHICANE_SOAK_SECONDS sets
// another length); every guaranteed message once and in order, the node tables agreeing, the
// pools and the heap read each minute after a minute's warm-up within one pool chunk of their
// first reading, no thread left. BM_TransportLatency: one host and one joiner with no fault, each
// sending 1,000 guaranteed messages a second to the other for 10 s: the one-way latency from the
// facade's Send to its Receive, none lost, none out of order.
#include "support/TransportSoak.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{

double SoakSeconds()
{
    const char* text = std::getenv("CHICANE_SOAK_SECONDS");
    if (text == nullptr)
        return 600.0;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    return end != text && seconds > 0.0 ? seconds : 600.0;
}

// The run's figures as counters; an error for the first of its conditions that failed (the
// pools' and the heap's only where steady: a burst at rate may raise a pool's high-water mark).
void Report(benchmark::State& state, const test::SoakResult& result, bool steady)
{
    state.counters["p50_ms"] = result.p50Ms;
    state.counters["p99_ms"] = result.p99Ms;
    state.counters["guaranteed_sent"] = static_cast<double>(result.guaranteedSent);
    state.counters["guaranteed_lost"] = static_cast<double>(result.guaranteedSent - result.guaranteedReceived);
    state.counters["misordered"] = static_cast<double>(result.misordered);
    state.counters["unguaranteed_sent"] = static_cast<double>(result.unguaranteedSent);
    state.counters["unguaranteed_received"] = static_cast<double>(result.unguaranteedReceived);
    state.counters["datagrams_lost"] = static_cast<double>(result.datagramsLost);
    state.counters["datagrams_reordered"] = static_cast<double>(result.datagramsReordered);
    state.counters["readings"] = result.readings;
    state.counters["pool_growth_chunks"] = result.poolGrowthChunks;
    state.counters["heap_growth_bytes"] = static_cast<double>(result.bytesGrowth);
    state.counters["chunk_bytes"] = static_cast<double>(result.chunkBytes);
    state.counters["threads_left"] = result.threadsLeft;
    std::string failure = result.failure;
    if (failure.empty() && result.guaranteedReceived != result.guaranteedSent)
        failure = std::to_string(result.guaranteedSent - result.guaranteedReceived) + " guaranteed messages were lost";
    if (failure.empty() && steady && result.poolGrowthChunks > 1.0)
        failure = "a pool grew by " + std::to_string(result.poolGrowthChunks) + " chunks";
    if (failure.empty() && steady && result.bytesGrowth > result.chunkBytes)
        failure = "the heap grew by " + std::to_string(result.bytesGrowth) + " bytes, a pool chunk being " +
                  std::to_string(result.chunkBytes);
    if (failure.empty() && result.threadsLeft != 0)
        failure = std::to_string(result.threadsLeft) + " threads remained";
    if (!failure.empty())
        state.SkipWithError(failure.c_str());
}

void BM_TransportSoak(benchmark::State& state)
{
    test::SoakSettings settings;
    settings.joiners = 20;
    settings.seconds = SoakSeconds();
    for (auto _ : state)
        Report(state, test::RunTransportSoak(settings), true);
}

void BM_TransportLatency(benchmark::State& state)
{
    test::SoakSettings settings;
    settings.joiners = 1;
    settings.seconds = 10.0;
    settings.loss = 0.0;
    settings.reorder = 0.0;
    settings.messagesPerSecond = 1000.0;
    settings.unguaranteed = false;
    for (auto _ : state)
        Report(state, test::RunTransportSoak(settings), false);
}

} // namespace

BENCHMARK(BM_TransportSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TransportLatency)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
