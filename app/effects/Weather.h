// The weather over session time. On the machine that runs race control the conditions follow
// a forecast (a list of nodes over weather time) once a second, the track dries with the
// temperature and the traffic, and the result goes to every machine as a weather event;
// clients and replays take the conditions from those events. Every frame it also lights the
// track scene for the time of day and the weather.
#pragma once

#include "app/effects/SunPath.h"
#include "app/effects/WeatherLighting.h"
#include "app/effects/WeatherSky.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DataNode;
class zelkInstance;
class zelkView;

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

// One point of the forecast: the air temperature and the conditions value (0..1, from which
// cloud and rain follow) at a weather time.
struct WeatherNode
{
    float et = 0.0f; // weather seconds from the start of the session (of the weekend while generating)
    float ambientTemp = 20.0f;
    float conditions = 0.2f;
};

// A planned lightning flash or thunder clap of the day's storm.
struct WeatherStrike
{
    float et = 0.0f; // session seconds at which it fires
    int32_t lightning = 0; // 1 a flash, 0 a thunder clap
    float magnitude = 0.0f; // 0..1, the flash's strength or the clap's loudness
};

// Orders strikes by time with a top-down merge sort; of two at the same time the one from the
// later half of the list comes first.
void SortStrikesByTime(std::vector<WeatherStrike>& strikes);

class Weather
{
public:
    Weather();

    void Init();
    // keepForecast keeps the nodes and the wetness the session had.
    void Restart(int32_t keepForecast);
    void Post();
    // Once a frame: the per-second step and broadcast on race control, the drawn cloud and
    // the lighting of the track scene, the sky placed around the camera's view (none: at the
    // origin).
    void Update(const zelkView* cameraView = nullptr);

    // Cloud and rain from a conditions value: cloud from 0.6 (none) to 0.65 (full), rain from
    // 0.7 (none) to 1.0 (full).
    void SetConditions(float conditions);
    // Takes all six values and rebuilds the wetness across the track from them.
    void SetCurrentConditions(const WeatherConditions& conditions);
    // One step of dt weather seconds to weather time t with that many cars running: the
    // conditions from the forecast, the track wetted by the rain or dried by the temperature
    // and the cars, and the track temperature eased towards its target.
    void Advance(float dt, float t, int32_t vehicles);
    // Frees the forecast and the planned strikes.
    void ClearNodes();
    // Plans a day of session time of lightning and thunder when the forecast gets stormy
    // enough, running the weather on for that day (the caller keeps the conditions it needs).
    void PlanStrikes();
    // The track scene's night-light glows, gathered at session loading.
    void CollectNightLights();
    // Fires the next planned strike, when the clock has passed it, as a lightning or thunder
    // event: at most one a frame.
    void UpdateStrikes();
    bool HasForecast() const { return !mNodes.empty(); }

    // The weather's part of a saved game state: kSnapshotSize little-endian bytes, the pending
    // forecast nodes (times relative to the clock at saving) and the conditions now.
    static constexpr size_t kSnapshotSize = 1756;
    static constexpr size_t kMaxSnapshotNodes = 144;
    void SaveSnapshot(uint8_t* record) const;
    // False (nothing changed) for more than 144 nodes, values that are not finite, weather
    // values outside 0..1 or temperatures beyond 100 degrees either way.
    bool RestoreSnapshot(const uint8_t* record);
    static bool IsSnapshotSound(const uint8_t* record);

    float GetRain() const { return mConditions.rain; }
    float GetOnPathWetness() const { return mConditions.onPathWetness; }
    float GetOffPathWetness() const { return mConditions.offPathWetness; }
    float GetAmbientTemperature() const { return mConditions.ambientTemp; }
    // The wetness x metres from the centre of the racing line (either side; NaN reads as the
    // centre): driest 0.75 m out, where the wheels run, as wet as off the line from 3.75 m.
    float GetWetnessByDistance(float x) const;
    // The share of spray thrown up d metres from the racing line.
    static float GetSprayFactor(float d);
    // The table of wetness in steps of 0.25 m from the line, from the two wetness values.
    void UpdateWetnessTable();
    // 1 dry, 2 light rain, 3 heavy rain: now, and over the coming part of the session.
    int32_t GetCurrentIcon() const;
    int32_t GetProjectedIcon() const;

