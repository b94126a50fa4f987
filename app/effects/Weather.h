// The weather over session time. The current conditions can be set and read; advancing them
// along a forecast comes with the weather's own subsystem, and until then the life-cycle
// steps only write their trace lines.
#pragma once

#include <cstddef>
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

    Weather() { UpdateWetnessTable(); }

    // Takes the conditions and rebuilds the wetness across the track from them.
    void SetConditions(const WeatherConditions& conditions);

    // The weather's part of a saved game state: kSnapshotSize little-endian bytes, the pending
    // forecast nodes (times relative to the clock at saving) and the conditions now.
    static constexpr size_t kSnapshotSize = 1756;
    static constexpr size_t kMaxSnapshotNodes = 144;
    void SaveSnapshot(uint8_t* record) const;
    // False (nothing changed) for more than 144 nodes or conditions that are not finite.
    bool RestoreSnapshot(const uint8_t* record);
    static bool IsSnapshotSound(const uint8_t* record);

    float GetRain() const { return mConditions.rain; }
    float GetOnPathWetness() const { return mConditions.onPathWetness; }
    float GetOffPathWetness() const { return mConditions.offPathWetness; }
    float GetAmbientTemperature() const { return mConditions.ambientTemp; }
    // The wetness x metres (>= 0) from the centre of the racing line: driest 0.75 m out,
    // where the wheels run, as wet as off the line from 3.75 m.
    float GetWetnessByDistance(float x) const;
    // The share of spray thrown up d metres from the racing line.
    static float GetSprayFactor(float d);
    // The table of wetness in steps of 0.25 m from the line, from the two wetness values.
    void UpdateWetnessTable();

    // The 12-byte form of the conditions in a weather event: cloud, rain and the two
    // wetness values as 16-bit fractions, then the two temperatures in 1/128 degrees.
    static constexpr int32_t kConditionsSize = 12;
    static void PackConditions(const WeatherConditions& conditions, uint8_t* out);
    static WeatherConditions UnpackConditions(const uint8_t* in);
    // The race-control machine's conditions received in a weather event; ignored on the
    // race-control machine unless a recording plays back.
    void ApplyConditionsEvent(const uint8_t* payload);

    static constexpr int32_t kWetnessSteps = 16;
    WeatherConditions mConditions;
    float mWetness[kWetnessSteps] = {};
    // Weather seconds per session second.
    float mTimeScale = 1.0f;
    // The brightness of the sky light, 0 .. 1.
    float mLightLevel = 1.0f;
    // The lightning's brightness, 0 .. 1.
    float mLightningLevel = 0.0f;
    // Set while the track has been wet off the line.
    uint8_t mTrackWasWet = 0;
    // The cloud cover as drawn, eased towards the conditions', and the seconds until the next
    // step of the conditions.
    float mSmoothedCloud = 0.0f;
    float mStepCountdown = 0.0f;
};

extern Weather gWeather;

} // namespace qorv
