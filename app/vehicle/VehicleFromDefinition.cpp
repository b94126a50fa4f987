// A car's simple-model parameters from its definition, its setup and its graphics model.
#include "app/vehicle/Vehicle.h"

#include "app/core/Config.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/vehicle/PhysicalModelFigures.h"
#include "app/vehicle/TireManager.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace qorv
{

namespace
{
constexpr float kVehicleFromDefinitionGravity = 9.81f;
// Added to the ambient temperature to give the brakes their starting temperature.
constexpr float kVehicleFromDefinitionKelvin = 273.16f;
// More torque points than any engine reaches: a bad rev limit cannot ask for more.
constexpr int32_t kMaxTorquePoints = 4096;

float V(const VehicleSetup& setup, int32_t mod)
{
    return static_cast<float>(setup.mVehicleMod[mod].SimpleValue());
}

// The value of a setting's last step, whatever is chosen: base 10, step 2 and 5 steps give 18.
// With a step count of 0 the result lies one step below the base.
float Top(const VehicleSetup& setup, int32_t mod)
{
    const Modification& m = setup.mVehicleMod[mod];
    return static_cast<float>(m.base + m.step * (m.number - 1));
}

float Vw(const VehicleSetup& setup, int32_t wheel, int32_t type)
{
    return static_cast<float>(setup.mWheelMod[wheel][type].SimpleValue());
}

// Spreads a pair symmetrically about its middle so that a - b equals span.
void Spread(float& a, float& b, float span)
{
    // The middle stays put: 0.7 and -0.9 with a span of 2 become 0.9 and -1.1.
    const float middle = (a + b) * 0.5f;
    a = middle + span * 0.5f;
    b = middle - span * 0.5f;
}

} // namespace

// Settles where the wheels sit before anything else is derived from them. It starts from the
// graphics model, optionally makes the axles symmetrical, then applies the track widths and
// wheelbases given in the definition.
void Vehicle::SetUpWheelPositions(const VehicleLoadData& load)
{
    VehGraphicsModel& model = mGraphics.mModel;
    Vector3 p[W_MAX];
    for (int32_t i = 0; i < W_MAX; ++i)
        p[i] = model.mWheelCentre[i];
    // Alignment comes first so that the track and wheelbase figures below widen an already
    // straightened car.
    if (load.alignWheels)
    {
        for (int32_t left : {W_FL, W_RL})
        {
            // Relies on each right wheel's index following its left one.
            const int32_t right = left + 1;
            const float z = (p[left].z + p[right].z) * 0.5f;
            p[left].z = z;
            p[right].z = z;
            // Takes half the distance between the pair and mirrors it, which centres the axle on x
            // = 0: 0.8 and -0.7 become 0.75 and -0.75. The right wheel must be set second because
            // it copies the new left value.
            p[left].x = (p[left].x - p[right].x) * 0.5f;
            p[right].x = -p[left].x;
        }
    }
    // A figure of 0 means the definition leaves the model's own spacing. The left wheel has the
    // larger x, so it is passed first.
    if (load.frontWheelTrack != 0.0)
        Spread(p[W_FL].x, p[W_FR].x, static_cast<float>(load.frontWheelTrack));
    if (load.rearWheelTrack != 0.0)
        Spread(p[W_RL].x, p[W_RR].x, static_cast<float>(load.rearWheelTrack));
    // Each side has its own wheelbase. The rear wheel has the larger z and so goes first.
    if (load.leftWheelBase != 0.0)
        Spread(p[W_RL].z, p[W_FL].z, static_cast<float>(load.leftWheelBase));
    if (load.rightWheelBase != 0.0)
        Spread(p[W_RR].z, p[W_FR].z, static_cast<float>(load.rightWheelBase));
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        // Graphics and physics start from the same positions; later steps move only the physics
        // copy to the centre of gravity.
        model.mWheelCentre[i] = p[i];
        mWheel[i].mLocalPos = p[i];
    }
}

