// BM_ServerSoak: the built program as a dedicated server with 20 clients of our own on
// 127.0.0.1 for 10 minutes (CHICANE_SOAK_SECONDS shortens it), each over a fault layer at its
// end (5 % of datagrams lost each way, 5 % reordered), lapping, chatting every 10 s, one leaving
// and rejoining each minute. Nothing guaranteed may go missing or come twice, and the server's
// VmRSS, sampled each minute after a minute's warm-up, stays within 2 % of the first sample.
// CHICANE_SOAK_CLIENTS sets another number of clients. The program is the one built beside
// this benchmark's build (build/bench/chicane).
#include "app/support/DedicatedSoak.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{

void BM_ServerSoak(benchmark::State& state)
{
    test::ServerSoakSetup setup;
    if (const char* text = std::getenv("CHICANE_SOAK_SECONDS"); text != nullptr && std::atof(text) > 0.0)
        setup.seconds = std::atof(text);
    if (const char* text = std::getenv("CHICANE_SOAK_CLIENTS"); text != nullptr && std::atoi(text) > 0)
        setup.clients = std::atoi(text);
    // A short run samples more often, so that a few samples still follow the warm-up.
    if (setup.seconds < 300.0)
    {
        setup.warmUp = setup.seconds / 5.0;
        setup.sampleEvery = setup.seconds / 5.0;
        setup.rejoinEvery = setup.seconds / 4.0;
    }
    for (auto _ : state)
    {
        const test::ServerSoakResult result = test::RunServerSoak(setup);
        state.counters["chat_lines"] = result.chatLines;
        state.counters["chats_missing"] = result.chatsMissing;
        state.counters["chats_twice"] = result.chatsTwice;
        state.counters["readies"] = result.readies;
        state.counters["verifies"] = result.verifies;
        state.counters["penalties_missing"] = result.penaltiesMissing;
        state.counters["laps"] = result.laps;
        state.counters["laps_missing"] = result.lapsMissing;
        state.counters["rejoins"] = result.rejoins;
        state.counters["rss_first_kb"] = result.residentKb.empty() ? 0.0 : static_cast<double>(result.residentKb.front());
        state.counters["rss_last_kb"] = result.residentKb.empty() ? 0.0 : static_cast<double>(result.residentKb.back());
        state.counters["rss_drift_percent"] = result.ResidentGrowthPercent();
        // An error hides the counters: they are printed first.
        std::fprintf(stderr,
                     "chat lines %d (missing %d, twice %d), readies %d, verifies %d, penalty tables missing %d, "
                     "laps %d (missing %d), rejoins %d, VmRSS drift %.2f %% over %zu samples\n",
                     result.chatLines, result.chatsMissing, result.chatsTwice, result.readies, result.verifies,
                     result.penaltiesMissing, result.laps, result.lapsMissing, result.rejoins,
                     result.ResidentGrowthPercent(), result.residentKb.size());
        for (size_t i = 0; i < result.chatFaults.size() && i < 10; ++i)
            std::fprintf(stderr, "  %s\n", result.chatFaults[i].c_str());
        if (!result.failure.empty())
            state.SkipWithError(result.failure.c_str());
        else if (result.chatsMissing + result.chatsTwice + result.penaltiesMissing + result.lapsMissing != 0 ||
                 result.verifies != result.readies)
            state.SkipWithError("something guaranteed went missing or came twice");
        else if (result.ResidentGrowthPercent() > 2.0)
            state.SkipWithError("the server's resident memory moved more than 2 % from its first sample");
    }
}

} // namespace

BENCHMARK(BM_ServerSoak)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
