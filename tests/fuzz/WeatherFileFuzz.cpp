// Fuzz target for the weather file's reader: any bytes, as weather.txt, read for every session
// give a forecast whose node times strictly increase from the start and whose values stay
// finite, and stepping along it keeps rain <= on the line <= off the line.
//
// The app tests include this file and run it over tests/fuzz/seeds/weather and fixed mutations
// of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/core/GameState.h"
#include "app/effects/Weather.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{

void CheckWeatherForecast(qorv::Weather& weather)
{
    for (size_t i = 0; i < weather.mNodes.size(); ++i)
    {
        const qorv::WeatherNode& node = weather.mNodes[i];
        if (!std::isfinite(node.et) || !std::isfinite(node.ambientTemp) || !(node.conditions >= 0.0f) ||
            !(node.conditions <= 1.0f) || (i > 0 && !(node.et > weather.mNodes[i - 1].et)))
            std::abort();
    }
    for (int32_t step = 0; step < 8 && weather.HasForecast(); ++step)
    {
        weather.Advance(600.0f, static_cast<float>(step) * 600.0f, 20);
        const qorv::WeatherConditions& c = weather.mConditions;
        if (!(0.0f <= c.rain && c.rain <= c.onPathWetness && c.onPathWetness <= c.offPathWetness &&
              c.offPathWetness <= 1.0f) ||
            !std::isfinite(c.trackTemp))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-weather-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "weather.txt").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        const int32_t session = qorv::gGameState.mSession;
        for (int32_t s = 0; s < qorv::GSESS_MAXIMUM; ++s)
        {
            qorv::gGameState.mSession = s;
            qorv::Weather weather;
            if (weather.LoadForecast(path.c_str()) == 0)
                CheckWeatherForecast(weather);
        }
        qorv::gGameState.mSession = session;
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
