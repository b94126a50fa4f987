/*
 * Steps the weather along its forecast, answers wetness and icon queries, and converts the
 * conditions to and from their event bytes. Advance moves the current node forward, derives cloud
 * and rain, then updates the two wetness values, the table across the track and the track
 * temperature, in that order. ApplyConditionsEvent is the other way in: it replaces the conditions
 * with received ones. Both end up rebuilding the wetness table, which GetWetnessByDistance reads
 * instead of the conditions.
 */
#include "app/effects/Weather.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/replay/ReplayMan.h"
#include "engine/util/LittleEndian.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

// Drying per weather second: a day to dry by the sun alone, faster when the track is warm;
// each car on the line adds its share.
constexpr float kSunDrying = 1.1574074e-5f;
// This rate is per degree of track temperature: at 30 degrees warmth adds three times the sun's
// share, making the total four times as fast.
constexpr float kWarmthDrying = 1.1574074e-6f;
constexpr float kCarDrying = 2.3148148e-5f;

// The icon of a conditions value: dry, light rain, heavy rain.
int32_t IconOfConditions(float value)
{
    // These bounds apply to the conditions value, not to the rain intensity, so 0.65 already shows
    // light rain although rain itself starts above 0.7.
    if (value < 0.6165f)
        return 1;
    return value < 0.91f ? 2 : 3;
}

} // namespace

Weather::Weather()
{
    std::copy(std::begin(kNeverSent), std::end(kNeverSent), mLastSent);
    mConditions.ambientTemp = 0.0f;
    mConditions.trackTemp = 0.0f;
    // Gives the sun a usable circle before any track data has been read.
    mSunPath.Compute(30.0f, 0.0f, 0.5f);
    UpdateWetnessTable();
}

void Weather::SetConditions(float conditions)
{
    // Halfway up each ramp, 0.625 gives cloud 0.5 and 0.85 gives rain 0.5; the sky is fully
    // covered before rain begins.
    if (conditions <= 0.6f)
        mConditions.cloud = 0.0f;
    else if (conditions <= 0.65f)
        mConditions.cloud = (conditions - 0.6f) * 20.00002f;
    else
        mConditions.cloud = 1.0f;
    if (conditions <= 0.7f)
        mConditions.rain = 0.0f;
    else if (conditions <= 1.0f)
        mConditions.rain = (conditions - 0.7f) * 3.3333333f;
    else
        mConditions.rain = 1.0f;
}

void Weather::SetCurrentConditions(const WeatherConditions& conditions)
{
    mConditions = conditions;
    UpdateWetnessTable();
}

void Weather::ClearNodes()
{
    // The cursors are reset along with their lists, since they would otherwise point past the end
    // of whatever is loaded next.
    mNodes.clear();
    mCurrentNode = 0;
    mStrikes.clear();
    mStrikeCursor = 0;
}

void Weather::SortNodes()
{
    if (mNodes.empty())
        return;
    const float head = mNodes.front().et;
    const auto rest = mNodes.begin() + 1;
    // The negated comparison also removes NaN times, which would break the ordering the sort
    // depends on. Times 10, 40, 5, 20, 40 become 10, 20, 40.
    mNodes.erase(std::remove_if(rest, mNodes.end(), [head](const WeatherNode& node) { return !(node.et > head); }),
                 mNodes.end());
    // A stable sort keeps nodes of equal time in list order, so the first of them is the one that
    // survives the unique step.
    std::stable_sort(mNodes.begin() + 1, mNodes.end(),
                     [](const WeatherNode& a, const WeatherNode& b) { return a.et < b.et; });
    const auto last = std::unique(mNodes.begin(), mNodes.end(),
                                  [](const WeatherNode& a, const WeatherNode& b) { return a.et == b.et; });
    mNodes.erase(last, mNodes.end());
    mCurrentNode = std::min(mCurrentNode, mNodes.size() - 1);
}

