// The weather over session time. The current conditions can be set and read; advancing them
// along a forecast comes with the weather's own subsystem, and until then the life-cycle
// steps only write their trace lines.
#pragma once

#include <cstdint>

namespace qorv
{

// Six floats in this order, which other parts of the game read directly.
struct WeatherConditions
{
    float cloud = 0.0f;          // cover 0..1
    float rain = 0.0f;           // intensity 0..1
    float onPathWetness = 0.0f;  // 0 dry .. 1 soaked, where the cars run
    float offPathWetness = 0.0f; // away from the racing line
    float ambientTemp = 20.0f;   // degrees Celsius
    float trackTemp = 20.0f;
};

class Weather
{
public:
    void Init();
    void Restart(int32_t keep);
    void Post();
    void Update();

    void SetConditions(const WeatherConditions& conditions) { mConditions = conditions; }
    float GetRain() const { return mConditions.rain; }
    float GetOnPathWetness() const { return mConditions.onPathWetness; }
    float GetOffPathWetness() const { return mConditions.offPathWetness; }

    WeatherConditions mConditions;
    // The brightness of the sky light, 0 .. 1.
    float mLightLevel = 1.0f;
};

extern Weather gWeather;

} // namespace qorv
