#include "app/effects/Weather.h"

#include "app/shell/Trace.h"
#include "framework/DialogAssert.h"

#include <cmath>

namespace qorv
{

Weather gWeather;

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
