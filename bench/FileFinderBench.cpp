// Listing a folder of many files: each found name is checked against the names listed so far
// once, so the time grows with the number of files, not with its square.
#include "BenchFolder.h"

#include "engine/util/FileFinder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace
{

void BM_FileFinderScan(benchmark::State& state)
{
    const int64_t count = state.range(0);
    const std::string folder = BenchFolder("finder-" + std::to_string(count));
    for (int64_t i = 0; i < count; ++i)
        std::ofstream(folder + "/file" + std::to_string(i) + ".gdb");
    FileFinder finder;
    for (auto _ : state)
    {
        finder.Scan("*.gdb", false, folder);
        benchmark::DoNotOptimize(finder.Count());
    }
    state.SetComplexityN(count);
}

} // namespace

BENCHMARK(BM_FileFinderScan)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 40000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
