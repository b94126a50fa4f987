/*
 * Splits a float time by taking the whole units out of its truncated seconds and subtracting them
 * from the full time, so the fraction stays in the seconds left. The printing path rounds first
 * and splits afterwards; FormatMinutesSeconds splits the absolute value and adds the sign itself.
 */
#include "engine/util/TimeSplit.h"

#include "engine/util/StringUtil.h"

#include <cmath>

namespace
{

// The floats nearest 1/60 and 1/3600 (both slightly above): a multiplication of whole
// seconds, so every caller agrees on the minute boundary to the last bit.
constexpr float kOneSixtieth = 0.016666668F;
constexpr float kOneThreeThousandSixHundredth = 0.00027777778F;

float WholeSeconds(float seconds)
{
    return std::trunc(seconds);
}

} // namespace

void SplitMinutesSeconds(float seconds, int32_t& minutes, float& secondsLeft)
{
    // Truncation goes towards zero, so a negative time gives parts that are negative or 0: -65.5 s
    // is -1 minute and -5.5 s.
    minutes = static_cast<int32_t>(WholeSeconds(seconds) * kOneSixtieth);
    secondsLeft = seconds - static_cast<float>(minutes) * 60.0F;
}

void SplitHoursMinutesSeconds(float seconds, int32_t& hours, int32_t& minutes, float& secondsLeft)
{
    hours = static_cast<int32_t>(WholeSeconds(seconds) * kOneThreeThousandSixHundredth);
    // 3725.5 s is 1 hour with 125.5 s left, which then splits into 2 minutes and 5.5 s.
    const float rest = seconds - static_cast<float>(hours) * 3600.0F;
    SplitMinutesSeconds(rest, minutes, secondsLeft);
}

void SplitShownMinutesSeconds(float seconds, int32_t decimals, int32_t& minutes, float& secondsLeft)
{
    static constexpr double kScales[] = {1.0, 10.0, 100.0, 1000.0};
    // Clamps decimals so that the index stays inside the table.
    const double scale = kScales[decimals < 0 ? 0 : (decimals > 3 ? 3 : decimals)];
    const double shown = std::round(static_cast<double>(seconds) * scale) / scale;
    SplitMinutesSeconds(static_cast<float>(shown), minutes, secondsLeft);
}

void FormatMinutesSeconds(char* out, size_t size, float seconds, const char* prefix, int32_t minuteDigits)
{
    if (prefix == nullptr)
        prefix = "";
    // Written as a negated "less than" because any comparison with NaN is false: NaN takes this
    // branch too.
    if (!(std::fabs(seconds) < kLongestMinutesSeconds))
    {
        FormatOut(out, size, "%s--:--.---", prefix);
        return;
    }
    int32_t minutes = 0;
    float left = 0.0F;
    SplitShownMinutesSeconds(std::fabs(seconds), 3, minutes, left);
    // A time that rounds to 0 shows no sign.
    const char* sign = seconds < 0.0F && (minutes > 0 || left >= 0.0005F) ? "-" : "";
    FormatOut(out, size, "%s%s%.*d:%06.3f", prefix, sign,
              minuteDigits < 1 ? 1 : (minuteDigits > 2 ? 2 : minuteDigits), minutes, static_cast<double>(left));
}
