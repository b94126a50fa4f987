#include "app/effects/Weather.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/replay/ReplayMan.h"
#include "engine/util/LittleEndian.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

Weather gWeather;
GAME_GLOBAL(gWeather);

namespace
{

// How far each step of the table lies between the line's wetness (0) and the rest's (1).
constexpr float kWetnessShare[Weather::kWetnessSteps] = {0.05f, 0.03f, 0.01f, 0.0f, 0.01f, 0.06f,
                                                         0.14f, 0.25f, 0.37f, 0.5f, 0.63f, 0.75f,
                                                         0.86f, 0.94f, 0.99f, 1.0f};

} // namespace

void Weather::SetConditions(const WeatherConditions& conditions)
{
    mConditions = conditions;
    UpdateWetnessTable();
}

void Weather::UpdateWetnessTable()
{
    const float on = mConditions.onPathWetness;
    const float off = mConditions.offPathWetness;
    for (int32_t i = 0; i < kWetnessSteps; ++i)
        mWetness[i] = on + (off - on) * kWetnessShare[i];
}

float Weather::GetWetnessByDistance(float x) const
{
    DIALOG_ASSERT(x >= 0.0F);
    if (!(x >= 0.0f))
        x = 0.0f;
    if (x >= 3.75f)
        return mWetness[kWetnessSteps - 1];
    const float steps = 4.0f * x;
    const auto i = static_cast<int32_t>(std::floor(steps));
    return mWetness[i] + (mWetness[i + 1] - mWetness[i]) * (steps - static_cast<float>(i));
}

float Weather::GetSprayFactor(float d)
{
    if (d < 2.5f)
        return 0.6f;
    return d < 5.0f ? 0.8f : 1.0f;
}

namespace
{

void PutU16(uint8_t* out, size_t offset, uint32_t value)
{
    out[offset] = static_cast<uint8_t>(value);
    out[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint32_t GetU16(const uint8_t* in, size_t offset)
{
    return static_cast<uint32_t>(in[offset]) | (static_cast<uint32_t>(in[offset + 1]) << 8);
}

uint32_t Fraction(float value)
{
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 65535.0f);
}

int32_t Temperature(float celsius)
{
    return std::clamp(static_cast<int32_t>(std::lrint(celsius * 128.0f)), -32768, 32767);
}

} // namespace

void Weather::PackConditions(const WeatherConditions& conditions, uint8_t* out)
{
    PutU16(out, 0, Fraction(conditions.cloud));
    PutU16(out, 2, Fraction(conditions.rain));
    PutU16(out, 4, Fraction(conditions.onPathWetness));
    PutU16(out, 6, Fraction(conditions.offPathWetness));
    PutU16(out, 8, static_cast<uint32_t>(Temperature(conditions.ambientTemp)));
    PutU16(out, 10, static_cast<uint32_t>(Temperature(conditions.trackTemp)));
}

WeatherConditions Weather::UnpackConditions(const uint8_t* in)
{
    constexpr float kFraction = 0.0000152590219f;
    WeatherConditions conditions;
    conditions.cloud = static_cast<float>(GetU16(in, 0)) * kFraction;
    conditions.rain = static_cast<float>(GetU16(in, 2)) * kFraction;
    conditions.onPathWetness = static_cast<float>(GetU16(in, 4)) * kFraction;
    conditions.offPathWetness = static_cast<float>(GetU16(in, 6)) * kFraction;
    conditions.ambientTemp = static_cast<float>(static_cast<int16_t>(GetU16(in, 8))) * 0.0078125f;
    conditions.trackTemp = static_cast<float>(static_cast<int16_t>(GetU16(in, 10))) * 0.0078125f;
    return conditions;
}

void Weather::ApplyConditionsEvent(const uint8_t* payload)
{
    if ((gGameState.mMode & GMODE_SERVER) != 0 && gReplayMan.GetMode() != kReplayPlayback)
        return;
    const WeatherConditions conditions = UnpackConditions(payload);
    mTrackWasWet = conditions.offPathWetness > 0.0f ? 1 : 0;
    // Large changes of the cloud show at once; others ease over two seconds.
    mStepCountdown = std::fabs(mSmoothedCloud - conditions.cloud) > 0.5f ? 0.0f : 2.0f;
    SetConditions(conditions);
}

void Weather::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Weather::Init()");
}

void Weather::Restart(int32_t)
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Weather::Restart()");
}

void Weather::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Weather::Post()");
}

void Weather::Update()
{
}

} // namespace qorv
