// The simple model of computer-driven cars: one rigid body on four point wheels with
// spring-damper suspension against the track surface, friction-circle tyres with a
// static-friction anchor, quadratic drag and downforce, stepped at 40 Hz in sub-steps.
#include "app/vehicle/Vehicle.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/TireFriction.h"

#include "engine/util/FPUPrecision.h"
#include "engine/util/Rotation.h"
#include "framework/DataReport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qorv
{

namespace
{

constexpr float kSimpleModelGravity = 9.81f;
// Ground within this of the car's floor counts as flat.
constexpr float kFlatNormal = 0.985f;
constexpr float kAnchorReachSq = 0.005625f; // (0.075 m)^2
constexpr float kAnchorSpring = 16000.0f;
constexpr float kAnchorDamping = 1050.0f;
constexpr float kWrapAngle = 50.265484f; // 16 pi
constexpr float kSimpleModelTwoPi = 6.2831855f;

} // namespace

void Vehicle::StepSimple(float tickTime)
{
    const bool fine = mAngularVelocity.LengthSquared() > mAIRotationThresholdSq;
    const int32_t passes = fine ? mAIPasses + 1 : mAIPasses;
    mStep = fine ? mAIStepFine : mAIStep;
    for (VehicleWheel& wheel : mWheel)
        wheel.mStep = mStep;
    // The steering stands through the passes: the front wheels' angle is turned once a tick.
    const float steer = mMaxSteerAngle * mSteering;
    const float steerCos = std::cos(steer);
    const float steerSin = std::sin(steer);
    for (VehicleWheel* front : {&mWheel[W_FL], &mWheel[W_FR]})
    {
        front->mSteerAngle = steer;
        front->mSteerCos = steerCos;
        front->mSteerSin = steerSin;
    }

    // The rev limiter's ignition cut, counted once per tick.
    mLimiterCutTimer -= mStep;
    if (mLimiterCutTimer > 0.0f)
    {
        mThrottle = 0.0f;
    }
    else
    {
        mLimiterCutTimer = 0.0f;
        if (mEngineSpeed >= mRevLimit)
        {
            mLimiterCutTimer = mLimiterCutDuration;
            mThrottle = 0.0f;
        }
    }

    const float throttle = mThrottle;
    const Matrix3 orientationBefore = mOrientation;
    const Vector3 positionBefore = mPosition;
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        mThrottle = throttle;
        UpdateDrivetrain();
        AddAeroAndGravity();
        ApplyEngineAndBrakes();
        UpdateWheelContacts(pass == passes - 1);
        Integrate();
    }
    // A value that is no number would pass from this car into every car it touches and every
    // view and sound that follows it.
    if (!SimpleMotionIsFinite())
        PutBackAtRest(orientationBefore, positionBefore);
    // Nothing in the passes reads the angles: they are taken once, from the tick's last
    // orientation.
    if (passes > 0)
        mAngles = MatrixToEuler(mOrientation);
    mUpdateTime = tickTime;
}

bool Vehicle::SimpleMotionIsFinite() const
{
    // v - v is +0 for every finite v and NaN for an infinity or a NaN: the sum of them all is 0
    // only while every value is a number, asked without a branch a value.
    float sum = 0.0f;
    const auto add = [&sum](float v) { sum += v - v; };
    for (const Vector3* v : {&mPosition, &mVelocity, &mLocalVelocity, &mAngularVelocity})
    {
        add(v->x);
        add(v->y);
        add(v->z);
    }
    add(mEngineSpeed);
    for (float entry : mOrientation.m)
        add(entry);
    for (const VehicleWheel& wheel : mWheel)
        add(wheel.mSpin);
    return sum == 0.0f;
}

