/*
 * Turns a gap in metres into seconds: 50 m at 4 m/s gives 5 s.
 */
#include "app/slots/TimingGap.h"

#include <algorithm>

namespace qorv
{

namespace
{

constexpr float kGapLowestSpeed = 10.0f;

} // namespace

float GapDistanceToSeconds(float metres, float followingSpeed)
{
    return metres / std::max(followingSpeed, kGapLowestSpeed);
}

} // namespace qorv
