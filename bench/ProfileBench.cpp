// Reading a profile's options: a profile as the game writes it (every option in order, about
// 50 KB) and a damaged one of about 60 KB (the same lines in reverse order, among lines no
// profile has), each against reading the same bytes from the file.
#include "app/player/PlayerFile.h"
#include "app/player/PlayerOptionTable.h"
#include "bench/BenchFolder.h"
#include "bench/RawRead.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/SmartFile.h"
#include "support/FileBytes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using test::ReadAll;
using test::WriteAll;

constexpr size_t kDamagedBytes = 60 * 1024;

// The two profiles in a folder of this process, written once; "good" or "damaged".
std::string ProfilePath(const std::string& which)
{
    const std::filesystem::path folder = BenchFolder("profile");
    const std::string good = (folder / "good.PLR").string();
    const std::string damaged = (folder / "damaged.PLR").string();
    if (!std::filesystem::exists(good))
    {
        auto table = std::make_unique<qorv::PlayerOptionTable>();
        SmartFile file;
        file.WriteOpen(good.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false);
        table->mMasterList.Write(file, qorv::PlayerFile::kHeader);
        file.Close();

        std::vector<std::string> lines;
        std::istringstream text(ReadAll(good));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        std::reverse(lines.begin(), lines.end());
        std::string out;
        size_t junk = 0;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            out += lines[i] + "\n";
            if (i % 2 == 1)
                out += "Unknown Option " + std::to_string(++junk) + "=\"0\"\n";
        }
        while (out.size() < kDamagedBytes)
            out += "Unknown Option " + std::to_string(++junk) + "=\"0\"\n";
        WriteAll(damaged, out);
    }
    return which == "good" ? good : damaged;
}

void ReadOptions(benchmark::State& state, const std::string& path)
{
    BlowFishFile::CreateCipher();
    auto table = std::make_unique<qorv::PlayerOptionTable>();
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state)
    {
        BlowFishFile file;
        file.ReadOpen(path.c_str(), SFMODE_ASCII);
        benchmark::DoNotOptimize(table->mMasterList.Read(file));
        file.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
    BlowFishFile::DestroyCipher();
}

void BM_ProfileRawRead(benchmark::State& state)
{
    RawRead(state, ProfilePath("good"));
}
BENCHMARK(BM_ProfileRawRead)->Unit(benchmark::kMillisecond);

void BM_ProfileRead(benchmark::State& state)
{
    ReadOptions(state, ProfilePath("good"));
}
BENCHMARK(BM_ProfileRead)->Unit(benchmark::kMillisecond);

void BM_DamagedProfileRawRead(benchmark::State& state)
{
    RawRead(state, ProfilePath("damaged"));
}
BENCHMARK(BM_DamagedProfileRawRead)->Unit(benchmark::kMillisecond);

void BM_DamagedProfileRead(benchmark::State& state)
{
    ReadOptions(state, ProfilePath("damaged"));
}
BENCHMARK(BM_DamagedProfileRead)->Unit(benchmark::kMillisecond);

} // namespace