// Builds the simple model in dependent stages. Wheel positions give the weight distribution and
// the centre of gravity; its offset o moves the wheels into the physics frame; then engine,
// brakes, aerodynamics, damage and collision points are set up in that frame. Moving a stage up
// would make it read positions not yet shifted or figures not yet set.
void Vehicle::SetUpFromDefinition(const VehicleSetup& setup, const VehicleLoadData& load)
{
    VehGraphicsModel& model = mGraphics.mModel;
    mSetUpFromDefinition = true;
    mCheatLevel = 1.0f;
    // Earlier than any clock time.
    mNextRetuneTime = -FLT_MAX;

    SetUpWheelPositions(load);

    mTireBrand = gTireMan.FindBrand(load.tireBrand);
    DIALOG_ASSERT((mTireBrand != 0) && "Could not find tire brand");
    mPitModel.SetFromSetup(setup, mTireBrand);
    if (mTireBrand != nullptr)
    {
        // A compound the brand does not have keeps the wheels' values.
        SetTireCompounds(setup.mVehicleMod[VM_FRONT_TIRE_COMPOUND].setting,
                         setup.mVehicleMod[VM_REAR_TIRE_COMPOUND].setting, false);
    }
    // Stays null without a brand or with an index outside its compounds. The suspension loop then
    // uses a default-constructed tyre.
    const TireCompound* compound =
        mTireBrand != nullptr && mTireCompoundIndex >= 0 && mTireCompoundIndex < mTireBrand->NumCompounds()
            ? const_cast<TireBrand*>(mTireBrand)->GetCompound(mTireCompoundIndex)
            : nullptr;

    // Weight distribution.
    const float r = V(setup, VM_CG_RIGHT);
    const float b = V(setup, VM_CG_REAR);
    // The four shares add up to 1. With the weight centred sideways and 55 percent at the rear,
    // each front wheel takes 0.225 and each rear wheel 0.275.
    const float share[W_MAX] = {(1.0f - b) * (1.0f - r), (1.0f - b) * r, b * (1.0f - r), b * r};
    // The static load leaves out fuel, which is part of the centre of gravity and of mMass further
    // down.
    const double weight = (static_cast<double>(mWeightPenalty) + load.mass) * kVehicleFromDefinitionGravity;
    float staticLoad[W_MAX];
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        mWheel[i].mWeightShare = share[i];
        staticLoad[i] = static_cast<float>(weight * share[i]);
    }
    const float avgWheelLeft = (mWheel[W_FL].mLocalPos.x + mWheel[W_RL].mLocalPos.x) * 0.5f;
    const float avgWheelRight = (mWheel[W_FR].mLocalPos.x + mWheel[W_RR].mLocalPos.x) * 0.5f;
    DIALOG_ASSERT(avgWheelLeft != avgWheelRight);

    // Centre of gravity and the offset of the physics body from the graphics model.
    const Vector3 graphicalOffset = ToVector(load.graphicalOffset);
    // Heights in the graphics model are measured from this level, so hs is the centre of gravity's
    // height in model coordinates.
    const float h0 = model.mReferenceHeight - graphicalOffset.y;
    const float hs = h0 + static_cast<float>(load.cgHeight);
    const float frontZ = (mWheel[W_FL].mLocalPos.z + mWheel[W_FR].mLocalPos.z) * 0.5f;
    const float rearZ = (mWheel[W_RL].mLocalPos.z + mWheel[W_RR].mLocalPos.z) * 0.5f;
    Vector3 o;
    // The offset is the negated position of the centre of gravity, found between left and right
    // wheels by the sideways share. Adding o to a model position makes it relative to that centre.
    // The z component below does the same between the axles.
    o.x = graphicalOffset.x - (avgWheelLeft + (avgWheelRight - avgWheelLeft) * r + model.BoundsCentre().x);
    o.z = graphicalOffset.z - (frontZ * (1.0f - b) + rearZ * b);
    // A provisional height without spring sag. GetUnsprungMass weighs the wheel bodies by it, so
    // it must be set before that call; the suspension loop replaces it.
    for (int32_t i = 0; i < W_MAX; ++i)
        mWheel[i].mLocalPos.y = h0 - Vw(setup, i, WM_RIDE_HEIGHT) + mWheel[i].mRadius;
    // The physical model file is read once for both of its figures.
    const char* const physicalFile = load.physicalModelFile.c_str();
    PhysicalModelFigures physical;
    const bool physicalLoaded = ReadPhysicalModelFigures(physicalFile, gConfig.GetFolder(CONFIG_LOGDIR), physical);
    // Null when the figures could not be read, in which case the unsprung mass is 0 and the whole
    // car counts as sprung.
    const PhysicalModelFigures* const physicalModel = physicalLoaded ? &physical : nullptr;
    float mu = 0.0f;
    float hu = 0.0f;
    GetUnsprungMass(physicalModel, mu, hu);
    float ballast[2] = {};
    GetBallastHeight(physicalModel, ballast);
    const double mf = V(setup, VM_FUEL) * kFuelDensity + 1.0;
    const double hf = h0 + load.fuelTankPos[1];
    const double totalMass = mf + load.mass + mWeightPenalty;
    DIALOG_ASSERT(totalMass > 0.0F);
    // The unsprung part is taken out of the car's mass so that it is not counted twice in the mean
    // below.
    const double ms = load.mass - mu;
    // The mass-weighted mean height of fuel, sprung mass, unsprung mass and ballast, whose masses
    // together make up totalMass.
    const double cgY = totalMass != 0.0
                           ? (hf * mf + static_cast<double>(hs) * ms + static_cast<double>(hu) * mu +
                              static_cast<double>(ballast[1]) * mWeightPenalty) /
                                 totalMass
                           : 0.0;
    o.y = static_cast<float>(-cgY);
    // The player's car measures the offset from the detailed model's centre of gravity once
    // that model has one; until then it takes the same offset as the other cars.
    model.mBodyOffset = o;
    mGraphics.mModelOffset = o;

    double rideHeightSum = 0.0;
    for (int32_t i = 0; i < W_MAX; ++i)
        rideHeightSum += static_cast<double>(share[i]) * Vw(setup, i, WM_RIDE_HEIGHT);
    // The height of the centre of gravity above h0 plus three quarters of the load-weighted ride
    // height. The smoothed value starts equal to it, so there is no jump at the start.
    mRideHeight = static_cast<float>(cgY - h0 + 0.75 * rideHeightSum);
    mSmoothedRideHeight = mRideHeight;

    // Suspension inputs and their means.
    float k[W_MAX];
    float s[W_MAX];
    float f[W_MAX];
    double sumK = 0.0;
    double sumS = 0.0;
    double sumF = 0.0;
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        const WheelLoadData& w = load.wheel[i];
        k[i] = static_cast<float>(Vw(setup, i, WM_SPRING) * w.springMult);
        // Rebound and bump are averaged because the simple model has one damping figure for both
        // directions.
        s[i] = static_cast<float>((Vw(setup, i, WM_SLOW_REBOUND) + Vw(setup, i, WM_SLOW_BUMP)) * 0.5 *
                                  w.damperMult);
        f[i] = static_cast<float>((Vw(setup, i, WM_FAST_REBOUND) + Vw(setup, i, WM_FAST_BUMP)) * 0.5 *
                                  w.damperMult);
        sumK += k[i];
        sumS += s[i];
        sumF += f[i];
    }
    const float meanK = static_cast<float>(sumK / 4.0);
    const float meanS = static_cast<float>(sumS / 4.0);
    const float meanF = static_cast<float>(sumF / 4.0);
    // How far each wheel's figures are drawn towards the mean of all four: 0 keeps the wheel's
    // own, 1 makes the suspension even.
    const float even = static_cast<float>(load.aiEvenSuspension);
    const float aiSpringRate = static_cast<float>(load.aiSpringRate);
    const TireCompoundWheel plainTire;

    for (int32_t i = 0; i < W_MAX; ++i)
    {
        VehicleWheel& w = mWheel[i];
        const WheelLoadData& wl = load.wheel[i];
        w.mRotation = 0.0f;
        w.mSteerAngle = 0.0f;
        w.mSpin = 0.0f;
        w.mLoad = 0.0f;
        w.mDriveTorque = 0.0f;
        w.mBrakeTorque = 0.0f;
        w.mNormal = {0.0f, 1.0f, 0.0f};
        w.mBrakeTemp = gWeather.mConditions.ambientTemp + kVehicleFromDefinitionKelvin;
        w.mWheelInertia = static_cast<float>(2.0 * wl.spinInertia);
        w.mTotalInertia = w.mWheelInertia;
        {
            const VehicleWheel* const w = &mWheel[i];
            DIALOG_ASSERT(w->mTotalInertia > 0.0F);
        }
        // A zero inertia gives a zero inverse instead of a division by zero. The same guard is
        // used for mass, car inertia, engine inertia and fuel capacity.
        w.mInvTotalInertia = w.mTotalInertia != 0.0f ? 1.0f / w.mTotalInertia : 0.0f;
        w.mStep = mStep;
        w.mSteerCos = 1.0f;
        w.mSteerSin = 0.0f;
        w.mAnchorX = 1e37f;
        w.mAnchorZ = 1e37f;
        w.mTireForce = {};
        w.mSink = 0.0f;
        w.mGroundPoly = nullptr;
        DIALOG_ASSERT(load.aiSpringRate > 0.0F);

        // A spring of 100 with a mean of 140 and even = 0.5 becomes 120.
        const float ki = k[i] + (meanK - k[i]) * even;
        const float si = s[i] + (meanS - s[i]) * even;
        const float fi = f[i] + (meanF - f[i]) * even;
        const TireCompoundWheel& tire = compound != nullptr ? compound->wheel[i] : plainTire;
        const float t = static_cast<float>(tire.SpringRate(Vw(setup, i, WM_PRESSURE)));
        // Tyre and suspension act as two springs in series, which is softer than either: 200 and
        // 50 combine to 40. Two zero rates give 0 instead of a division by zero.
        const float c = t + ki != 0.0f ? t * ki / (t + ki) : 0.0f;
        w.mSpringRate = c * aiSpringRate;
        // Fast and slow damping are merged into one figure by the definition's two weights.
        w.mDamping = static_cast<float>(fi * load.aiDamperFast + si * load.aiDamperSlow);
        // The part of the total travel taken by the suspension spring, the rest being tyre
        // deflection. For the rates 200 and 50 it is 0.8, as the softer spring moves more.
        w.mCompressionFactor = t + ki != 0.0f ? t / (t + ki) : 1.0f;
        // The added 0.5 keeps the speed above zero even when both stages begin at the same value.
        w.mFastDamperSpeed = static_cast<float>(std::fabs(wl.bumpStage2 - wl.reboundStage2) + 0.5);

        // The settling under static load: 3000 on a combined rate of 100000 gives 0.03. The rate
        // is the one before aiSpringRate scales it.
        const float sag = c > 0.0f ? staticLoad[i] / c : 0.0f;
        w.mLocalPos.y = h0 - Vw(setup, i, WM_RIDE_HEIGHT) + w.mRadius - sag;
        // From here on the wheel position is relative to the centre of gravity, as the load
        // shares, aerodynamics and damage set-up expect.
        w.mLocalPos = w.mLocalPos + o;
        w.mRestHeight = w.mLocalPos.y;

        const bool front = i == W_FL || i == W_FR;
        const bool right = i == W_FR || i == W_RR;
        const float toe = V(setup, front ? VM_FRONT_TOEIN : VM_REAR_TOEIN);
        // The setup gives one toe value per axle, so the right wheel gets the mirrored angle.
        // Camber below is mirrored with the opposite sign.
        model.mToe[i] = right ? -toe : toe;
        const float camber = Vw(setup, i, WM_CAMBER);
        model.mCamber[i] = right ? camber : -camber;
        // The wheel is drawn at its set-up place and alignment until the first frame moves it.
        mGraphics.InitWheelPose(i, w.mLocalPos, 0.0f, model.mToe[i], model.mCamber[i]);
    }

    // Load-share coefficients.
    const float z0 = mWheel[W_FL].mLocalPos.z;
    const float z2 = mWheel[W_RL].mLocalPos.z;
    // The part of the load that the scaled-down springs do not carry. With aiSpringRate = 1 it is
    // 0 and all three coefficients vanish.
    const float soft = 1.0f - aiSpringRate;
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        VehicleWheel& w = mWheel[i];
        // The lever rule uses the distance of the opposite axle: the nearer the centre of gravity
        // is to the rear wheels, the less the front ones carry.
        const float zo = i == W_FL || i == W_FR ? z2 : z0;
        w.mLoadShare = 0.0f;
        // With the front axle at z = -1.8 and the rear at 1.2, a front wheel gets -0.5 * 0.4 =
        // -0.2 times soft and a rear wheel -0.3 times soft. Axles at the same z give 0.
        w.mLoadShareCoeff[0] = z0 != z2 ? -0.5f * soft * std::fabs(zo / (z0 - z2)) : 0.0f;
        w.mLoadShareCoeff[1] = w.mLocalPos.z != 0.0f ? 0.25f * soft / w.mLocalPos.z : 0.0f;
        // The signs of the wheel's own x and z carry over, so left and right, and front and rear,
        // respond in opposite directions to roll and pitch terms. A wheel exactly on an axis gets
        // 0.
        w.mLoadShareCoeff[2] = w.mLocalPos.x != 0.0f ? -0.25f * soft / w.mLocalPos.x : 0.0f;
    }

    // Fuel.
    mFuel = V(setup, VM_FUEL);
    // A car without a fuel range has no tank (one with a range and no fuel is refused).
    mFuelCapacity = Top(setup, VM_FUEL);
    mInvFuelCapacity = mFuelCapacity != 0.0f ? 1.0f / mFuelCapacity : 0.0f;
    // A product of four factors, so any one of them at 0 stops fuel use.
    mFuelConsumption = static_cast<float>(gSpecialFX.mAIFuelMult * load.fuelConsumption *
                                          gPlrFile.GAMEOPT_ai_additional_fuel_mult.Get() *
                                          gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Get());
    mFuelEstimate = static_cast<float>(load.fuelEstimate);
    // The pit model takes its plan from the setup with race control's pit stops.

    // Mass and inertia.
    mBaseMass = static_cast<float>(load.mass);
    mMass = static_cast<float>(load.mass + mFuel * kFuelDensity + mWeightPenalty);
    DIALOG_ASSERT(mMass > 0.0F);
    mInvMass = mMass != 0.0f ? 1.0f / mMass : 0.0f;
    for (int32_t a = 0; a < 3; ++a)
    {
        mInertia[a] = static_cast<float>(load.inertia[a]);
        mInvInertia[a] = mInertia[a] != 0.0f ? 1.0f / mInertia[a] : 0.0f;
        mTorqueStab[a] = static_cast<float>(load.aiTorqueStab[a]);
    }
    DIALOG_ASSERT_TEXT((mInertia[0] > 0.0F) && (mInertia[1] > 0.0F) && (mInertia[2] > 0.0F),
                       "(mInertia.p > 0.0F) && (mInertia.q > 0.0F) && (mInertia.r > 0.0F)");

    // The highest steering lock the car offers, not the one chosen in the setup.
    mMaxSteerAngle = Top(setup, VM_STEER_LOCK);
    mGraphics.mMaxSteerAngle = mMaxSteerAngle;
    mAntiRollRate = static_cast<float>((load.FrontAntiSwayRate(V(setup, VM_FRONT_ANTISWAY)) +
                                        load.RearAntiSwayRate(V(setup, VM_REAR_ANTISWAY))) *
                                       load.aiSpringRate * 0.25);

    // The order of these calls matters. The first sets mRevLimit, used further down; SetUpDamage
    // clears mCollisionRadius, which SetUpCollisionPoints then fills; and that call stores the
    // source points SetUpBodyPoints needs.
    SetUpEngineAndGearbox(setup, load);
    SetUpBrakes(setup, load);
    SetUpAerodynamics(setup, load);
    SetUpDamage(load, o);
    SetUpCollisionPoints(load, o);

    mWasOffGround = 0;
    mUpsideDownTimer = 0.0f;
    mStuckPos = {};
    mStuckTimer = 0.0f;
    mLastGoodPos = {};
    for (float& fault : mEngineFault)
        fault = 0.0f;

    // The middle of each axle, with y then lowered by the height of the centre of gravity. The
    // engine's emission and sound positions in the definition are relative to the rear one.
    Vector3 frontCentre = (mWheel[W_FL].mLocalPos + mWheel[W_FR].mLocalPos) * 0.5f;
    Vector3 rearCentre = (mWheel[W_RL].mLocalPos + mWheel[W_RR].mLocalPos) * 0.5f;
    frontCentre.y = static_cast<float>(-load.cgHeight);
    rearCentre.y = static_cast<float>(-load.cgHeight);
    mEmissionPoint = rearCentre + ToVector(load.engineEmission);
    mSound.mSourceOffset = rearCentre + ToVector(load.engineSound);
    mEngineSoundOffsetX = static_cast<float>(load.engineSound[0]);
    mFailureState = 0;
    ScheduleFailures(load);

    mLastBackfireTime = 0.0f;
    mHornOn = 0;
    mTractionControl = 0.0f;
    mRevLimitHit = 0;
    // A random start spreads the every-16th-frame work of UpdateFrame over the field.
    mFrameCount = std::rand();
    // The rev counter's and the gear light's full scale is an engine speed: the rev limit, not
    // the driven wheels' speed at it in top gear (a quarter of it, every rev light lit).
    mMaxEngineSpeed = mRevLimit;

    SetUpBodyPoints(load, frontCentre, rearCentre);
}

