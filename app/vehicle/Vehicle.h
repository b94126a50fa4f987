// The per-car simulation object embedded in each slot: who controls the car, its pose and
// motion, controls, wheels, engine, gearbox, fuel and tyres, and the sound set, graphics and
// pit model that live as long as it. The player's car is moved by the detailed model and
// copies its state back after every step; the other cars are moved by the simple model or
// placed from recorded or received state.
#pragma once

#include "app/audio/VehSound.h"
#include "app/race/PitModel.h"
#include "app/render/VehGraphics.h"
#include "app/slots/SlotLimits.h"
#include "app/track/TrafficList.h"
#include "app/vehicle/AITable.h"
#include "app/vehicle/TorqueCurve.h"
#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSnapshot.h"
#include "app/vehicle/VehicleWheel.h"
#include "app/vehicle/WheelIndex.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Vector3.h"

#include <bit>
#include <cstdint>

class ByteDigest;
class zelkInstance;

namespace qorv
{

class CollisionObject;
class LooseBody;
class Slot;
class TireBrand;
struct CheckpointCrossing;
struct PhysicalModelFigures;
struct CollisionContact;
class HTreePoly;
class VehicleSetup;
struct Waypoint;

enum ControlType : int32_t
{
    CONTROL_NONE = -1, // the slot holds no car
    CONTROL_PLAYER = 0,
    CONTROL_AI = 1,
    CONTROL_REMOTE = 2,
    CONTROL_PLAYBACK = 3,
    CONTROL_TIMETRIAL = 4,
};

// Fuel weighs 0.74 kg per litre.
constexpr float kFuelDensity = 0.74f;
// Thirteen body-frame collision points: the four corners, front, rear, right, left, the four
// top points and the bottom point.
constexpr int32_t kNumSourcePoints = 13;

// Per axle: torque per unit brake input, base torque, heating coefficient, cooling base and
// cooling per m/s.
struct BrakeParams
{
    float mTorquePerInput = 0.0f;
    float mBaseTorque = 0.0f;
    float mHeating = 0.0f;
    float mCoolingBase = 0.0f;
    float mCoolingPerSpeed = 0.0f;
};

// The brake input at which brake's torque reaches a tyre's friction torque (its radius times
// the friction its load gives): 1 for an axle without brakes.
inline float BrakeInputAtGrip(const BrakeParams& brake, float radius, float friction)
{
    if (brake.mTorquePerInput <= 0.0f)
        return 1.0f;
    return (radius * friction - brake.mBaseTorque) / brake.mTorquePerInput;
}

class Vehicle
{
public:
    Vehicle();
    ~Vehicle();
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;

    // The owning slot, also of the graphics, sounds and pit model.
    void SetOwner(Slot* slot);
    void Clear();
    // (Re)loads the car for its slot; -1 (the control) for a slot without a car, else 0.
    int32_t Load();
    // The physics tick's update of this car up to tickTime, by its control. A tick of the
    // player's detailed model that another of its ticks follows before anything reads the car
    // (readBeforeNextStep false) leaves the copy's angles and ground triangles pending.
    void Update(float tickTime, bool readBeforeNextStep = true);

    int32_t GetControl() const { return mControl; }
    // Changes who drives the car; with handOver while the game runs, the detailed model takes
    // over the car's state, and handing back from the player always takes its state back.
    void SetControl(int32_t control, bool handOver);
    // Copies the detailed model's state after each of its steps. Later leaves the body's angles
    // and the wheels' ground triangles (an arc sine, two arc tangents and four ground queries)
    // for SettleDetailedSync: nothing reads them between two of the model's steps, and the next
    // step's copy replaces them.
    void SyncFromDetailedModel(bool later = false);
    // The angles and ground triangles a later copy left, from the model as it stands, which no
    // step has moved since: the values the copy would have set.
    void SettleDetailedSync()
    {
        if (mDetailedSyncPending)
            SettleDetailedSyncNow();
    }

