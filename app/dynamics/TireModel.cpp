// The tyre model of the detailed car: the ground under a wheel sampled from the height tree
// into a small mesh, the tyre's shape pressed into it, the normal force from the depth, and
// the friction of slip, load, camber and grip, with a stick spring that holds the contact
// patch at low speed.
#include "app/dynamics/HDVehicle.h"
#include "app/dynamics/SessionGrip.h"
#include "app/dynamics/SurfaceTerrain.h"
#include "app/dynamics/TireCamber.h"
#include "app/dynamics/TireGround.h"

#include "app/core/GameState.h"
#include "app/vehicle/TireSlipCurve.h"
#include "framework/DialogAssert.h"
#include "framework/RepeatedFailure.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// The axle stands this close to the contact normal before the slip frame takes the wheel's
// own longitudinal axis.
constexpr double kUprightAxle = 0.99609375;
// The stick spring: its stiffness, where it starts to let go and where it is gone.
constexpr double kStickStiffness = 110000.0;
constexpr double kStickTaper = 0.015;
constexpr double kStickReach = 0.03;
constexpr double kStickMaxSlip = 5.0;

} // namespace

// Flattened: the ground's lattice and deepest triangle, asked for by every tyre at every
// force stage, inline here.
[[gnu::flatten]] void HDWheel::UpdateTire(double time)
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

    // 3. Ground samples and 4. the deepest triangle.
    const double y = p.y + 0.1;
    if (mTrackPoly == nullptr)
        mTrackPoly = QueryTireGround(p.x, y, p.z, nullptr, false);
    mGround.Sample(xc, zc, y, TireGround::Spacing(w), mTrackPoly);
    Vector3d contact;
    const double d = mGround.Deepest(shape, xc, zc, contact);
    if (!(d > 0.0))
    {
        mPenetration = 0.0;
        mStickTime = kNoAnchor;
        return;
    }

    // 5. Contact frame and the triangle under the contact.
    Vector3d n = p - contact;
    n.NormalizeIfNonZero();
    mTrackPoly = QueryTireGround(contact.x, y, contact.z, mGround.Poly(5), true);
    for (int32_t i : {6, 7, 8})
    {
        if (mTrackPoly == nullptr)
            mTrackPoly = mGround.Poly(i);
    }
    for (int32_t i = 0; i < TireGround::kSamples && mTrackPoly == nullptr; ++i)
        mTrackPoly = mGround.Poly(i);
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
    double peakLat = 0.0;
    double peakLong = 0.0;
    TirePeakCurve::EvaluatePair(mPeakSlipLat, mPeakSlipLong, peakLoad, peakLat, peakLong);
    const double peak = peakLat + (peakLong - peakLat) * lambda;
    DIALOG_ASSERT((mTireSlipCurveLat != 0) && (mTireSlipCurveBraking != 0) && (mTireSlipCurveTractive != 0));
    if (mTireSlipCurveLat == nullptr || mTireSlipCurveBraking == nullptr || mTireSlipCurveTractive == nullptr)
        return;
    const double fLat = mTireSlipCurveLat->Evaluate(peak, sigma);
    const bool brakingCase = vx * sigmaX > 0.0;
    // Only near standstill are both longitudinal curves blended; else one of them is asked.
    double fLong = 0.0;
    if (std::fabs(vx) < 1.0)
    {
        const double braking = mTireSlipCurveBraking->Evaluate(peak, sigma);
        const double tractive = mTireSlipCurveTractive->Evaluate(peak, sigma);
        const double blend = brakingCase ? (1.0 - std::fabs(vx)) * 0.5 : (1.0 + std::fabs(vx)) * 0.5;
        fLong = braking + (tractive - braking) * blend;
    }
    else
    {
        fLong = (brakingCase ? mTireSlipCurveBraking : mTireSlipCurveTractive)->Evaluate(peak, sigma);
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