// Fills in engine, launch, torque curve and gearbox figures. The rev and idle speeds come first
// because the launch speed, curve length and shift speeds are limited by them.
void Vehicle::SetUpEngineAndGearbox(const VehicleSetup& setup, const VehicleLoadData& load)
{
    // A definition may leave both inertias out: the engine then adds none to the driven
    // wheels and does not rev freely (a given one not above 0 is refused).
    mEngineInertia = static_cast<float>(load.clutchInertia + load.engineInertia);
    mInvEngineInertia = mEngineInertia != 0.0f ? 1.0f / mEngineInertia : 0.0f;
    mEngineSpeed = 0.0f;
    mRevLimit = V(setup, VM_REV_LIMIT);
    mIdleSpeed = static_cast<float>((load.idleRPMLogic[0] + load.idleRPMLogic[1]) / 2.0);
    mLimiterCutDuration = static_cast<float>(load.revLimitDuration);
    mSpeedLimitCutDuration = static_cast<float>(load.speedLimitDuration);
    mDriveType = load.driveType;
    mHasSpeedLimiter = load.speedLimiter ? 1 : 0;
    mLaunching = 0;
    mLaunchControl = load.launchEfficiency > 0.0 ? 1 : 0;

    // Each car draws its launch speed once from the given range, so starts differ between cars.
    const float u = gRandomTable.NextUniform();
    mLaunchSpeed =
        static_cast<float>(load.launchRPMLogic[0] + u * (load.launchRPMLogic[1] - load.launchRPMLogic[0]));
    if (mLaunchSpeed < mIdleSpeed)
        mLaunchSpeed = mIdleSpeed;
    // This limit comes second and therefore wins if the idle speed were above the rev limit.
    if (mLaunchSpeed > mRevLimit)
        mLaunchSpeed = mRevLimit;

    mStarterTimer = 0.0f;
    mStarterTimeBase = static_cast<float>(load.starterTiming[0]);
    mStarterTimeRandom = static_cast<float>(load.starterTiming[1]);
    mStarterSoundTime = static_cast<float>(load.starterTiming[2]);
    mSound.SetRevRange(mRevLimit * 1.02f, static_cast<float>(load.idleRPMLogic[0] * 0.94));

    // One point every 32 rad/s, reaching somewhat beyond the rev limit.
    const float points = 2.0f + std::floor(std::max(mRevLimit, 0.0f) * 0.0390625f);
    // Compared as floats before the conversion, because turning a huge or invalid float into an
    // integer is undefined. Such values end at the cap.
    const int32_t n =
        points < static_cast<float>(kMaxTorquePoints) ? static_cast<int32_t>(points) : kMaxTorquePoints;
    mTorqueCurve.Allocate(n);
    for (int32_t i = 0; i < mTorqueCurve.Size(); ++i)
    {
        double brake = 0.0;
        double throttle = 0.0;
        load.GetTorque(TorqueCurve::kSpacing * i, brake, throttle);
        TorquePoint& point = mTorqueCurve.Point(i);
        // Stores torque as a line in the throttle: a is the torque with the throttle closed, less
        // clutch friction, and b is what full throttle adds, so a + b is the full-throttle torque
        // less friction.
        point.a = static_cast<float>(brake - load.clutchFriction);
        point.b = static_cast<float>(throttle - brake);
    }

    mCurrentRatio = 0.0f;
    mGearboxFailed = 0;
    mGear = 0;
    // Lies outside the gears, whose lowest is -1 for reverse, so it matches no real gear.
    mAppliedGear = -2;
    // Limits the count to the forward gears the setup can describe, which keeps the ratio loop
    // below within them.
    mNumGears = std::clamp(load.forwardGears, 0, VM_GEAR_7 - VM_GEAR_REVERSE);
    for (float& ratio : mGearRatio)
        ratio = 0.0f;
    // Index 0 holds reverse and index g holds forward gear g. Ratios beyond the last gear stay 0.
    for (int32_t g = 0; g <= mNumGears; ++g)
        mGearRatio[g] = static_cast<float>(setup.GetGearRatio(VM_GEAR_REVERSE + g));
    // Counts 40 percent of the clutch time: a clutch time of 0.2 and a delay of 0.1 give 0.18.
    mUpshiftDelay = static_cast<float>(load.upshiftClutchTime) * 0.4f + static_cast<float>(load.upshiftDelay);
    mDownshiftDelay =
        static_cast<float>(load.downshiftClutchTime) * 0.4f + static_cast<float>(load.downshiftDelay);
    mShiftTimer = 0.0f;
    mNextGear = 0;

    // By default a fraction of the rev limit. A positive second figure replaces it with a fixed
    // speed, moved by as much as the chosen limit differs from its base: 700 with a limit raised
    // from 800 to 820 gives 720.
    mLaunchSpeedCap = static_cast<float>(mRevLimit * load.upshiftAlgorithm[0]);
    if (load.upshiftAlgorithm[1] > 0.0)
        mLaunchSpeedCap = static_cast<float>(load.upshiftAlgorithm[1] +
                                             (V(setup, VM_REV_LIMIT) - setup.mVehicleMod[VM_REV_LIMIT].base));

    // No downshift speed lies below 3 percent above idle. Filling the whole array first also gives
    // a valid value to entries the loop skips.
    const float lowest = mIdleSpeed * 1.03f;
    for (float& speed : mDownshiftSpeed)
        speed = lowest;
    const float* R = mGearRatio;
    // The range of ratios from first to the last but one gear. With fewer than three gears it is
    // 0, and t below falls back to 1.
    const float span = mNumGears >= 1 ? R[mNumGears - 1] - R[1] : 0.0f;
    for (int32_t j = 2; j <= mNumGears && j < 8; ++j)
    {
        const float t = span == 0.0f ? 1.0f : (R[j - 1] - R[1]) / span;
        const float step = R[j - 1] != 0.0f ? R[j] / R[j - 1] : 0.0f;
        // t runs from 0 at second gear to 1 at the top one and blends between the two downshift
        // figures. With a cap of 700, ratios of 3 and 2.4 and a blended figure of 0.9, the speed
        // is 700 * 0.8 * 0.9 = 504.
        const float speed = static_cast<float>(
            mLaunchSpeedCap * step *
            (load.downshiftAlgorithm[1] + t * (load.downshiftAlgorithm[0] - load.downshiftAlgorithm[1])));
        mDownshiftSpeed[j] = std::max(speed, lowest);
    }
}

