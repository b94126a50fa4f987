// The multibody solver on the two sample cars' physical models: the car with independent
// suspension at every corner (AW_34.SP, 40 constraint rows) and the car with a solid rear
// axle (AW_12.SP, 34 rows). One constraint solve and one midpoint step under gravity, each on
// the generated kernel the model's structure selects and forced onto the general sparse path.
#include "engine/physics/ConstraintGains.h"
#include "engine/physics/MultibodySystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr double kStep = 1.0 / 400.0;

std::string SampleModel(const char* file)
{
    return std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Teams/KVLS_2006/Aurel/Aurel_Works/" + file;
}

// Loads the model at the gains of the detailed vehicle at 400 steps a second; no log folder,
// so a failed load writes nothing.
bool LoadSample(MultibodySystem& system, const char* file, bool kernel)
{
    gConstraintPosGain = 320.0 * 320.0;
    gConstraintVelGain = 640.0;
    system.AllowKernels(kernel);
    return system.LoadPhysicalModel(SampleModel(file).c_str(), "") == 0 &&
           (system.mKernel != nullptr) == kernel;
}

void AddGravity(MultibodySystem& system)
{
    for (int32_t i = 0; i < system.mNumBodies; ++i)
        system.mBody[i].mForce.y -= system.mBody[i].mMass * 9.81;
}

void BM_Solve(benchmark::State& state, const char* file, bool kernel)
{
    MultibodySystem system;
    if (!LoadSample(system, file, kernel))
    {
        state.SkipWithError("sample model did not load on the expected path");
        return;
    }
    system.ClearForces();
    AddGravity(system);
    for (auto _ : state)
    {
        system.SolveConstraints();
        benchmark::DoNotOptimize(system.mRhs[0]);
    }
    state.counters["rows"] = system.mNumUnknowns;
}

// One whole step (two solves, two integrations, the step fraction); the bodies are put back
// after each so that every iteration starts from the same state.
void BM_Step(benchmark::State& state, const char* file, bool kernel)
{
    MultibodySystem system;
    if (!LoadSample(system, file, kernel))
    {
        state.SkipWithError("sample model did not load on the expected path");
        return;
    }
    for (auto _ : state)
    {
        const double fraction = system.Step(kStep, AddGravity);
        benchmark::DoNotOptimize(fraction);
        system.Restore();
    }
    state.counters["rows"] = system.mNumUnknowns;
}

BENCHMARK_CAPTURE(BM_Solve, AW_34_kernel, "AW_34.SP", true);
BENCHMARK_CAPTURE(BM_Solve, AW_34_general, "AW_34.SP", false);
BENCHMARK_CAPTURE(BM_Solve, AW_12_kernel, "AW_12.SP", true);
BENCHMARK_CAPTURE(BM_Solve, AW_12_general, "AW_12.SP", false);
BENCHMARK_CAPTURE(BM_Step, AW_34_kernel, "AW_34.SP", true);
BENCHMARK_CAPTURE(BM_Step, AW_34_general, "AW_34.SP", false);
BENCHMARK_CAPTURE(BM_Step, AW_12_kernel, "AW_12.SP", true);
BENCHMARK_CAPTURE(BM_Step, AW_12_general, "AW_12.SP", false);

} // namespace
