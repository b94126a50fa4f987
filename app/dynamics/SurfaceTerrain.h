// The terrain of a surface triangle as the detailed model reads it. A triangle without a
// terrain material stands on plain ground: grip 1, no loss when wet, no bumps, no rolling
// resistance, plain scrape friction and no sparks.
#pragma once

#include "app/effects/TerrainMaterial.h"
#include "app/track/HTreePoly.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace qorv
{

const TerrainMaterial& PlainGround();

inline const TerrainMaterial& TerrainOf(const HTreePoly* poly)
{
    return poly != nullptr && poly->mTerrain != nullptr ? *poly->mTerrain : PlainGround();
}

// sin(x) for the bumps: x less the nearest multiple of pi (pi in two parts), then the odd
// series to x^17, whose error at pi / 2 is below 5e-14, far below any bump's millimetres.
// Plain arithmetic, so every run gives the same bits; std::sin beyond a million radians.
// Inline with BumpHeight: the wheels of every car ask for two a wheel and pass.
inline double BumpSine(double x)
{
    constexpr double kPiHigh = 3.141592653589793;
    constexpr double kPiLow = 1.2246467991473532e-16;
    constexpr double kInvPi = 0.3183098861837907;
    // Adding and taking away 1.5 x 2^52 rounds y to an integer k (ties to even) in the
    // current rounding, and the sum's lowest bit is k's parity.
    constexpr double kRound = 6755399441055744.0;
    if (!(std::fabs(x) < 1.0e6))
        return std::sin(x);
    const double shifted = x * kInvPi + kRound;
    const double k = shifted - kRound;
    const double r = (x - k * kPiHigh) - k * kPiLow;
    const double r2 = r * r;
    // 1/3!, 1/5!, ... 1/17! with alternating signs, by Horner's rule.
    double p = -1.0 / 355687428096000.0;
    p = p * r2 + 1.0 / 1307674368000.0;
    p = p * r2 - 1.0 / 6227020800.0;
    p = p * r2 + 1.0 / 39916800.0;
    p = p * r2 - 1.0 / 362880.0;
    p = p * r2 + 1.0 / 5040.0;
    p = p * r2 - 1.0 / 120.0;
    p = p * r2 + 1.0 / 6.0;
    const double sine = r - r * r2 * p;
    return (std::bit_cast<uint64_t>(shifted) & 1) == 0 ? sine : -sine;
}

// The terrain's bump height at (x, z): amplitude x (sin(frequency x) + sin(frequency z)).
inline double BumpHeight(const TerrainMaterial& terrain, double x, double z)
{
    if (terrain.mBumpAmplitude == 0.0f)
        return 0.0;
    const double f = terrain.mBumpFrequency;
    return terrain.mBumpAmplitude * (BumpSine(f * x) + BumpSine(f * z));
}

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
