// The terrain of a surface triangle as the detailed model reads it. A triangle without a
// terrain material stands on plain ground: grip 1, no loss when wet, no bumps, no rolling
// resistance, plain scrape friction and no sparks.
#pragma once

#include "app/effects/TerrainMaterial.h"
#include "app/track/HTreePoly.h"

#include <cstdint>

namespace qorv
{

const TerrainMaterial& PlainGround();

inline const TerrainMaterial& TerrainOf(const HTreePoly* poly)
{
    return poly != nullptr && poly->mTerrain != nullptr ? *poly->mTerrain : PlainGround();
}

// The terrain's bump height at (x, z): amplitude x (sin(frequency x) + sin(frequency z)).
double BumpHeight(const TerrainMaterial& terrain, double x, double z);

// BumpHeight over a lattice of points (x[column], z[row]) that share their coordinates: the
// sines of one frequency are taken once per column and once per row, the first time a point
// asks for them, with the same operations as BumpHeight, so every height equals its own.
// Terrains of another frequency fall back to BumpHeight.
class LatticeBumps
{
public:
    static constexpr int32_t kMaxSize = 4;

    // x and z hold kMaxSize coordinates each and outlive the lattice.
    LatticeBumps(const double* x, const double* z) : mX(x), mZ(z) {}

    double Height(const TerrainMaterial& terrain, int32_t column, int32_t row);

private:
    const double* mX;
    const double* mZ;
    bool mHasFrequency = false;
    float mFrequency = 0.0f;
    double mSinX[kMaxSize] = {};
    double mSinZ[kMaxSize] = {};
    bool mHasSinX[kMaxSize] = {};
    bool mHasSinZ[kMaxSize] = {};
};

} // namespace qorv
