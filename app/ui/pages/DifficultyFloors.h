// The floors below which the menus let no AI or damage value go: the greater of the current
// difficulty entry's value (read through the profile) and the game database's own.
#pragma once

#include <cstdint>

namespace qorv
{

// The difficulty's "Damage" (the option's minimum without it), raised to the database's
// "Damage" (0 without it).
int32_t DamageFloor();
// The difficulty's "AIStrength" (fallback without it), raised to the database's (70 without
// it), within 70..120.
int32_t AIStrengthFloor(int32_t fallback);
// The difficulty's "AIAggression", raised to the database's "AIRealism" (each the option's
// minimum without it).
float AIRealismFloor();

} // namespace qorv
