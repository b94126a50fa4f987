// Recovery of cars driven on this machine: an overturned car is set back on its wheels, a car
// that lost the ground goes back to where it last stood on it, a car that stands still too
// long is retired, and the player may put a stationary car back onto the track.
#include "app/core/GameState.h"
#include "app/dynamics/HDVehicle.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/vehicle/CollisionContact.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/Rotation.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// cos 45 degrees: a car whose up axis leans further is overturned.
constexpr float kUprightLimit = 0.70710677f;
constexpr float kFlipSpeedSq = 25.0f;
constexpr float kFlipDelay = 5.0f;
constexpr float kPlayerFlipDelay = 3.0f;
// How far one push moves a car that lost the ground towards its last good position.
constexpr float kPushDepth = 0.5f;
constexpr float kStuckRadiusSq = 1.0f;
constexpr float kFinishedStuckDelay = 15.0f;
// A removed car that stands less than this beyond the edge is taken to its garage.
constexpr float kGarageReach = 7.0f;
// How far above the target of a reset onto the track, or above a wheel of a car set upright, a
// surface may lie; how far above the surface the lowest wheel of a car set upright is put, m.
constexpr double kResetSearchAbove = 3.0;
constexpr float kStandClearance = 0.02f;
// A car in the pit lane whose centre is this near a car being served in its box is held up by
// it, m: a car's length, nose to tail, with a little room.
constexpr float kHeldByServiceReach = 6.0f;

// Another car standing in its pit box to be served within reach of the car.
bool HeldUpByCarInService(const Vehicle& car)
{
    for (int32_t i = 0; i < gDynMan.NumVehicles(); ++i)
    {
        const Slot* slot = gDynMan.PSlot(i);
        if (slot == nullptr || &slot->mVehicle == &car || slot->mVehicle.mPitModel.mState != PITSTATE_SERVICE)
            continue;
        if ((slot->mVehicle.mPosition - car.mPosition).LengthSquared() <
            kHeldByServiceReach * kHeldByServiceReach)
            return true;
    }
    return false;
}

} // namespace

void Vehicle::UpdateRecovery(float dt)
{
    if (mControl != CONTROL_PLAYER && mControl != CONTROL_AI)
        return;
    if (mSlot == nullptr || (mSlot->mSlotFlags & SLOTFLAG_MOVING) == 0)
        return;
    if (gPlrFile.GAMEOPT_crash_recovery.Get() != 0)
    {
        UpdateOverturned(dt);
        if (mPitModel.mStopInProgress == 0)
            UpdateLostGround();
    }
    UpdateStuckCheck(dt);
}

void Vehicle::UpdateOverturned(float dt)
{
    if (mOrientation(1, 1) >= kUprightLimit)
    {
        mUpsideDownTimer = 0.0f;
        return;
    }
    mUpsideDownTimer += dt;
    // The player's car lying on its body or with its wheels in the air waits less.
    const bool shortWait = IsPlayerCar() && IsLocalDetailedCar() && gHDVehicle.mSlot == mSlot &&
                           (gHDVehicle.IsOffItsWheels() || gHDVehicle.IsOnItsBody());
    if (mVelocity.LengthSquared() >= kFlipSpeedSq || mUpsideDownTimer <= (shortWait ? kPlayerFlipDelay : kFlipDelay))
        return;
    ResetMotion();
    const Vector3 heading{0.0f, std::atan2(mOrientation(0, 2), mOrientation(2, 2)), 0.0f};
    mAngles = heading;
    mOrientation = EulerToMatrix(heading);
    Vector3 reference;
    Vector3 angles;
    GetReferencePose(reference, angles);
    PlaceAt(reference, angles);
    StandOnGround();
}

void Vehicle::StandOnGround()
{
    // Turned upright about the point it lay on, a car that lay on its roof has its wheels in
    // the ground: the player's detailed car, its tyres finding no surface above them, fell
    // through the track and was thrown out again. It is lifted until no wheel is below the
    // surface under it.
    float lift = 0.0f;
    for (const VehicleWheel& wheel : mWheel)
    {
        const Vector3 rest{wheel.mLocalPos.x, wheel.mRestHeight, wheel.mLocalPos.z};
        const Vector3 centre = Matrix3Transform(mOrientation, rest) + mPosition;
        HTreeQuery query;
        query.Set(centre.x, centre.y, centre.z, kResetSearchAbove, nullptr);
        if (gHTree.FindPoly(query) != nullptr)
            lift = std::max(lift, static_cast<float>(query.height) + wheel.mRadius - centre.y);
    }
    if (lift <= 0.0f)
        return;
    mPosition.y += lift + kStandClearance;
    mMarkerWorld = Matrix3Transform(mOrientation, mMarkerLocal) + mPosition;
    TeleportDetailedModel();
}

