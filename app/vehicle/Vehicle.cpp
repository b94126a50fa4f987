/*
 * Holds a car's state and routes its work by who controls it. The player's car is stepped by the
 * one global detailed model, gHDVehicle, and its results are copied back here; computer cars use
 * the simple model and remote cars their own update. Changing control carries motion, fuel, tyre
 * wear and punctures between the two models. Placement, velocity and tyre changes are written here
 * first and then passed to the detailed model, which would otherwise overwrite them at the next
 * copy. Part of that copy can be put off, so code that clears the detailed model or changes
 * control settles it first.
 */
#include "app/vehicle/Vehicle.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "app/effects/SpecialFX.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/track/Waypoint.h"
#include "app/vehicle/TireManager.h"
#include "app/vehicle/VehLoadParser.h"
#include "app/vehicle/VehiclePlanning.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/Rotation.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>

namespace qorv
{

// Counts the placements that found no ground under any wheel. DropToGround reports just the first
// of them.
int32_t gGroundlessDrops = 0;
GAME_GLOBAL(gGroundlessDrops);

namespace
{

void ToDoubles(const Vector3& v, double out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

Vector3 FromDoubles(const double v[3])
{
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

bool SameNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
    {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    // Equal only if both strings end together, so "Wet" does not match "Wets".
    return *a == *b;
}

// The kind a compound is shown as, by its name.
int32_t CompoundKind(const char* name)
{
    static const struct
    {
        const char* name;
        int32_t kind;
    } kKinds[] = {{"Hard", 2},         {"Slick", 2}, {"Medium", 3}, {"Soft", 4},
                  {"Intermediate", 5}, {"Wet", 6},   {"Monsoon", 7}};
    for (const auto& k : kKinds)
    {
        if (SameNoCase(name, k.name))
            return k.kind;
    }
    // Any name outside the table is kind 1. The whole name must match, so "Soft 2" ends here too.
    return 1;
}

} // namespace

// A small grip multiplier per session. SetTireCompound works it into the wheel's dry and wet grip
// when a compound is fitted, so a later change of session does not alter tyres already on the car.
float SessionGripFactor(int32_t session)
{
    switch (session)
    {
    case GSESS_TESTDAY:
    case GSESS_QUALIFY:
    case GSESS_RACE1:
    case GSESS_REPAIR:
    case GSESS_RACE2:
    case GSESS_OVERALLRESULT:
        return 1.01f;
    case GSESS_PRACTICE1:
        return 0.99f;
    case GSESS_WARMUP:
        return 1.005f;
    default:
        return 1.0f;
    }
}

Vehicle::Vehicle()
{
    Clear();
}

// Clear also empties the detailed model if it still stands for this car's slot.
Vehicle::~Vehicle()
{
    Clear();
}

void Vehicle::SetOwner(Slot* slot)
{
    mSlot = slot;
    mGraphics.SetOwner(slot);
    mSound.SetOwner(slot);
    mPitModel.SetOwner(slot);
}

// Resets motion, controls, engine and timers. Position, fuel and mass are not reset here, which
// lets a car whose definition cannot be read carry on with what it had.
void Vehicle::Clear()
{
    // Must come first: a put-off copy still reads gHDVehicle, which may be emptied just below.
    SettleDetailedSync();
    mSetUpFromDefinition = false;
    // The detailed model is shared, so it is cleared only while it belongs to this car's slot.
    if (IsPlayerCar() && gHDVehicle.mSlot == mSlot)
        gHDVehicle.Clear();
    mVelocity = {};
    mLocalVelocity = {};
    mAngularVelocity = {};
    mAcceleration = {};
    mLocalAcceleration = {};
    mForce = {};
    mTorque = {};
    mThrottle = 0.0f;
    mSteering = 0.0f;
    mBrake = 0.0f;
    mBestWaypoint = nullptr;
    mHasLastGoodPos = 0;
    mWasOffGround = 0;
    for (VehicleWheel& wheel : mWheel)
        wheel.ClearMotion();
    mDrivelineSpeed = 0.0f;
    mEngineSpeed = 0.0f;
    mEngineTorque = 0.0f;
    mCurrentRatio = 0.0f;
    mGear = 0;
    mLimiterCutTimer = 0.0f;
    mSpeedLimitCutTimer = 0.0f;
    mAppliedGear = -2;
    mLimiterCutDuration = 0.03f;
    mSpeedLimitCutDuration = 0.1f;
    mTorqueCurve.Clear();
}

int32_t Vehicle::Load()
{
    // A control outside this range is handed back as the result and nothing is changed.
    if (mControl < CONTROL_PLAYER || mControl > CONTROL_TIMETRIAL)
        return mControl;
    Clear();
    VehicleSetup setup;
    VehicleLoadData load;
    const int32_t index = mSlot != nullptr ? mSlot->mVehicleIndex : -1;
    // An index outside the vehicle list gives no entry, and the definition path is then empty.
    const VehData* entry = index >= 0 && index < gVehMan.NumVehicles() ? gVehMan.GetVehicle(index) : nullptr;
    const char* definition = entry != nullptr ? entry->mPhysicsFile.c_str() : "";
    const bool loaded = LoadVehicleFile(load, definition, setup, VEHFILE_VEHICLE) == 0;
    if (!loaded && gGameState.GetState() != GSTATE_DYN)
        TRACE_LINE(TRACE_ERROR, "Could not read the vehicle file \"%s\"; the car keeps its values",
                   definition);
    // The setup goes over the records the definition has just filled. Its result is not needed: a
    // setup that cannot be read leaves both records as the definition made them.
    if (loaded && mSlot != nullptr && mSlot->mSetupFile[0] != '\0')
        LoadVehicleFile(load, mSlot->mSetupFile, setup, VEHFILE_SETUP);
    // The graphics take their file names and the list entry's values with the vehicle
    // rendering.
    mAIPasses = std::clamp(load.aiMinPassesPerTick, 1, 64);
    // Kept as a square. The clamp above holds the passes to at least 1, which keeps the steps
    // below finite: 2 passes give 1 / 80 = 0.0125, and the fine step, counted with one pass more,
    // 1 / 120.
    const float threshold = static_cast<float>(load.aiRotationThreshold);
    mAIRotationThresholdSq = threshold * threshold;
    mAIStep = 1.0f / (40.0f * static_cast<float>(mAIPasses));
    mAIStepFine = 1.0f / (40.0f * static_cast<float>(mAIPasses + 1));
    mStep = mAIStep;
    mUpdateTime = static_cast<float>(gSimClock.mTime);
    // A car whose definition cannot be read keeps what it had instead of being set up
    // from empty ranges.
    if (loaded)
    {
        SetUpFromDefinition(setup, load);
        RebuildAITables(false);
    }
    // The detailed model stands its chassis on the ground level below the front wheels that
    // the set-up has just placed, not on those of the car this slot held before. A car the
    // detailed model cannot carry is refused by it, with a report; it is then not stepped on
    // the detailed model.
    if (mSlot != nullptr && gDynMan.mLocalPlayer && mSlot == gDynMan.PPlayerOrNull() &&
        gHDVehicle.Setup(*mSlot, setup, load, loaded) != 0 && gGameState.GetState() != GSTATE_DYN)
        TRACE_LINE(TRACE_ERROR, "The detailed model could not be set up for the player's car");
    // Also 0 when the definition could not be read; that case shows in the trace and in the values
    // left unchanged, not in the result.
    return 0;
}

// Advances the car by one tick in the way its control asks for. readBeforeNextStep says that the
// angles and ground under the wheels will be wanted before the next step, so they are worked out
// at once instead of being put off.
void Vehicle::Update(float tickTime, bool readBeforeNextStep)
{
    switch (mControl)
    {
    case CONTROL_PLAYER:
        mPitModel.Update(tickTime);
        // The step has to precede the copy, which takes over the state the detailed model has just
        // reached.
        gHDVehicle.Step(tickTime);
        mUpdateTime = tickTime;
        SyncFromDetailedModel(!readBeforeNextStep);
        break;
    case CONTROL_AI:
        mPitModel.Update(tickTime);
        StepSimple(tickTime);
        break;
    case CONTROL_REMOTE:
        mUpdateTime = tickTime;
        UpdateRemote(tickTime);
        break;
    // Only the time is noted; this car's motion is not computed here.
    case CONTROL_TIMETRIAL:
        mUpdateTime = tickTime;
        break;
    default:
        break;
    }
}

void Vehicle::SetControl(int32_t control, bool handOver)
{
    // Copies what the detailed model still owes, while it still describes this car.
    SettleDetailedSync();
    // Read before mControl changes, because IsPitLimiterOn looks in a different place for each
    // kind of control.
    const bool limiterOn = IsPitLimiterOn();
    const int32_t old = mControl;
    mControl = control;
    Driver* driver = mSlot != nullptr ? &mSlot->mDriver : nullptr;

    // The player takes over a running car: the detailed model is brought to the simple model's
    // place and speed, then given its fuel, wear, flat tyres and limiter state.
    if (handOver && gGameState.GetState() == GSTATE_DYN && control == CONTROL_PLAYER)
    {
        if (old != CONTROL_PLAYER)
        {
            Vector3 position;
            Vector3 angles;
            GetReferencePose(position, angles);
            // PlaceAt takes off the same offset GetReferencePose has added, so the car stays where
            // it is while the detailed model is moved to it.
            PlaceAt(position, angles);
            double velocity[3];
            ToDoubles(mVelocity, velocity);
            gHDVehicle.TakeOverMotion(velocity);
            gHDVehicle.mFuel = mFuel;
            for (int32_t w = 0; w < W_MAX; ++w)
            {
                gHDVehicle.SetTireWear(w, mWheel[w].mWear);
                if (mWheel[w].mFlat != 0)
                    gHDVehicle.GetWheel(w).Puncture(0);
            }
            gHDVehicle.SetPitLimiter(limiterOn, true);
        }
    }
    else if (old == CONTROL_PLAYER && control != CONTROL_PLAYER)
    {
        // The player gives the car up. Starter timer, tyre wear and punctures are fetched here
        // because SyncFromDetailedModel does not copy them.
        mStarterTimer = static_cast<float>(gHDVehicle.mCrankTimer);
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            mWheel[w].mWear = static_cast<float>(gHDVehicle.GetTireWear(w));
            if (gHDVehicle.GetWheel(w).mPunctured)
                mWheel[w].ApplyPuncture();
        }
        if (driver != nullptr)
        {
            // Pit requests and the path from before the player's turn no longer fit where the car
            // is.
            driver->ClearPitRequest();
            driver->ForgetPath();
        }
    }
    else if (old == CONTROL_TIMETRIAL && control == CONTROL_AI)
    {
        if (driver != nullptr)
            driver->ResetState();
        // Leaves before the branch choice below, so a driver just reset is not released or given a
        // branch.
        return;
    }

    if (gGameState.GetState() == GSTATE_DYN && old != CONTROL_AI && control == CONTROL_AI &&
        driver != nullptr)
    {
        const Waypoint* waypoint = GetBestWaypoint();
        // The computer drives the car on from where it is (a player's car that took the flag
        // included): a driver left waiting for a start would stop it on the racing line.
        driver->ReleaseIfRunning();
        // Branch 1 is the pit lane. Without a waypoint the driver gets 0, the main track.
        driver->SetBranch(waypoint != nullptr && waypoint->mBranchID == BID_PIT ? 1 : 0);
    }
}

// Copies the detailed model's doubles into this car's floats. With later set, the angles and the
// ground search are left pending until SettleDetailedSyncNow does them.
void Vehicle::SyncFromDetailedModel(bool later)
{
    const HDVehicle& hd = gHDVehicle;
    mPosition = FromDoubles(hd.mPosition);
    for (int32_t i = 0; i < 9; ++i)
        mOrientation.m[i] = static_cast<float>(hd.mOrientation[i]);
    mVelocity = FromDoubles(hd.mVelocity);
    // The transposed orientation is its inverse, so this turns world velocity into the car's own
    // frame. mOrientation must already be the new one.
    mLocalVelocity = Matrix3TransposeTransform(mOrientation, mVelocity);
    mAngularVelocity = Matrix3TransposeTransform(mOrientation, FromDoubles(hd.mAngularVelocity));
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const HDWheel& from = hd.mWheel[w];
        VehicleWheel& to = mWheel[w];
        to.mSpin = static_cast<float>(from.mSpin);
        // The wheel's motion in the body frame, as the simple model's wheels have it: what the
        // computer driver reads of the axles' courses to catch a sliding rear.
        to.mPointVelocity = GetPointVelocity(to.RestPoint());
        to.mSlideSpeed = static_cast<float>(from.mSlipSpeed);
        to.mMaxFriction = static_cast<float>(from.mMaxFriction);
        to.mSteadyFriction = to.mMaxFriction;
        to.mGripUsage = static_cast<float>(from.mAdhesion);
        to.mBrakeTemp = static_cast<float>(from.mBrakeTemp);
    }
    // The driveline turns at the mean speed of the driven wheels: all four for 1, the front pair
    // for 2, the rear pair otherwise. Rear wheels at -60 and -64 give -62.
    switch (mDriveType)
    {
    case 1:
        mDrivelineSpeed =
            (mWheel[W_FL].mSpin + mWheel[W_FR].mSpin + mWheel[W_RL].mSpin + mWheel[W_RR].mSpin) * 0.25f;
        break;
    case 2:
        mDrivelineSpeed = (mWheel[W_FL].mSpin + mWheel[W_FR].mSpin) * 0.5f;
        break;
    default:
        mDrivelineSpeed = (mWheel[W_RL].mSpin + mWheel[W_RR].mSpin) * 0.5f;
        break;
    }
    mGear = hd.mGear;
    // The detailed engine's top is its torque table's: it keeps no other maximum.
    mEngineSpeed = static_cast<float>(std::clamp(hd.mEngineSpeed, 0.0, std::max(0.0, hd.mMaxTableSpeed)));
    mThrottle = static_cast<float>(hd.mThrottle);
    mSteering = static_cast<float>(hd.mSteer);
    mBrake = static_cast<float>(hd.mBrake);
    mClutch = static_cast<float>(hd.mClutch);
    if (hd.mEngineLife <= 0.0)
    {
        // A timer already below zero is left alone, so a failure under way is not started over.
        if (mFailureTimer[0] >= 0.0f)
            mFailureTimer[0] = -1.0f;
        for (int32_t i = 0; i < 3; ++i)
            mEngineFault[i] = hd.mFailureSmoke[i];
    }
    mFuel = static_cast<float>(hd.mFuel);
    // The same sum as in SetWeightPenalty, repeated here because the fuel has just changed.
    mMass = mFuel * kFuelDensity + mWeightPenalty + mBaseMass;
    DIALOG_ASSERT(mMass > 0.0F);
    mInvMass = mMass > 0.0f ? 1.0f / mMass : 0.0f;
    mAcceleration = FromDoubles(hd.mAcceleration);
    mLocalAcceleration = Matrix3TransposeTransform(mOrientation, mAcceleration);
    mLimiterCutTimer = hd.mRevCutTimer;
    mSpeedLimitCutTimer = hd.mLimiterCutTimer;
    mDetailedSyncPending = true;
    if (!later)
        SettleDetailedSyncNow();
}

// Finishes the copy with the Euler angles and the triangle under each wheel. It reads gHDVehicle
// as it is now, so it belongs between the copy and the model's next step or clearing.
void Vehicle::SettleDetailedSyncNow()
{
    mDetailedSyncPending = false;
    mAngles = MatrixToEuler(mOrientation);
    const HDVehicle& hd = gHDVehicle;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const HDWheel& from = hd.mWheel[w];
        VehicleWheel& to = mWheel[w];
        // The detailed tyre keeps its last triangle as the next search's start, also in the air
        // and beyond the surface's edge: the ground under it is asked for as the simple
        // model's wheel asks, so that a car with no surface under it is recovered.
        to.mGroundPoly = nullptr;
        if (from.mWheel != nullptr)
        {
            const Vector3d& at = from.mWheel->mPos;
            HTreeQuery query;
            // The detailed wheel's last triangle is passed along as the place to start searching.
            query.Set(at.x, at.y, at.z, VehicleWheel::kGroundReach, from.mTrackPoly);
            to.mGroundPoly = gHTree.FindPoly(query);
        }
    }
}