void Vehicle::PutBackAtRest(const Matrix3& orientation, const Vector3& position)
{
    mOrientation = orientation;
    mPosition = position;
    mAngles = MatrixToEuler(mOrientation);
    mVelocity = mLocalVelocity = mAngularVelocity = {};
    mAcceleration = mLocalAcceleration = mForce = mTorque = {};
    mEngineSpeed = 0.0f;
    for (VehicleWheel& wheel : mWheel)
        wheel.mSpin = 0.0f;
    const int32_t index = mSlot != nullptr ? mSlot->mVehicleIndex : -1;
    const VehData* entry = index >= 0 && index < gVehMan.NumVehicles() ? gVehMan.GetVehicle(index) : nullptr;
    const std::string car =
        entry != nullptr ? std::string("the car of \"") + entry->mPhysicsFile.c_str() + "\"" : std::string("a car");
    SayDataErrorOnce("The motion of " + car + " stopped being numbers: the car is put back where it was, at rest");
}

void Vehicle::AddAeroAndGravity()
{
    mForce =
        mForce + Matrix3TransposeTransform(mOrientation, Vector3{0.0f, -kSimpleModelGravity * mMass, 0.0f});
    const Vector3 air = mLocalVelocity - Matrix3TransposeTransform(mOrientation, mWind);
    const float dx = air.x * air.x * mDragX;
    mForce.x += mLocalVelocity.x < 0.0f ? dx : -dx;
    const float dy = air.y * air.y * mDragY;
    mForce.y += mLocalVelocity.y < 0.0f ? dy : -dy;
    const float dz = air.z * air.z * mDragZ;
    if (mLocalVelocity.z < 0.0f)
    {
        mForce.z += dz;
        const float downforce = air.z * air.z * mDownforce;
        mForce.y -= downforce;
        mTorque.x += downforce * mDownforceArm;
    }
    else
    {
        // Standing or reversing: drag only.
        mForce.z -= dz;
    }
}

void Vehicle::UpdateWheelContacts(bool lastPass)
{
    // The body's pose and motion stand through the wheels' contacts, and its force and torque
    // gather in locals stored once at the end: as members, each of them would be read again
    // after every store to a wheel (floats of the same object). The same operations in the
    // same order.
    const Matrix3 orientation = mOrientation;
    const Vector3 position = mPosition;
    const uint16_t precision = SetFPUPrecision(kFPUPrecisionDouble);
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        VehicleWheel& w = mWheel[i];
        const Vector3 rest = w.RestPoint();
        w.mWorldPos = Matrix3Transform(orientation, rest) + position;
        w.mPointVelocity = GetPointVelocity(rest);

        Vector3 worldNormal;
        const float clearance = w.FindGround(worldNormal);
        w.mNormal = Matrix3TransposeTransform(orientation, worldNormal);
        w.mPenetration = w.mRadius - clearance;
        w.mOnGround = w.mPenetration < 0.0f ? 0 : 1;
        if (w.mPenetration < 0.0f)
        {
            w.mLoad = 0.0f;
            w.mCompression = 0.0f;
            continue;
        }
        float approach = Vector3::Dot(w.mNormal, w.mPointVelocity);
        if (w.mNormal.y > kFlatNormal)
        {
            w.mCompression = w.mPenetration * w.mCompressionFactor;
            w.mContactPoint = {w.mLocalPos.x, w.mCompression + w.mRestHeight - w.mRadius, w.mLocalPos.z};
        }
        else
        {
            const float g = w.mFastDamperSpeed;
            if (std::fabs(approach) > g)
            {
                const float k = 2.0f * g / (std::fabs(approach) + g);
                approach *= k;
                w.mPenetration *= k;
            }
            w.mCompression = w.mCompressionFactor * w.mPenetration * w.mNormal.y;
            w.mContactPoint = WorldToLocal(orientation, position, w.mWorldPos - worldNormal * clearance);
        }
        w.mLoad = w.mSpringRate * w.mPenetration - approach * w.mDamping;
    }
    RestoreFPUPrecision(precision);

    VehicleWheel* w = mWheel;
    if (orientation(1, 1) > 0.7f)
    {
        const float roll =
            (w[W_FL].mCompression - w[W_FR].mCompression + w[W_RL].mCompression - w[W_RR].mCompression) *
            mAntiRollRate;
        w[W_FL].mLoad += roll;
        w[W_RL].mLoad += roll;
        w[W_FR].mLoad -= roll;
        w[W_RR].mLoad -= roll;
    }
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        const float p = w[i].mPenetration;
        if (p >= 0.0f)
            w[i].mLoad += w[i].mNormal.y * w[i].mLoadShare;
        else if (p > -0.05f)
            w[i].mLoad += (p + 0.05f) * 20.0f * w[i].mNormal.y * w[i].mLoadShare;
        if (w[i].mLoad < 0.0f)
            w[i].mLoad *= 0.5f;
        if (lastPass)
            w[i].UpdateSteadyLoad();
        else
            w[i].FollowSteadyLoad();
    }
    Vector3 force = mForce;
    Vector3 torque = mTorque;
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        AddTireForce(w[i], w[i].mNormal.y > kFlatNormal);
        AddForceAtPoint(force, torque, w[i].mContactPoint, w[i].mTireForce);
    }
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        const float* c = w[i].mLoadShareCoeff;
        w[i].mLoadShare = c[0] * force.y + c[1] * torque.x + c[2] * torque.z;
    }
    for (int32_t i = 0; i < W_MAX; ++i)
        AddForceAtPoint(force, torque, w[i].mLocalPos, w[i].mNormal * w[i].mLoad);
    mForce = force;
    mTorque = torque;
}

