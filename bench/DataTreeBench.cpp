// Loading the text database against reading the same bytes from the file. Three shapes of
// 16 MB each: flat top-level entries, top-level entries with a block of children each (the
// sibling after a closed block), and one entry holding every block. Each loads into a fresh
// tree and into a cleared one; the lines alone show what reading them costs.
#include "bench/BenchFolder.h"
#include "bench/RawRead.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/DataLineReader.h"
#include "engine/util/DataTree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

constexpr size_t kFileBytes = 16u << 20;

std::string ShapeText(int shape)
{
    std::string text;
    if (shape == 2)
        text += "Root\n{\n";
    for (int i = 0; text.size() < kFileBytes; ++i)
    {
        const std::string n = std::to_string(i);
        if (shape == 0)
            text += "Name" + n + " = value " + n + "\n";
        else
            text += "Entry" + n + "\n{\n  Laps = " + n + "\n  Time = 1:3" + n + "\n}\n";
    }
    if (shape == 2)
        text += "}\n";
    return text;
}

// The shape's file in a folder of this process, written once.
std::string ShapeFile(int shape)
{
    const std::string path = BenchFolder("datatree") + "/shape" + std::to_string(shape) + ".gdb";
    if (!std::filesystem::exists(path))
    {
        const std::string text = ShapeText(shape);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return path;
}

void BM_RawReadReference(benchmark::State& state)
{
    const std::string path = ShapeFile(static_cast<int>(state.range(0)));
    RawRead(state, path);
}
BENCHMARK(BM_RawReadReference)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_DataTreeLoad(benchmark::State& state)
{
    const std::string path = ShapeFile(static_cast<int>(state.range(0)));
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state)
    {
        auto tree = std::make_unique<DataTree>();
        benchmark::DoNotOptimize(tree->Load(path.c_str(), nullptr));
        // Freeing the tree is not loading it.
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_DataTreeLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A tree that is cleared and loaded again: the memory of the nodes of the load before serves
// this one.
void BM_DataTreeReload(benchmark::State& state)
{
    const std::string path = ShapeFile(static_cast<int>(state.range(0)));
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    DataTree tree;
    tree.Load(path.c_str(), nullptr);
    for (auto _ : state)
    {
        tree.Clear();
        benchmark::DoNotOptimize(tree.Load(path.c_str(), nullptr));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_DataTreeReload)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The load's first half alone: the file's lines read, cleaned and split, no node made.
void BM_DataTreeLinesOnly(benchmark::State& state)
{
    const std::string path = ShapeFile(static_cast<int>(state.range(0)));
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state)
    {
        BlowFishFile file;
        file.ReadOpen(path.c_str(), SFMODE_BINARY);
        DataLineReader lines(file);
        size_t bytes = 0;
        lines.Read(
            [&bytes](const DataLine& line)
            {
                bytes += line.mName.size();
                return true;
            });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_DataTreeLinesOnly)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