Vector3 Vehicle::GetReferenceOffset() const
{
    // The mean height of the two front tyres' lowest points in the car's frame. With both centres
    // at -0.2 and a radius of 0.3, h is -0.5.
    const float h = ((mWheel[W_FR].mLocalPos.y - mWheel[W_FR].mRadius) +
                     (mWheel[W_FL].mLocalPos.y - mWheel[W_FL].mRadius)) *
                    0.5f;
    return {0.0f, h, mGraphics.mReferenceOffsetZ};
}

// The pose of the reference point at the front wheels' ground level, the counterpart of PlaceAt.
// The angles are those last settled, so after a put-off copy they lag until it is finished.
void Vehicle::GetReferencePose(Vector3& position, Vector3& angles) const
{
    position = Matrix3Transform(mOrientation, GetReferenceOffset()) + mPosition;
    angles = mAngles;
}

void Vehicle::TeleportDetailedModel()
{
    if (!IsPlayerCar())
        return;
    double position[3];
    double angles[3];
    ToDoubles(mPosition, position);
    ToDoubles(mAngles, angles);
    gHDVehicle.Teleport(position, angles);
}

void Vehicle::PlaceAt(const Vector3& position, const Vector3& angles)
{
    mAngles = angles;
    mOrientation = EulerToMatrix(angles);
    // The offset is turned by the new orientation, which is why mOrientation is set first.
    mPosition = position - Matrix3Transform(mOrientation, GetReferenceOffset());
    // Dropping the old waypoint makes the search start afresh instead of from where the car used
    // to be.
    mBestWaypoint = nullptr;
    GetBestWaypoint();
    mMarkerWorld = Matrix3Transform(mOrientation, mMarkerLocal) + mPosition;
    TeleportDetailedModel();
}