void Vehicle::UpdateLostGround()
{
    int32_t attached = 0;
    int32_t airborne = 0;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        if (mGraphics.mWheel[w].tire.attached == 0)
            continue;
        ++attached;
        if (mWheel[w].mGroundPoly == nullptr)
            ++airborne;
    }
    if (airborne == 0 && attached >= 3)
    {
        mLastGoodPos = mPosition;
        mHasLastGoodPos = 1;
    }
    else if (mHasLastGoodPos == 0)
    {
        // A car that never stood on the ground since it was loaded has no place to go back to.
    }
    else if (airborne == attached && mWasOffGround != 0)
    {
        ResetMotion();
        mPosition = mLastGoodPos;
        Vector3 reference;
        Vector3 angles;
        GetReferencePose(reference, angles);
        PlaceAt(reference, angles);
    }
    else if (airborne > 1 && mWasOffGround != 0)
    {
        Vector3 d = mLastGoodPos - mPosition;
        d.y += 0.1f * std::sqrt(d.x * d.x + d.z * d.z);
        const float length = d.Length();
        d = length > 0.0f ? d * (1.0f / length) : Vector3{0.0f, 1.0f, 0.0f};
        float normalSpeed = 0.0f;
        float inverseMass = 0.0f;
        GetPointResponse(mPosition, d, normalSpeed, inverseMass, nullptr);
        normalSpeed = std::min(normalSpeed, 0.0f);
        DIALOG_ASSERT(inverseMass > 0.0f && "inert > 0.0F");
        if (inverseMass > 0.0f)
        {
            // A contact at the centre of mass: its impulse stops the motion away from the
            // last good position, its depth moves the car towards it. Being a contact, it
            // leaves the gear, the engine and the wheels as they are.
            CollisionContact push;
            push.impulse = -normalSpeed / inverseMass;
            push.depth = kPushDepth;
            push.kind = kContactPlain;
            push.point = mPosition;
            push.impulseDir = d;
            push.normal = d;
            ApplyCollisionImpulse(push, false);
            ApplyCollisionOffset(push);
        }
    }
    mWasOffGround = airborne > 1 ? 1 : 0;
}