void Vehicle::SetUpBrakes(const VehicleSetup& setup, const VehicleLoadData& load)
{
    const float ductValue = V(setup, VM_BRAKE_DUCT);
    // The simple model brakes per axle, so the left and right wheels' figures are averaged into
    // one set.
    auto axle = [&](int32_t a, int32_t b)
    {
        const WheelLoadData& l = load.wheel[a];
        const WheelLoadData& r = load.wheel[b];
        BrakeParams p;
        p.mTorquePerInput = static_cast<float>((l.brakeTorque + r.brakeTorque) / 2.0);
        p.mBaseTorque = static_cast<float>((l.frictionTorque + r.frictionTorque) / 2.0);
        p.mHeating = static_cast<float>((l.brakeHeating + r.brakeHeating) / 2.0);
        p.mCoolingBase = static_cast<float>((l.brakeCooling[0] + r.brakeCooling[0]) / 2.0);
        // The cooling that grows with speed has a fixed part and a part scaled by the brake duct
        // setting, so a duct value of 0 leaves the fixed part.
        p.mCoolingPerSpeed = static_cast<float>(ductValue * (l.brakeDuctCooling + r.brakeDuctCooling) / 2.0 +
                                                (l.brakeCooling[1] + r.brakeCooling[1]) / 2.0);
        return p;
    };
    mFrontBrake = axle(W_FL, W_FR);
    mRearBrake = axle(W_RL, W_RR);
    // A share, whatever range the file gives it.
    const float rearShare = std::clamp(V(setup, VM_REAR_BRAKE), 0.0f, 1.0f);
    // A rear share of 0.4 leaves 0.6 of the front axle's own torque and 0.4 of the rear's. Without
    // the limit to 0 and 1, one axle could get a negative torque.
    mFrontBrake.mTorquePerInput *= 1.0f - rearShare;
    mRearBrake.mTorquePerInput *= rearShare;
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        const float gain = i < W_RL ? mFrontBrake.mTorquePerInput : mRearBrake.mTorquePerInput;
        // The inverse of the torque after the split, so it must follow the share above. An axle
        // without braking torque gets 0. Indices below W_RL are the front wheels.
        mWheel[i].mTractionFactor = gain != 0.0f ? 1.0f / gain : 0.0f;
    }
}

