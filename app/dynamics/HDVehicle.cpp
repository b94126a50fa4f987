/*
 * Brings the detailed car to its blank state and serves small reads and changes of its state.
 * Clear hands the last temperatures, brake wear and tyre pressures to gSetupModel and then calls
 * Reset, which the constructor calls directly. Reset clears mSystem and nulls the body pointers
 * together, so a later set-up has to supply the bodies again. Readers cope with the gap: GetSpeed,
 * for one, falls back on the mVelocity array when there is no body.
 */
#include "app/dynamics/HDVehicle.h"

#include "app/vehicle/VehicleSetup.h"
#include "engine/util/PhysicalConstants.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// About 20 degrees Celsius; the brakes, tyre surfaces, oil and water all start from it.
constexpr double kRoomTemp = 293.16; // K
constexpr double kNewDiscThickness = 0.028;
constexpr double kDefaultTirePressure = 155.0; // kPa

} // namespace

HDVehicle gHDVehicle;
GAME_GLOBAL_RANKED(gHDVehicle, GLOBAL_RANK_FIRST);

const Vector3d& HDWheel::GetWheelPosition() const
{
    // The function returns a reference, so the fallback has to outlive the call; a plain local
    // would leave it dangling.
    static const Vector3d sNone;
    DIALOG_ASSERT(mWheel != 0);
    return mWheel != nullptr ? mWheel->mPos : sNone;
}

HDVehicle::HDVehicle()
{
    // Nothing is published to the garage display here: the global object may be built
    // before the display's own.
    Reset();
}

HDVehicle::~HDVehicle() = default;

// The copying has to come before Reset, which overwrites these same fields with their starting
// values. In this order the display keeps the last readings of the car being cleared.
void HDVehicle::Clear()
{
    gSetupModel.mWaterTemp = static_cast<float>(mWaterTemp);
    gSetupModel.mOilTemp = static_cast<float>(mOilTemp);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const HDWheel& wheel = mWheel[w];
        gSetupModel.SetBrakeTemp(w, static_cast<float>(wheel.mBrakeTemp));
        // The display receives the remaining disc thickness itself, not the amount worn away.
        gSetupModel.SetBrakeWear(w, static_cast<float>(wheel.mBrakeThickness));
        for (int32_t zone = 0; zone < 3; ++zone)
            gSetupModel.SetTireSurfaceTemp(w, zone, static_cast<float>(wheel.mTireSurfaceTemp[zone]));
        gSetupModel.mTirePressure[w] = static_cast<float>(wheel.mTirePressure);
    }
    Reset();
}