    // The body-frame reference point: on the ground below the front axle, at the graphics'
    // reference offset.
    Vector3 GetReferenceOffset() const;
    void GetReferencePose(Vector3& position, Vector3& angles) const;
    // Puts the reference point at position with the angles; the inverse of GetReferencePose.
    void PlaceAt(const Vector3& position, const Vector3& angles);
    // Puts the car on its slot's garage spot (nothing without a slot); what a retirement or the
    // run's end does besides (pit state, motion, the race order) stays with its caller.
    void PlaceInGarage();
    // The correction that puts the reference point at mPosition + delta under angles.
    Vector3 GetPlacementOffset(const Vector3& delta, const Vector3& angles) const;
    // Sets the body origin directly.
    void SetPosition(const Vector3& position, const Vector3& angles);
    // Brings the wheels down onto the ground: never raises the car. When no wheel finds ground
    // the car stays where it is and the answer is false; the first such car is reported when
    // the track has ground elsewhere, and every one is counted in gGroundlessDrops.
    bool DropToGround();
    void ResetMotion();
    void ResetMotionState();
    void PushAlongHeading(float speed);
    void UpdateGraphicsTransform();
    // The pose moved on from the last physics state to time; the state itself stays. Cars are
    // shown at one time this way: the player's car is stepped between the 40 Hz updates that
    // move the others.
    void GetDisplayPose(float time, Vector3& position, Matrix3& orientation, Vector3& angles) const;
    // World velocity; the local velocity follows, the angular velocity stops, the wheels roll
    // and the gearbox takes the lowest gear that keeps the engine below a speed-dependent
    // share of the rev limit.
    void SetVelocity(const Vector3& velocity);
    // Cranks the engine, or with instant (and for replayed and ghost cars) runs it at idle.
    void StartEngine(bool instant);

    // Body-frame rigid-body operations.
    Vector3 GetPointVelocity(const Vector3& r) const { return mLocalVelocity + Vector3::Cross(mAngularVelocity, r); }
    void AddForceAtPoint(const Vector3& r, const Vector3& force) { AddForceAtPoint(mForce, mTorque, r, force); }
    // The same into a force and torque the caller gathers.
    static void AddForceAtPoint(Vector3& sum, Vector3& torque, const Vector3& r, const Vector3& force)
    {
        sum = sum + force;
        torque = torque + Vector3::Cross(r, force);
    }
    float GetInverseEffectiveMass(const Vector3& r, const Vector3& n) const;
    void GetPointResponse(const Vector3& worldPoint, const Vector3& worldDirection, float& normalSpeed,
                          float& invEffMass, Vector3* tangentialVelocity) const;
    // The inverse effective mass at a world point along a world direction of a push that turns
    // the car about its up axis alone, as a contact with another car does.
    float GetYawingInverseEffectiveMass(const Vector3& worldPoint, const Vector3& worldDirection) const;

