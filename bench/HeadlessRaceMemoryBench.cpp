// BM_HeadlessRaceMemory: the resident memory of the program as a player's machine runs it
// headless. The program built beside this benchmark (build/bench/chicane) runs as scripts/run
// runs it, on a copy of the sample content made by scripts/demo-content (the main menu, the
// auto-launched 21-car quick race, again and again), with no display named (no DISPLAY,
// WAYLAND_DISPLAY or SDL_VIDEODRIVER): the null device, silent. Its VmRSS is read each second
// for CHICANE_MEMORY_SECONDS (420 by default: the menus, the race's loading and grid, the whole
// race and the next one's start), then it is interrupted like Ctrl+C. Reported: the peak
// (`peak_MB`), the VmHWM the kernel kept (`hwm_MB`), the figure at each half minute (about a
// lap of the sample circuit) on the error output, and how far the samples from two minutes on
// (the race under way) rose above the first of them (`growth_kB`): nothing should grow lap by
// lap.
#include "app/support/GameProgram.h"
#include "support/TempDir.h"

#include "platform/ChildProcess.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A field of /proc/<pid>/status in kB; 0 when unreadable.
int64_t StatusKb(int pid, const char* field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string name = std::string(field) + ":";
    while (std::getline(in, line))
    {
        if (line.rfind(name, 0) == 0)
            return std::atoll(line.c_str() + name.size());
    }
    return 0;
}

void BM_HeadlessRaceMemory(benchmark::State& state)
{
    double seconds = 420.0;
    if (const char* text = std::getenv("CHICANE_MEMORY_SECONDS"); text != nullptr && std::atof(text) > 0.0)
        seconds = std::atof(text);
    const std::string program = test::GameProgramPath();
    for (auto _ : state)
    {
        test::TempDir dir;
        const std::string content = dir.Path() + "/game";
        const std::string make = std::string(CHICANE_SOURCE_DIR) + "/scripts/demo-content '" + content + "'";
        if (std::system(make.c_str()) != 0)
        {
            state.SkipWithError("scripts/demo-content failed");
            return;
        }
        platform::ChildOptions options;
        options.environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        options.outputFile = dir.Path() + "/stdout.txt";
        options.errorFile = dir.Path() + "/stderr.txt";
        platform::ChildProcess child;
        const std::string telemetry = "telemetry=/chicane-memory-" + std::to_string(getpid());
        if (!child.Start(program, {telemetry}, content, options))
        {
            state.SkipWithError(("the program did not start: " + program).c_str());
            return;
        }
        std::vector<int64_t> samples;
        const auto start = std::chrono::steady_clock::now();
        for (int32_t second = 1; second <= static_cast<int32_t>(seconds); ++second)
        {
            std::this_thread::sleep_until(start + std::chrono::seconds(second));
            const int64_t kb = StatusKb(child.Pid(), "VmRSS");
            if (kb <= 0)
                break;
            samples.push_back(kb);
        }
        const int64_t hwm = StatusKb(child.Pid(), "VmHWM");
        child.Interrupt();
        const int status = child.Wait();
        if (samples.size() < static_cast<size_t>(seconds) || status != 0)
        {
            state.SkipWithError(("the program ended early or badly (status " + std::to_string(status) + "): " +
                                 test::TempDir::Read(dir.Path() + "/stderr.txt"))
                                    .c_str());
            return;
        }
        for (size_t i = 29; i < samples.size(); i += 30)
            std::fprintf(stderr, "%3zu s: %.1f MB\n", i + 1, static_cast<double>(samples[i]) / 1024.0);
        const int64_t peak = *std::max_element(samples.begin(), samples.end());
        const size_t racing = std::min<size_t>(119, samples.size() - 1);
        const int64_t highest = *std::max_element(samples.begin() + static_cast<ptrdiff_t>(racing), samples.end());
        state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
        state.counters["hwm_MB"] = static_cast<double>(hwm) / 1024.0;
        state.counters["at_2min_MB"] = static_cast<double>(samples[racing]) / 1024.0;
        state.counters["growth_kB"] = static_cast<double>(highest - samples[racing]);
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK(BM_HeadlessRaceMemory)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