void Vehicle::PlaceInGarage()
{
    if (mSlot == nullptr)
        return;
    Vector3 garage;
    Vector3 angles;
    gSteward.GetGaragePosition(*mSlot, garage, angles);
    PlaceAt(garage, angles);
}

// How far the car's origin would move if PlaceAt were called with mPosition + delta and these
// angles. The position cancels out, leaving delta less the turned reference offset.
Vector3 Vehicle::GetPlacementOffset(const Vector3& delta, const Vector3& angles) const
{
    const Matrix3 orientation = EulerToMatrix(angles);
    return (mPosition + delta) - (Matrix3Transform(orientation, GetReferenceOffset()) + mPosition);
}

// Unlike PlaceAt, takes the position of the car's origin itself, with no reference offset removed.
void Vehicle::SetPosition(const Vector3& position, const Vector3& angles)
{
    mAngles = angles;
    mOrientation = EulerToMatrix(angles);
    mPosition = position;
    mBestWaypoint = nullptr;
    GetBestWaypoint();
    mMarkerWorld = Matrix3Transform(mOrientation, mMarkerLocal) + mPosition;
    TeleportDetailedModel();
}

// Lowers the car until the wheel highest above the ground reaches it. Returns false, with the car
// unmoved, if no wheel has ground.
bool Vehicle::DropToGround()
{
    // Each wheel asks the ground afresh at the car's new place: what the last step found
    // belongs to where the car was.
    float lowest = 0.0f;
    bool grounded = false;
    for (VehicleWheel& wheel : mWheel)
    {
        const Vector3 rest{wheel.mLocalPos.x, wheel.mRestHeight, wheel.mLocalPos.z};
        wheel.mWorldPos = Matrix3Transform(mOrientation, rest) + mPosition;
        wheel.mGroundPoly = nullptr;
        Vector3 normal;
        const float clearance = wheel.FindGround(normal);
        if (clearance == VehicleWheel::kNoGround)
            continue;
        grounded = true;
        // The gap under the tyre: radius 0.3 and clearance 0.5 give -0.2. The most negative gap
        // wins, and since lowest starts at 0, a wheel already in the ground does not raise the
        // car.
        lowest = std::min(lowest, wheel.mRadius - clearance);
    }
    if (!grounded)
    {
        // A car placed beyond the track's surface stays where it was put. A session without
        // any ground was reported as its track loaded; its cars are only counted.
        if (gGroundlessDrops++ == 0 && gHTree.GetNumPolys() > 0)
            DIALOG_ASSERT_TEXT(false, "No ground under any wheel of the car placed at (" << mPosition.x << ", "
                                          << mPosition.y << ", " << mPosition.z
                                          << "): it is left where it was placed");
        return false;
    }
    // Goes a further 0.05 down, so a gap of 0.2 lowers the car by 0.25 and the tyres start
    // slightly pressed into the ground.
    mPosition.y += lowest - 0.05f;
    TeleportDetailedModel();
    return true;
}

