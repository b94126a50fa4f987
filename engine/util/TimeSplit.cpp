#include "engine/util/TimeSplit.h"

namespace
{

// The floats nearest 1/60 and 1/3600: a multiplication, so every caller agrees on the
// minute boundary to the last bit.
constexpr float kOneSixtieth = 0.016666668F;
constexpr float kOneThreeThousandSixHundredth = 0.00027777778F;

} // namespace

void SecondsToMinSec(float seconds, int32_t& minutes, float& secondsLeft)
{
    minutes = static_cast<int32_t>(seconds * kOneSixtieth);
    secondsLeft = seconds - static_cast<float>(minutes) * 60.0F;
}

void SecondsToHourMinSec(float seconds, int32_t& hours, int32_t& minutes, float& secondsLeft)
{
    hours = static_cast<int32_t>(seconds * kOneThreeThousandSixHundredth);
    const float rest = seconds - static_cast<float>(hours) * 3600.0F;
    minutes = static_cast<int32_t>(rest * kOneSixtieth);
    secondsLeft = rest - static_cast<float>(minutes) * 60.0F;
}
