// The detailed model of the player's car: one object for the whole game, serving the car
// whose control is the player's. A multibody model of the chassis, spindles, wheels, rear
// axle, fuel tank and driver's head, read from the car's physical model file and fitted to
// the car's definition and setup, stepped on the physics ticks in midpoint sub-steps.
//
// Each step runs the controls and aids (gearbox, engine start and limits, clutch and launch
// aids, traction, anti-lock and stability control, the help aids, automatic pit driving), the
// force stages of the tyres on the height tree, body contacts, suspension, aerodynamics and
// driveline, the driver's head, and the per-step engine, fuel, tyre and brake updates; damage,
// repairs and the saved-state record are the model's operations for the per-slot vehicle.
//
// Car frame: x left, y up, z rearward; the chassis stands at the origin while the model is
// built. A wheel body's local x axis is its axle.
#pragma once

#include "app/dynamics/AeroRecords.h"
#include "app/dynamics/EngineTorqueTable.h"
#include "app/dynamics/HDVehicleState.h"
#include "app/dynamics/HeadModel.h"
#include "app/dynamics/RestWatch.h"
#include "app/dynamics/SpringDamper.h"
#include "app/dynamics/TireGround.h"
#include "app/race/PitModel.h"
#include "app/vehicle/TireCurves.h"
#include "app/vehicle/VehicleSetup.h"
#include "app/vehicle/WheelIndex.h"
#include "engine/physics/MultibodySystem.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace qorv
{

class HTreePoly;
class Slot;
class TireBrand;
struct Waypoint;
struct TireSlipCurve;
class Vehicle;
struct VehicleLoadData;

// The rack end of one front steering bar.
struct SteeringArm
{
    HalfBar* mEnd = nullptr;      // the half on the chassis
    double mRestX = 0.0;          // its body-frame x at rest, m
    double mFullLockTravel = 0.0; // lateral rack travel at full lock, m
};

// A body's force and torque sums at the start of a sub-step.
struct SavedBodyForces
{
    Vector3d mForce;
    Vector3d mTorque;
};

struct HDWheel
{
    // Punctures the tyre once: softer, weaker and nearly without pressure; unless quiet the
    // pit radio announces it.
    void Puncture(bool quiet);
    // The wheel's part of the saved state; a load leaves the torn-off flag to the model.
    void SaveState(HDWheelState& out) const;
    void LoadState(const HDWheelState& in);
    // The wheel body follows its carrier (spindle or rear axle): the carrier's orientation,
    // bent and turned by the wheel angle, and the carrier's spin plus the wheel's own. A
    // detached wheel is parked at the origin, at rest.
    void SyncToCarrier(const RigidBody* carrier);
    // World position of the wheel body.
    const Vector3d& GetWheelPosition() const;
    // The tyre against the ground under it: load, slip, friction and the forces on the wheel
    // body, at the model time given.
    void UpdateTire(double time);
    // Once per step: surface and gas temperatures, pressure, stiffness, wear and the grip
    // factor; wear announced on the pit radio of the slot given.
    void UpdateTireState(double dt, const Slot* slot);
    bool HasAnchor() const { return mStickTime != kNoAnchor; }

    // The stick time of a tyre without an anchor.
    static constexpr double kNoAnchor = std::numeric_limits<double>::lowest();

    SpringDamper mSpring;
    int32_t mIndex = 0;
    // The spindle's place and turn against the chassis at rest (body frame).
    Vector3d mRestPoint;
    Vector3d mRestRotation;
    double mWheelAngle = 0.0; // kept within +-2 pi
    double mPrevWheelAngle = 0.0;
    double mSpin = 0.0; // rad/s about the axle
    double mPrevSpin = 0.0;
    double mInvSpinInertia = 0.0;
    double mBrakeTorque = 0.0; // capacity of the step, N m
    Vector3d mStickPoint;
    Vector3d mPrevStickPoint;
    double mStickTime = kNoAnchor;
    double mPrevStickTime = kNoAnchor;
    double mLateralForce = 0.0;
    double mBrakeHeatTorque = 0.0; // brake torque above the friction torque, N m
    RigidBody* mWheel = nullptr;
    RigidBody* mSpindle = nullptr; // null for a wheel on the solid rear axle
    bool mDetached = false;
    bool mBent = false;
    Vector3d mBend; // rotation vector
    double mBendAmount = 0.0;
    bool mSuspensionDetached = false;
    uint8_t mOnRearAxle = 0;
    // Camber and toe as a rotation vector while the wheels are placed.
    Vector3d mAlignment;
    Vector3d mSuspensionShift;
    Vector3d mPushrodSpindleEnd; // spindle (or axle) frame
    Vector3d mPushrodBodyEnd;    // body frame
    double mPushrodRestLength = 0.0;
    // The suspension unit along the pushrod: its ends' world offsets from their bodies'
    // centres, deflection (positive compressed), speed (positive compressing) and force.
    Vector3d mSpindleOffset;
    Vector3d mBodyOffset;
    double mSuspensionDeflection = 0.0;
    double mSuspensionSpeed = 0.0;
    double mSuspensionForce = 0.0;
    // Square of the pushrod's vertical share (the motion ratio squared), the static corner
    // load and the spring's static deflection at the wheel.
    double mDefSquared = 0.0;
    double mCornerLoad = 0.0; // N
    double mStaticDeflection = 0.0;
    double mTireRadius = 0.0;
    double mLoadedRadius = 0.0;
    // Tyre model: parameters of the compound and the outputs of the last force stage.
    double mLowSpeedThreshold = 14.0; // m/s
    double mInvLowSpeedThreshold = 1.0 / 14.0;
    double mSlipSpeed = 0.0;   // sliding speed of the contact, m/s
    double mMaxFriction = 0.0; // friction limit, N
    double mAdhesion = 0.0;    // share of the grip in use, at most 1
    double mHeatAdhesion = 0.0;
    double mRadius = 0.0;
    double mRadiusGrowth = 0.0; // per rad/s of spin
    double mContactHalfWidth = 0.0;
    double mVerticalStiffness = 0.0;
    double mVerticalDamping = 0.0;
    double mSpeedGripConstant = 0.0;
    double mLoadSpeedFactor = 0.0;
    TireLoadSensCurve mLoadSensitivity;
    const HTreePoly* mTrackPoly = nullptr;
    TireGround mGround; // the ground lattice under the tyre, kept between force stages
    double mTerrainGrip = 1.0;
    double mSurfaceWetness = 0.0; // 0..1
    double mGrooveGrip = 1.0;     // 0.94..1
    double mDryGripLat = 0.0;
    double mWetGripDropLat = 0.0;
    double mDryGripLong = 0.0;
    double mWetGripDropLong = 0.0;
    TirePeakCurve mPeakSlipLat;
    TirePeakCurve mPeakSlipLong;
    const TireSlipCurve* mTireSlipCurveLat = nullptr;
    const TireSlipCurve* mTireSlipCurveBraking = nullptr;
    const TireSlipCurve* mTireSlipCurveTractive = nullptr;
    double mInvInitialSlope = 0.0;
    double mHeatAdhesionBase = 0.0;
    double mHeatAdhesionPeakWeight = 0.0;
    double mCamberThrust = 0.0;
    double mOptimumCamber = 0.0;
    double mCamberLongLoss = 0.0;
    double mCamberRiseRate = 0.0;
    double mCamberFadeRate = 0.0;
    double mCamber = 0.0;      // against the contact normal, rad
    double mTireLoad = 0.0;    // N
    double mPenetration = 0.0; // m
    double mRollingResistance = 0.0;
    // Tyre state: temperatures in K, pressures in kPa.
    double mTireSurfaceTemp[3] = {}; // inside, middle, outside
    double mTireGasTemp = 0.0;
    double mTireRefTemp = 0.0;
    double mTirePressureRatio = 0.0; // pressure per kelvin of gas temperature
    double mTirePressure = 0.0;
    double mTireSetPressure = 0.0;
    double mTireSpringBase = 0.0;
    double mTireSpringPerKPa = 0.0;
    double mDryGripLatBase = 0.0;
    double mDryGripLongBase = 0.0;
    double mRollingResistanceBase = 0.0;
    double mOptimumTemp = 0.0;
    double mInvOptimumTemp = 0.0;
    double mColdGripLoss = 0.0;
    double mHotGripLoss = 0.0;
    double mFailureTemp = 0.0;
    double mOptimumPressureBase = 0.0;
    double mOptimumPressurePerLoad = 0.0;
    double mPressureGripLoss = 0.0;
    double mRollingHeat = 0.0;
    double mSlidingHeat = 0.0;
    double mTrackTransfer = 0.0;
    double mAirTransfer = 0.0;
    double mAirTransferSpeed = 0.0;
    double mGasTransfer = 0.0;
    double mCamberHeatSpread = 0.0;
    double mPressureHeatSpread = 0.0;
    double mWearRate = 0.0;
    double mTireWear = 1.0; // 1 new, worn out at 0.6875
    double mGripFactor = 1.0;
    bool mPunctured = false;
    // The wheel's shown pose: position and its spin and steer orientations (row-major).
    double mPosition[3] = {};
    double mSpinMatrix[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    double mSteerMatrix[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    // Brake.
    double mBrakeTemp = 0.0; // K
    double mBrakeFriction = 0.0;
    double mBrakeGain = 0.0;
    double mBrakeBaseGain = 0.0;
    double mBrakeRestoreGain = 0.0;
    double mBrakeFadeRange = 0.0;
    double mBrakeFadeFactor = 0.0;
    double mBrakeOptimumTemp = 0.0;
    double mBrakeHeating = 0.0;
    double mBrakeCooling = 0.0;
    double mBrakeAirCooling = 0.0;
    double mBrakeThickness = 0.0;     // m
    double mBrakeNewThickness = 0.0;  // the largest, as fitted
    double mBrakeFailThickness = 0.0; // the smallest, where the disc fails
    double mBrakeWear = 0.0;
    double mDiscInertia = 0.0;
    double mSpinInertia = 0.0; // the wheel's own, without the disc

    // Heats, cools and wears the disc over dt, with the air speed over it from body (the
    // spindle or the rear axle); fades the gain; a disc worn to its minimum retires slot.
    void UpdateBrake(double dt, const RigidBody* body, Slot* slot);
    // The torque about the axle the tyre's friction limit carries, N m, on the radius to its
    // contact.
    double GripTorque() const { return mMaxFriction * (mRadius - mPenetration); }
};

class HDVehicle
{
public:
    // The step length's divisor of 400 steps a second: "Half Rate" 0 or 1.
    static constexpr int32_t kStepsPerSecond = 400;
    // Whole steps one call of Step takes at most: one on most ticks, two on the tick after the
    // all-vehicle tick; a longer gap (a dropped frame, a pause) is not made up.
    static constexpr int32_t kMaxStepsPerCall = 2;

    HDVehicle();
    ~HDVehicle();
    HDVehicle(const HDVehicle&) = delete;
    HDVehicle& operator=(const HDVehicle&) = delete;

    // Builds the model for the slot: definition and setup, physical model, instancing,
    // parameters and aids. 0 on success; -1 when a required piece is missing (reported),
    // and the model is then left empty.
    int32_t Setup(Slot& slot);
    // The same on the slot's car's definition and setup as its car's own load has just read
    // them, so that the files are not read twice; definitionRead false when the definition
    // could not be read (reported, the model left empty).
    int32_t Setup(Slot& slot, const VehicleSetup& setup, VehicleLoadData& load, bool definitionRead);
    // Frees the model and returns to the defaults; the last temperatures, disc thicknesses
    // and pressures go to the garage display first.
    void Clear();
    // Advances the model from its clock to tickTime in whole steps of mStepTime (at most
    // kMaxStepsPerCall), then sets its clock to tickTime. Nothing while the menus show over
    // the session at a time scale other than 1.
    void Step(double tickTime);

    // The model's clock from the simulation clock, the step length and the constraints' gains
    // from "Half Rate".
    void SetupClock();
    // The rest of the set-up on a loaded definition and setup: binding, instancing, parameters,
    // aids; logFolder takes the physical
    // model's error file. 0, or -1 with the model left empty.
    int32_t SetupModel(const VehicleSetup& setup, VehicleLoadData& load, const char* logFolder);
    // Clears a model that cannot be built or driven, keeping its slot and step clock: -1.
    int32_t LeaveEmpty();
    // "" when every wheel turns on a hub about an axis across the car and every bar has
    // length; otherwise what is wrong, naming the piece.
    std::string FindUnusableGeometry() const;
    // Whether one sub-step from the present state stands (is not put back as not finite); the
    // state is left as it was.
    bool TakesAStep();

    // Loads the physical model file into the system and binds the bodies and bars the model
    // works with. 0, or -1 when a required one is missing (reported).
    int32_t BindPhysicalModel(const char* fileName, const char* logFolder);
    // World position of the named bar's end on body; zero and a report without the bar.
    void GetBarEndWorld(const char* barName, const RigidBody* body, Vector3d& out);
    // Re-seats the chassis end of the track bar at height above its base height.
    void SetTrackBarHeight(double height);

    // Fits the generic model to the car and setup: wheels, masses, centre of gravity,
    // alignment, axle, caster, steering and pushrods. 0, or -1 when the car cannot be built.
    int32_t InitInstances(const VehicleSetup& setup, VehicleLoadData& load);
    void SetupCaster(const VehicleSetup& setup);
    void SetupSteeringGeometry(const VehicleSetup& setup);
    // The working parameters from the definition and the setup. 0, or -1 on a definition the
    // model cannot run.
    int32_t InitParameters(const VehicleSetup& setup, VehicleLoadData& load);
    // The aid levels and speed-sensitive steering from the player's options.
    void InitAids();
    // The aerodynamic coefficient records from the definition at the setup's settings.
    void InitAero(const VehicleSetup& setup, const VehicleLoadData& load);
    // The centres of the front and rear axles in the body's frame, at the height of the ground
    // below the centre of gravity.
    void AxleCentres(const VehicleLoadData& load, Vector3d& front, Vector3d& rear) const;
    // Binds the car's tyre brand by name; null, with a report, when there is none.
    TireBrand* BindTireBrand(const char* name);
    // Fills wheel's tyre parameters from its compound (front index for wheels 0 and 1, rear
    // for 2 and 3): a new, unpunctured tyre. 0, or -1 when the compound cannot carry a tyre.
    int32_t LoadTireData(int32_t wheel);

    // Force stages of a sub-step, in their order.
    // Wetness and groove grip under each tyre.
    void UpdateSurfaceGrip();
    void UpdateWheelForces();
    void UpdateSuspension();
    void UpdateAero();
    void ApplyOutOfFuelPush();
    void UpdateFuelTank();
    // Whether the car's front (0) or rear (1) wing acts: the car has none to lose, or it is on.
    bool IsWingOn(int32_t piece) const;

    // One sub-step's forces at the present state.
    void ComputeForces();
    // Saves the integrated scalars and the force sums, then moves to the midpoint.
    void HalfStep(double half);
    void RestoreStepScalars();
    void RewindSubstep();
    void SyncWheelBodies();
    // The second half of a sub-step of length h: forces were gathered at the midpoint; the
    // constraints are solved and every body moved over h. Returns the allowed fraction.
    double FinishSubstep(double h);
    // Whether the driveline's speeds, the wheels' spins, angles and stick points and the
    // brakes' heat are all finite.
    bool StepScalarsFinite() const;

    // The car takes over the simple model's velocity (world): every body moves with it, the
    // wheels roll, and the engine runs in the lowest gear that keeps it under a share of the
    // rev limit, or at idle in neutral.
    void TakeOverMotion(const double velocity[3]);
    // Places the car so that its reference point is at position, turned by the Euler angles;
    // no tyre keeps a stick point.
    void Teleport(const double position[3], const double angles[3]);
    void ResetMotion();
    void ResetStepState();
    double GetSpeed() const;
    double GetTireWear(int32_t wheel) const;
    void SetTireWear(int32_t wheel, double wear);
    void SetTireCompoundIndex(int32_t wheel, int32_t index);
    HDWheel& GetWheel(int32_t wheel);
    // Wheel i's shown pose: its position and the spin and steer orientations.
    void GetWheelPose(int32_t i, double position[3], double spin[9], double steer[9]) const;
    // The mean spin of the driven wheels (all four with four-wheel drive) times the
    // driveline factor, for the transmission sound.
    double GetDrivenWheelSpeed() const;
    // Zeroes the collision sums; the all-vehicle tick refills them.
    void ClearExternalForces();
    // Adds a collision force (N, world) at a world point to the collision sums and to force
    // feedback's.
    void AddCollisionForce(const double point[3], const double force[3]);
    // The same for another car's push (across the ground): it acts through the point moved to
    // the chassis' centre height along its up axis, so that it turns the car about that axis
    // alone and neither rolls nor pitches it.
    void AddCarPushForce(const double point[3], const double force[3]);
    // The jacks: the four corners held at their lifts (m); all four 0 lets the car go.
    void SetLift(float frontLeft, float frontRight, float rearLeft, float rearRight);
    // The two states in which an overturned player's car is set upright after 3 s rather than
    // 5 s: no tyre carries any load, or a body point touches the ground.
    bool IsOffItsWheels() const;
    bool IsOnItsBody() const;
    // The automatic pit driving's state; returns the old state, or the new one when the crew
    // was told that the car is not coming, or 0 when it was on its way without a crew entry.
    int32_t SetAutoPitState(int32_t state);
    void ResetAutoPit();
    void IgnitionOff() { mIgnition = false; }
    // A setup change at a pit stop: general setting index and its new value. False, with a
    // report, for a setting the pit crew does not change.
    bool ApplyPitModification(int32_t setting, double value);
    const Vector3d& GetBodyVelocity() const;
    const Matrix3d& GetBodyOrientation() const;
    // World position of the car's reference point.
    void GetReferencePoint(double out[3]) const;
    // The readout of throttle, brake and steering in whole per cent, and its drawing (only
    // while the player drives).
    void FormatInputText(int32_t values[3]) const;
    void DrawInputText() const;
    // The saved state. A load checks the record against the car first and refuses it, with a
    // report, when it does not fit; suspensions come back straight.
    void SaveState(HDVehicleState& out) const;
    bool LoadState(const HDVehicleState& in);
    // What a saved state may hold for this model: its gears, compounds, bias positions and tank.
    HDVehicleState::Limits StateLimits() const;
    // Moves the main body by a world offset (a collision pushing the car out).
    void Translate(const double offset[3]);

    // The driver's head: placed at the car's eyepoint (car frame, from the reference point)
    // and settled on the springs of the head file; the graphics' head offset starts at zero.
    // -1, with one trace line, when the head file holds a value no head has.
    int32_t SetupHead(const char* fileName, const float eyepoint[3]);
    // The head's offset from the eyepoint and its turn against the car, as the cockpit view
    // takes them (scaled by the view options, within the head file's limits).
    void GetHeadPose(float position[3], float rotation[3]) const;
    // The 40 Hz surface effects of the player's car into its vehicle's effect levels: skid,
    // slide and wetness of each wheel, engine smoke, exhaust, underside sparks and brake
    // glow, with their emissions.
    void UpdateSurfaceEffects(Vehicle& vehicle);

    bool IsSetUp() const { return mBody != nullptr; }
    // Whether the parked car rests: its steps hold it as it stands until something wakes it
    // (app/dynamics/RestState.cpp).
    bool IsAtRest() const { return mRest.asleep; }

    // Control values, written by the controls step and read by the force stages.
    double mSteer = 0.0;    // -1..1, positive to the right
    double mThrottle = 0.0; // 0..1, after aids and cuts
    double mBrake = 0.0;    // 0..1, after aids
    double mHandbrake = 0.0;
    double mClutch = 0.0; // 0 engaged, 1 disengaged
    bool mControlsEnabled = false;
    // Throttle control, anti-lock, stability, shift mode, auto clutch, invulnerability,
    // opposite lock, steering help, brake help, spin recovery, autopit.
    static constexpr int32_t kNumAids = 11;
    uint8_t mAidLevel[kNumAids] = {};
    int32_t mAutoClutchMode = 0; // bit 0 lifts on upshifts, bit 1 blips on downshifts
    double mSpeedSensitiveSteering = 0.0;
    // The controls step's values: the driver's as taken (after the pedal swap of automatic
    // reverse) before any aid, the raw pedals, the step's own copy of the aid levels, which
    // the automatic pit driving and launch control may raise, and the clutch of the last step.
    double mDriverSteer = 0.0;
    double mDriverThrottle = 0.0;
    double mDriverBrake = 0.0;
    double mDriverClutch = 0.0;
    double mThrottlePedal = 0.0;
    double mPrevClutch = 0.0;
    uint8_t mStepAidLevel[kNumAids] = {};
    bool mAutoReverse = false;
    // Throttle removed by traction control or a cut this step.
    double mThrottleCut = 0.0;

    // Gearbox: -1 reverse, 0 neutral, 1..mNumGears. During a shift mGear is 0 and
    // mSelectedGear the gear being engaged.
    static constexpr int32_t SHIFT_MANUAL_DOWN = 2;
    static constexpr int32_t SHIFT_MANUAL_UP = 3;
    static constexpr int32_t SHIFT_AUTO_DOWN = 5;
    static constexpr int32_t SHIFT_AUTO_UP = 6;
    // Kinds of SelectGear.
    static constexpr int32_t SHIFT_SEQUENTIAL = 0;
    static constexpr int32_t SHIFT_DIRECT = 1;
    static constexpr int32_t SHIFT_AUTOMATIC = 4;
    int32_t mGear = 0;
    int32_t mSelectedGear = 0;
    int32_t mShiftDirection = 0; // +1 up or into reverse, -1 down, 0 none
    double mShiftTimer = 0.0;    // s; negative while the clutch ramp runs
    int32_t mLastShiftRequest = 0;
    bool mLastNeutralRequest = false;
    int32_t mLastGearRequest = -2;
    int32_t mLastShiftKind = SHIFT_MANUAL_UP;
    double mLastShiftTime = 0.0;
    float mAutoReverseTimer = 0.0f;

    // Launch control and brake hold.
    static constexpr int32_t LAUNCH_OFF = 0;
    static constexpr int32_t LAUNCH_ARMED = 1;
    static constexpr int32_t LAUNCH_ACTIVE = 2;
    static constexpr int32_t HB_NONE = 0;
    static constexpr int32_t HB_START = 1;
    static constexpr int32_t HB_PITSTOP = 2;
    int32_t mLaunchState = LAUNCH_OFF;
    int32_t mHoldBrake = HB_NONE;

    // Engine start, limits and brake bias.
    bool mIgnition = false;
    bool mPitLimiter = false;
    double mCrankTimer = 0.0; // s until a cranking engine fires
    double mRevLimitHigh = 0.0;
    float mRevCutTime = 0.06f; // s
    float mRevCutTimer = 0.0f;
    float mLimiterCutTime = 0.09f; // s
    float mLimiterCutTimer = 0.0f;
    Modification mBrakeBiasMod;

    // Engine state: pressures, thermal constants, extra wear after a failure and the smoke
    // levels of the three failure modes (0 none, negative only under load, up to 1).
    double mOilPressure = 0.0;
    double mWaterPressure = 0.0;
    double mOilRefTemp = 0.0; // K
    double mCombustionHeat = 0.0;
    double mEngineSpeedHeat = 0.0;
    double mOilCooling = 0.0;
    double mOilWaterTransfer[2] = {};
    double mWaterCooling = 0.0;
    double mRadiatorCooling = 0.0; // per m/s of air
    double mEngineExtraWear = 0.0;
    float mFailureSmoke[3] = {};

    // The controls step: driver's inputs, aids and gearbox (once per step, before the
    // sub-steps).
    void UpdateControls();
    // The copies of the definition and setup that the controls, gearbox, engine limits and
    // engine state work with, and their states reset.
    void InitControls(const VehicleSetup& setup, const VehicleLoadData& load);

    // Gearbox. SelectGear starts a shift to gear (-1..mNumGears; others are refused) and
    // returns kind; UpdateGearbox runs the shift phase and then the engine limits.
    int32_t SelectGear(int32_t gear, int32_t kind);
    void UpdateGearbox(int32_t shiftMode, int32_t autoClutch);
    bool AllDrivenWheelsGrip(double threshold) const;
    void ShiftPhase(int32_t shiftMode, int32_t autoClutch);
    // The driven wheels by mDriveType: the rear pair, all four or the front pair.
    void DrivenWheels(int32_t& first, int32_t& count) const
    {
        first = mDriveType == 0 ? W_RL : W_FL;
        count = mDriveType == 1 ? 4 : 2;
    }
    void AutomaticShifting(int32_t shiftMode, int32_t sequentialRequest);
    void ManualGearRequests(int32_t gearRequest, int32_t sequentialRequest, bool neutralRequest);

    // Engine start, pit limiter, brake bias and the fuel gauge.
    bool CanStartEngine() const;
    void StartEngine(bool instant);
    bool SetPitLimiter(bool on, bool quiet);
    void StepBrakeBias(int32_t step);
    void SetBrakeBiasFromAxis();
    double GetGaugeValue() const;
    // Shown temperatures in Celsius: a tyre's at tread position 0..2 (inside, middle,
    // outside), and a wheel's brake, which starts each session at the air's.
    double GetTyreTemperature(int32_t wheel, int32_t tread) const;
    double GetWheelTemperature(int32_t wheel) const;
    void ShowBrakeBias();

    // Clutch rules of the controls step and the engine limits of the gearbox step. Launch
    // control arms when the driver, standing in first with the automatic clutch, presses the
    // throttle past 0.8 with the brake let go; the launch starts on the next step and ends
    // when the throttle falls below 0.8.
    void LaunchTransitions(int32_t& sequentialRequest);
    bool LaunchReady() const;
    void UpdateClutch();
    void UpdateBrakeHold();
    void ApplyEngineLimits();
    void LaunchThrottleWindow();
    void AutoClutch();
    double FuelNoise() const;
    double FuelSupplyFactor() const;

    // Traction control, and the brakes with stability control, handbrake and anti-lock.
    void TractionControl();
    void UpdateBrakes();
    // The most brake the driver may ask for, 0..1: 1 on the anti-lock brakes, else the pedal
    // at which the first wheel's brake, shared out as UpdateBrakes does, reaches what its
    // tyre's friction carries.
    double GetMaxBrake() const;

    // The help aids and the automatic pit driving of the controls step, in their order, at
    // the step's lock (rad) and speed-sensitive factor.
    void RunHelpAids(double lock, double speedFactor);
    void GripHelp();
    // The nearest waypoint and the step's lateral target and allowed speed; false without a
    // waypoint.
    bool TrackPath();
    void BrakeHelp();
    // Steering toward the path ahead (level 1..3).
    void SteeringHelp(int32_t level, double lock, double speedFactor);
    void SpinRecovery();
    // Whether the automatic pit aid drives the car this step, the driver's throttle given: in
    // the pit lane, but not while the car stands in its garage and the driver has not
    // accelerated; and beyond the pit-out line along the pit exit to the track.
    bool AutoPitTakesTheCar(double throttle);
    // The automatic pit aid; false when steering help is off for this step.
    bool AutoPitAid();
    // Leaving the box under a red pit-exit light: the aid stops the car before the exit.
    void StopForPitExit();
    // The pit-lane control system, with its curves and its lane guard.
    void PitlaneControl();
    void CarryAlongCurve(PitCurve& curve);
    void LaneGuard();
    // The car's length over its undertray points, m.
    double GetCarLength() const;

    // Engine state, fuel use and engine life, once per step. SetEngineLife at 0 or below
    // blows the engine; FailEngine makes the next update fail it.
    void UpdateEngineState();
    void SetEngineLife(double life);
    void FailEngine();
    // The engine has failed: no life left.
    bool IsEngineLifeUsedUp() const { return mEngineLife <= 0.0; }
    void EngineFailure(double lifeBefore, double bySpeed, double byOil);

    // Damage: a wheel torn off (its suspension bars, or on the solid axle its joint and
    // hinge, let go), a suspension bent by amount x 5 degrees and straightened again, and new
    // brakes.
    void DetachWheel(int32_t index);
    void BendSuspension(int32_t w, float amount, bool quiet);
    int32_t StraightenSuspension(int32_t w);
    void RealignWheelHinges(int32_t w);
    double GetMaxSuspensionBend() const;
    void ReplaceBrakes();
    // A wheel's bend: one unit of BendSuspension, and the most either angle bends, rad.
    static constexpr double kBendUnit = 0.0872664625997164739;
    static constexpr double kMaxBend = 0.17453292519943295;
    // The damage the car carries from one session to the next. The aerodynamic damage as one
    // amount per part (in the units of the Damage operations, 0 undamaged): reading gives the
    // most damaged of the part's pieces, writing repairs the part and damages it by the
    // amount.
    enum AeroDamagePart : int32_t
    {
        AERO_FRONT = 0, // the front wing
        AERO_BODY = 1,  // the radiator and the body
        AERO_REAR = 2,  // the rear wing
    };
    double GetAeroDamage(int32_t part) const;
    void SetAeroDamage(int32_t part, double amount);
    // A wheel's bend set to its toe and camber angles (rad), its hinges re-aligned.
    void SetWheelBend(int32_t w, double toe, double camber);
    // A torn-off wheel mounted again where its carrier holds it, its joints restored.
    void MountWheel(int32_t w);
    // Aerodynamic damage by where a hit lands (front: wing and radiator; side: radiator and
    // body by a random share; rear: wing and body), its parts, and the crew's repairs. The
    // body damage and the aerodynamic condition (1 intact, 0 at the caps) are the pit's
    // measures. RepairAll also straightens the four suspensions.
    void ApplyFrontImpact(double amount);
    void ApplySideImpact(double amount);
    void ApplyRearImpact(double amount);
    void DamageFrontWing(double amount);
    void DamageRearWing(double amount);
    void DamageRadiator(double amount);
    void DamageBodyDrag(double amount);
    void RepairFrontWing();
    void RepairRearWing();
    void RepairBody();
    void RepairAll();
    float GetBodyDamage() const;
    float GetAeroCondition() const;
    // The wings' and the radiator's coefficients (and the radiator's cooling) at their
    // present settings.
    void EvaluateFrontWing();
    void EvaluateRearWing();
    void EvaluateRadiator();

    // Retirement reasons the model records in its slot's score, only over none.
    static constexpr int32_t kRetiredEngine = 1;
    static constexpr int32_t kRetiredSuspension = 4;
    static constexpr int32_t kRetiredBrakes = 5;
    static constexpr int32_t kRetiredFuel = 9;
    // The pit item the model asks for when a suspension is bent.
    static constexpr int32_t kPitItemSuspension = PMC_SUSPENSION;
    void RecordRetirement(int32_t reason);

    Vector3d mExternalForce; // aid force and torque on the chassis
    Vector3d mExternalTorque;

    // Clock.
    double mSimTime = 0.0;  // s
    double mStepTime = 0.0; // s
    int32_t mHalfRate = 0;  // 0 or 1

    // Fuel.
    double mFuel = 0.0; // litres
    double mFuelCapacity = 0.0;
    double mFuelConsumption = 0.0;
    double mFuelUseScale = 0.0;
    Vector3d mFuelTankRest;
    double mFuelTankSpring = 0.0;
    double mFuelTankDamper = 0.0;

    HDWheel mWheel[W_MAX];
    SpringDamper mHeaveFront;
    SpringDamper mHeaveRear;
    bool mHeaveSprings = false;
    double mFrontAntiRoll = 0.0;
    double mRearAntiRoll = 0.0;

    // Axle, wedge, masses and geometry.
    RigidBody* mRearAxle = nullptr;
    double mTrackBarBaseY = 0.0;
    double mWedge = 0.0;
    double mWedgeGain = 0.0;
    double mWeightPenalty = 0.0; // kg
    double mBodyMass = 0.0;
    Vector3d mTotalInertia;
    Vector3d mGraphicsOffset;
    // Spring and damper scales of the step length: 0.605 and 0.73 at "Half Rate", else 1.
    double mSpringScale = 1.0;
    double mDamperScale = 1.0;
    double mFrontAeroSpringComp = 0.0;
    double mRearAeroSpringComp = 0.0;
    Vector3d mEmissionPoint;
    double mSteeringLock = 0.0;
    double mMaxSteeringLock = 0.0;
    double mInvMaxSteeringLock = 0.0;
    double mSteeringLockRatio = 0.0;
    double mSteeringCentre = 0.0;
    double mSteeringOffset = 0.0;
    SteeringArm mSteeringArm[2];

    // The multibody model: the system owns every body and constraint.
    MultibodySystem mSystem;
    RigidBody* mBody = nullptr;
    RigidBody* mFuelTank = nullptr;
    RigidBody* mDriverHead = nullptr;
    HeadModel mHeadModel;
    std::unique_ptr<SavedBodyForces[]> mSavedBodyForces;

    // Undertray points (body frame) with their reference heights and clearances.
    static constexpr int32_t kNumUndertray = 12;
    Vector3d mUndertray[kNumUndertray];
    double mUndertrayRefHeight[kNumUndertray] = {};
    double mUndertrayClearance[kNumUndertray] = {};
    double mUndertrayBaseClearance[kNumUndertray] = {};
    double mUndertraySpring = 0.0;
    double mUndertrayDamper = 0.0;
    double mUndertrayFriction = 0.0;
    double mUndertrayLen = 0.0;

    // Controls and brakes.
    bool mHasOnboardBrakeBias = false;
    double mHandbrakePressure = 0.0;
    double mBrakePressure = 0.0;
    double mRearBrakeBias = 0.0;
    double mSteeringFFBMult = 0.0;
    double mAutoUpshiftGrip = 0.0;
    double mAutoDownshiftGrip = 0.0;
    double mTractionControlGrip[2] = {};
    double mTractionControlLevel[2] = {};
    bool mABS4Wheel = false;
    double mABSGrip[2] = {};
    double mABSLevel[2] = {};

    // Engine and driveline.
    static constexpr int32_t kMaxGears = 7;
    // Torque table entries: one every 32 rad/s up to twice the last curve point, at most this
    // many (an engine turning past 32,000 rad/s is no engine).
    static constexpr int32_t kMaxTorqueEntries = 1000;
    uint8_t mLimiterAllowed = 1;
    double mEngineSpeed = 0.0;
    double mPrevEngineSpeed = 0.0;
    double mGearboxInputSpeed = 0.0;
    double mPrevGearboxInputSpeed = 0.0;
    double mEngineBrakingMap = 0.0;
    bool mSpeedLimiter = false;
    double mEngineInertia = 0.0;
    double mInvEngineInertia = 0.0;
    double mIdleThrottle = 0.0;
    double mIdleSpeed[2] = {};
    double mRevLimit = 0.0;
    double mUpshiftSpeed = 0.0;
    EngineTorqueTable mTorqueTable;
    double mEngineLife = 1.0;
    // The engine life the car started the session with.
    double mFullEngineLife = 0.0;
    double mOilTemp = 0.0;
    double mWaterTemp = 0.0;
    double mOilLimit = 0.0;
    double mLifetimeRPS[2] = {};
    double mInvLifetimeRPS = 0.0;
    double mLifetimeOil[2] = {};
    double mInvLifetimeOil = 0.0;
    bool mOnboardStarter = false;
    double mStarterTiming[3] = {};
    double mLaunchEfficiency = 0.0;
    double mLaunchSpeed[2] = {};
    int32_t mDriveType = 0; // 0 rear, 1 all four, 2 front
    double mDrivelineFactor = 1.0;
    // The driveline's load, for the transmission sound.
    double mDrivelineLoad = 0.0;
    double mDiffPump = 0.0;
    double mDiffPower = 0.0;
    double mDiffCoast = 0.0;
    double mDiffPreload = 0.0;
    double mClutchInertia = 0.0;
    double mInvClutchInertia = 0.0;
    double mClutchTorque = 0.0;
    double mClutchWear = 0.0;
    double mClutchFriction = 0.0;
    double mClutchEngageStep = 0.0;
    double mBaulkTorque = 0.0;
    bool mAllowManualOverride = false;
    bool mSemiAutomatic = false;
    double mUpshiftDelay = 0.0;
    double mNegUpshiftClutchTime = 0.0;
    double mUpshiftLiftThrottle = 0.0;
    double mDownshiftDelay = 0.0;
    double mNegDownshiftClutchTime = 0.0;
    double mDownshiftBlipThrottle = 0.0;
    int32_t mNumGears = 0;
    double mGearRatio[kMaxGears + 1] = {}; // [0] reverse
    double mDownshiftSpeed[kMaxGears + 1] = {};
    double mFinalDrive = 0.0;
    double mInvFinalDrive = 0.0;
    int32_t mTireCompound[W_MAX] = {};
    int32_t mFrontCompound = 0;
    int32_t mRearCompound = 0;

    // Sums of the tyres' lateral forces of the front pair after each step, for force feedback.
    double mFrontLateralForce = 0.0;

    // Tyres and body contacts.
    TireBrand* mTireBrand = nullptr;
    // Wettest track grip over dry grip, times the compound's wet grip (the brake help's).
    double mWetGripRatio = 0.0;
    const HTreePoly* mContactPoly[kNumUndertray] = {};
    // The largest scrape force reported since the frame's clear.
    double mScrapeForce = 0.0;
    // Corner hold of the pit jacks: its flag and world anchors.
    bool mHold = false;
    Vector3d mHoldAnchor[4];
    // The four corners' clearances when the hold began (m).
    double mHoldClearance[4] = {};
    const HTreePoly* mFrontWingPoly = nullptr;
    double mFrontWingHeight = 0.0;
    double mFrontWingMaxHeight = 0.0;
    Vector3d mFrontWingPoint; // body frame

    // Aerodynamics.
    AeroDirectional mBodyAero;
    Vector3d mBodyAeroCenter;
    double mBodyDragBase = 0.0;
    double mBodyDragHeightAvg = 0.0;
    double mBodyDragHeightDiff = 0.0;
    double mBodyMaxHeight = 0.0;
    bool mFrontWingPresent = false;
    double mFrontWingBaseLift = 0.0;
    double mFrontWingLiftPerHeight = 0.0;
    AeroYawShape mFrontWingYaw;
    AeroDirectional mFrontWingAero;
    bool mRearWingPresent = false;
    double mRearWingLift = 0.0;
    AeroYawShape mRearWingYaw;
    Vector3d mRearWingCenter;
    AeroDirectional mRearWingAero;
    AeroPart mFender[2]; // left, right
    AeroDiffuser mDiffuser;
    // The parts that follow their pit settings and take damage: the front wing (drag into its
    // directional record, lift as its base lift), the rear wing (drag likewise, lift), the
    // radiator (drag and lift added to the body's forward ones, and its cooling).
    AeroSettingPart mFrontWingPart;
    AeroSettingPart mRearWingPart;
    AeroSettingPart mRadiatorPart;
    double mRadiatorDrag = 0.0;
    double mRadiatorLift = 0.0;
    double mRadiatorCoolingParams[2] = {}; // constant, per setting unit
    double mBodyLift = 0.0;                // forward lift of the body without the radiator
    double mUndamagedBodyDragBase = 0.0;

    // Driveline solve.
    double mShiftClutch = 0.0; // the gearbox's own clutch, 0..1, 1 open
    double mMaxTableSpeed = 0.0;
    double mGearTorque = 0.0;
    // A driveline that could not be solved is reported once per set-up.
    bool mDrivelineReported = false;

    Slot* mSlot = nullptr;
    Vector3d mCollisionForce; // world axes, on the chassis
    Vector3d mCollisionTorque;

    // Path tracking of the help aids: the nearest waypoint and where the chassis was when it
    // was found, the same for spin recovery (searched afresh), and the step's results: the
    // lateral target (world offset from the path), the allowed speed and whether they hold.
    Waypoint* mBestWaypoint = nullptr;
    Vector3d mBestWaypointPos;
    Waypoint* mRecoveryWaypoint = nullptr;
    Vector3d mRecoveryWaypointPos;
    Vector3d mLateralTarget;
    double mAllowedSpeed = 0.0;
    bool mPathTracked = false;
    // Smoothed steering of the original level-1 steering help.
    double mHelpSteer = 0.0;

    // Automatic pit driving: 2 is the state after a set-up. The pit box's offset from the
    // pit-lane path along its lateral vector, 0 until first found.
    double mPitLateral = 0.0;
    int32_t mAutoPitState = 0;
    bool mLaneGuardOn = false;
    bool mSteerOverride = false;
    bool mLaneGuardAnchored = false;
    bool mAtPitSpot = false;
    // The aid drives the car this step; and it drives it on from the pit-out line along the
    // pit exit until the car is on the track.
    bool mAutoPitDriving = false;
    bool mAutoPitLeaving = false;
    // The model time at which the car leaving the pits last stood on the pit exit (s).
    double mAutoPitJoinTime = 0.0;
    float mLaneGuardAnchor[3] = {};
    PitCurve mEntryCurve;
    PitCurve mExitCurve;
    float mStopOffset = 0.0f;
    float mLastCurvePos[3] = {};
    float mCurveSteer = 0.0f;
    // Setting values the pit crew may change.
    double mFrontWingSetting = 0.0;
    double mRearWingSetting = 0.0;
    double mRadiatorSetting = 0.0;

    // The chassis pose and motion the per-slot vehicle reads.
    double mPosition[3] = {};
    double mAngles[3] = {};
    double mOrientation[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    double mVelocity[3] = {};
    double mAngularVelocity[3] = {};
    double mAcceleration[3] = {};

private:
    // Everything back to the zeroed state with the defaults; the system is cleared.
    void Reset();
    // The controls', gearbox's, limits' and engine state's part of it.
    void ResetControlState();
    // Copies the step-start scalars and force sums.
    void SaveStepStart();
    // The whole per-step sequence after the sub-steps: wheel angles, brake-wear warning,
    // spindle re-alignment.
    void AfterStep();
    void OneStep();
    // Rest, after the controls step: true when the car rests and this step was held (the
    // per-step state run, no sub-step); false, woken if it rested, when the step runs whole.
    bool HeldAtRest();
    // After a whole step: counts the still steps and puts the car to rest after a second of
    // them.
    void WatchForRest();
    void WakeFromRest();
    bool StandsStill() const;
    RestControls StepControls() const;
    RestWatch mRest;
    // After the steps of a tick: the chassis pose and motion the per-slot vehicle reads, the
    // acceleration over the tick's steps.
    void PublishChassisState(const Vector3d& velocityBefore, double elapsed);
    // A collision's force and torque about the chassis' centre (N, N m, world) added to the
    // collision sums and to force feedback's.
    void AddCollisionLoad(const Vector3d& force, const Vector3d& torque);
};

extern HDVehicle gHDVehicle;

} // namespace qorv