void Vehicle::UpdateStuckCheck(float dt)
{
    const float previous = mStuckTimer;
    mStuckTimer = 0.0f;
    if (mSlot == nullptr)
        return;
    Score& score = mSlot->mScore;
    const bool moved = (mPosition - mStuckPos).LengthSquared() > kStuckRadiusSq;

    // A car served in its box, or standing there served until the pit lane lets it go (its
    // driver's stopped state in the box): with the full field in the pits on one lap the cars
    // leave their boxes one every 4 s, and a car that waited longer than the removal time was
    // taken out of the race from its box.
    const bool inBox = mPitModel.mState == PITSTATE_SERVICE ||
                       (mPitModel.mState == PITSTATE_LEAVING && mPitModel.mInPitLane != 0 &&
                        mSlot->mDriver.mDriveState == Driver::kStoppedInBox);
    if (score.mFinishStatus != FINISH_RUNNING || inBox)
    {
        if (score.mFinishStatus == FINISH_DNF || mControl != CONTROL_AI)
            return;
        // A running car stands still in its pit box while it is served: that time is no
        // stuck time, or a car served for 12 s would be removed 8 s after the crew let it go
        // while it waited to leave its box.
        if (score.mFinishStatus == FINISH_RUNNING)
        {
            mStuckPos = mPosition;
            return;
        }
        if (moved)
        {
            mStuckPos = mPosition;
            return;
        }
        mStuckTimer = previous + dt;
        // One that has taken the flag and stopped on its way home with a failure or an empty
        // tank, its driver having let go of it, is taken to its garage after the removal time, as
        // a running car is, and keeps its place: nothing else moves it, and it stood at the road's
        // edge for good (104 cars, twelve laps with a caution, seed 5: car 64 at 908 m from
        // 1,164 s).
        if (mSlot->mDriver.HasLeftBrokenCar())
        {
            if (mStuckTimer > gPlrFile.GAMEOPT_vehicle_removal.Get())
            {
                mStuckTimer = 0.0f;
                PlaceInGarage();
                mSlot->mDriver.TakeOutOfRace();
            }
            return;
        }
        if (mStuckTimer > kFinishedStuckDelay)
        {
            mStuckTimer = 0.0f;
            for (float& fault : mEngineFault)
                fault = 0.0f;
        }
        return;
    }
    // A broken car its driver has let go of stands there for good: pushed on by a car
    // brushing past, it counted its standing time afresh and stood at the road's edge for half
    // a minute (104 cars, twelve laps with stops, seed 11: car 83 with failed brakes at
    // 2,414 m, bumped a metre 14 s after it stopped, 34.6 s in all).
    if (moved && !(mControl == CONTROL_AI && mSlot->mDriver.HasLeftBrokenCar()))
    {
        mStuckPos = mPosition;
        return;
    }

    const bool player = mControl == CONTROL_PLAYER;
    const bool noAIControl = gPlrFile.DRIVEAIDS_no_ai_control.Get() != 0;
    if (!player)
    {
        DIALOG_ASSERT(mControl == CONTROL_AI);
        // A computer car waiting on a pending time of its score is left alone once race
        // control keeps one. One its driver holds in a queue behind a car standing in its way
        // waits there: the car at the queue's head is removed in its turn, and the queue moves
        // on; taken out with it, a queue behind a broken car emptied the track behind it.
        if (mSlot->mDriver.mWaitsInQueue != 0)
        {
            mStuckPos = mPosition;
            return;
        }
        // One held up in the pit lane by a car being served in its box (leaving its own box
        // behind it, or heading for its own past it) goes on once that car is let go: taken out
        // after the removal time, it retired with no reason while the other car still stood.
        if (mPitModel.mInPitLane != 0 && HeldUpByCarInService(*this))
        {
            mStuckPos = mPosition;
            return;
        }
    }
    else
    {
        if (noAIControl || (mGraphics.AreAllWheelsOn() && std::fabs(mEngineSpeed) > 0.1f))
            return;
    }
    if ((gGameState.IsRaceSession() && gGameState.mPhase < GPHASE_GREEN) || IsInGarage())
        return;
    // Once the race's time is up a car in the pit lane is on its way to its garage or waits its
    // turn to leave its box for the flag: that is no reason to retire it.
    if (gSteward.IsRaceTimeUp() && mPitModel.mInPitLane != 0)
        return;

    mStuckTimer = previous + dt;
    if (mStuckTimer <= gPlrFile.GAMEOPT_vehicle_removal.Get())
        return;

    for (float& fault : mEngineFault)
        fault = 0.0f;
    mBestWaypoint = gAIDatabase.FindNearestWaypoint(mPosition, mBestWaypoint);
    mBestWaypointPos = mPosition;
    DIALOG_ASSERT((mControl != CONTROL_PLAYER) || (!gPlrFile.DRIVEAIDS_no_ai_control.Get()));
    bool toGarage = true;
    if (const Waypoint* w = mBestWaypoint)
    {
        const float d = Vector3::Dot(mPosition - w->mPos, w->mPerp);
        const int32_t side = d < 0.0f ? 0 : 1;
        const float beyond = d < 0.0f ? -d - w->mWidth[0] : d - w->mWidth[1];
        const bool open = w->mWidth[side] >= w->mDWidth[side];
        toGarage = beyond < kGarageReach || open;
    }
    if (toGarage)
    {
        mFailureState = 2;
        if (gGameState.IsRaceSession())
        {
            PlaceInGarage();
            mPitModel.SetState(PITSTATE_NONE);
        }
    }
    score.PostDnfEvent(true);
    if (mSlot == gDynMan.PPlayerOrNull() && gDynMan.mLocalPlayer)
        gOptions.SetLeaveCode(1);
}

void Vehicle::ResetToTrack()
{
    if (GetSpeedMph() >= 1.0f || mPitModel.mStopInProgress != 0 || IsInGarage())
        return;
    const Waypoint* w = GetBestWaypoint();
    if (w == nullptr)
        return;
    ResetMotion();
    const float k = w->mWidth[0] > w->mWidth[1] ? 1.0f - w->mWidth[0] : w->mWidth[1] - 1.0f;
    Vector3 target = w->mPos + w->mPerp * k;
    // The surface under the target, up to 3 m above it; the target's own height without one.
    HTreeQuery query;
    query.Set(target.x, target.y, target.z, kResetSearchAbove, nullptr);
    if (gHTree.FindPoly(query) != nullptr)
        target.y = static_cast<float>(query.height);
    target.y += 0.1f;
    PlaceAt(target, {0.0f, std::atan2(-w->mDir.x, -w->mDir.z), 0.0f});
}

} // namespace qorv
