// A dedicated server with no cars, its loop paced at 60 passes a second: the process's CPU
// time over CHICANE_DEDICATED_IDLE_SECONDS (60 by default) of its passes, beside a loop that
// only sleeps until each next 1/60 s. The game's frame is the test world's, which does nothing:
// the figure is the loop's own (commands, status, votes, pacing), not a loaded session's frame.
#include "BenchFolder.h"

#include "app/net/DedicatedServer.h"
#include "support/FakeDedicatedWorld.h"
#include "support/RecordingDedicatedConsole.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace
{

double IdleSeconds()
{
    const char* text = std::getenv("CHICANE_DEDICATED_IDLE_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 60.0;
}

struct Measure
{
    std::clock_t cpuStart = std::clock();
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
    double Wall() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(); }
    void Report(benchmark::State& state) const
    {
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        state.counters["core_percent"] = 100.0 * cpu / Wall();
        state.counters["cpu_seconds"] = cpu;
    }
};

void BM_PacedSleepReference(benchmark::State& state)
{
    const double seconds = IdleSeconds();
    for (auto _ : state)
    {
        const Measure measure;
        auto next = std::chrono::steady_clock::now();
        while (measure.Wall() < seconds)
        {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        measure.Report(state);
    }
}

void BM_DedicatedServerIdleCpu(benchmark::State& state)
{
    const double seconds = IdleSeconds();
    for (auto _ : state)
    {
        test::FakeDedicatedWorld world;
        world.recordSleeps = false;
        test::RecordingDedicatedConsole console;
        qorv::DedicatedServer server(world, console,
                                     BenchFolder("dedicated") + "/" + qorv::DedicatedServerSettings::kFileName);
        const Measure measure;
        console.onPoll = [&measure, seconds](qorv::DedicatedControls& controls)
        {
            if (measure.Wall() >= seconds)
                controls.RequestStop(qorv::DEDICATED_STOP_CONSOLE);
        };
        server.Run();
        measure.Report(state);
        state.counters["passes_per_second"] = world.frames / measure.Wall();
    }
}

} // namespace

BENCHMARK(BM_PacedSleepReference)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DedicatedServerIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