void Vehicle::ResetMotion()
{
    mVelocity = {};
    mLocalVelocity = {};
    mAngularVelocity = {};
    // The triangles belong to the motion being dropped, so each wheel has to find its ground
    // again.
    for (VehicleWheel& wheel : mWheel)
        wheel.mGroundPoly = nullptr;
    if (IsPlayerCar())
        gHDVehicle.ResetMotion();
}

void Vehicle::ResetMotionState()
{
    if (IsPlayerCar())
        gHDVehicle.ResetStepState();
    else
        mEngineSpeed = 0.0f;
}

// Gives the car a world velocity with no rotation, then wheel spin, gear and engine speed to
// match, so that it does not start with slipping wheels or a stalled engine. The orientation must
// be set beforehand.
void Vehicle::SetVelocity(const Vector3& velocity)
{
    mVelocity = velocity;
    mLocalVelocity = Matrix3TransposeTransform(mOrientation, velocity);
    mAngularVelocity = {};
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        DIALOG_ASSERT(mWheel[i].mRadius > 0.0);
        // Forward is negative z, so spin is negative when driving forward: -20 with a radius of
        // 0.3 gives about -66.7. A radius of zero gives no spin instead of a division by zero.
        mWheel[i].mSpin = mWheel[i].mRadius > 0.0f ? mLocalVelocity.z / mWheel[i].mRadius : 0.0f;
    }
    // The lowest gear that keeps the engine below a speed-dependent share of the rev limit;
    // the top gear when none does.
    const float spin = DrivenWheelSpin();
    // The share grows with speed from 0.2 and stops at 0.8. At 20 it is 20 * 0.018 + 0.2 = 0.56,
    // so a rev limit of 1000 gives a limit of 560.
    const float limit =
        std::min(std::max(std::fabs(mLocalVelocity.z) * 0.018f + 0.2f, 0.0f), 0.8f) * mRevLimit;
    int32_t gear = mNumGears;
    mEngineSpeed = -(spin * mGearRatio[mNumGears]);
    // Runs from the top gear down and overwrites on each match, so the lowest gear under the limit
    // remains. The minus sign turns the negative forward spin into a positive engine speed.
    for (int32_t n = mNumGears; n >= 1; --n)
    {
        const float speed = -(spin * mGearRatio[n]);
        if (speed < limit)
        {
            gear = n;
            mEngineSpeed = speed;
        }
    }
    // Too slow to drive the engine at idle in the chosen gear: the car goes into neutral with the
    // engine idling.
    if (mEngineSpeed >= mIdleSpeed)
    {
        mGear = gear;
    }
    else
    {
        mGear = 0;
        mEngineSpeed = mIdleSpeed;
    }
    mAppliedGear = -2;
    if (IsPlayerCar())
    {
        double v[3];
        ToDoubles(velocity, v);
        gHDVehicle.TakeOverMotion(v);
    }
}