void Vehicle::AddTireForce(VehicleWheel& w, bool flat)
{
    const Vector3& v = w.mPointVelocity;
    Vector3 lateral{w.mSteerCos, 0.0f, -w.mSteerSin};
    Vector3 longitudinal{w.mSteerSin, 0.0f, w.mSteerCos};
    if (!flat)
    {
        // The steered axes laid onto the surface.
        const Vector3& n = w.mNormal;
        if (std::fabs(n.x) < 0.7071f)
        {
            longitudinal = Vector3::Cross(lateral, n);
            longitudinal.Normalize();
            lateral = Vector3::Cross(n, longitudinal);
        }
        else
        {
            lateral = Vector3::Cross(n, longitudinal);
            lateral.Normalize();
            longitudinal = Vector3::Cross(lateral, n);
        }
    }
    // A vector's sideways and forward parts along the wheel; on flat ground with the wheel
    // straight they are its own x and z.
    const bool straight = flat && w.mSteerCos == 1.0f;
    const auto sideways = [&](const Vector3& a) { return straight ? a.x : Vector3::Dot(a, lateral); };
    const auto forward = [&](const Vector3& a) { return straight ? a.z : Vector3::Dot(a, longitudinal); };
    const float u = sideways(v);
    const float along = forward(v);
    const float slip = along - w.mRadius * w.mSpin;
    w.mBrakeTorque += w.mRollingResistance * w.mLoad;
    const float rollingBrake = w.mBrakeTorque;

    w.mSlideSpeed = 5.0f;
    const float fmax = FrictionAt(w.mLoad, w.mLoadSensitivity, w.mGrip);
    if (fmax <= 0.0f)
    {
        w.mMaxFriction = 0.0f;
        w.mGripUsage = 0.0f;
        w.mTireForce = {};
        return;
    }
    w.mMaxFriction = fmax;
    w.mGripUsage = 1.0f;

    float fu = 0.0f;
    float fw = 0.0f;
    bool anchored = false;
    const float ax = w.mAnchorX - w.mWorldPos.x;
    const float az = w.mAnchorZ - w.mWorldPos.z;
    if (w.mSpin == 0.0f && ax * ax + az * az < kAnchorReachSq)
    {
        const Vector3 offset = Matrix3TransposeTransform(mOrientation, Vector3{ax, 0.0f, az});
        const float ou = sideways(offset);
        const float ow = forward(offset);
        fu = kAnchorSpring * ou - kAnchorDamping * u;
        fw = kAnchorSpring * ow - kAnchorDamping * along;
        anchored = fu * fu + fw * fw < fmax * fmax;
    }
    if (!anchored)
    {
        w.mAnchorX = w.mWorldPos.x;
        w.mAnchorZ = w.mWorldPos.z;
        const float k = fmax * w.mSlipStiffness / std::max(1.0f, std::sqrt(u * u + along * along));
        fu = -k * u;
        fw = -k * slip;
        const float sq = fu * fu + fw * fw;
        if (sq > fmax * fmax)
        {
            const float q = fmax / std::sqrt(sq);
            w.mGripUsage = q;
            fu *= q;
            fw *= q;
            w.mBrakeTorque = rollingBrake * (0.25f * q + 0.75f);
        }
        // Keeps the slip from reversing within the sub-step.
        const float torque =
            w.mDriveTorque - fw * w.mRadius + (w.mSpin > 0.0f ? -rollingBrake : rollingBrake);
        const float change = w.mStep * w.mInvTotalInertia * w.mRadius * torque * 2.0f;
        if (slip * (slip - change) < 0.0f)
        {
            const float excess = std::fabs((slip - change) / (change * w.mRadius) * torque);
            if (std::fabs(fw) < excess)
                fw = 0.0f;
            else
                fw += fw > 0.0f ? -excess : excess;
        }
    }
    w.mDriveTorque -= fw * w.mRadius;
    if (flat && w.mSteerCos == 1.0f)
        w.mTireForce = {fu, 0.0f, fw};
    else
        w.mTireForce = lateral * fu + longitudinal * fw;
}

