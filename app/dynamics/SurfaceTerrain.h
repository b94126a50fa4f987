// The terrain of a surface triangle as the detailed model reads it. A triangle without a
// terrain material stands on plain ground: grip 1, no loss when wet, no bumps, no rolling
// resistance, plain scrape friction and no sparks.
#pragma once

#include "app/effects/TerrainMaterial.h"

namespace qorv
{

class HTreePoly;

const TerrainMaterial& TerrainOf(const HTreePoly* poly);

// The terrain's bump height at (x, z): amplitude x (sin(frequency x) + sin(frequency z)).
double BumpHeight(const TerrainMaterial& terrain, double x, double z);

} // namespace qorv
