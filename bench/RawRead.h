// The reference the loaders are measured against: the same file read in 64 KB pieces, as fast
// as the disk cache gives it, with its bytes counted.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

inline void RawRead(benchmark::State& state, const std::string& path)
{
    static char buffer[1 << 16];
    size_t bytes = 0;
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
        {
            state.SkipWithError("the file to read is missing");
            return;
        }
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes += got;
        std::fclose(file);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