void Vehicle::Integrate()
{
    const float h = mStep;
    mLocalAcceleration = mForce * mInvMass;
    mAcceleration = Matrix3Transform(mOrientation, mLocalAcceleration);
    mPosition = mPosition + mVelocity * h;
    mVelocity = mVelocity + mAcceleration * h;
    AxisAngleToMatrix(mOrientation, mAngularVelocity * h);
    for (int32_t a = 0; a < 3; ++a)
    {
        const float torque = a == 0 ? mTorque.x : (a == 1 ? mTorque.y : mTorque.z);
        const float change = h * torque * mTorqueStab[a] * mInvInertia[a];
        if (a == 0)
            mAngularVelocity.x += change;
        else if (a == 1)
            mAngularVelocity.y += change;
        else
            mAngularVelocity.z += change;
    }
    mLocalVelocity = Matrix3TransposeTransform(mOrientation, mVelocity);
    for (VehicleWheel& wheel : mWheel)
        UpdateWheelSpin(wheel);
    UpdateEngineSpeed();
}

void Vehicle::UpdateWheelSpin(VehicleWheel& w)
{
    const float h = w.mStep;
    w.mLocalPos.y = w.mRestHeight + w.mCompression;
    const float net = w.mSpin > 0.0f ? w.mDriveTorque - w.mBrakeTorque : w.mDriveTorque + w.mBrakeTorque;
    const float a = net * w.mInvTotalInertia;
    if (a == 0.0f)
    {
        w.mRotation += w.mSpin * h;
    }
    else
    {
        const float ah = a * h;
        const bool throughZero =
            ah >= 0.0f ? (w.mSpin > -ah && w.mSpin <= 0.0f) : (w.mSpin >= 0.0f && w.mSpin < -ah);
        if (throughZero)
        {
            // The wheel stops; a drive torque stronger than the brake turns it on for the
            // rest of the sub-step.
            const float oldSpin = w.mSpin;
            w.mRotation += -oldSpin * (oldSpin / a);
            w.mSpin = 0.0f;
            if (w.mBrakeTorque < std::fabs(w.mDriveTorque))
            {
                const float rest = h + oldSpin / a;
                const float drive =
                    w.mDriveTorque > 0.0f ? w.mDriveTorque - w.mBrakeTorque : w.mDriveTorque + w.mBrakeTorque;
                w.mSpin = drive * w.mInvTotalInertia * rest;
            }
        }
        else
        {
            w.mRotation += w.mSpin * h;
            w.mSpin += ah;
        }
    }
    if (std::fabs(w.mRotation) > kWrapAngle)
        w.mRotation = std::fmod(w.mRotation, kSimpleModelTwoPi);
}

} // namespace qorv