    // The car's distance along the lap from its best waypoint, metres, wrapped into
    // 0 .. lap length; 0 on a track without waypoints. Within a tick's drivers' updates the
    // waypoints stand still: a car in the same place (bits, not values) at the same waypoint has
    // the distance it had, told inline (the drivers ask for every nearby car's several times
    // between two moves).
    float GetTrackDistance()
    {
        const Waypoint* w = GetBestWaypoint();
        if (w != nullptr && w == mTrackDistanceWaypoint && gTrafficList.IsOpen() &&
            mTrackDistanceOpening == gTrafficList.Opening() && HoldsTrackDistanceFrom())
            return mTrackDistance;
        return MeasureTrackDistance(w);
    }
    // The same without the wrap, continuous across the start line by the score's lap zone.
    float GetTrackDistanceForLap();
    // The same with the lap zone given: the last timing line crossed (0 the finish line, 1
    // and 2 the sector lines).
    float GetTrackDistanceForLap(int32_t zone);
    // The distance the running order ranks by, within 0 .. the lap length: held at the lap's
    // end while the car has yet to cross the line its waypoint lies past, and at 0 while its
    // waypoint still lies before the line it crossed; 0 without waypoints.
    float GetDistanceForPlaces();
    // The waypoints' planned times from the line interpolated along the chord between the
    // best waypoint's neighbours; 0 on a track without waypoints.
    float GetPreciseTrackDistance();
    // The simulation time at which the car crossed a timing line, at most one 40 Hz update
    // before mUpdateTime.
    float GetLineCrossingTime(const CheckpointCrossing& line) const;
    // 1 moving straight ahead, -1 straight backwards, 0 standing still.
    float GetHeadingCosine() const;
    // Carries the car through the pit lane to its garage and on to the start of the lap, the
    // scoring counting the finish and sector lines it crosses on the way. A car whose
    // crossings do not count now, or already at its garage spot, stays.
    void SweepToGarage();
    // The 8 Hz recovery of a car driven here: overturned, airborne and stuck cars.
    void UpdateRecovery(float dt);
    void UpdateStuckCheck(float dt);
    // The player's request to put a standing car back onto the track, 1 m inside the edge of
    // the wider side.
    void ResetToTrack();
    // Collisions, 40 times a second for a car driven here: contacts with other cars, loose
    // objects and the static scene, their impulses, sounds, sparks and wall-skid marks, and
    // the cars moved apart.
    void UpdateCollisions();
    void GatherContacts();
    // The auxiliary car and a car in pit state 3 are not pushed by other cars.
    bool IsImmovableInContacts() const { return mSlotIndex == kMaxRaceVehicles || mPitModel.mState == 3; }
    // Answers the contacts gathered in gContacts: shares them out, applies the impulses with
    // their sounds, sparks and wall-skid marks, then moves the partners apart.
    void RespondToContacts();
    // A loose object against the car's bounding box; at most one contact.
    void CollideWithObjectBox(CollisionObject& object, const zelkInstance* instance, const LooseBody& body);
    // Sets the thirteen test segments on the car's instance; returns the query radius.
    float SetCollisionSegments(const Vector3* partnerVelocity);
    bool NeedsObjectQuery();
    // The contact's impulse (negative reverses it) acts on this car.
    void ApplyCollisionImpulse(const CollisionContact& contact, bool withDamage);
    // This car moves by the contact's depth along its normal.
    void ApplyCollisionOffset(const CollisionContact& contact);
    // Posts the wall-skid mark of a wheel's wall contact of that impulse.
    void LayWallSkid(const CollisionContact& contact, float impulse);

    // Damage from one collision impulse (body-frame point and impulse): aerodynamic damage by
    // where the car was hit, the dent for the graphics, pieces broken off, the engine failed,
    // a suspension bent or a tyre cut.
    void ApplyImpactDamage(const Vector3& localPoint, const Vector3& localImpulse,
                           const CollisionContact& contact);
    // Takes a piece off the car: 0..3 the wheels, 4 the front wing, 5 the rear wing, 6..13
    // the body parts 0..7.
    void ApplyDamage(int32_t type);
    // More drag and, past a share of it, less downforce.
    void AddAeroDamage(float amount);
    void DamageFrontAero(float amount);
    void DamageMiddleAero(float amount);
    void DamageRearAero(float amount);
    void TriggerEngineFailure();
    // The damage measure of the pit model and the saved condition; 0 undamaged.
    float GetBodyDamage() const;
    // The simple model's body damage as the saved condition carries it from one session to
    // the next: 0 the drag beyond the undamaged car's, 1 the downforce lost to it, 2 none
    // (always 0). Set back, they are held to what collisions can do (AddAeroDamage).
    float GetBodyDamageValue(int32_t component) const;
    void SetBodyDamageValues(const float values[3]);
    // The pit crew's services.
    void RepairBody();
    void ReplaceFrontWing();
    void ReplaceRearWing();
    void RepairAerodynamics();
    void RepairBrakes();

