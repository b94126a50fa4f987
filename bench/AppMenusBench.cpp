// The game's menus: every shipped menu file read through the game's factory into a fresh manager
// on the engine's null device (as the game runs headless), against reading the same files'
// lines; every one of the 1,021 kind names looked up and made, against the lookup of the last
// name as often. The main menu's frame on OpenGL is MenuPageDrawBench.cpp's.
#include "AppMenusScene.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "engine/graphics/zelkFileLocator.h"
#include "platform/DataPath.h"
#include "support/CurrentFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

using namespace qorv;
using bench_menus::AppMenusFolder;
using bench_menus::AppMenusScene;

constexpr const char* kShippedMenuFiles[] = {"UIData\\PreMenu.mnu", "UIData\\MainMenus.mnu"};

void BM_ReadShippedMenuFiles(benchmark::State& state)
{
    AppMenusScene scene;
    int64_t layers = 0;
    for (auto _ : state)
    {
        layers = 0;
        for (const char* file : kShippedMenuFiles)
        {
            std::unique_ptr<AppOptionsScreens> menus = scene.Read(file);
            layers += menus->GetLayerCount();
            menus->FreeAll();
        }
    }
    state.counters["layers"] = static_cast<double>(layers);
}
BENCHMARK(BM_ReadShippedMenuFiles)->Unit(benchmark::kMillisecond);

void BM_ReadShippedMenuLinesReference(benchmark::State& state)
{
    const std::string root = AppMenusFolder() + "/";
    int64_t lines = 0;
    for (auto _ : state)
    {
        lines = 0;
        for (const char* file : kShippedMenuFiles)
        {
            std::ifstream in(root + platform::NativeSeparators(file), std::ios::binary);
            std::string line;
            while (std::getline(in, line))
            {
                benchmark::DoNotOptimize(line.data());
                ++lines;
            }
        }
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReadShippedMenuLinesReference)->Unit(benchmark::kMillisecond);

// Every name of the table asked of the factory once, in a fresh manager.
void BM_FactoryAllNames(benchmark::State& state)
{
    for (auto _ : state)
    {
        AppOptionsScreens menus;
        int32_t made = 0;
        for (const AppGizmoType& type : kAppGizmoTypes)
        {
            if (Options_Gizmo* gizmo = CreateAppGizmo(menus, type.name))
            {
                ++made;
                delete gizmo;
            }
        }
        benchmark::DoNotOptimize(made);
    }
    state.SetItemsProcessed(state.iterations() * kAppGizmoTypeCount);
}
BENCHMARK(BM_FactoryAllNames)->Unit(benchmark::kMillisecond);

// The last name compared case-blind with every name: the lookup's work without the making.
void BM_FactoryLookupReference(benchmark::State& state)
{
    const std::string last = kAppGizmoTypes[kAppGizmoTypeCount - 1].name;
    for (auto _ : state)
    {
        for (int32_t asked = 0; asked < kAppGizmoTypeCount; ++asked)
            benchmark::DoNotOptimize(FindAppGizmoType(last.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * kAppGizmoTypeCount);
}
BENCHMARK(BM_FactoryLookupReference)->Unit(benchmark::kMillisecond);

} // namespace
