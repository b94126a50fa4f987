// Fuzz target for the weather's record in a saved game state: any bytes (cut or padded with
// zeros to the record's size) are refused or give a forecast whose node times strictly
// increase from the clock and whose steps stay finite; saving it again gives a sound record.
//
// The app tests include this file and run it over tests/fuzz/seeds/weathersnapshot and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/effects/Weather.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> record(qorv::Weather::kSnapshotSize, 0);
    std::copy_n(data, std::min(size, record.size()), record.begin());
    qorv::Weather weather;
    if (!weather.RestoreSnapshot(record.data()))
        return 0;
    for (size_t i = 1; i < weather.mNodes.size(); ++i)
        if (!(weather.mNodes[i].et > weather.mNodes[i - 1].et))
            std::abort();
    for (int32_t step = 0; step < 4 && weather.HasForecast(); ++step)
    {
        weather.Advance(1.0f, static_cast<float>(step) * 900.0f, 20);
        if (!std::isfinite(weather.mConditions.rain) || !std::isfinite(weather.GetWetnessByDistance(1.0f)))
            std::abort();
    }
    weather.SaveSnapshot(record.data());
    if (!qorv::Weather::IsSnapshotSound(record.data()))
        std::abort();
    return 0;
}