void Vehicle::PushAlongHeading(float speed)
{
    // The third column of the orientation points backwards in world space, hence the minus; a
    // positive speed pushes the car forward.
    const Vector3 forward{-mOrientation(0, 2), -mOrientation(1, 2), -mOrientation(2, 2)};
    SetVelocity(forward * speed);
}

void Vehicle::UpdateGraphicsTransform()
{
    mGraphics.SetTransform(mPosition, mAngles, mOrientation);
}

// How readily the car gives way to a push at r along n, both in its own frame: the inverse mass
// plus the part from turning about the three axes. A push through the centre of mass leaves just
// mInvMass.
float Vehicle::GetInverseEffectiveMass(const Vector3& r, const Vector3& n) const
{
    const Vector3 rn = Vector3::Cross(r, n);
    const Vector3 scaled{rn.x * mInvInertia[0], rn.y * mInvInertia[1], rn.z * mInvInertia[2]};
    return mInvMass + Vector3::Dot(rn, scaled);
}

// Counts only the turning about the vertical axis, leaving out pitch and roll. Point and direction
// come in world space and are brought into the car's frame first.
float Vehicle::GetYawingInverseEffectiveMass(const Vector3& worldPoint, const Vector3& worldDirection) const
{
    const Vector3 r = WorldToLocal(mOrientation, mPosition, worldPoint);
    const Vector3 n = Matrix3TransposeTransform(mOrientation, worldDirection);
    const float yaw = Vector3::Cross(r, n).y;
    return mInvMass + yaw * yaw * mInvInertia[1];
}