void Weather::Advance(float dt, float t, int32_t vehicles)
{
    DIALOG_ASSERT(HasForecast() && "mCurrentNode != 0");
    if (!HasForecast())
        return;
    size_t next = mCurrentNode + 1;
    // The cursor only moves forward, so t must not run backwards between calls unless the cursor
    // is reset.
    while (next < mNodes.size() && !(mNodes[next].et > t))
        mCurrentNode = next++;
    const WeatherNode& current = mNodes[mCurrentNode];
    float ambient = current.ambientTemp;
    float conditions = current.conditions;
    if (next < mNodes.size())
    {
        // Two nodes at one time (a hand-edited file) are a step, not a division by zero.
        const WeatherNode& later = mNodes[next];
        const float span = later.et - current.et;
        // Clamping holds the current node's values when t lies before it. After the last node
        // there is nothing to blend with and its values stay.
        const float f = span > 0.0f ? std::clamp((t - current.et) / span, 0.0f, 1.0f) : 1.0f;
        ambient += (later.ambientTemp - ambient) * f;
        conditions += (later.conditions - conditions) * f;
    }
    SetConditions(conditions);
    WeatherConditions& c = mConditions;
    c.ambientTemp = ambient;
    const float cars = static_cast<float>(vehicles);
    // Uses the track temperature of the previous step, as the new one is worked out last. Below
    // freezing only the sun's share is left.
    const float dryRate = std::max(c.trackTemp, 0.0f) * kWarmthDrying + kSunDrying;
    // Rain wets the track at once up to its own intensity, and drying never goes below that level
    // while it rains.
    if (c.onPathWetness < c.rain)
        c.onPathWetness = c.rain;
    else if (c.onPathWetness > 0.0f)
    {
        mLineDrying = std::clamp(mLineDrying + cars * kCarDrying * dt, 0.0f, 1.0f);
        // Cars speed up drying on the line only, which is why the line dries ahead of the rest of
        // the track.
        c.onPathWetness = std::max(c.onPathWetness - dt * (cars * kCarDrying + dryRate), c.rain);
        DIALOG_ASSERT(mConditions.onPathWetness >= 0.0F);
    }
    if (c.offPathWetness < c.rain)
        c.offPathWetness = c.rain;
    else if (c.offPathWetness > 0.0f)
    {
        c.offPathWetness = std::max(c.offPathWetness - dt * dryRate, c.rain);
        DIALOG_ASSERT(mConditions.offPathWetness >= 0.0F);
    }
    UpdateWetnessTable();
    // A dry track at conditions 0.2 with 10 cars and 20 degrees of air aims for 2 + 5.6 + 1 + 20 =
    // 28.6 degrees. Soaked, at conditions 1 and without cars, it aims for 1 degree below the air.
    const float target =
        (c.onPathWetness + c.offPathWetness) * 0.5f * -3.0f + 2.0f + (1.0f - conditions) * 7.0f + cars * 0.1f + ambient;
    // The eased share dt x 0.002 reaches 1 at 500 s; a longer step would overshoot the target, so
    // it is taken directly.
    if (dt < 499.99997f)
        c.trackTemp += dt * (target - c.trackTemp) * 0.002f;
    else
        c.trackTemp = target;
}

void Weather::UpdateWetnessTable()
{
    const float on = mConditions.onPathWetness;
    const float off = mConditions.offPathWetness;
    // With 0.2 on the line and 0.6 off it, the centre entry is 0.2 + 0.4 x 0.05 = 0.22. Any change
    // to either wetness needs this rebuild before the next lookup.
    for (int32_t i = 0; i < kWetnessSteps; ++i)
        mWetness[i] = on + (off - on) * kWetnessShare[i];
}

float Weather::GetWetnessByDistance(float x) const
{
    // Either side of the line alike; NaN (which fails every comparison) reads as the centre.
    x = std::fabs(x);
    // Written as a negation so that NaN takes this branch and never reaches the index conversion.
    if (!(x < 3.75f))
        return std::isnan(x) ? mWetness[0] : mWetness[kWetnessSteps - 1];
    // At 1.1 m this is 4.4, which blends entries 4 and 5 with a share of 0.4. Since x is below
    // 3.75, the index is at most 14 and the entry after it exists.
    const float steps = 4.0f * x;
    const auto i = static_cast<int32_t>(std::floor(steps));
    DIALOG_ASSERT((i >= 0) && (i < ((16) - 1)));
    return mWetness[i] + (mWetness[i + 1] - mWetness[i]) * (steps - static_cast<float>(i));
}

float Weather::GetSprayFactor(float d)
{
    if (d < 2.5f)
        return 0.6f;
    return d < 5.0f ? 0.8f : 1.0f;
}