// Sums the aerodynamic parts into one drag and one downforce figure with its lever arm, and stores
// the undamaged and damaged references used by the damage methods. Wheel positions must already be
// relative to the centre of gravity.
void Vehicle::SetUpAerodynamics(const VehicleSetup& setup, const VehicleLoadData& load)
{
    float rideHeights = 0.0f;
    for (int32_t i = 0; i < W_MAX; ++i)
        rideHeights += Vw(setup, i, WM_RIDE_HEIGHT);
    // Equals 0.4 times the mean ride height: four wheels at 0.05 give 0.02.
    const float h = 0.1f * rideHeights;

    float leftDrag = 0.0f;
    float leftLift = 0.0f;
    float rightDrag = 0.0f;
    float rightLift = 0.0f;
    load.leftFender.Evaluate(V(setup, VM_LEFT_FENDER_FLARE), leftDrag, leftLift);
    load.rightFender.Evaluate(V(setup, VM_RIGHT_FENDER_FLARE), rightDrag, rightLift);
    Vector3 frontWing;
    float frontWingLift = 0.0f;
    load.FrontWingForces(V(setup, VM_FRONT_WING), h, frontWing, frontWingLift);
    Vector3 rearWing;
    float rearWingLift = 0.0f;
    load.RearWingForces(V(setup, VM_REAR_WING), rearWing, rearWingLift);
    Vector3 body;
    float bodyLift = 0.0f;
    load.BodyForces(V(setup, VM_BRAKE_DUCT), V(setup, VM_RADIATOR), h, body, bodyLift);
    float diffuserLift = 0.0f;
    load.DiffuserDownforce(h, diffuserLift);

    const Vector3 sum = frontWing + rearWing + body;
    // Fender drag is a single number without direction, so it is added on all three axes.
    const float fenders = leftDrag + rightDrag;
    mDragX = sum.x + fenders;
    mDragY = sum.y + fenders;
    mDragZ = sum.z + fenders;
    // The reference against which damage measures excess drag. It must be copied before any hit
    // changes mDragZ.
    mBaseDragZ = mDragZ;
    // The parts report lift, so the sign is turned to make downforce positive.
    mDownforce = -(leftLift + rightLift + frontWingLift + rearWingLift + bodyLift + diffuserLift);
    mIntactDownforce = mDownforce;
    // What remains without wings and fenders: the body and the diffuser. Any wing loss or heavy
    // aero damage drops the car to this.
    mDamagedDownforce = -(bodyLift + diffuserLift);
    mWind = {};

    const float frontZ = (mWheel[W_FL].mLocalPos.z + mWheel[W_FR].mLocalPos.z) * 0.5f;
    const float rearZ = (mWheel[W_RL].mLocalPos.z + mWheel[W_RR].mLocalPos.z) * 0.5f;
    float arm = 0.0f;
    // Without downforce there is no point of action, and the division below would fail; the arm
    // stays 0.
    if (mDownforce != 0.0f)
    {
        const double moment =
            frontWingLift * (frontZ + load.fwCenter[2]) + rearWingLift * (rearZ + load.rwCenter[2]) +
            bodyLift * (rearZ + load.bodyCenter[2]) + diffuserLift * (rearZ + load.diffuserCenter[2]);
        // The mean z position weighted by each part's lift, with the fenders left out of the
        // moment. A lone rear wing with lift -2 at z = 1.5 gives a moment of -3, a downforce of 2
        // and an arm of 1.5.
        arm = static_cast<float>(-moment / mDownforce);
    }
    // A bias of 0 keeps the computed arm and 1 takes the definition's own.
    mDownforceArm = static_cast<float>(arm + (load.aiDownforceZArm - arm) * load.aiDownforceBias);
}

