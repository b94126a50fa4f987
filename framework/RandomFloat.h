// A uniform random float from the game's generator (GameRand).
#pragma once

namespace qorv
{

// min + r / 32767 * (max - min) for the next GameRand value r: both ends included,
// and max may lie below min.
float RandomFloat(float min, float max);

} // namespace qorv
