/*
 * Supplies the material for triangles that have none, and bump heights for a small grid of points.
 * A lattice keeps the sines of one frequency by column and by row, so later points of that
 * frequency reuse them; a terrain without bumps returns before it touches that store.
 */
#include "app/dynamics/SurfaceTerrain.h"

#include <bit>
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

} // namespace

const TerrainMaterial& PlainGround()
{
    static const TerrainMaterial sPlainGround = MakePlainGround();
    return sPlainGround;
}

double LatticeBumps::Height(const TerrainMaterial& terrain, int32_t column, int32_t row)
{
    if (terrain.mBumpAmplitude == 0.0f)
        return 0.0;
    // The first terrain with bumps fixes the frequency for good, since the stored sines carry no
    // frequency of their own.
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