    // The 12-byte form of the conditions in a weather event: cloud, rain and the two
    // wetness values as 16-bit fractions, then the two temperatures in 1/128 degrees.
    static constexpr int32_t kConditionsSize = 12;
    // Bytes no real state packs to (rain above the wetness), so the first step always sends.
    static constexpr uint8_t kNeverSent[kConditionsSize] = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0x7F, 0x00, 0x80};
    static void PackConditions(const WeatherConditions& conditions, uint8_t* out);
    static WeatherConditions UnpackConditions(const uint8_t* in);
    // The conditions within 0..1 and in order: rain <= on the line <= off the line.
    static WeatherConditions InOrder(WeatherConditions conditions);
    // The race-control machine's conditions received in a weather event, put in order (rain
    // <= on the line <= off the line); ignored on the race-control machine unless a recording
    // plays back.
    void ApplyConditionsEvent(const uint8_t* payload);

    // The forecast of a race weekend from the track's climate, from weekend time 0 to just
    // past end; start moves the time of day.
    void Generate(float start, float end);
    // Writes the forecast of every session type as the weather file at path; 0, or -1 when
    // the file cannot be written.
    int32_t WriteForecast(const char* path);
    // Reads the current session's block of the weather file at path into the forecast and the
    // conditions; -1 (nothing changed) without a "Weather" node or a matching block.
    int32_t LoadForecast(const char* path);
    int32_t ReadSessionForecast(const DataNode* weatherNode);
    // The weekend time the generated forecast covers: on to the end of the last session.
    static float GetForecastSpan();
    // "weather.txt" in the log folder.
    static std::string GetForecastPath();

    // Reads the track's lighting keys, finds the sky objects of the track scene and places the
    // sun's daily circle.
    void InitLighting();
    // Sky layers, light, shadows, fog, sun, moon and sky placement for the time of day.
    void UpdateLighting(float timeOfDay, float frameTime, const zelkView* cameraView);

    static constexpr int32_t kWetnessSteps = 16;
    WeatherConditions mConditions;
    float mWetness[kWetnessSteps] = {};
    // Weather seconds per session second.
    float mTimeScale = 1.0f;
    // Seconds until the next step of the conditions; on clients the cloud's easing horizon.
    float mStepCountdown = 0.0f;
    // The cloud cover as drawn, eased towards the conditions'.
    float mSmoothedCloud = 0.0f;
    // The brightness of the directional light, 0 .. 1; below 0.3 the night lights come on.
    float mLightLevel = 1.0f;
    // Set once the track has been wet off the line this session.
    uint8_t mTrackWasWet = 0;
    // A lightning flash 0 .. 1 that the next frame's light takes.
    float mFlash = 0.0f;
    // The track scene's night-light glows ("NIGHTLIGHT..." instances), not owned.
    std::vector<zelkInstance*> mNightLightGlows;
    // -1 not yet set, 0 off, 1 on; the session time the current change began.
    int32_t mNightLightState = -1;
    float mNightLightChangeTime = 0.0f;
    // The day's strikes by time, and the next to fire.
    std::vector<WeatherStrike> mStrikes;
    size_t mStrikeCursor = 0;
    // The forecast, by increasing time, and the last node not later than the weather time.
    std::vector<WeatherNode> mNodes;
    size_t mCurrentNode = 0;
    // The sky set goes out with the next step.
    uint8_t mSkyEventPending = 0;
    // The session time and the bytes of the last conditions event.
    float mLastSendTime = 0.0f;
    uint8_t mLastSent[kConditionsSize] = {};
    // A random offset within +-0.05 of the projected icon's value.
    float mForecastBias = 0.0f;
    // 0 .. 1, the share of the wet racing line dried by the passing cars; the wet-track
    // reflections fade by it.
    float mLineDrying = 0.0f;
    WeatherSky mSky;
    SunPath mSunPath;
    WeatherLighting mLighting;
    // The session day for which the sky set was chosen.
    char mDayName[11] = {};
    // Frames until the shadows follow the sun again.
    int32_t mShadowTick = 0;

private:
    // Switches the night lights on below light level 0.3 and off above, each glow after its
    // delay and, switching on, with its flicker; t is the session clock.
    void UpdateNightLights(float t);
    // The race-control step of Update: one Advance a second, the conditions event whenever
    // they changed or 2.5 s passed, and the strikes.
    void StepAndBroadcast(float now, float frameTime);
    // Keeps the first node first, sorts the others by time and drops every node not later
    // than the one before it (NaN times included).
    void SortNodes();
    // The forecast's conditions value at session time t (no forecast: the current cloud's).
    float ForecastAt(float t) const;
    // Restart's forecast of one node when the weather file gives none.
    static float FixedConditions();
    // The player's "Weather" choice for the session: 0 forecast, 1 fine, 2 rain, 3 heavy rain.
    static int32_t GetWeatherChoice();
};

extern Weather gWeather;

// Weekend seconds of a session type's default start; asserts for a type above 9.
float GetDefaultSessionStartTime(int32_t sessionType);
// The value keywords of the weather file; any other text is a number (percent for the first
// two, clamped to 0..1; text that is not a number is 0). A number that is not finite, or a
// temperature beyond 100 degrees either way, is unreadable and gives NaN.
float ParseConditions(const char* text);
float ParseWetness(const char* text);
float ParseTemperature(const char* text);

} // namespace qorv
