// The race grid of a 104-car field: a frame's refill that finds every row unchanged, against the
// rebuild of all rows (a forced refill), interleaved in one run.
#include "app/core/GameState.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/pages/RaceGrids.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

using namespace qorv;

constexpr int32_t kCars = 104;

void FillField()
{
    gGameState.mSession = GSESS_PRACTICE1;
    for (int32_t id = 0; id < kCars; ++id)
    {
        Slot& slot = gSlots[id];
        slot.mVehicle.SetControl(id == 0 ? CONTROL_PLAYER : CONTROL_AI, false);
        slot.mScore.mPlace = id + 1;
        slot.mScore.mLaps = 12;
        slot.mScore.SetSectorValue(0, 90.0f + 0.1f * static_cast<float>(id));
        std::snprintf(slot.mDriverInfo[0].mName, sizeof slot.mDriverInfo[0].mName, "Driver %d", id);
        std::snprintf(slot.mTeamName, sizeof slot.mTeamName, "Team %d", id / 2);
    }
    gDynMan.SetNumVehicles(kCars);
}

void BM_RaceGridRefillUnchanged(benchmark::State& state)
{
    FillField();
    Options_RaceGridList grid(GRID_RACE, false);
    grid.Refill(true);
    for (auto _ : state)
    {
        grid.Refill(false);
        benchmark::DoNotOptimize(grid.GetCount());
    }
}

void BM_RaceGridRebuild(benchmark::State& state)
{
    FillField();
    Options_RaceGridList grid(GRID_RACE, false);
    for (auto _ : state)
    {
        grid.Refill(true);
        benchmark::DoNotOptimize(grid.GetCount());
    }
}

BENCHMARK(BM_RaceGridRefillUnchanged)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_RaceGridRebuild)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