// Leaves gSetupModel alone, so a caller that wants the last readings kept for the display has to
// go through Clear. A new field of the car needs its starting value here, or it carries over from
// one car to the next.
void HDVehicle::Reset()
{
    mSystem.Clear();
    mSavedBodyForces.reset();
    mTorqueTable.Clear();
    mRevLimitHigh = 0.0;

    mControlsEnabled = false;
    ResetControlState();
    for (uint8_t& level : mAidLevel)
        level = 0;
    mAutoClutchMode = 0;
    mSpeedSensitiveSteering = 0.0;
    mExternalForce = mExternalTorque = {};
    mSimTime = mStepTime = 0.0;
    mHalfRate = 0;
    mRest = RestWatch{};
    mFuel = mFuelCapacity = mFuelConsumption = mFuelUseScale = 0.0;
    mFuelTankRest = {};
    mFuelTankSpring = mFuelTankDamper = 0.0;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        HDWheel& wheel = mWheel[w];
        // This assignment overwrites the whole wheel, so the index and the non-zero starting
        // values have to be written after it.
        wheel = HDWheel{};
        wheel.mIndex = w;
        wheel.mBrakeTemp = kRoomTemp;
        wheel.mBrakeThickness = kNewDiscThickness;
        for (double& temp : wheel.mTireSurfaceTemp)
            temp = kRoomTemp;
        wheel.mTirePressure = kDefaultTirePressure;
    }
    mHeaveFront = mHeaveRear = SpringDamper{};
    mHeaveSprings = false;
    mFrontAntiRoll = mRearAntiRoll = 0.0;
    mRearAxle = nullptr;
    mTrackBarBaseY = mWedge = mWedgeGain = mWeightPenalty = mBodyMass = 0.0;
    mTotalInertia = mGraphicsOffset = mEmissionPoint = {};
    mSpringScale = mDamperScale = 1.0;
    mFrontAeroSpringComp = mRearAeroSpringComp = 0.0;
    mSteeringLock = mMaxSteeringLock = mInvMaxSteeringLock = mSteeringLockRatio = 0.0;
    mSteeringCentre = mSteeringOffset = 0.0;
    mSteeringArm[0] = mSteeringArm[1] = SteeringArm{};
    // Nulled in the same reset that clears mSystem, so the null tests in GetSpeed, SetupHead and
    // UpdateEngineState do not let a stale body through.
    mBody = mFuelTank = mDriverHead = nullptr;
    mHeadModel.Reset();
    for (int32_t i = 0; i < kNumUndertray; ++i)
    {
        mUndertray[i] = {};
        mUndertrayRefHeight[i] = mUndertrayClearance[i] = mUndertrayBaseClearance[i] = 0.0;
    }
    mUndertraySpring = mUndertrayDamper = mUndertrayFriction = mUndertrayLen = 0.0;
    mHasOnboardBrakeBias = false;
    mHandbrakePressure = mBrakePressure = mRearBrakeBias = mSteeringFFBMult = 0.0;
    mAutoUpshiftGrip = mAutoDownshiftGrip = 0.0;
    mTractionControlGrip[0] = mTractionControlGrip[1] = mTractionControlLevel[0] = mTractionControlLevel[1] =
        0.0;
    mABS4Wheel = false;
    mABSGrip[0] = mABSGrip[1] = mABSLevel[0] = mABSLevel[1] = 0.0;

    mLimiterAllowed = 1;
    // A factor of 1 makes GetDrivenWheelSpeed return the plain mean wheel spin; 0 would make it
    // read zero at any speed.
    mDrivelineFactor = 1.0;
    mDrivelineLoad = 0.0;
    mEngineSpeed = mPrevEngineSpeed = mGearboxInputSpeed = mPrevGearboxInputSpeed = 0.0;
    mEngineBrakingMap = 0.0;
    mSpeedLimiter = false;
    mEngineInertia = mInvEngineInertia = mIdleThrottle = 0.0;
    mIdleSpeed[0] = mIdleSpeed[1] = 0.0;
    mRevLimit = mUpshiftSpeed = 0.0;
    // Has to be above zero: CanStartEngine refuses an engine without life, and UpdateEngineState
    // treats zero or less as already blown.
    mEngineLife = 1.0;
    mOilTemp = mWaterTemp = kRoomTemp;
    mOilLimit = 0.0;
    mLifetimeRPS[0] = mLifetimeRPS[1] = mLifetimeOil[0] = mLifetimeOil[1] = 0.0;
    mInvLifetimeRPS = mInvLifetimeOil = 0.0;
    mOnboardStarter = false;
    mStarterTiming[0] = mStarterTiming[1] = mStarterTiming[2] = 0.0;
    mLaunchEfficiency = mLaunchSpeed[0] = mLaunchSpeed[1] = 0.0;
    mDriveType = 0;
    mDiffPump = mDiffPower = mDiffCoast = mDiffPreload = 0.0;
    mClutchInertia = mInvClutchInertia = mClutchTorque = mClutchWear = mClutchFriction = 0.0;
    mClutchEngageStep = mBaulkTorque = 0.0;
    mAllowManualOverride = mSemiAutomatic = false;
    mUpshiftDelay = mNegUpshiftClutchTime = mUpshiftLiftThrottle = 0.0;
    mDownshiftDelay = mNegDownshiftClutchTime = mDownshiftBlipThrottle = 0.0;
    mNumGears = 0;
    // The bound is inclusive because forward gears index by their own number, while slot 0 serves
    // reverse, as ShiftPhase reads it for gear -1.
    for (int32_t g = 0; g <= kMaxGears; ++g)
        mGearRatio[g] = mDownshiftSpeed[g] = 0.0;
    mFinalDrive = mInvFinalDrive = 0.0;
    for (int32_t& compound : mTireCompound)
        compound = 0;
    mFrontCompound = mRearCompound = 0;
    mFrontLateralForce = 0.0;
    mTireBrand = nullptr;
    mWetGripRatio = 0.0;
    for (const HTreePoly*& poly : mContactPoly)
        poly = nullptr;
    mScrapeForce = 0.0;
    mHold = false;
    for (Vector3d& anchor : mHoldAnchor)
        anchor = {};
    for (double& clearance : mHoldClearance)
        clearance = 0.0;
    mFrontWingPoly = nullptr;
    mFrontWingHeight = mFrontWingMaxHeight = 0.0;
    mFrontWingPoint = {};
    mBodyAero = mFrontWingAero = mRearWingAero = AeroDirectional{};
    mBodyAeroCenter = mRearWingCenter = {};
    mBodyDragBase = mBodyDragHeightAvg = mBodyDragHeightDiff = mBodyMaxHeight = 0.0;
    mFrontWingPresent = mRearWingPresent = false;
    mFrontWingBaseLift = mFrontWingLiftPerHeight = mRearWingLift = 0.0;
    mFrontWingYaw = mRearWingYaw = AeroYawShape{};
    mFender[0] = mFender[1] = AeroPart{};
    mDiffuser = AeroDiffuser{};
    mFrontWingPart = mRearWingPart = mRadiatorPart = AeroSettingPart{};
    mRadiatorDrag = mRadiatorLift = mBodyLift = mUndamagedBodyDragBase = 0.0;
    mRadiatorCoolingParams[0] = mRadiatorCoolingParams[1] = mRadiatorCooling = 0.0;
    mFrontWingSetting = mRearWingSetting = mRadiatorSetting = 0.0;
    mShiftClutch = mMaxTableSpeed = mGearTorque = 0.0;
    mDrivelineReported = false;
    mSlot = nullptr;
    mCollisionForce = mCollisionTorque = {};
    mAutoPitState = 0;
    mLaneGuardOn = mSteerOverride = mLaneGuardAnchored = mAtPitSpot = false;
    mAutoPitDriving = mAutoPitLeaving = false;
    for (int32_t i = 0; i < 3; ++i)
    {
        mPosition[i] = mAngles[i] = mVelocity[i] = mAngularVelocity[i] = mAcceleration[i] = 0.0;
    }
    // Elements 0, 4 and 8 are the diagonal, so the nine values form the identity matrix.
    for (int32_t i = 0; i < 9; ++i)
        mOrientation[i] = (i % 4 == 0) ? 1.0 : 0.0;
}

