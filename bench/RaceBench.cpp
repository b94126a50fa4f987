// The sample race as a benchmark: the sample content's race of 21 cars (the player's car on
// the detailed model and 20 computer-driven cars), and again with 104 cars, run from the green
// flag to the last classified car's finish (every car finished or retired), ten simulated
// minutes at most; the session's loading and the countdown on the grid are not timed, as
// bench/torcs-race.sh leaves out TORCS's. Each reports the simulated seconds run, simulated
// seconds per CPU second and per wall-clock second, and the peak memory the race took beyond
// the loaded session. `BM_RaceHalfRate` runs the same races with the player-file option
// "Half Rate" set, the detailed car stepped by 1/200 s in place of 1/400 s. One
// tick of the player's detailed car and one constraint solve of its multibody model are timed
// on their own, on the car as it stands in the race.
#include "app/support/SampleRace.h"

#include "app/dynamics/HDVehicle.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <string>

namespace
{

using namespace qorv;

// The longest a race is run when its last car has not finished.
constexpr double kRaceSeconds = 600.0;
constexpr double kTick = 1.0 / 400.0;

// Peak resident memory of the process so far, MB.
double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// CPU time of the process so far, s.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The racing phase; wall time is measured by hand, so iterations are whole races.
void RunRace(benchmark::State& state, bool halfRate)
{
    const int32_t cars = static_cast<int32_t>(state.range(0));
    static int32_t run = 0;
    for (auto _ : state)
    {
        FreshGame();
        test::SampleRace race;
        if (halfRate)
            race.mProfileOptions = [] { gPlrFile.DRIVEAIDS_half_rate.Set(1); };
        if (!race.Start(BenchFolder("race" + std::to_string(run++)), cars))
        {
            state.SkipWithError(race.Error().c_str());
            return;
        }
        race.RestartAndGoGreen(1);
        const double loaded = PeakMegabytes();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        const double green = race.Now();
        const bool finished = race.RunToFinish(kRaceSeconds);
        const double cpu = ProcessCpuSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double simulated = race.Now() - green;
        state.SetIterationTime(wall);
        state.counters["sim_s"] = simulated;
        state.counters["finished"] = finished ? 1 : 0;
        state.counters["sim_per_wall"] = simulated / wall;
        // Per CPU second, as bench/torcs-race.sh measures TORCS's race.
        state.counters["sim_per_cpu"] = simulated / cpu;
        state.counters["cars"] = race.CarCount();
        state.counters["peak_MB_beyond_load"] = PeakMegabytes() - loaded;
    }
}

void BM_Race(benchmark::State& state)
{
    RunRace(state, false);
}
BENCHMARK(BM_Race)->Arg(21)->Arg(104)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_RaceHalfRate(benchmark::State& state)
{
    RunRace(state, true);
}
BENCHMARK(BM_RaceHalfRate)->Arg(21)->Arg(104)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A race of the player's car alone, some seconds in, to time its model.
bool StartAlone(test::SampleRace& race, benchmark::State& state, const char* name)
{
    // The benchmark library calls a benchmark more than once; each call gets a fresh copy and
    // the game's globals as a new process has them, so every call starts the same race.
    static int32_t run = 0;
    FreshGame();
    if (!race.Start(BenchFolder(std::string(name) + std::to_string(run++)), 21))
    {
        state.SkipWithError(race.Error().c_str());
        return false;
    }
    race.RestartAndGoGreen(1);
    race.Run(2.0);
    if (!gHDVehicle.IsSetUp() || gDynMan.PPlayerOrNull() == nullptr)
    {
        state.SkipWithError("the player's car has no detailed model");
        return false;
    }
    return true;
}

// One tick of the detailed car: every sub-step of it and the copy back into the slot. The car
// runs alone without inputs and its time per tick changes along its path, so every call times
// the same kTimedTicks from a fresh start (the start is not timed), repeated for the spread.
constexpr int64_t kTimedTicks = 2000;
void BM_DetailedCarTick(benchmark::State& state)
{
    test::SampleRace race;
    if (!StartAlone(race, state, "tick"))
        return;
    Vehicle& car = gDynMan.PPlayerOrNull()->mVehicle;
    double t = race.Now();
    for (auto _ : state)
    {
        t += kTick;
        car.Update(static_cast<float>(t));
        benchmark::DoNotOptimize(car.mPosition);
    }
    // Where the stretch ended: the same in every repetition, and close between builds whose
    // rounding differs.
    state.counters["end_x"] = car.mPosition.x;
}
BENCHMARK(BM_DetailedCarTick)->Iterations(kTimedTicks)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// The constraint solve of the detailed car's model alone, at the forces of its last step.
void BM_DetailedCarSolve(benchmark::State& state)
{
    test::SampleRace race;
    if (!StartAlone(race, state, "solve"))
        return;
    MultibodySystem& system = gHDVehicle.mSystem;
    for (auto _ : state)
    {
        system.SolveConstraints();
        benchmark::DoNotOptimize(system.mRhs[0]);
    }
    state.counters["rows"] = system.mNumUnknowns;
}
BENCHMARK(BM_DetailedCarSolve)->Unit(benchmark::kMicrosecond);

} // namespace
