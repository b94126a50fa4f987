// The whole start: the program's own start-up path, from its exec to the end of the session's
// first frame ("skipoptions", as the program runs one session without the menus), on a fresh
// copy of the sample content, against a stub process's start. Each start is a child forked
// from this process that executes chicane_first_frame (bench/first-frame, linked as the game
// is: its loading, relocation and static set-up are the start's), so that its CPU time, page
// faults and peak memory are the child's own (wait4); the stub is a child that executes
// /bin/true. `BM_StartToFirstFrame/0` starts on the content as it ships (no profile yet: the
// first start creates one from the presets), `/1` on the content with the demonstration's
// profile that scripts/run writes, after one untimed start there (every later start). Wall
// times are the children's, from fork to exit.
#include "bench/BenchFolder.h"
#include "platform/ChildProcess.h"
#include "support/CopyFolder.h"
#include "support/FileBytes.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

struct ChildFigures
{
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    double systemSeconds = 0.0;
    double minorFaults = 0.0;
    double peakMegabytes = 0.0;
    bool ok = false;
};

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs body in a forked child (its return value is the exit status) and measures it.
template <typename Body> ChildFigures RunChild(Body body)
{
    ChildFigures figures;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    if (child < 0)
        return figures;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return figures;
    figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.systemSeconds = Seconds(usage.ru_stime);
    figures.cpuSeconds = Seconds(usage.ru_utime) + figures.systemSeconds;
    figures.minorFaults = static_cast<double>(usage.ru_minflt);
    figures.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

// The start benchmark's program, built beside this one.
std::string FirstFrameProgram()
{
    return (std::filesystem::path(platform::ExecutablePath()).parent_path() / "chicane_first_frame").string();
}

// A fresh copy of the sample content; with the demonstration's settings and profile when
// asked.
std::string FreshContent(int32_t run, bool demoProfile)
{
    namespace fs = std::filesystem;
    const fs::path folder = BenchFolder("start" + std::to_string(run));
    fs::remove_all(folder);
    std::error_code failed;
    test::CopyFolderKeepingTimes(fs::path(CHICANE_SOURCE_DIR) / "content", folder, failed);
    if (demoProfile)
    {
        std::string config = test::ReadAll((folder / "Config.ini").string());
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"MODE=", "QuickRace"},
                                         std::pair<std::string, std::string>{"LAUNCHTIME=", "1"}})
        {
            const size_t at = config.find("\n" + key);
            if (at != std::string::npos)
                config.replace(at + 1 + key.size(), config.find('\n', at + 1) - at - 1 - key.size(), value);
        }
        test::WriteAll((folder / "Config.ini").string(), config);
        fs::create_directories(folder / "UserData" / "Demo");
        std::ofstream((folder / "UserData" / "Demo" / "Demo.PLR").string())
            << "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
            << "Write Shared Memory=\"1\"\n";
    }
    return folder.string();
}

// Runs one child per iteration (runOne), takes its wall time as the iteration's and reports
// the children's mean CPU time (sys_ms of it in the kernel), minor faults and peak memory.
template <typename RunOne> void MeasureChildren(benchmark::State& state, RunOne runOne, const char* failure)
{
    ChildFigures total;
    int64_t runs = 0;
    for (auto _ : state)
    {
        const ChildFigures figures = runOne();
        if (!figures.ok)
        {
            state.SkipWithError(failure);
            return;
        }
        state.SetIterationTime(figures.wallSeconds);
        total.cpuSeconds += figures.cpuSeconds;
        total.systemSeconds += figures.systemSeconds;
        total.minorFaults += figures.minorFaults;
        total.peakMegabytes += figures.peakMegabytes;
        ++runs;
    }
    const double n = static_cast<double>(runs);
    state.counters["cpu_ms"] = total.cpuSeconds / n * 1e3;
    state.counters["sys_ms"] = total.systemSeconds / n * 1e3;
    state.counters["minor_faults"] = total.minorFaults / n;
    state.counters["peak_MB"] = total.peakMegabytes / n;
}

void BM_StartToFirstFrame(benchmark::State& state)
{
    static int32_t run = 0;
    const bool demoProfile = state.range(0) != 0;
    const std::string program = FirstFrameProgram();
    if (!std::filesystem::exists(program))
    {
        state.SkipWithError(("no " + program).c_str());
        return;
    }
    MeasureChildren(
        state,
        [demoProfile, &program]
        {
            const std::string folder = FreshContent(run++, demoProfile);
            const auto start = [&folder, &program]
            {
                if (chdir(folder.c_str()) != 0)
                    return 6;
                execl(program.c_str(), "chicane_first_frame", "skipoptions", static_cast<char*>(nullptr));
                return 5;
            };
            // A later start finds what the first one left: the profile saved. The copy keeps
            // the files' times, so both starts read the shipped height-tree cache.
            if (demoProfile)
                RunChild(start);
            return RunChild(start);
        },
        "the start did not reach its first frame");
}
BENCHMARK(BM_StartToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_StubProcessStart(benchmark::State& state)
{
    MeasureChildren(
        state,
        []
        {
            return RunChild(
                []
                {
                    execl("/bin/true", "true", static_cast<char*>(nullptr));
                    return 5;
                });
        },
        "/bin/true did not run");
}
BENCHMARK(BM_StubProcessStart)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
