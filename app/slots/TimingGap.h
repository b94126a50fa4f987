// The gap between two cars on the same lap as the timing texts show it.
#pragma once

namespace qorv
{

// Metres between two cars as seconds: over the following car's speed, taken as at least
// 10 m/s so that a car standing still or crawling shows a gap of sensible size.
float GapDistanceToSeconds(float metres, float followingSpeed);

} // namespace qorv