// Zeroes the motion arrays, the wheel spins and the collision load. The bodies in mSystem keep
// their own velocities, and GetSpeed reads mBody first when there is one.
void HDVehicle::ResetMotion()
{
    for (int32_t i = 0; i < 3; ++i)
    {
        mVelocity[i] = 0.0;
        mAngularVelocity[i] = 0.0;
        mAcceleration[i] = 0.0;
    }
    for (HDWheel& wheel : mWheel)
        wheel.mSpin = 0.0;
    mCollisionForce = mCollisionTorque = {};
}

void HDVehicle::ResetStepState()
{
    // The integrator carries nothing from one step to the next besides the bodies.
}

double HDVehicle::GetSpeed() const
{
    if (mBody != nullptr)
        return mBody->mVel.Length();
    return std::sqrt(mVelocity[0] * mVelocity[0] + mVelocity[1] * mVelocity[1] + mVelocity[2] * mVelocity[2]);
}

double HDVehicle::GetTireWear(int32_t wheel) const
{
    DIALOG_ASSERT((wheel >= 0) && (wheel < W_MAX));
    // An index outside the wheels reads as 1.0 rather than touching memory past the array.
    return (wheel >= 0 && wheel < W_MAX) ? mWheel[wheel].mTireWear : 1.0;
}

