// The tyre model of the detailed car: the ground under a wheel sampled from the height tree
// into a small mesh, the tyre's shape pressed into it, the normal force from the depth, and
// the friction of slip, load, camber and grip, with a stick spring that holds the contact
// patch at low speed.
#include "app/dynamics/HDVehicle.h"
#include "app/dynamics/SessionGrip.h"
#include "app/dynamics/SurfaceTerrain.h"
#include "app/dynamics/TireCamber.h"
#include "app/dynamics/TireContact.h"

#include "app/core/GameState.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/vehicle/TireSlipCurve.h"
#include "framework/DialogAssert.h"
#include "framework/RepeatedFailure.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

constexpr double kSqrt2 = 1.4142135623730951;
// Widest reach of the lattice's corner triangles beyond the tyre's ground point.
constexpr double kCornerReach = 2.414213562373095;
constexpr double kNoHeight = 100.0; // a sample without ground lies this far below the reference
// The axle stands this close to the contact normal before the slip frame takes the wheel's
// own longitudinal axis.
constexpr double kUprightAxle = 0.99609375;
// The stick spring: its stiffness, where it starts to let go and where it is gone.
constexpr double kStickStiffness = 110000.0;
constexpr double kStickTaper = 0.015;
constexpr double kStickReach = 0.03;
constexpr double kStickMaxSlip = 5.0;

constexpr int32_t kLattice = 4;
static_assert(kLattice <= LatticeBumps::kMaxSize);
constexpr int32_t kSamples = kLattice * kLattice;
constexpr int32_t kTriangles = 18;
// The 3 x 3 quads of the lattice split from (column + 1, row) to (column, row + 1).
constexpr int32_t kTriangle[kTriangles][3] = {
    {1, 4, 0},  {5, 4, 1},   {5, 2, 1},   {5, 4, 8},    {6, 2, 3},    {6, 7, 3},
    {5, 6, 2},  {9, 5, 8},   {5, 6, 9},   {6, 10, 9},   {6, 10, 7},   {9, 10, 13},
    {9, 8, 12}, {9, 13, 12}, {10, 11, 7}, {10, 14, 13}, {10, 11, 14}, {11, 14, 15}};

struct GroundSample
{
    Vector3d mPoint;
    const HTreePoly* mPoly = nullptr;
};

// The height tree's surface under (x, z) below the reference height y; its height without
// the terrain's bumps when asked.
const HTreePoly* QueryGround(double x, double y, double z, const HTreePoly* hint, bool always,
                             double* height = nullptr)
{
    HTreeQuery query;
    query.Set(x, y, z, 0.0, hint);
    const HTreePoly* poly = always ? gHTree.FindPolyAlways(query) : gHTree.FindPoly(query);
    if (height != nullptr)
        *height = query.height;
    return poly;
}

// Whether triangle t lies wholly beyond the tyre's reach, by the diagonal distances of its
// lattice corners from the ground point (cu = x + z, cv = x - z there).
bool OutOfReach(int32_t t, const GroundSample (&s)[kSamples], double cu, double cv, double g)
{
    const auto u = [&](int32_t i) { return s[i].mPoint.x + s[i].mPoint.z; };
    const auto v = [&](int32_t i) { return s[i].mPoint.x - s[i].mPoint.z; };
    const double near = kSqrt2 * g;
    const double far = kCornerReach * g;
    if (t == 0)
        return u(0) < cu - far;
    if (t >= 1 && t <= 3)
        return u(5) < cu - near;
    if (t == 4 || t == 5)
        return v(6) > cv + near;
    if (t == 12 || t == 13)
        return v(9) < cv - near;
    if (t >= 14 && t <= 16)
        return u(10) > cu + near;
    if (t == 17)
        return u(15) > cu + far;
    return false;
}

} // namespace

