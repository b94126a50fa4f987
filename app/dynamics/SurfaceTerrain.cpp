#include "app/dynamics/SurfaceTerrain.h"

#include "app/track/HTreePoly.h"

#include <cmath>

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

const TerrainMaterial& TerrainOf(const HTreePoly* poly)
{
    static const TerrainMaterial sPlainGround = MakePlainGround();
    return poly != nullptr && poly->mTerrain != nullptr ? *poly->mTerrain : sPlainGround;
}

double BumpHeight(const TerrainMaterial& terrain, double x, double z)
{
    if (terrain.mBumpAmplitude == 0.0f)
        return 0.0;
    const double f = terrain.mBumpFrequency;
    return terrain.mBumpAmplitude * (std::sin(f * x) + std::sin(f * z));
}

} // namespace qorv
