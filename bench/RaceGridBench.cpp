// The race grid of a 104-car field: a frame's refill that finds every row unchanged, against the
// rebuild of all rows (a forced refill), interleaved in one run.
#include "GridField.h"
#include "app/ui/pages/RaceGrids.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace qorv;

void BM_RaceGridRefillUnchanged(benchmark::State& state)
{
    FillGridField(GSESS_PRACTICE1);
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
    FillGridField(GSESS_PRACTICE1);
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