// Describes how a world point of the car moves and yields to a push: speed along the direction,
// inverse effective mass and, if asked for, the sliding velocity in world space.
void Vehicle::GetPointResponse(const Vector3& worldPoint, const Vector3& worldDirection, float& normalSpeed,
                               float& invEffMass, Vector3* tangentialVelocity) const
{
    const Vector3 r = WorldToLocal(mOrientation, mPosition, worldPoint);
    const Vector3 n = Matrix3TransposeTransform(mOrientation, worldDirection);
    Vector3 v = GetPointVelocity(r);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const VehicleWheel& wheel = mWheel[w];
        const Vector3 d = r - wheel.mLocalPos;
        // A point counts as lying on a wheel if that wheel is still attached and the point is
        // within one radius of its centre.
        if (mGraphics.mWheel[w].tire.attached == 0 || d.LengthSquared() >= wheel.mRadius * wheel.mRadius)
            continue;
        const float spin = wheel.mSpin;
        // The rim's velocity from spin about the car's sideways axis, which is the cross product
        // of (spin, 0, 0) and d.
        const Vector3 rim{0.0f, -spin * d.z, spin * d.y};
        // The rim velocity's share along n. It is taken out again, so a spinning wheel changes the
        // sliding velocity but not the normal speed.
        const float along = spin * (d.y * n.z - d.z * n.y);
        v = v + rim - n * along;
        break;
    }
    normalSpeed = Vector3::Dot(v, n);
    invEffMass = GetInverseEffectiveMass(r, n);
    if (tangentialVelocity != nullptr)
        *tangentialVelocity = Matrix3Transform(mOrientation, v - n * normalSpeed);
}

float Vehicle::GetSpeed() const
{
    // The player's speed comes straight from the detailed model.
    if (IsPlayerCar())
        return static_cast<float>(gHDVehicle.GetSpeed());
    return mVelocity.Length();
}

bool Vehicle::IsInGarage() const
{
    if (mSlot == nullptr)
        return false;
    Vector3 garage;
    Vector3 angles;
    gSteward.GetGaragePosition(*mSlot, garage, angles);
    Vector3 position;
    // Overwrites the garage's angles, which are not needed; only the distance is compared.
    GetReferencePose(position, angles);
    // Squared distance, so the car counts as being in its garage within 2 units.
    return (position - garage).LengthSquared() < 4.0f;
}

// How far the car is beyond the track's edge; negative while inside. The sign of d picks the side
// and its width: d = -6 with mWidth[0] = 5 gives 1. Without a waypoint the result is hugely
// negative, so the car never counts as off the track.
float Vehicle::GetEdgeExcess() const
{
    if (mBestWaypoint == nullptr)
        return -FLT_MAX;
    const float d = Vector3::Dot(mPosition - mBestWaypoint->mPos, mBestWaypoint->mPerp);
    return d < 0.0f ? -d - mBestWaypoint->mWidth[0] : d - mBestWaypoint->mWidth[1];
}

bool Vehicle::IsOffTrack() const
{
    return GetEdgeExcess() > 2.0f;
}

bool Vehicle::IsInPitLane() const
{
    return mBestWaypoint != nullptr && mBestWaypoint->mBranchID == BID_PIT;
}

bool Vehicle::IsPitLimiterOn() const
{
    switch (mControl)
    {
    case CONTROL_PLAYER:
        return gHDVehicle.mPitLimiter != 0 && gHDVehicle.mLimiterAllowed != 0;
    case CONTROL_PLAYBACK:
    case CONTROL_TIMETRIAL:
        return mGraphics.mRecordedPitLimiter != 0;
    case CONTROL_AI:
    case CONTROL_REMOTE:
        // These cars have no limiter switch of their own to read, so it is taken from the pit
        // state: states 2 to 4 mean on.
        if (mPitModel.mState < 2 || mPitModel.mState > 4)
            return false;
        // Nearly standing still in its garage, the car does not count as limited.
        if (mVelocity.LengthSquared() < 1.0f && IsInGarage())
            return false;
        return mHasSpeedLimiter != 0;
    default:
        return false;
    }
}

Waypoint* Vehicle::SearchBestWaypoint()
{
    // The previous waypoint is handed in as the starting point, and the position searched for is
    // remembered with the answer.
    mBestWaypoint = gAIDatabase.FindNearestWaypoint(mPosition, mBestWaypoint);
    mBestWaypointPos = mPosition;
    return mBestWaypoint;
}

void Vehicle::SetPitLimiter(bool on)
{
    if (IsPlayerCar() && gHDVehicle.mLimiterAllowed != 0)
        gHDVehicle.SetPitLimiter(on, false);
}