void HDWheel::UpdateTire(double time)
{
    // 0. Reset.
    mTireLoad = mSlipSpeed = mAdhesion = mHeatAdhesion = mMaxFriction = mLateralForce = mPenetration = 0.0;
    mTerrainGrip = 1.0;
    if (mDetached)
    {
        mTrackPoly = nullptr;
        mStickTime = kNoAnchor;
        return;
    }
    DIALOG_ASSERT(mWheel != 0);
    if (mWheel == nullptr)
        return;
    RigidBody& body = *mWheel;

    // 1. Wheel frame: the axle turned to point upward and the wheel plane's up.
    const Vector3d axle = body.mOri.Column(0);
    Vector3d a = axle;
    Vector3d f{a.z, 0.0, -a.x};
    Vector3d up;
    if (f.LengthSquared() > 0.0)
    {
        f.Normalize();
        up = a.Cross(f);
        if (up.y < 0.0)
            up = -up;
        if (a.y < 0.0)
            a = -a;
    }
    else
    {
        a = {0.0, 1.0, 0.0};
        up = {0.0, 0.0, 1.0};
    }

    // 2. The tyre's shape.
    const double r = std::fabs(mSpin) * mRadiusGrowth + mRadius;
    const double w = mContactHalfWidth;
    const Vector3d& p = body.mPos;
    const double xc = p.x - r * up.x;
    const double zc = p.z - r * up.z;
    Sphere shape[2];
    double q = 0.0;
    if (r <= w)
    {
        shape[0] = {p + up * (w - r), w};
    }
    else
    {
        shape[0] = {p, r};
        q = std::sqrt(r * r - w * w);
    }
    const double wide = 2.0 * w + 1.0;
    shape[1] = {p + a * (w + 1.0), std::sqrt(wide * wide + q * q)};

    // 3. Ground samples: a 4 x 4 lattice on the world grid of spacing g, each point either
    // kept from the last stage or seeded from the corner of its quarter of the coarse cell
    // around the ground point (the corners are asked only when a point needs them).
    const double g = std::max(w * kSqrt2, 0.22);
    const double cell = 3.0 * g;
    const double y = p.y + 0.1;
    if (mTrackPoly == nullptr)
        mTrackPoly = QueryGround(p.x, y, p.z, nullptr, false);
    const double x0 = std::floor(xc / cell) * cell;
    const double z0 = std::floor(zc / cell) * cell;
    const HTreePoly* corner[4] = {};
    const HTreePoly* hint = mTrackPoly;
    bool haveCorners = false;
    const double kx = std::floor(xc / g);
    const double kz = std::floor(zc / g);
    double xs[kLattice];
    double zs[kLattice];
    for (int32_t i = 0; i < kLattice; ++i)
    {
        xs[i] = (kx + i - 1) * g;
        zs[i] = (kz + i - 1) * g;
    }
    GroundLattice& kept = mGroundLattice;
    const uint32_t generation = gHTree.GetGeneration();
    const bool keptHere = kept.mGeneration == generation && kept.mSpacing == g;
    const double columnShift = kx - 1.0 - kept.mColumn;
    const double rowShift = kz - 1.0 - kept.mRow;
    LatticeBumps bumps(xs, zs);
    GroundSample sample[kSamples];
    double surface[kSamples];
    for (int32_t row = 0; row < kLattice; ++row)
    {
        for (int32_t column = 0; column < kLattice; ++column)
        {
            const int32_t index = row * kLattice + column;
            GroundSample& s = sample[index];
            const double oldColumn = column + columnShift;
            const double oldRow = row + rowShift;
            if (keptHere && oldColumn >= 0.0 && oldColumn < kLattice && oldRow >= 0.0 && oldRow < kLattice)
            {
                const int32_t old = static_cast<int32_t>(oldRow) * kLattice + static_cast<int32_t>(oldColumn);
                if (kept.mPoly[old] != nullptr && kept.mSurface[old] - y <= 0.0)
                {
                    s.mPoly = kept.mPoly[old];
                    s.mPoint = kept.mPoint[old];
                    surface[index] = kept.mSurface[old];
                    continue;
                }
            }
            if (!haveCorners)
            {
                haveCorners = true;
                for (int32_t i = 0; i < 4; ++i)
                {
                    const HTreePoly* found = QueryGround(x0 + (i & 1) * cell, y, z0 + (i >> 1) * cell, hint, false);
                    corner[i] = found;
                    if (found != nullptr)
                        hint = found;
                }
            }
            const double sx = xs[column];
            const double sz = zs[row];
            const int32_t quarter = (sx - x0 > cell * 0.5 ? 1 : 0) + (sz - z0 > cell * 0.5 ? 2 : 0);
            const HTreePoly* seed = corner[quarter] != nullptr ? corner[quarter] : hint;
            double height = 0.0;
            s.mPoly = QueryGround(sx, y, sz, seed, true, &height);
            surface[index] = height;
            height =
                s.mPoly != nullptr ? height + bumps.Height(TerrainOf(s.mPoly), column, row) : y - kNoHeight;
            s.mPoint = {sx, height, sz};
        }
    }
    kept.mGeneration = generation;
    kept.mSpacing = g;
    kept.mColumn = kx - 1.0;
    kept.mRow = kz - 1.0;
    for (int32_t i = 0; i < kSamples; ++i)
    {
        kept.mPoly[i] = sample[i].mPoly;
        kept.mSurface[i] = surface[i];
        kept.mPoint[i] = sample[i].mPoint;
    }

    // 4. The deepest triangle; the earlier wins a tie.
    const double cu = xc + zc;
    const double cv = xc - zc;
    double d = std::numeric_limits<double>::lowest();
    Vector3d contact;
    for (int32_t t = 0; t < kTriangles; ++t)
    {
        double depth = 0.0;
        Vector3d point;
        if (!OutOfReach(t, sample, cu, cv, g))
            depth = TrianglePenetration(shape, sample[kTriangle[t][0]].mPoint, sample[kTriangle[t][1]].mPoint,
                                        sample[kTriangle[t][2]].mPoint, point);
        if (depth > d)
        {
            d = depth;
            contact = point;
        }
    }
    if (!(d > 0.0))
    {
        mPenetration = 0.0;
        mStickTime = kNoAnchor;
        return;
    }

    // 5. Contact frame and the triangle under the contact.
    Vector3d n = p - contact;
    n.NormalizeIfNonZero();
    mTrackPoly = QueryGround(contact.x, y, contact.z, sample[5].mPoly, true);
    for (int32_t i : {6, 7, 8})
    {
        if (mTrackPoly == nullptr)
            mTrackPoly = sample[i].mPoly;
    }
    for (int32_t i = 0; i < kSamples && mTrackPoly == nullptr; ++i)
        mTrackPoly = sample[i].mPoly;
    if (mTrackPoly == nullptr)
    {
        DIALOG_ASSERT_EACH_STEP(!"shouldn't happen");
        mPenetration = 0.0;
        mStickTime = kNoAnchor;
        return;
    }

    // 6. Normal force from the depth and the closing speed.
    mPenetration = d;
    const double fz = mVerticalStiffness * d - n.Dot(body.mVel) * mVerticalDamping;
    if (fz < 0.0)
    {
        mTireLoad = 0.0;
        mStickTime = kNoAnchor;
        return;
    }
    mTireLoad = fz;

    // 7. Slip frame: longitudinal l and lateral h in the ground plane, and the camber.
    Vector3d l;
    Vector3d h;
    const double an = axle.Dot(n);
    if (std::fabs(an) > kUprightAxle)
    {
        const Vector3d zb = body.mOri.Column(2);
        h = n.Cross(zb);
        h.NormalizeIfNonZero();
        l = h.Cross(n);
        mCamber = 0.0;
    }
    else
    {
        l = axle.Cross(n);
        l.NormalizeIfNonZero();
        h = n.Cross(l);
        mCamber = std::asin(std::clamp(an, -1.0, 1.0));
    }

    // 8. Slip of the middle of the overlap.
    const Vector3d patch = contact - n * (d * 0.5);
    const Vector3d u = body.mVel + body.mAngVel.Cross(patch - p);
    const double sx = u.Dot(l);
    const double sy = u.Dot(h);
    mSlipSpeed = std::sqrt(sx * sx + sy * sy);
    const double vx = body.mVel.Dot(l);
    const double vy = body.mVel.Dot(h);
    const double speed = std::sqrt(vx * vx + vy * vy);
    double k = mInvLowSpeedThreshold;
    if (!(speed < mLowSpeedThreshold))
    {
        k = 1.0 / speed;
        mStickTime = kNoAnchor;
    }
    const double sigmaX = sx * k;
    const double sigmaY = sy * k;
    const double sigma = std::sqrt(sigmaX * sigmaX + sigmaY * sigmaY);
    double inverse = 0.0;
    double lambda = 0.0;
    if (sigma > 0.0)
    {
        inverse = 1.0 / sigma;
        lambda = std::fabs(sigmaX) / (std::fabs(sigmaX) + std::fabs(sigmaY));
    }

    // 9. Peak slip and the slip curves' force per unit slip.
    const double peakLoad = speed * mLoadSpeedFactor + fz;
    const double peakLat = mPeakSlipLat.Evaluate(peakLoad);
    const double peak = peakLat + (mPeakSlipLong.Evaluate(peakLoad) - peakLat) * lambda;
    DIALOG_ASSERT((mTireSlipCurveLat != 0) && (mTireSlipCurveBraking != 0) && (mTireSlipCurveTractive != 0));
    if (mTireSlipCurveLat == nullptr || mTireSlipCurveBraking == nullptr || mTireSlipCurveTractive == nullptr)
        return;
    const double fLat = mTireSlipCurveLat->Evaluate(peak, sigma);
    const double braking = mTireSlipCurveBraking->Evaluate(peak, sigma);
    const double tractive = mTireSlipCurveTractive->Evaluate(peak, sigma);
    const bool brakingCase = vx * sigmaX > 0.0;
    double fLong = brakingCase ? braking : tractive;
    if (std::fabs(vx) < 1.0)
    {
        const double blend = brakingCase ? (1.0 - std::fabs(vx)) * 0.5 : (1.0 + std::fabs(vx)) * 0.5;
        fLong = braking + (tractive - braking) * blend;
    }
    const double phi = (fLat + (fLong - fLat) * lambda) * inverse;
    mAdhesion = std::min(1.0, phi * mInvInitialSlope * peak);
    mHeatAdhesion = phi * mInvInitialSlope * (peak * mHeatAdhesionPeakWeight + mHeatAdhesionBase);

    // 10. Friction limit from compound, wetness, groove, terrain, session, condition and load.
    const double wet = mSurfaceWetness;
    const double gLat = mGrooveGrip * (mDryGripLat - mWetGripDropLat * wet);
    const double gLong = mGrooveGrip * (mDryGripLong - mWetGripDropLong * wet);
    const double grip = gLat + (gLong - gLat) * lambda;
    const TerrainMaterial& terrain = TerrainOf(mTrackPoly);
    mTerrainGrip = terrain.mDryGrip - wet * terrain.mWetGripLoss;
    const double mu = mTerrainGrip * grip * DetailedSessionGripFactor(gGameState.mSession);
    double fMax = mu * mGripFactor * fz * mLoadSensitivity.Evaluate(fz);
    if (mSpeedGripConstant > 0.0)
        fMax *= mSpeedGripConstant / (mSpeedGripConstant + speed);
    mMaxFriction = fMax;
    double forceLat = -fMax * phi * sigmaY;
    double forceLong = -fMax * phi * sigmaX;

    // 11. The stick spring holds the patch where it was placed while it is near and slow.
    if (HasAnchor())
    {
        if (mSpin != 0.0)
            mStickPoint += l * (mSpin * (r - d * 0.5) * (time - mStickTime));
        mStickTime = time;
        const Vector3d e = mStickPoint - contact;
        const double reach = e.Length();
        if (reach >= kStickReach || mSlipSpeed >= kStickMaxSlip)
        {
            mStickTime = kNoAnchor;
        }
        else
        {
            double stiffness =
                (1.0 - speed * mInvLowSpeedThreshold) * (1.0 - 0.2 * mSlipSpeed) * kStickStiffness;
            if (reach > kStickTaper)
                stiffness *= 2.0 - reach * (1.0 / kStickTaper);
            const double heldLat = stiffness * e.Dot(h) + forceLat;
            const double heldLong = stiffness * e.Dot(l) + forceLong;
            if (heldLat * heldLat + heldLong * heldLong > fMax * fMax)
            {
                mStickTime = kNoAnchor;
            }
            else
            {
                forceLat = heldLat;
                forceLong = heldLong;
            }
        }
    }
    if (!HasAnchor())
    {
        mStickPoint = contact;
        mStickTime = time;
    }

    // 12. Camber thrust: rising to the optimum camber, fading to none at a right angle.
    forceLat -= CamberThrust(mCamber, mCamberThrust * fMax * mAdhesion, mOptimumCamber, mCamberRiseRate,
                             mCamberFadeRate);
    const double camber = std::fabs(mCamber);

    // 13. The forces on the wheel body.
    body.AddForce(n * fz);
    const double rolling = std::clamp(speed * 0.02, 0.0, 1.0);
    const double resistance = ((1.0 + rolling) * terrain.mResistance + mRollingResistance) * d;
    const double spinSquared = body.mAngVel.LengthSquared();
    if (spinSquared > 1.0)
        body.mTorque -= body.mAngVel * (resistance / std::sqrt(spinSquared));
    else
        body.mTorque -= body.mAngVel * resistance;
    body.AddForceAtWorldPoint(contact, h * forceLat + l * ((1.0 - camber * mCamberLongLoss) * forceLong));
    mLateralForce = forceLat;
}

} // namespace qorv