void Vehicle::SetUpDamage(const VehicleLoadData& load, const Vector3& offset)
{
    const VehGraphicsModel& model = mGraphics.mModel;
    // The car works on its own copy, whose positions are moved below.
    mDamage = load.damage;
    // The damage file names the body's children shown before and after a piece comes off,
    // and the body part that covers the radiator.
    mGraphics.FindDamageInstances(mDamage.deactivateInstance, mDamage.activateInstance);
    mGraphics.FindRadiatorCover(mDamage.radiatorCoverInstance);
    // The view mode shows the one of the two that fits the car's state.
    if (mGraphics.mDeactivateInstance != nullptr || mGraphics.mActivateInstance != nullptr)
        mGraphics.SetViewMode(mGraphics.mViewMode, true);
    auto place = [&](float pos[3], const VehModelInstance& instance)
    {
        Vector3 p = ToVector(pos);
        // A position of exactly zero means none was given, and the piece's place in the graphics
        // model is used if it has one.
        if (p.IsZero() && instance.mExists)
            p = instance.mPosition;
        // Moves the position into the frame of the centre of gravity, the frame in which
        // ApplyImpactDamage measures its distances.
        p = p + offset;
        pos[0] = p.x;
        pos[1] = p.y;
        pos[2] = p.z;
    };
    place(mDamage.frontWingPos, model.mFrontWing);
    place(mDamage.rearWingPos, model.mRearWing);
    for (int32_t i = 0; i < VehicleDamage::kNumParts; ++i)
        place(mDamage.partPos[i], model.mPart[i]);
    mBestWaypoint = nullptr;
    mMarkerLocal = {};
    mMarkerWorld = mPosition;
    mWheelCentre =
        (mWheel[W_FL].mLocalPos + mWheel[W_FR].mLocalPos + mWheel[W_RL].mLocalPos + mWheel[W_RR].mLocalPos) *
        0.25f;
    mCollisionRadius = 0.0f;
}