void Vehicle::SetFuel(float litres)
{
    const float nf = litres;
    DIALOG_ASSERT(nf <= mFuelCapacity);
    mFuel = litres;
    // The detailed model's fuel must change as well, or the next copy from it would put the old
    // amount back into mFuel.
    if (mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull() && !gNetComm.IsDedicated())
        gHDVehicle.mFuel = litres;
}

void Vehicle::SetWeightPenalty(float kg)
{
    const float penalty = kg;
    DIALOG_ASSERT(penalty >= 0);
    // After this call the stored penalty is above zero, as 0 is kept as 0.1. The mass is then
    // added up anew.
    mWeightPenalty = penalty == 0.0f ? 0.1f : penalty;
    mMass = mFuel * kFuelDensity + mBaseMass + mWeightPenalty;
}

// Fits one wheel with a compound and derives the simple model's tyre values from it. It also makes
// the tyre new, so a caller that wants to keep wear or a flat must write them back afterwards.
void Vehicle::SetTireCompound(int32_t wheel, int32_t index, bool refresh)
{
    mTireCompoundIndex = index;
    TireCompound* compound = nullptr;
    if (mTireBrand != nullptr && index >= 0 && index < mTireBrand->NumCompounds())
        compound = const_cast<TireBrand*>(mTireBrand)->GetCompound(index);
    DIALOG_ASSERT(compound != nullptr && "Could not find compound within tire brand");
    // Without the compound, or for a wheel outside the car, the wheel keeps its values.
    if (compound != nullptr && wheel >= 0 && wheel < W_MAX)
    {
        mGraphics.SetCompoundKind(CompoundKind(compound->name.c_str()));
        const TireCompoundWheel& tire = compound->wheel[wheel];
        VehicleWheel& w = mWheel[wheel];
        // The rolling resistance is stored relative to the spring rate at 190, with 0 for a tyre
        // that has no stiffness there.
        const double springAt190 = tire.SpringRate(190.0);
        w.mRollingResistance =
            springAt190 > 0.0 ? static_cast<float>(tire.rollingResistance / springAt190) : 0.0f;
        // 50 / radius is the spin of a wheel rolling at 50, so this is the radius grown by that
        // spin, less 2 percent. A radius of 0.3 and a radiusRPM of 0.00006 give 0.31 * 0.98 =
        // 0.3038.
        w.mRadius = tire.radius > 0.0
                        ? static_cast<float>((tire.radius + (50.0 / tire.radius) * tire.radiusRPM) * 0.98)
                        : w.mRadius;
        const double f = SessionGripFactor(gGameState.mSession);
        // The mean of the two directions' grip, scaled by session and compound: 1.01 * 1.0 * (1.8
        // + 1.6) / 2 = 1.717.
        w.mDryGrip =
            static_cast<float>(f * tire.aiGripMult * (tire.dryLatLong[0] + tire.dryLatLong[1]) / 2.0);
        w.mWetGrip =
            static_cast<float>(f * tire.aiGripMult * (tire.wetLatLong[0] + tire.wetLatLong[1]) / 2.0);
        w.mWear = 1.0f;
        w.mFlat = 0;
        w.mWearRate = static_cast<float>(tire.aiWear * gSpecialFX.mTireWearFactor);
        w.mGrip = w.mDryGrip * mCheatLevel;
        // The inverse of the slip where grip peaks: 0.08 gives 12.5. A compound that names no peak
        // gets 17.5.
        w.mSlipStiffness = tire.aiPeakSlip > 0.0 ? static_cast<float>(1.0 / tire.aiPeakSlip) : 17.5f;
        w.mLoadSensitivity.Set(tire.aiSens[0], tire.aiSens[1]);
    }
    if (refresh)
        RebuildAITables(false);
    if (IsPlayerCar() && wheel >= 0 && wheel < W_MAX)
        gHDVehicle.SetTireCompoundIndex(wheel, index);
}

// Fits an axle at a time; a negative index leaves that axle alone. The tables are rebuilt once at
// the end instead of per wheel. mTireCompoundIndex keeps the last index set, which is the rear one
// when both are given.
void Vehicle::SetTireCompounds(int32_t front, int32_t rear, bool refresh)
{
    if (front >= 0)
    {
        SetTireCompound(W_FL, front, false);
        SetTireCompound(W_FR, front, false);
    }
    if (rear >= 0)
    {
        SetTireCompound(W_RL, rear, false);
        SetTireCompound(W_RR, rear, false);
    }
    if (refresh)
        RebuildAITables(false);
}

const char* Vehicle::GetTireCompoundName() const
{
    if (mTireBrand == nullptr)
        return "";
    DIALOG_ASSERT((mTireCompoundIndex >= 0) && (mTireCompoundIndex < mTireBrand->NumCompounds()));
    if (mTireCompoundIndex < 0 || mTireCompoundIndex >= mTireBrand->NumCompounds())
        return "";
    // The text belongs to the brand's compound, so the pointer is good only as long as that is.
    return const_cast<TireBrand*>(mTireBrand)->GetCompound(mTireCompoundIndex)->name.c_str();
}