    // The surface effects of the car at 40 Hz: wheel skids, smoke, dust and spray, the
    // spray under the car, engine smoke and flames, exhaust and sparks.
    void UpdateSurfaceEffects();
    // Once per frame: wheel marks at the shown wheels, and the skid and road-noise sounds of
    // cars not simulated here.
    void RefreshSurfaceEffects();
    // Sparks at undertray point index (0..11) until the next collision update.
    void SetUndertrayEffect(int32_t index, uint8_t count, uint8_t spread, const Vector3& velocity);
    // Engine speed over the rev limit, 0..1.
    float GetEngineSpeedRatio() const;
    // The driven wheels' mean spin over the spin that top gear gives at the rev limit, 0..1.
    float GetSpeedFraction() const;
    // The engine's smoke and flame levels from its faults.
    void UpdateEngineEffects();

    float GetSpeed() const;
    float GetSpeedMph() const { return GetSpeed() * 2.2369363f; }
    bool IsInGarage() const;
    bool IsOffTrack() const;
    // How far (m) the car is outside the track edges of its nearest waypoint, negative
    // within them; the lowest float without a waypoint.
    float GetEdgeExcess() const;
    bool IsInPitLane() const;
    bool IsPitLimiterOn() const;
    // The nearest AI waypoint, searched again only after the car moved more than 0.25 m. Inline:
    // the drivers, the race's bookkeeping and the track distances ask for it many times a tick,
    // nearly always of a car that has not moved since.
    Waypoint* GetBestWaypoint()
    {
        if (mBestWaypoint != nullptr && (mPosition - mBestWaypointPos).LengthSquared() <= 0.0625f)
            return mBestWaypoint;
        return SearchBestWaypoint();
    }
    // GetBestWaypoint's search from the last waypoint found, kept with the place it was made at.
    Waypoint* SearchBestWaypoint();

    void SetPitLimiter(bool on);
    void SetFuel(float litres);
    // The player's car driven by the detailed model on this machine.
    bool IsLocalDetailedCar() const;
    // Ballast in kg; 0 is kept as 0.1 kg.
    void SetWeightPenalty(float kg);
    // The compound of the car's tyre brand on one wheel.
    void SetTireCompound(int32_t wheel, int32_t index, bool refresh);
    void SetTireCompounds(int32_t front, int32_t rear, bool refresh);
    const char* GetTireCompoundName() const;
    // The pit box's hold while the crew works: the player's detailed model holds its brakes,
    // another car stops where it stands.
    void SetHeld(bool held);
    // The jacks' lift of each wheel off the ground while the car is served, m; 0 lowers it.
    void SetWheelSink(float fl, float fr, float rl, float rr);
    // Rebuilds the AI tables without the performance level, lets the AI database plan the
    // track's speeds for this car from them, and rebuilds them with it.
    void ResyncTrackPosition();

    // Set-up from the definition and the setup: wheels, masses, suspension, engine, gearbox,
    // brakes, aerodynamics, collision points and the failure schedule.
    void SetUpFromDefinition(const VehicleSetup& setup, const VehicleLoadData& load);
    // Unsprung mass and its height from the physical model's figures; both 0 without them
    // (nullptr: the file did not load).
    void GetUnsprungMass(const PhysicalModelFigures* model, float& mass, float& height) const;
    // out[0] is 0, out[1] the ballast height: the "penalty" body's height, 0.4 without one,
    // 0 without ballast or without a loaded model.
    void GetBallastHeight(const PhysicalModelFigures* model, float out[2]) const;
    // Draws the four failure times.
    void ScheduleFailures(const VehicleLoadData& load);
    // The grip, corner-speed and single-figure tables of the AI; retune takes the
    // performance level out and uses fixed grip factors.
    void RebuildAITables(bool retune);