// Derives source point i from the shape of the graphics model: 0 to 3 are the corners, 4 to 7 the
// middles of front, rear and sides, 8 to 11 upper points, and any other the underside. The flag
// bits adjust the results. It is not const because it may set mWingSourcePoints.
Vector3 Vehicle::ModelCollisionPoint(int32_t i, int32_t flags, const Vector3& o)
{
    const VehGraphicsModel& model = mGraphics.mModel;
    const Vector3& bmin = model.mBoundsMin;
    const Vector3& bmax = model.mBoundsMax;
    Vector3 p;
    if (i < 4)
    {
        const bool left = i == 0 || i == 2;
        const bool front = i < 2;
        // Points diagonally outwards. SupportPoint gives the shape's furthest point in that
        // direction, here the corner.
        const Vector3 d{left ? 1.0f : -1.0f, 0.0f, front ? -1.0f : 1.0f};
        const Vector3 bodyPoint = model.mBody.SupportPoint(d);
        const VehModelInstance& wheel = model.mWheel[i];
        // A missing wheel or wing takes the body's point, which cannot change the extremes below.
        const Vector3 wheelPoint = wheel.mExists ? wheel.SupportPoint(d) + wheel.mPosition : bodyPoint;
        const bool wing = front && model.mFrontWing.mExists;
        const Vector3 wingPoint =
            wing ? model.mFrontWing.SupportPoint(d) + model.mFrontWing.mPosition : bodyPoint;
        p.x = left ? std::max({bodyPoint.x, wheelPoint.x, wingPoint.x})
                   : std::min({bodyPoint.x, wheelPoint.x, wingPoint.x});
        // With a front wing, its z replaces the body's, while the width is still the widest of the
        // three.
        const float bodyZ = wing ? wingPoint.z : bodyPoint.z;
        p.z = front ? std::min({bodyZ, wheelPoint.z, wingPoint.z})
                    : std::max({bodyZ, wheelPoint.z, wingPoint.z});
        // Corner points lie at the height of the centre of gravity.
        p.y = 0.0f;
        p.x += o.x;
        p.z += o.z;
        if ((flags & 1) != 0)
        {
            // Moves the corner 62 percent of the way to the bounding box: 0.8 with a box edge at
            // 1.0 becomes 0.924.
            p.x = 0.38f * p.x + 0.62f * ((left ? bmax.x : bmin.x) + o.x);
            p.z = 0.38f * p.z + 0.62f * ((front ? bmin.z : bmax.z) + o.z);
        }
        if ((flags & 2) != 0)
            p.y = -0.015f;
        // Widens the car by 0.06 on each side.
        if ((flags & 4) != 0)
            p.x += left ? 0.06f : -0.06f;
        return p;
    }
    if (i < 8)
    {
        switch (i)
        {
        case 4:
            // The four mid points come straight from the bounding box, in the order front, rear,
            // right, left. The other coordinates are 0, level with the centre of gravity.
            p = {0.0f, 0.0f, bmin.z + o.z};
            break;
        case 5:
            p = {0.0f, 0.0f, bmax.z + o.z};
            break;
        case 6:
            p = {bmin.x + o.x, 0.0f, 0.0f};
            break;
        default:
            p = {bmax.x + o.x, 0.0f, 0.0f};
            break;
        }
        if ((flags & 2) != 0)
            p.y = -0.015f;
        // The widening flag moves the side points, but not the front and rear ones.
        if ((flags & 4) != 0 && i == 6)
            p.x -= 0.07f;
        if ((flags & 4) != 0 && i == 7)
            p.x += 0.07f;
        return p;
    }
    if (i < 12)
    {
        const bool minusX = i == 8 || i == 10;
        const bool wide = (flags & 8) != 0;
        // The directions point mainly upwards. The wide flag leans them further sideways, and
        // points 10 and 11 also lean backwards to find the upper rear edge.
        const float dx = minusX ? (wide ? -0.5f : -0.1f) : (wide ? 0.5f : 0.1f);
        const float dz = i < 10 ? (wide ? -0.1f : 0.0f) : 0.8f;
        const Vector3 d{dx, 1.0f, dz};
        p = model.mBody.SupportPoint(d);
        if (i >= 10 && model.mRearWing.mExists)
        {
            const Vector3 wingPoint = model.mRearWing.SupportPoint(d) + model.mRearWing.mPosition;
            // Both points are compared along d, so the rear wing is used only where it reaches
            // beyond the body. The flag set here records that at least one source point lies on
            // the wing.
            if (Vector3::Dot(wingPoint, d) > Vector3::Dot(p, d))
            {
                p = wingPoint;
                mWingSourcePoints = 1;
            }
        }
        p = p + o;
        if ((flags & 4) != 0)
        {
            if (i < 10)
            {
                // Raises the upper points; 8 and 9 also move forward by 0.25.
                p.z -= 0.25f;
                p.y += 0.2f;
            }
            else
            {
                p.y += 0.4f;
            }
        }
        return p;
    }
    // Halfway between the centre of gravity and the bottom of the box: a bottom at -0.4 gives
    // -0.2.
    return {0.0f, (bmin.y + o.y) * 0.5f, 0.0f};
}