void Vehicle::ResyncTrackPosition()
{
    // The speed profile is computed from tables built with true. The call with false at the end
    // brings back the kind the rest of this code uses and must follow the profile.
    RebuildAITables(true);
    // A car without a definition has no tables to plan with.
    if (mSetUpFromDefinition)
        gAIDatabase.ComputeSpeedProfile(VehiclePlanning(*this));
    RebuildAITables(false);
}

void Vehicle::SetHeld(bool held)
{
    if (IsPlayerCar())
    {
        if (!gNetComm.IsDedicated())
            gHDVehicle.mHoldBrake = held ? HDVehicle::HB_PITSTOP : HDVehicle::HB_NONE;
    }
    else if (held)
    {
        // A car on another model has no hold brake: its velocity is zeroed once per call, and
        // releasing it does nothing.
        mVelocity = {};
    }
}

void Vehicle::SetWheelSink(float fl, float fr, float rl, float rr)
{
    mWheel[W_FL].mSink = fl;
    mWheel[W_FR].mSink = fr;
    mWheel[W_RL].mSink = rl;
    mWheel[W_RR].mSink = rr;
    // The detailed model holds the player's car up at its corners.
    if (IsPlayerCar())
        gHDVehicle.SetLift(fl, fr, rl, rr);
}

void Vehicle::SaveState(VehicleSnapshot& out) const
{
    out.mFuel = mFuel;
    out.mDamage = mDamage;
    out.mFailureState = mFailureState;
    out.mDamagedDownforce = mDamagedDownforce;
    for (int32_t i = 0; i < 3; ++i)
        out.mEngineFault[i] = mEngineFault[i];
    out.mStarterTimer = mStarterTimer;
    out.mStarterSoundTime = mStarterSoundTime;
    for (int32_t i = 0; i < 4; ++i)
        out.mFailureTimer[i] = mFailureTimer[i];
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const VehicleWheel& wheel = mWheel[w];
        VehicleSnapshot::Wheel& to = out.mWheel[w];
        to.mWear = wheel.mWear;
        to.mFlat = wheel.mFlat;
        to.mSpringRate = wheel.mSpringRate;
        to.mDamping = wheel.mDamping;
        to.mDryGrip = wheel.mDryGrip;
        to.mWetGrip = wheel.mWetGrip;
        to.mGrip = wheel.mGrip;
        to.mBrakeTemp = wheel.mBrakeTemp;
    }
    out.mTireCompoundIndex = mTireCompoundIndex;
    // Saved as the reference pose, because RestoreState hands it to PlaceAt, which takes the
    // offset off again.
    GetReferencePose(out.mPosition, out.mAngles);
    out.mVelocity = mVelocity;
    out.mLocalVelocity = mLocalVelocity;
    out.mAngularVelocity = mAngularVelocity;
    out.mSpeedLimitCutTimer = mSpeedLimitCutTimer;
    out.mLimiterCutTimer = mLimiterCutTimer;
}

// Puts a saved state back in an order that matters: compounds first, then the wheels' saved
// values, then place and finally velocity.
void Vehicle::RestoreState(const VehicleSnapshot& in)
{
    mFuel = in.mFuel;
    mDamage = in.mDamage;
    mFailureState = in.mFailureState;
    mDamagedDownforce = in.mDamagedDownforce;
    for (int32_t i = 0; i < 3; ++i)
        mEngineFault[i] = in.mEngineFault[i];
    mStarterTimer = in.mStarterTimer;
    mStarterSoundTime = in.mStarterSoundTime;
    for (int32_t i = 0; i < 4; ++i)
        mFailureTimer[i] = in.mFailureTimer[i];
    if (mTireBrand != nullptr)
    {
        for (int32_t w = 0; w < W_MAX; ++w)
            SetTireCompound(w, in.mTireCompoundIndex, false);
    }
    // Set here as well, since without a brand the loop above does not run.
    mTireCompoundIndex = in.mTireCompoundIndex;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const VehicleSnapshot::Wheel& from = in.mWheel[w];
        VehicleWheel& wheel = mWheel[w];
        wheel.mWear = from.mWear;
        wheel.mFlat = from.mFlat != 0 ? 1 : 0;
        wheel.mSpringRate = from.mSpringRate;
        wheel.mDamping = from.mDamping;
        wheel.mDryGrip = from.mDryGrip;
        wheel.mWetGrip = from.mWetGrip;
        wheel.mGrip = from.mGrip;
        wheel.mBrakeTemp = from.mBrakeTemp;
    }
    PlaceAt(in.mPosition, in.mAngles);
    // Follows PlaceAt because the local velocity is worked out from the restored orientation.
    // Gear, engine speed and wheel spin are chosen anew for this speed, and the rotation starts at
    // zero; the saved local and angular velocities are not used.
    SetVelocity(in.mVelocity);
    mLimiterCutTimer = in.mLimiterCutTimer;
    mSpeedLimitCutTimer = in.mSpeedLimitCutTimer;
}

} // namespace qorv