    // AI performance queries. kv and kl are the path's vertical and lateral curvature, g the
    // gravity across the path, vertical to it and along it.
    float ComputeMaxCornerSpeed(float kv, const Vector3& g, float kl, float step) const;
    // Adds to digest everything ComputeMaxCornerSpeed's answers follow from besides its
    // arguments: the bits of the mass, the downforce and the cornering tables.
    void AddCornerSpeedInputs(ByteDigest& digest) const;
    float GetMaxDeceleration(float v, float kv, const Vector3& g, float kl) const;
    float GetMaxAcceleration(float v, float kv, const Vector3& g, float kl) const;
    float GetZeroTorqueThrottle() const;
    float GetHoldSpeedThrottle(float v) const;
    float GetCruiseThrottle() const;
    float GetTractionThrottle() const;

    // One 40 Hz tick of the simple model up to tickTime.
    void StepSimple(float tickTime);
    // The AI driver's gear request, -1..mNumGears.
    void SelectGear(int32_t gear);
    void ShiftUp();
    // The next lower gear when above 0.
    void ShiftDown();
    // The engine speed below which the AI shifts down from gear, -1..mNumGears.
    float GetDownshiftValue(int32_t gear) const;
    // The engine speed at which the AI shifts up.
    float GetUpshiftValue() const { return mLaunchSpeedCap; }
    // The AI driver's inputs: steering -1..1, throttle and brakes 0..1; a value outside is
    // reported and held inside.
    void SetSteering(float value);
    void SetThrottle(float value);
    void SetBrakes(float value);
    // The brake input at which the tyres use all their grip (on the detailed model, its brakes'
    // and aids' own), and the throttle the driven wheels can put down at the present speed and
    // gear.
    float GetMaxBrake() const;
    float GetMaxThrottle() const;
    // |driveline speed / highest engine speed of the top gear|, 0..1.
    float GetRevRatio() const;
    // The performance level of a computer-driven car, 0.5 up to 1.25: the wheels' grip, and by
    // the "AI Power Calibration" bits the engine power, the gearing and the fuel use, scale
    // with it; the AI tables are rebuilt.
    void SetCheatLevel(float level);
    // 8 Hz and 1 Hz work of computer-driven cars.
    void UpdateBrakeTemperatures(float dt);
    void UpdateWearAndFailures(float dt);

    // Remote, replayed and ghost cars: their state from location and engine data.
    void SetRemoteState(const Vector3& position, const Vector3& angles, const Matrix3& orientation,
                        const Vector3& velocity, const Vector3& angularVelocity, const Vector3& acceleration,
                        int32_t gear);
    void SetPlaybackState(const Matrix3& orientation, const Vector3& acceleration);
    void SetRemoteEngine(float engineSpeed, float fuelFraction, float throttle);
    void SetTimeTrialEngine(float engineSpeed, float throttle);
    // Wheel's received centre height and spin.
    void SetRemoteWheel(int32_t wheel, float height, float spin);
    // A remote car brought to tickTime from its network location.
    void UpdateRemote(float tickTime);
    // The shown pose of a player, computer or remote car moved on from the last physics
    // state to time; the simulation state stays.
    void ExtrapolateGraphicsPose(float time);
    // The ride height of a remote car from a point placed by the location interpolation.
    void UpdateRideHeight(const Vector3& point);
    // The car's terrain state for the other machines, at most one per 0.125 s.
    void PostTerrainEvent();
    // A backfire for the other machines, at most one per 4.5 s.
    void PostBackfireEvent();

    // Once per frame: brings the graphics and sounds up to the display time now (simulation
    // seconds).
    void UpdateFrame(float now);
    // The driver's sideways sway, handed to the graphics as their shake.
    void UpdateDriverSway();
    // The body's level of detail: lower while the car stands in its garage out of view.
    void UpdateGarageDetail();
    // This frame's road and environment sounds of a live car; the full set only when viewed.
    void UpdateSounds(bool isViewed);
    void UpdateSkidSound(int32_t type);
    // The squeal of the player's tyres working near their limit on dry asphalt.
    void UpdateTireScrubSound();
    void UpdateRoadNoise(int32_t type, float speed);