void HDVehicle::SetTireWear(int32_t index, double wear)
{
    DIALOG_ASSERT((index >= 0) && (index < W_MAX));
    if (index >= 0 && index < W_MAX)
        mWheel[index].mTireWear = wear;
}

// A reference has to refer to some wheel, so an index out of range yields wheel 0. Unlike the
// other accessors, this one does not assert.
HDWheel& HDVehicle::GetWheel(int32_t wheel)
{
    return mWheel[(wheel >= 0 && wheel < W_MAX) ? wheel : 0];
}

// The array sizes in the signature are not enforced by the language: the caller has to provide
// room for 3, 9 and 9 doubles.
void HDVehicle::GetWheelPose(int32_t i, double position[3], double spin[9], double steer[9]) const
{
    const HDWheel& wheel = mWheel[(i >= 0 && i < W_MAX) ? i : 0];
    std::copy(wheel.mPosition, wheel.mPosition + 3, position);
    std::copy(wheel.mSpinMatrix, wheel.mSpinMatrix + 9, spin);
    std::copy(wheel.mSteerMatrix, wheel.mSteerMatrix + 9, steer);
}

// Averages the driven wheels with equal weight: spins of -80 and -100 with a factor of 1 give -90.
// The sign is that of mSpin, whereas ShiftPhase negates the sum to compare it with engine speed.
// DrivenWheels has to report at least one wheel, as the sum is divided by its count.
double HDVehicle::GetDrivenWheelSpeed() const
{
    int32_t first = 0;
    int32_t count = 0;
    DrivenWheels(first, count);
    double sum = 0.0;
    for (int32_t w = first; w < first + count; ++w)
        sum += mWheel[w].mSpin;
    return sum / count * mDrivelineFactor;
}

// Moves the car without turning it or changing its velocities. The offset is added to what is
// there, so calling twice moves it twice.
void HDVehicle::Translate(const double offset[3])
{
    for (int32_t i = 0; i < 3; ++i)
        mPosition[i] += offset[i];
    // Every body of the car moves with it, and so do the anchors that hold it to the ground.
    const Vector3d shift{offset[0], offset[1], offset[2]};
    for (int32_t b = 0; b < mSystem.mNumBodies; ++b)
        mSystem.mBody[b].mPos += shift;
    for (HDWheel& wheel : mWheel)
    {
        // The stick point of a wheel without an anchor is left as it is.
        if (wheel.HasAnchor())
            wheel.mStickPoint += shift;
    }
    // These move whether or not mHold is set; an anchor left behind would be out by the whole
    // offset.
    for (Vector3d& anchor : mHoldAnchor)
        anchor += shift;
}

// Covers the collision pair; mExternalForce and mExternalTorque keep their values.
void HDVehicle::ClearExternalForces()
{
    mCollisionForce = mCollisionTorque = {};
}

// Temperatures are stored in kelvin and returned in Celsius. The 0.0 for a bad wheel or tread
// skips the conversion, so it reads as 0 degrees Celsius.
double HDVehicle::GetTyreTemperature(int32_t wheel, int32_t tread) const
{
    DIALOG_ASSERT((wheel >= 0) && (wheel < W_MAX));
    DIALOG_ASSERT((tread >= 0) && (tread < 3));
    if (wheel < 0 || wheel >= W_MAX || tread < 0 || tread >= 3)
        return 0.0;
    return mWheel[wheel].mTireSurfaceTemp[tread] - kCelsiusToKelvin;
}

double HDVehicle::GetWheelTemperature(int32_t wheel) const
{
    DIALOG_ASSERT((wheel >= 0) && (wheel < W_MAX));
    if (wheel < 0 || wheel >= W_MAX)
        return 0.0;
    return mWheel[wheel].mBrakeTemp - kCelsiusToKelvin;
}

} // namespace qorv
