// The vehicle filter that the championship slider rebuilds twice a frame, over a full vehicle
// list (VehMan::kCapacity records, the most the list holds), against the reference of the same
// class matches done by hand: each record's classes searched for every term once.
#include "app/player/FilteredVehicleList.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "bench/BenchFolder.h"
#include "engine/util/StringUtil.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr const char* kFilter = "OR: Touring OR: Works AND: Season NOT: NotAI NOT: NotSelectable";
constexpr const char* kTerms[] = {"Touring", "Works", "Season", "NotAI", "NotSelectable"};
constexpr const char* kClasses[] = {"Touring, Season", "Works, Season", "Touring, NotAI", "Club",
                                    "Works, Season, NotSelectable"};

// A full list of cars with mixed classes, loaded once.
void LoadCars()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    const std::filesystem::path folder = BenchFolder("cars");
    for (const char* data : {"Car.HDC", "Car.HED", "Car.CAS", "Car.AUD"})
        std::ofstream(folder / data) << "// data\n";
    std::vector<std::string> files;
    for (int32_t i = 0; i < qorv::VehMan::kCapacity; ++i)
    {
        // The game's separator before the file name: the data files are looked up beside it.
        files.push_back(folder.string() + "\\Car" + std::to_string(i) + ".car");
        std::ofstream(folder / ("Car" + std::to_string(i) + ".car"))
            << "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\nGraphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n";
    }
    std::vector<const char*> paths;
    for (const std::string& file : files)
        paths.push_back(file.c_str());
    qorv::gVehMan.LoadVehicles(paths.data(), static_cast<int32_t>(paths.size()));
    for (int32_t i = 0; i < qorv::gVehMan.NumVehicles(); ++i)
        std::snprintf(qorv::gVehMan.GetVehicle(i)->mClasses, sizeof qorv::gVehMan.GetVehicle(i)->mClasses,
                      "%s", kClasses[i % std::size(kClasses)]);
}

void BM_SetFilterFullList(benchmark::State& state)
{
    LoadCars();
    qorv::FilteredVehicleList list;
    for (auto _ : state)
        benchmark::DoNotOptimize(list.SetFilter(kFilter));
    state.counters["vehicles"] = qorv::gVehMan.NumVehicles();
    state.counters["listed"] = list.Count();
}
BENCHMARK(BM_SetFilterFullList);

void BM_SetFilterMatchReference(benchmark::State& state)
{
    LoadCars();
    for (auto _ : state)
    {
        int32_t matches = 0;
        for (int32_t i = 0; i < qorv::gVehMan.NumVehicles(); ++i)
            for (const char* term : kTerms)
                matches += StrIStr(qorv::gVehMan.GetVehicle(i)->mClasses, term) != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_SetFilterMatchReference);

} // namespace
