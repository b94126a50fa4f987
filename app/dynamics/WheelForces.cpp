// The contact forces of the detailed car's force stage: the wetness and racing-groove grip
// under each tyre, the front wing's height above the ground, the four tyres, the chassis
// points that scrape along the ground (with their sparks and sound), and the pit jacks'
// corner hold.
#include "app/dynamics/GrooveGrip.h"
#include "app/dynamics/HDVehicle.h"
#include "app/dynamics/SurfaceTerrain.h"

#include "app/effects/Weather.h"
#include "app/slots/Slot.h"
#include "app/track/HTree.h"
#include "app/track/HTreePoly.h"
#include "app/track/HTreeQuery.h"
#include "app/track/Waypoint.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Ground queries of the chassis points start this far above them and accept ground up to
// this far above that.
constexpr double kQueryLift = 0.15;
constexpr double kQueryAbove = 0.35;
// The half-rate step keeps the chassis a centimetre higher off the ground.
constexpr double kHalfRateClearance = 0.01;
constexpr double kScrapeVolumeScale = 1.0 / 262144.0;
// The pit jacks' corner hold.
constexpr double kHoldStiffness = 160000.0;
constexpr double kHoldDamping = 6500.0;
// Body pieces of the car's graphics: the front and the rear wing.
constexpr int32_t kWheelForcesFrontWingPiece = 0;

double Along(const Vector3& a, const Vector3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The unit ground normal of a triangle's height surface at (x, z), bumps left out.
Vector3d GroundNormal(const HTreePoly& poly, double x, double z)
{
    const double* c = poly.mSurface;
    Vector3d n{-(2.0 * c[0] * x + c[2] * z + c[3]), 1.0, -(2.0 * c[1] * z + c[2] * x + c[4])};
    n.Normalize();
    return n;
}

} // namespace

bool HDVehicle::IsWingOn(int32_t piece) const
{
    if (mSlot == nullptr)
        return true;
    const VehGraphics& graphics = mSlot->mVehicle.mGraphics;
    return graphics.GetPartState(W_MAX + piece) == 0;
}

void HDVehicle::UpdateSurfaceGrip()
{
    const Waypoint* waypoint = mSlot != nullptr ? mSlot->mVehicle.GetBestWaypoint() : nullptr;
    const bool groove = waypoint != nullptr && waypoint->mBranchID != BID_PIT;
    const float onPath = gWeather.GetOnPathWetness();
    const float offPath = gWeather.GetOffPathWetness();
    double centre = 0.0;
    Vector3d perp;
    if (waypoint != nullptr)
    {
        perp = {waypoint->mPerp.x, waypoint->mPerp.y, waypoint->mPerp.z};
        centre = Along(waypoint->mPos, perp);
    }
    for (HDWheel& wheel : mWheel)
    {
        const double across = wheel.mWheel != nullptr ? wheel.mWheel->mPos.Dot(perp) : 0.0;
        if (onPath == offPath)
            wheel.mSurfaceWetness = onPath;
        else if (waypoint != nullptr)
            wheel.mSurfaceWetness = gWeather.GetWetnessByDistance(
                static_cast<float>(std::fabs(across - (centre + waypoint->mPathLatWet))));
        else
            // Without a waypoint there is no wet line to measure from: the track's mean.
            wheel.mSurfaceWetness = (onPath + offPath) * 0.5;
        DIALOG_ASSERT((wheel.mSurfaceWetness >= 0.0) && (wheel.mSurfaceWetness <= 1.0));
        wheel.mGrooveGrip = groove ? GrooveGrip(across - (centre + waypoint->mPathLatDry)) : 1.0;
    }
}

void HDVehicle::UpdateWheelForces()
{
    RigidBody& body = *mBody;
    UpdateSurfaceGrip();

    if (IsWingOn(kWheelForcesFrontWingPiece))
    {
        const Vector3d p = body.mPos + body.ToWorld(mFrontWingPoint);
        HTreeQuery query;
        query.Set(p.x, p.y + kQueryLift, p.z, kQueryAbove, mFrontWingPoly);
        mFrontWingPoly = gHTree.FindPoly(query);
        mFrontWingHeight = mFrontWingPoly != nullptr ? p.y - query.height : mFrontWingMaxHeight;
    }

    for (HDWheel& wheel : mWheel)
        wheel.UpdateTire(mSimTime);

    for (int32_t i = 0; i < kNumUndertray; ++i)
    {
        const Vector3d r = body.ToWorld(mUndertray[i]);
        const Vector3d p = body.mPos + r;
        HTreeQuery query;
        query.Set(p.x, p.y + kQueryLift, p.z, kQueryAbove, mContactPoly[i]);
        const HTreePoly* poly = gHTree.FindPoly(query);
        mContactPoly[i] = poly;
        if (poly == nullptr)
            continue; // the clearance is kept from the last ground seen
        const TerrainMaterial& terrain = TerrainOf(poly);
        double clearance = p.y - (query.height + BumpHeight(terrain, p.x, p.z));
        if (mHalfRate != 0)
            clearance += kHalfRateClearance;
        mUndertrayClearance[i] = clearance;
        if (!(clearance < 0.0))
            continue;
        const Vector3d n = GroundNormal(*poly, p.x, p.z);
        const Vector3d u = body.PointVelocity(r);
        const double un = u.Dot(n);
        const double force = mUndertraySpring * clearance + mUndertrayDamper * un;
        if (!(force > 0.0))
            continue;
        Vector3d t = u - n * un;
        const double s = t.Length();
        if (s > 1.0)
            t *= 1.0 / s;
        const Vector3d friction = t * (mUndertrayFriction * terrain.mCollisionFriction);
        body.AddForceAtPoint(r, (n - friction) * force);

        if (force > mScrapeForce && terrain.mSparks)
        {
            mScrapeForce = force;
            const float volume = std::min(static_cast<float>(force * s * kScrapeVolumeScale), 1.0f);
            DIALOG_ASSERT(volume >= 0.0F);
            const float pitch = std::min(static_cast<float>(0.5 + 0.01 * s), 2.0f);
            DIALOG_ASSERT(pitch > 0.0F);
            DIALOG_ASSERT(mSlot != 0);
            VehSound* sound = mSlot != nullptr ? &mSlot->mVehicle.mSound : nullptr;
            if (sound != nullptr && volume > sound->mScrapeVolume)
            {
                const Vector3d local = body.ToBody(r);
                sound->mScrapeVolume = volume;
                sound->mScrapePitch = pitch;
                sound->mScrapePosition = {static_cast<float>(local.x), static_cast<float>(local.y),
                                          static_cast<float>(local.z)};
            }
        }
    }

    if (mHold)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector3d r = body.ToWorld(mUndertray[i]);
            const Vector3d u = body.PointVelocity(r);
            body.AddForceAtPoint(r, (mHoldAnchor[i] - (body.mPos + r)) * kHoldStiffness - u * kHoldDamping);
        }
    }
}

} // namespace qorv
