// Loading a dictionary of 100,000 entries in shuffled order, against reading the same bytes
// from the file.
#include "app/core/Dictionary.h"
#include "bench/BenchFolder.h"
#include "bench/RawRead.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kEntries = 100000;

// The folder of this process holding GAME.DIC, written once.
std::string DictionaryFolder()
{
    const std::filesystem::path folder = BenchFolder("dictionary");
    const std::string path = (folder / "GAME.DIC").string();
    // An existing file is taken as it is, so the second benchmark of a run reuses the first one's.
    // A changed entry count or line format has no effect until that file is gone.
    if (!std::filesystem::exists(path))
    {
        std::vector<std::string> lines;
        // Each line has four fields parted by tabs: entry 7 is "Text number 7", "-", "Text 7" and
        // "Texte 7".
        for (int i = 0; i < kEntries; ++i)
            lines.push_back("Text number " + std::to_string(i) + "\t-\tText " + std::to_string(i) +
                            "\tTexte " + std::to_string(i) + "\n");
        // The fixed seed gives the same order on each run with the same standard library, so
        // timings stay comparable.
        std::shuffle(lines.begin(), lines.end(), std::mt19937(20261214));
        std::FILE* file = std::fopen(path.c_str(), "wb");
        for (const std::string& line : lines)
            std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
    // The slash lets callers append the file name directly.
    return folder.string() + "/";
}

void BM_DictionaryRawRead(benchmark::State& state)
{
    const std::string path = DictionaryFolder() + "GAME.DIC";
    RawRead(state, path);
}
BENCHMARK(BM_DictionaryRawRead)->Unit(benchmark::kMillisecond);

void BM_DictionaryLoad(benchmark::State& state)
{
    const std::string folder = DictionaryFolder();
    const auto size = static_cast<int64_t>(std::filesystem::file_size(folder + "GAME.DIC"));
    for (auto _ : state)
    {
        // A new dictionary each pass makes the load start from empty; its destruction is timed
        // too.
        qorv::Dictionary dictionary;
        benchmark::DoNotOptimize(dictionary.Load(folder.c_str(), nullptr));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_DictionaryLoad)->Unit(benchmark::kMillisecond);

} // namespace
