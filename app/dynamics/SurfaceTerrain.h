// The terrain of a surface triangle as the detailed model reads it. A triangle without a
// terrain material stands on plain ground: grip 1, no loss when wet, no bumps, no rolling
// resistance, plain scrape friction and no sparks.
#pragma once

#include "app/effects/TerrainMaterial.h"
#include "app/track/HTreePoly.h"

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qorv
{

const TerrainMaterial& PlainGround();

inline const TerrainMaterial& TerrainOf(const HTreePoly* poly)
{
    return poly != nullptr && poly->mTerrain != nullptr ? *poly->mTerrain : PlainGround();
}

// The bump sine's pi in two parts and its reach.
constexpr double kBumpPiHigh = 3.141592653589793;
constexpr double kBumpPiLow = 1.2246467991473532e-16;
constexpr double kBumpInvPi = 0.3183098861837907;
// Adding and taking away 1.5 x 2^52 rounds y to an integer k (ties to even) in the current
// rounding, and the sum's lowest bit is k's parity.
constexpr double kBumpRound = 6755399441055744.0;
constexpr double kBumpSineReach = 1.0e6;
// -1/17!, then 1/15!, -1/13!, ... 1/3!, for Horner's rule.
constexpr double kBumpSineSeries[8] = {
    -1.0 / 355687428096000.0, 1.0 / 1307674368000.0, -1.0 / 6227020800.0, 1.0 / 39916800.0,
    -1.0 / 362880.0,          1.0 / 5040.0,          -1.0 / 120.0,        1.0 / 6.0};

// sin(x) for the bumps: x less the nearest multiple of pi (pi in two parts), then the odd
// series to x^17, whose error at pi / 2 is below 5e-14, far below any bump's millimetres.
// Plain arithmetic, so every run gives the same bits; std::sin beyond a million radians.
// Inline with BumpHeight: the wheels of every car ask for two a wheel and pass.
inline double BumpSine(double x)
{
    if (!(std::fabs(x) < kBumpSineReach))
        return std::sin(x);
    const double shifted = x * kBumpInvPi + kBumpRound;
    const double k = shifted - kBumpRound;
    const double r = (x - k * kBumpPiHigh) - k * kBumpPiLow;
    const double r2 = r * r;
    double p = kBumpSineSeries[0];
    for (int32_t i = 1; i < 8; ++i)
        p = p * r2 + kBumpSineSeries[i];
    const double sine = r - r * r2 * p;
    return (std::bit_cast<uint64_t>(shifted) & 1) == 0 ? sine : -sine;
}

// BumpSine of a and of b, each to the bit its own: where doubles are SSE2's (x86-64) both take
// the same operations at once in the two halves of a register.
inline void BumpSinePair(double a, double b, double& sineA, double& sineB)
{
#if defined(__SSE2__)
    if (std::fabs(a) < kBumpSineReach && std::fabs(b) < kBumpSineReach)
    {
        const __m128d x = _mm_set_pd(b, a);
        const __m128d round = _mm_set1_pd(kBumpRound);
        const __m128d shifted = _mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(kBumpInvPi)), round);
        const __m128d k = _mm_sub_pd(shifted, round);
        const __m128d r = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(k, _mm_set1_pd(kBumpPiHigh))),
                                     _mm_mul_pd(k, _mm_set1_pd(kBumpPiLow)));
        const __m128d r2 = _mm_mul_pd(r, r);
        __m128d p = _mm_set1_pd(kBumpSineSeries[0]);
        for (int32_t i = 1; i < 8; ++i)
            p = _mm_add_pd(_mm_mul_pd(p, r2), _mm_set1_pd(kBumpSineSeries[i]));
        const __m128d sine = _mm_sub_pd(r, _mm_mul_pd(_mm_mul_pd(r, r2), p));
        // An odd k turns the sine's sign bit over, as the negation does.
        const __m128i odd = _mm_slli_epi64(_mm_and_si128(_mm_castpd_si128(shifted), _mm_set1_epi64x(1)), 63);
        const __m128d signedSine = _mm_xor_pd(sine, _mm_castsi128_pd(odd));
        sineA = _mm_cvtsd_f64(signedSine);
        sineB = _mm_cvtsd_f64(_mm_unpackhi_pd(signedSine, signedSine));
        return;
    }
#endif
    sineA = BumpSine(a);
    sineB = BumpSine(b);
}

// The terrain's bump height at (x, z): amplitude x (sin(frequency x) + sin(frequency z)).
inline double BumpHeight(const TerrainMaterial& terrain, double x, double z)
{
    if (terrain.mBumpAmplitude == 0.0f)
        return 0.0;
    const double f = terrain.mBumpFrequency;
    double sineX = 0.0;
    double sineZ = 0.0;
    BumpSinePair(f * x, f * z, sineX, sineZ);
    return terrain.mBumpAmplitude * (sineX + sineZ);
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