// Needs at least one node, which GetCurrentIcon checks before calling. It does not move the
// cursor, so a time beyond the next node gives that node's value until Advance catches up.
float Weather::ForecastAt(float t) const
{
    const WeatherNode& current = mNodes[mCurrentNode];
    if (!(t > current.et) || mCurrentNode + 1 >= mNodes.size())
        return current.conditions;
    const WeatherNode& next = mNodes[mCurrentNode + 1];
    if (!(t < next.et))
        return next.conditions;
    // Here t lies strictly between the two times, so the divisor is positive.
    return current.conditions + (next.conditions - current.conditions) * (t - current.et) / (next.et - current.et);
}

int32_t Weather::GetCurrentIcon() const
{
    if (!HasForecast())
    {
        // Without a forecast there is no conditions value, so the icon follows from the current
        // cloud and rain.
        if (mConditions.cloud == 0.0f)
            return 1;
        return mConditions.rain < 0.6f ? 2 : 3;
    }
    return IconOfConditions(ForecastAt(static_cast<float>(gSimClock.mTime)));
}

int32_t Weather::GetProjectedIcon() const
{
    if (!HasForecast())
        return GetCurrentIcon();
    // Looks 90 minutes ahead in a race and 50 minutes in other sessions.
    const float horizon = static_cast<float>(gSimClock.mTime) + (gGameState.IsRaceSession() ? 5400.0f : 3000.0f);
    float low = mNodes[mCurrentNode].conditions;
    float high = low;
    for (size_t i = mCurrentNode; i < mNodes.size(); ++i)
    {
        low = std::min(low, mNodes[i].conditions);
        high = std::max(high, mNodes[i].conditions);
        // The test follows the update so that the first node past the horizon still counts, as the
        // weather is already heading towards it.
        if (mNodes[i].et > horizon)
            break;
    }
    // Takes the middle of the extremes, not an average over time: 0.4 and 1.0 give 0.7 before the
    // bias, which is light rain.
    const float value = (low + high) * 0.5f + mForecastBias;
    if (value < 0.0f)
        return 1;
    return value > 1.0f ? 3 : IconOfConditions(value);
}

namespace
{

uint16_t Fraction(float value)
{
    // Truncates instead of rounding: 0.5 becomes 32767 and reads back just under 0.5.
    return static_cast<uint16_t>(std::clamp(value, 0.0f, 1.0f) * 65535.0f);
}

int32_t Temperature(float celsius)
{
    // The clamp keeps the result within a signed 16-bit value, which covers -256 to just under 256
    // degrees.
    return std::clamp(static_cast<int32_t>(std::lrint(celsius * 128.0f)), -32768, 32767);
}

} // namespace

void Weather::PackConditions(const WeatherConditions& conditions, uint8_t* out)
{
    PutU16(out, 0, Fraction(conditions.cloud));
    PutU16(out, 2, Fraction(conditions.rain));
    PutU16(out, 4, Fraction(conditions.onPathWetness));
    PutU16(out, 6, Fraction(conditions.offPathWetness));
    // Negative temperatures travel as two's complement: -5 degrees is -640, stored as 0xFD80, and
    // UnpackConditions restores the sign through int16_t.
    PutU16(out, 8, static_cast<uint16_t>(Temperature(conditions.ambientTemp)));
    PutU16(out, 10, static_cast<uint16_t>(Temperature(conditions.trackTemp)));
}

WeatherConditions Weather::UnpackConditions(const uint8_t* in)
{
    // This is 1/65535, so the largest stored value reads back as 1.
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

WeatherConditions Weather::InOrder(WeatherConditions c)
{
    c.cloud = std::clamp(c.cloud, 0.0f, 1.0f);
    c.rain = std::clamp(c.rain, 0.0f, 1.0f);
    c.onPathWetness = std::clamp(c.onPathWetness, c.rain, 1.0f);
    c.offPathWetness = std::clamp(c.offPathWetness, c.onPathWetness, 1.0f);
    return c;
}

// The payload must hold kConditionsSize bytes, as its length is not passed in.
void Weather::ApplyConditionsEvent(const uint8_t* payload)
{
    if ((gGameState.mMode & GMODE_SERVER) != 0 && gReplayMan.GetMode() != kReplayPlayback)
        return;
    const WeatherConditions conditions = InOrder(UnpackConditions(payload));
    // The flag follows each applied event, so one that reports the track dry off the line sets it
    // back to 0.
    mTrackWasWet = conditions.offPathWetness > 0.0f ? 1 : 0;
    // Large changes of the cloud show at once; others ease over two seconds.
    mStepCountdown = std::fabs(mSmoothedCloud - conditions.cloud) > 0.5f ? 0.0f : 2.0f;
    SetCurrentConditions(conditions);
}

} // namespace qorv
