#include "app/dynamics/SurfaceTerrain.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace qorv
{

namespace
{

TerrainMaterial MakePlainGround()
{
    TerrainMaterial plain;
    plain.mDryGrip = 1.0f;
    plain.mWetGripLoss = 0.0f;
    plain.mResistance = 0.0f;
    plain.mBumpAmplitude = 0.0f;
    plain.mCollisionFriction = 1.0f;
    plain.mSparks = false;
    return plain;
}

// sin(x) for the bumps: x less the nearest multiple of pi (pi in two parts), then the odd
// series to x^17, whose error at pi / 2 is below 5e-14, far below any bump's millimetres.
// Plain arithmetic, so every run gives the same bits; std::sin beyond a million radians.
double BumpSine(double x)
{
    constexpr double kPiHigh = 3.141592653589793;
    constexpr double kPiLow = 1.2246467991473532e-16;
    constexpr double kInvPi = 0.3183098861837907;
    if (!(std::fabs(x) < 1.0e6))
        return std::sin(x);
    // std::round without the library call: the truncation, signed as y (so that a zero keeps
    // its sign), moved away from zero from a fraction of a half; y - k is exact below 2^52.
    const double y = x * kInvPi;
    double k = std::copysign(static_cast<double>(static_cast<int64_t>(y)), y);
    if (std::fabs(y - k) >= 0.5)
        k += std::copysign(1.0, y);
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
    return (static_cast<int64_t>(k) & 1) == 0 ? sine : -sine;
}

} // namespace

const TerrainMaterial& PlainGround()
{
    static const TerrainMaterial sPlainGround = MakePlainGround();
    return sPlainGround;
}

double BumpHeight(const TerrainMaterial& terrain, double x, double z)
{
    if (terrain.mBumpAmplitude == 0.0f)
        return 0.0;
    const double f = terrain.mBumpFrequency;
    return terrain.mBumpAmplitude * (BumpSine(f * x) + BumpSine(f * z));
}

double LatticeBumps::Height(const TerrainMaterial& terrain, int32_t column, int32_t row)
{
    if (terrain.mBumpAmplitude == 0.0f)
        return 0.0;
    if (!mHasFrequency)
    {
        mHasFrequency = true;
        mFrequency = terrain.mBumpFrequency;
    }
    // Compared bit for bit: 0.0 and -0.0 give sines of different signs.
    if (std::bit_cast<uint32_t>(terrain.mBumpFrequency) != std::bit_cast<uint32_t>(mFrequency))
        return BumpHeight(terrain, mX[column], mZ[row]);
    const double f = mFrequency;
    if (!mHasSinX[column])
    {
        mSinX[column] = BumpSine(f * mX[column]);
        mHasSinX[column] = true;
    }
    if (!mHasSinZ[row])
    {
        mSinZ[row] = BumpSine(f * mZ[row]);
        mHasSinZ[row] = true;
    }
    return terrain.mBumpAmplitude * (mSinX[column] + mSinZ[row]);
}

} // namespace qorv