    void SaveState(VehicleSnapshot& out) const;
    void RestoreState(const VehicleSnapshot& in);

    Slot* mSlot = nullptr;
    int32_t mSlotIndex = -1;
    VehSound mSound;
    VehGraphics mGraphics;
    int32_t mControl = CONTROL_NONE;
    PitModel mPitModel;
    int32_t mAIPasses = 1;
    float mAIRotationThresholdSq = 0.0f;
    float mAIStep = 0.025f;
    float mAIStepFine = 0.0125f;
    float mStep = 0.025f;
    float mUpdateTime = 0.0f;
    Matrix3 mOrientation;
    Vector3 mPosition;
    Vector3 mAngles;
    Vector3 mVelocity;
    // Particle flow: the centre of the car's flow sphere in its own frame, and that centre in
    // the world as the special effects placed it this frame.
    Vector3 mFlowOffset;
    Vector3 mFlowCentre;
    Vector3 mLocalVelocity;
    Vector3 mAngularVelocity;
    float mBaseMass = 1000.0f;
    float mMass = 1000.0f;
    float mInvMass = 0.001f;
    float mInertia[3] = {1.0f, 1.0f, 1.0f};
    float mInvInertia[3] = {1.0f, 1.0f, 1.0f};
    float mWeightPenalty = 0.0f;
    Vector3 mAcceleration;
    Vector3 mLocalAcceleration;
    Vector3 mForce;
    Vector3 mTorque;
    float mTorqueStab[3] = {1.0f, 1.0f, 1.0f};
    float mThrottle = 0.0f;
    float mSteering = 0.0f;
    float mBrake = 0.0f;
    float mClutch = 0.0f;
    VehicleWheel mWheel[W_MAX];
    float mMaxSteerAngle = 0.0f;
    float mDrivelineSpeed = 0.0f;
    float mMaxEngineSpeed = 0.0f;
    const TireBrand* mTireBrand = nullptr;
    int32_t mTireCompoundIndex = 0;
    float mAntiRollRate = 0.0f;
    float mFuel = 0.0f;
    float mFuelCapacity = 100.0f;
    float mInvFuelCapacity = 0.01f;
    float mFuelConsumption = 0.0f;
    float mFuelEstimate = 0.0f;
    float mEngineInertia = 0.0f;
    float mInvEngineInertia = 0.0f;
    float mLaunchSpeed = 0.0f;
    float mEngineSpeed = 0.0f;
    float mRevLimit = 0.0f;
    float mIdleSpeed = 0.0f;
    float mEngineTorque = 0.0f;
    // 0 rear-wheel, 1 four-wheel, 2 front-wheel drive.
    int32_t mDriveType = 0;
    float mStarterTimer = 0.0f;
    float mStarterTimeBase = 0.0f;
    float mStarterTimeRandom = 0.0f;
    float mStarterSoundTime = 0.0f;
    float mCurrentRatio = 0.0f;
    // [0] reverse, [1 .. mNumGears] forward.
    float mGearRatio[9] = {};
    uint8_t mHasSpeedLimiter = 0;
    uint8_t mLaunching = 0;
    uint8_t mLaunchControl = 0;
    uint8_t mGearboxFailed = 0;
    int32_t mGear = 0;
    // -2 = none.
    int32_t mAppliedGear = -2;
    int32_t mNumGears = 0;
    float mUpshiftDelay = 0.0f;
    float mDownshiftDelay = 0.0f;
    float mShiftTimer = 0.0f;
    int32_t mNextGear = 0;
    float mLaunchSpeedCap = 0.0f;
    float mDownshiftSpeed[8] = {};
    BrakeParams mFrontBrake;
    BrakeParams mRearBrake;
    Vector3 mWind;
    float mDragX = 0.0f;
    float mDragY = 0.0f;
    float mDragZ = 0.0f;
    float mDownforce = 0.0f;
    float mDownforceArm = 0.0f;
    float mBaseDragZ = 0.0f;
    float mIntactDownforce = 0.0f;
    float mDamagedDownforce = 0.0f;
    Waypoint* mBestWaypoint = nullptr;
    Vector3 mBestWaypointPos;
    // The last track distance taken during the drivers' updates of a tick, with the waypoint
    // and place it was taken from and the opening of the tick's traffic list: the drivers ask
    // for every nearby car's several times between two moves.
    const Waypoint* mTrackDistanceWaypoint = nullptr;
    float mTrackDistanceFrom[3] = {};
    float mTrackDistance = 0.0f;
    uint32_t mTrackDistanceOpening = 0;
    Vector3 mObjectQueryPos;
    Vector3 mSourcePoint[kNumSourcePoints];
    Vector3 mMarkerLocal;
    Vector3 mMarkerWorld;
    float mCollisionRadius = 0.0f;
    float mBodyRadius = 0.0f;
    uint8_t mWingSourcePoints = 0;
    // The damage file's values, copied whole from the car's definition at set-up.
    VehicleDamage mDamage;
    // Pending undertray effect requests, handed to the graphics at the next collision update.
    struct UndertrayRequest
    {
        uint8_t count = 0;
        uint8_t spread = 0;
        Vector3 vector;
    };
    UndertrayRequest mUndertray[12];
    Vector3 mWheelCentre;
    // The detailed model's offset from its chassis' centre of mass to the car's graphical
    // origin, written by its set-up.
    Vector3 mDetailedGraphicsOffset;
    // Whether the detailed model may push the car once its fuel has run out (the game-wide
    // switch permitting).
    uint8_t mOutOfFuelPushAllowed = 1;
    // 0.5 .. 1.25.
    float mCheatLevel = 1.0f;
    float mNextRetuneTime = 0.0f;
    float mEngineFault[3] = {};
    Vector3 mEmissionPoint;
    // 0 healthy, 1 impaired, 2 failed.
    int32_t mFailureState = 0;
    // Seconds until the engine, brake, gearbox and suspension failures; negative = none.
    float mFailureTimer[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    uint8_t mWasOffGround = 0;
    float mUpsideDownTimer = 0.0f;
    Vector3 mStuckPos;
    float mStuckTimer = 0.0f;
    Vector3 mLastGoodPos;
    // Set once mLastGoodPos holds a place where the car stood on the ground.
    uint8_t mHasLastGoodPos = 0;
    float mLastBackfireTime = 0.0f;
    uint8_t mHornOn = 0;
    float mTractionControl = 0.0f;
    uint8_t mRevLimitHit = 0;
    int32_t mFrameCount = 0;
    float mRideHeight = 0.0f;
    float mSmoothedRideHeight = 0.0f;
    float mLimiterCutDuration = 0.03f;
    float mLimiterCutTimer = 0.0f;
    float mSpeedLimitCutDuration = 0.1f;
    float mSpeedLimitCutTimer = 0.0f;
    float mEngineSoundOffsetX = 0.0f;
    TorqueCurve mTorqueCurve;
    AITables mAITables;
    AISpeedPart mAISpeedPart;
    // Set up from a definition since the last clear: only then are there wheels to build the
    // AI tables from.
    bool mSetUpFromDefinition = false;

private:
    bool IsPlayerCar() const { return mControl == CONTROL_PLAYER; }
    // The place the kept track distance was taken at is the car's, bit for bit.
    bool HoldsTrackDistanceFrom() const
    {
        const auto same = [](float a, float b)
        { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
        return same(mPosition.x, mTrackDistanceFrom[0]) && same(mPosition.y, mTrackDistanceFrom[1]) &&
               same(mPosition.z, mTrackDistanceFrom[2]);
    }
    // GetTrackDistance's measure from w, kept when taken within a tick's drivers' updates.
    float MeasureTrackDistance(const Waypoint* w);
    void SettleDetailedSyncNow();
    // A copy from the detailed model left its angles and ground triangles pending.
    bool mDetailedSyncPending = false;
    // The score's lap zone: 0 just past the start line, 2 just before it.
    int32_t GetLapZone() const;
    void UpdateOverturned(float dt);
    // Lifts the car, standing upright, until none of its wheels lies below the surface under it.
    void StandOnGround();
    void UpdateLostGround();
    void TeleportDetailedModel();
    // The frame drive of computer and remote cars, the player's car and recorded cars.
    void UpdateLiveFrame(float now, bool viewed);
    void UpdatePlayerFrame(float now, bool viewed);
    void UpdateRecordedFrame();
    // The horn and traction-control cues of the car's current flags.
    void PlayCues();
    // The braking, traction and lateral tables by load, scaled by their grip factors: taken
    // from the tables' grip part when its inputs are as they were, else built afresh.
    void BuildGripTables(float maxLoad, float wheelBase, float wheelTrack, float brakeGrip, float tractionGrip,
                         float cornerGrip);
    // The corner speeds by curvature up to maxCurvature and the peak specific power: taken
    // from the speed part when its inputs are as they were, else built afresh.
    void BuildSpeedTables(float maxCurvature);

    // Set-up pieces, in their order.
    void SetUpWheelPositions(const VehicleLoadData& load);
    void SetUpEngineAndGearbox(const VehicleSetup& setup, const VehicleLoadData& load);
    void SetUpBrakes(const VehicleSetup& setup, const VehicleLoadData& load);
    void SetUpAerodynamics(const VehicleSetup& setup, const VehicleLoadData& load);
    void SetUpDamage(const VehicleLoadData& load, const Vector3& offset);
    void SetUpCollisionPoints(const VehicleLoadData& load, const Vector3& offset);
    Vector3 ModelCollisionPoint(int32_t i, int32_t flags, const Vector3& offset);
    void SetUpBodyPoints(const VehicleLoadData& load, const Vector3& frontCentre, const Vector3& rearCentre);

    // Simple-model pieces of one sub-step.
    float DrivenWheelSpin() const;
    void UpdateDrivetrain();
    void AddAeroAndGravity();
    void ApplyEngineAndBrakes();
    // One sub-step's wheel contacts; the last of a tick also takes each wheel's steady grip.
    void UpdateWheelContacts(bool lastPass);
    void AddTireForce(VehicleWheel& wheel, bool flat);
    void Integrate();
    // Whether the simple model's motion (place, turn, speeds, engine and wheel spin) is all
    // numbers.
    bool SimpleMotionIsFinite() const;
    // Puts a car whose motion stopped being numbers back where the tick found it, at rest,
    // and says so once for its definition.
    void PutBackAtRest(const Matrix3& orientation, const Vector3& position);
    void UpdateWheelSpin(VehicleWheel& wheel);
    void UpdateEngineSpeed();
    // The load at speed v for a path's vertical curvature and gravity.
    float PathLoad(float v, float kv, const Vector3& g) const;
    void StrikeFailure(int32_t kind, bool heldMarker);

    // Damage pieces.
    void BreakOffPiece(int32_t kind, int32_t piece, const Vector3& bodyPosition,
                       const DetachedPartPhysics& physics);
    float RestoredDownforce() const;
    // Surface-effect pieces.
    float GetWetness(float* lateralDistance);
    void UpdateComputerEffects(float wetness, bool& contact);
    void DecodeTerrainEffects(float wetness, bool& contact, const HTreePoly*& hint, Vector3& sprayPoint,
                              Vector3& velocity);
};

// The tyre grip factor of a session type: slightly more grip on the days that count.
float SessionGripFactor(int32_t session);

// Cars put down where no wheel found ground (Vehicle::DropToGround); only the first is reported.
extern int32_t gGroundlessDrops;

} // namespace qorv