// Fills the source points and derives the collision radii and segments from them. A feeler given
// in the definition takes precedence over the model's shape.
void Vehicle::SetUpCollisionPoints(const VehicleLoadData& load, const Vector3& o)
{
    VehGraphicsModel& model = mGraphics.mModel;
    // Reset here because ModelCollisionPoint only ever sets it.
    mWingSourcePoints = 0;
    float radius = 0.0f;
    for (int32_t i = 0; i < kNumSourcePoints; ++i)
    {
        const Vector3 feeler = ToVector(load.feeler[i]);
        Vector3 p;
        // A feeler at exactly zero counts as not given.
        if (!feeler.IsZero())
        {
            p = feeler + o;
            // Affects the corner and mid points; the upper and lower ones keep their heights,
            // without which they would lose their purpose.
            if (load.feelersAtCGHeight && i < 8)
                p.y = 0.0f;
        }
        else
        {
            p = ModelCollisionPoint(i, load.feelerFlags, o);
        }
        mSourcePoint[i] = p;
        // The furthest point from the centre of gravity sets the radius, so a sphere of this size
        // holds them all.
        radius = std::max(radius, p.Length());
    }
    mCollisionRadius = radius;
    mBodyRadius = radius + 0.1f;
    for (int32_t i = 0; i < kNumSourcePoints; ++i)
    {
        // The segments are in model coordinates, so o is taken off again: each runs from the
        // centre of gravity to its source point.
        model.mCollisionSegment[i][0] = o * -1.0f;
        model.mCollisionSegment[i][1] = mSourcePoint[i] - o;
    }
}

// Registers the source points and then the undertray points with the model and the effects. The
// undertray indices follow the source points, so kNumSourcePoints is also their offset.
void Vehicle::SetUpBodyPoints(const VehicleLoadData& load, const Vector3& frontCentre,
                              const Vector3& rearCentre)
{
    VehGraphicsModel& model = mGraphics.mModel;
    const Vector3 ahead{0.0f, 0.0f, 1.0f};
    for (int32_t i = 0; i < kNumSourcePoints; ++i)
    {
        // The model's body point lies one unit further along z than the effect point of the same
        // index.
        model.SetBodyPoint(i, mSourcePoint[i] + ahead);
        mGraphics.SetEffectPointPosition(i, mSourcePoint[i]);
    }
    const Vector3 middle = (frontCentre + rearCentre) * 0.5f;
    for (int32_t k = 0; k < VehicleLoadData::kNumUndertray; ++k)
    {
        Vector3 base = middle;
        // By default points 0 and 1 belong to the front axle, 2 and 3 to the rear axle and the
        // rest to the middle. Undertray points given in the definition are all relative to the
        // middle.
        if (load.defaultUndertray)
            base = k < 2 ? frontCentre : (k < 4 ? rearCentre : middle);
        model.SetBodyPoint(kNumSourcePoints + k, ToVector(load.undertray[k]) + base + ahead);
        mGraphics.SetEffectPointPosition(kNumSourcePoints + k, ToVector(load.undertray[k]) + base);
    }
}

// Sums the masses of the wheel bodies and the rear axle and finds their mean height. It relies on
// the provisional wheel heights, so it must run after they are set. Without figures both results
// are 0.
void Vehicle::GetUnsprungMass(const PhysicalModelFigures* model, float& mass, float& height) const
{
    mass = 0.0f;
    height = 0.0f;
    if (model == nullptr)
        return;
    double sum = 0.0;
    double moment = 0.0;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        for (const PhysicalModelFigures::Body& body : model->wheel[w])
        {
            if (!body.present)
                continue;
            sum += body.mass;
            // Uses the car's wheel height instead of the file's, so the result is in the same
            // coordinates as the other heights of the centre of gravity.
            moment += body.mass * mWheel[w].mLocalPos.y;
        }
    }
    if (const PhysicalModelFigures::Body& axle = model->rearAxle; axle.present)
    {
        const PhysicalModelFigures::Body& left = model->wheel[W_RL][0];
        const PhysicalModelFigures::Body& right = model->wheel[W_RR][0];
        // A missing wheel body counts at the axle's own height.
        const double leftY = left.present ? left.y : axle.y;
        const double rightY = right.present ? right.y : axle.y;
        const double wheelsY = (mWheel[W_RL].mLocalPos.y + mWheel[W_RR].mLocalPos.y) / 2.0;
        sum += axle.mass;
        // Keeps the axle's height relative to the wheel bodies in the file and applies it to the
        // car's wheels: an axle at 0.30 with wheels at 0.33 lies 0.03 below them, so wheels at
        // -0.20 put it at -0.23.
        moment += axle.mass * (axle.y - (leftY + rightY) / 2.0 + wheelsY);
    }
    mass = static_cast<float>(sum);
    // Without any mass the height stays 0 instead of dividing by zero.
    if (sum > 0.0)
        height = static_cast<float>(moment / sum);
}

void Vehicle::GetBallastHeight(const PhysicalModelFigures* model, float out[2]) const
{
    out[0] = 0.0f;
    out[1] = 0.0f;
    if (model == nullptr)
        return;
    // A model without a penalty body places the ballast at 0.4.
    const float y = model->penalty.present ? static_cast<float>(model->penalty.y) : 0.4f;
    // With a positive penalty the product is divided out again and the result is simply y: 20 *
    // 0.4 = 8, then 8 / 20 = 0.4. With no penalty the height is 0.
    float height = mWeightPenalty * y;
    if (mWeightPenalty > 0.0f)
        height /= mWeightPenalty;
    out[1] = height;
}

} // namespace qorv
