// The weather: generating a race weekend's forecast and writing weather.txt once per session
// load, against writing the same bytes plainly; and one frame of the weather on the
// race-control machine (the per-second step, the conditions event, the lighting of a scene
// with its sky domes, sun, moon and light) against one step of the conditions alone; a
// restart's planning of a stormy day's thunder and lightning.
#include "BenchFolder.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/slots/EventQueue.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/RandomTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

using namespace qorv;

void BM_GenerateAndWriteForecast(benchmark::State& state)
{
    gRandomTable.Init(77u);
    const std::string path = BenchFolder("weather") + "/weather.txt";
    Weather weather;
    for (auto _ : state)
    {
        weather.Generate(0.0f, Weather::GetForecastSpan());
        benchmark::DoNotOptimize(weather.WriteForecast(path.c_str()));
    }
}
BENCHMARK(BM_GenerateAndWriteForecast)->Unit(benchmark::kMillisecond);

// The written file's bytes, written again through the C library.
void BM_WriteForecastBytesReference(benchmark::State& state)
{
    gRandomTable.Init(77u);
    const std::string path = BenchFolder("weather") + "/weather.txt";
    Weather weather;
    weather.Generate(0.0f, Weather::GetForecastSpan());
    weather.WriteForecast(path.c_str());
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    const std::string bytes = text.str();
    const std::string copy = BenchFolder("weather") + "/copy.txt";
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(copy.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}
BENCHMARK(BM_WriteForecastBytesReference)->Unit(benchmark::kMillisecond);

// The lit scene of a track: the eight sky domes with their materials, sun, moon, sky box and
// the sun's light.
struct WeatherBenchScene
{
    WeatherBenchScene()
    {
        zelkEngineParams params;
        params.Init();
        ZelkCreateEngine(&engine, &params);
        ZelkCreateScene(&scene);
        for (const char* name :
             {"SUNRISE", "DAY", "SUNSET", "NIGHT", "SUNRISER", "DAYR", "SUNSETR", "NIGHTR", "SUN", "MOON", "SKYBOXI"})
        {
            zelkInstance* instance = nullptr;
            scene->CreateInstance(&instance, name, ZELK_INSTANCE_MOVEABLE);
            gMaterialLibrary.GetMaterial(name);
        }
        zelkLight* light = nullptr;
        scene->CreateLight(&light, "SUNLIGHT", ZELK_LIGHT_DIRECTIONAL, 0);
        gVidMan.SetTrackScene(scene);
    }
    ~WeatherBenchScene()
    {
        gVidMan.SetTrackScene(nullptr);
        ZelkDestroyEngine(&engine);
    }
    zelkEngine* engine = nullptr;
    zelkScene* scene = nullptr;
};

void BM_WeatherUpdate(benchmark::State& state)
{
    WeatherBenchScene lit;
    gGameState.mMode = GMODE_SERVER | 2;
    Weather weather;
    weather.Generate(0.0f, Weather::GetForecastSpan());
    weather.mCurrentNode = 0;
    weather.InitLighting();
    gSimClock.mTime = 0.0;
    gSimClock.mFrameStep = 1.0 / 60.0;
    for (auto _ : state)
    {
        weather.Update(nullptr);
        gSimClock.mTime += gSimClock.mFrameStep;
        if (gMainQueue.NumEvents() > 1000)
            gMainQueue.Clear();
    }
    gMainQueue.Clear();
}
BENCHMARK(BM_WeatherUpdate)->Unit(benchmark::kMicrosecond);

void BM_AdvanceReference(benchmark::State& state)
{
    Weather weather;
    weather.Generate(0.0f, Weather::GetForecastSpan());
    float t = 0.0f;
    for (auto _ : state)
    {
        weather.Advance(1.0f / 60.0f, t, 20);
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(weather.mConditions);
    }
}
BENCHMARK(BM_AdvanceReference)->Unit(benchmark::kMicrosecond);

// A restart's storm planning: 2,880 weather steps over a day of heavy rain, then the day's
// strikes at the default chances, rolled and sorted.
void BM_PlanStrikes(benchmark::State& state)
{
    gRandomTable.Init(77u);
    gGameState.mMode = GMODE_SERVER | 2;
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(3);
    gPlrFile.GRAPHIC_lightning_probability.Set(0.25f);
    gPlrFile.GRAPHIC_thunder_probability.Set(0.25f);
    Weather weather;
    weather.mNodes = {{0.0f, 20.0f, 0.97f}};
    for (auto _ : state)
    {
        weather.PlanStrikes();
        benchmark::DoNotOptimize(weather.mStrikes.data());
    }
    state.counters["strikes"] = static_cast<double>(weather.mStrikes.size());
}
BENCHMARK(BM_PlanStrikes)->Unit(benchmark::kMillisecond);

} // namespace
