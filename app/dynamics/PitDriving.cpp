// Driving the player's car in the pit lane: the "Autopit" aid, which takes pedals and
// steering from the pit-lane entry to the box, and the pit-lane control system, which moves
// the car into its box and out again along curves, holds it there while the crew works and
// keeps it inside the lane.
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"
#include "app/dynamics/PathGeometry.h"

#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/vehicle/CollisionContact.h"
#include "engine/graphics/zelkMath.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qorv
{

namespace
{
// The aid's box range: a base and a share of the box's offset from the path, m.
constexpr double kBoxRangeBase = 7.5;
constexpr double kBoxRangeShare = 1.2;
// Lengthwise, where the aid's lateral target starts and where its hold at the garage ends, m.
constexpr double kLateralStart = -3.5;
// Distance ahead of the car in which it stops for the pit-exit light, and within which of an
// exit object it stands, m.
constexpr double kExitLookAhead = 100.0;
constexpr double kExitStop = 10.0;
// A car slower than this stands still in its garage, m/s.
constexpr double kGarageStill = 0.5;
// Leaving the pits, the aid lets go of the car on the track once it points along it within
// this angle (rad), or this long after it has joined it (s).
constexpr double kHandOverHeading = 0.2;
constexpr double kHandOverTime = 5.0;
// Cars ahead the aid keeps behind: within this far sideways and ahead, m.
constexpr double kAheadSide = 3.0;
constexpr double kAheadReach = 25.0;
// Lane guard: the pit side's corridor below which it stays off, the offsets at which it arms
// and disarms, the heading it disarms within, and the wall's distance at the anchor and its
// least, m.
constexpr double kGuardCorridor = 5.0;
constexpr double kGuardArm = 1.0;
constexpr double kGuardDisarm = 0.2;
constexpr double kGuardHeading = 0.1;
constexpr double kWallFar = 10.0;
constexpr double kWallNear = 2.0;

// The box's forward direction from its orientation angles.
Vector3d BoxForward(const Vector3& angles)
{
    return Matrix3d::FromEuler(ToDouble(angles)).Transform({0.0, 0.0, -1.0});
}

Vector3d Horizontal(Vector3d v)
{
    v.y = 0.0;
    return v;
}

Vector3 CurvePoint(const PitCurve& c, double s)
{
    const Vector3 p0{c.mStart[0], c.mStart[1], c.mStart[2]};
    const Vector3 t0{c.mStartTangent[0], c.mStartTangent[1], c.mStartTangent[2]};
    const Vector3 p1{c.mEnd[0], c.mEnd[1], c.mEnd[2]};
    const Vector3 t1{c.mEndTangent[0], c.mEndTangent[1], c.mEndTangent[2]};
    Vector3 out;
    zelkMath::Vec3Hermite(out, p0, t0, p1, t1, static_cast<float>(s));
    return out;
}

void Store(float out[3], const Vector3d& v)
{
    out[0] = static_cast<float>(v.x);
    out[1] = static_cast<float>(v.y);
    out[2] = static_cast<float>(v.z);
}

// A curve in the horizontal plane from a point along a direction to a point along another,
// its length the sum of ten chords and its tangents scaled by it.
PitCurve MakeCurve(Vector3d from, Vector3d fromDir, Vector3d to, Vector3d toDir)
{
    PitCurve c;
    from.y = to.y = 0.0;
    fromDir = Horizontal(fromDir);
    toDir = Horizontal(toDir);
    if (!fromDir.IsZero())
        fromDir.Normalize();
    if (!toDir.IsZero())
        toDir.Normalize();
    Store(c.mStart, from);
    Store(c.mStartTangent, fromDir);
    Store(c.mEnd, to);
    Store(c.mEndTangent, toDir);
    double length = 0.0;
    Vector3 last = CurvePoint(c, 0.0);
    for (int32_t i = 1; i <= 10; ++i)
    {
        const Vector3 p = CurvePoint(c, i * 0.1);
        length += (p - last).Length();
        last = p;
    }
    Store(c.mStartTangent, fromDir * length);
    Store(c.mEndTangent, toDir * length);
    c.mLength = static_cast<float>(length);
    c.mParameter = 0.0f;
    return c;
}

// Whether the pit box of a team is taken: a car of that team in the pit procedure or with its
// crew at work.
bool BoxOccupied(int32_t team)
{
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        const Slot* slot = gDynMan.PSlot(i);
        if (slot == nullptr || slot->mGarageIndex != team)
            continue;
        const PitModel& pit = slot->mVehicle.mPitModel;
        if (pit.mState > 1 || (pit.ActiveCrew() != nullptr && pit.ActiveCrew()->InCycle()))
            return true;
    }
    return false;
}

// Throttle and brake from a speed margin s (m/s): a stop below -5, braking below 0, else a
// throttle of 0.2 s; nothing from 5 up.
void ApproachPedals(double s, double& throttle, double& brake, bool capThrottle)
{
    if (s >= 5.0)
        return;
    if (s < -5.0)
    {
        throttle = 0.0;
        brake = 1.0;
    }
    else if (s < 0.0)
    {
        throttle = 0.0;
        brake = std::max(brake, -0.2 * s);
    }
    else
    {
        throttle = capThrottle ? std::min(throttle, 0.2 * s) : 0.2 * s;
    }
}

} // namespace

double HDVehicle::GetCarLength() const
{
    double front = 0.0;
    double rear = 0.0;
    for (const Vector3d& p : mUndertray)
    {
        front = std::min(front, p.z);
        rear = std::max(rear, p.z);
    }
    return rear - front;
}

bool HDVehicle::AutoPitTakesTheCar(double throttle)
{
    if (mSlot == nullptr)
        return false;
    Vehicle& car = mSlot->mVehicle;
    if (car.mPitModel.mInPitLane != 0)
    {
        // A car standing in its garage (one the track has) waits there until its driver
        // accelerates.
        Vector3 garage;
        Vector3 garageAngles;
        gSteward.GetGaragePosition(*mSlot, garage, garageAngles);
        if (AIDatabase::IsSpotDefined(garage, garageAngles) && car.IsInGarage() && GetSpeed() < kGarageStill &&
            !(throttle > 0.0))
            return false;
        mAutoPitLeaving = car.mPitModel.mState == PITSTATE_LEAVING;
        return true;
    }
    // Past the pit-out line the aid drives the car on along the pit exit and lets go once it is
    // on the track, in gear and along it (or a few seconds after it has joined it): let go at
    // the line, it left the car beside the track pointing at the grass where the exit road
    // joins it.
    const Waypoint* w = car.GetBestWaypoint();
    if (!mAutoPitLeaving || w == nullptr || mBody == nullptr)
        return mAutoPitLeaving = false;
    if (w->mBranchID == BID_PIT)
    {
        mAutoPitJoinTime = mSimTime;
        return true;
    }
    const double off = WrapAngle(Heading(-mBody->mOri.Column(2)) - Heading(ToDouble(w->mDir)));
    mAutoPitLeaving = std::fabs(off) > kHandOverHeading && mSimTime < mAutoPitJoinTime + kHandOverTime;
    return mAutoPitLeaving;
}

bool HDVehicle::AutoPitAid()
{
    PitModel& pit = mSlot->mVehicle.mPitModel;
    const int32_t state = pit.mState;
    bool steeringHelpOn = true;
    if (state == 2 && mGear == -1)
        SelectGear(0, SHIFT_AUTOMATIC);

    if (pit.mStopPending == 0 && state >= 2 && state <= 4 && mBody != nullptr)
    {
        Vector3 box;
        Vector3 boxAngles;
        gSteward.GetPitPosition(*mSlot, box, boxAngles);
        double reference[3];
        GetReferencePoint(reference);
        const Vector3d r{reference[0], reference[1], reference[2]};
        const Vector3d d = ToDouble(box) - r;
        const double distance = d.Length();
        const Vector3d forward = BoxForward(boxAngles);
        // The distance left to the box's axis, and the speed toward it.
        const double along = forward.Dot(d);
        const double closing = std::max(0.0, forward.Dot(mBody->mVel));
        bool lateral = true;

        if (state == 4)
        {
            if (closing > gSteward.mPitSpeedLimit)
                lateral = false;
            // The crew holds the car until it sends it away, in its box or at its garage.
            const PitCrew* crew = pit.ActiveCrew();
            if (crew != nullptr && !crew->IsIdle())
            {
                mThrottle = 0.0;
                mBrake = 1.0;
            }
            if (gSteward.GetPitExitLight() == PITEXIT_RED)
                StopForPitExit();
        }
        else
        {
            // Toward the box: at most the speed that stops the car half a metre past its axis.
            const double t = (along + 0.5) * 0.5 - closing;
            if (t < 5.0)
            {
                if (along < 0.0 || t < -5.0)
                {
                    mThrottle = 0.0;
                    mBrake = 1.0;
                    if (t < -10.0)
                        lateral = false;
                }
                else
                {
                    ApproachPedals(t, mThrottle, mBrake, false);
                }
            }
        }

        if (mPitLateral == 0.0)
        {
            // Without a waypoint near the box (a track file without one) there is no lateral
            // target to give.
            const Waypoint* pitWaypoint = gAIDatabase.FindNearestWaypoint(box, nullptr);
            if (pitWaypoint != nullptr)
                mPitLateral =
                    (ToDouble(box) - ToDouble(pitWaypoint->mPathPoint)).Dot(ToDouble(pitWaypoint->mPerp));
            else
                lateral = false;
        }
        const double range = std::fabs(mPitLateral) * kBoxRangeShare + kBoxRangeBase;
        const Waypoint* tracked = mPathTracked ? mBestWaypoint : nullptr;
        if (lateral && tracked != nullptr && mPitLateral != 0.0 && range * 1.5 > distance &&
            along > kLateralStart && along < range)
        {
            double g = 1.0;
            if (along < -0.5)
                g = 0.0;
            else if (along >= kBoxRangeBase && state != 4 && range > kBoxRangeBase)
                g = std::cos((along - kBoxRangeBase) * std::numbers::pi / ((range - kBoxRangeBase) * 2.0));
            mLateralTarget = ToDouble(tracked->mPerp) * (g * mPitLateral);
        }

        Vector3 garage;
        Vector3 garageAngles;
        gSteward.GetGaragePosition(*mSlot, garage, garageAngles);
        if ((ToDouble(garage) - r).Length() < gAIDatabase.mGarageDepth)
        {
            mSteer = 0.0;
            mAtPitSpot = true;
            steeringHelpOn = false;
        }
        if (mAtPitSpot)
        {
            if (along > kLateralStart && tracked != nullptr)
                mLateralTarget = ToDouble(tracked->mPerp) *
                                 (std::cos(along * std::numbers::pi / ((range - 0.5) * 4.0)) * mPitLateral);
            else if (along <= kLateralStart)
                mAtPitSpot = false;
        }
    }

    // Cars ahead in the lane.
    if (mBody != nullptr)
    {
        const double speed = GetSpeed();
        const double margin = gSteward.GetPitExitLight() == PITEXIT_RED ? 0.0 : 9.0;
        for (int32_t i = 0; i < gNumVehicles; ++i)
        {
            const Slot* other = gDynMan.PSlot(i);
            if (other == nullptr || other == mSlot)
                continue;
            const Vector3d at = mBody->ToBody(ToDouble(other->mVehicle.mPosition) - mBody->mPos);
            if (std::fabs(at.x) > kAheadSide || at.z > 0.0 || at.z < -kAheadReach)
                continue;
            const double theirs = -mBody->ToBody(ToDouble(other->mVehicle.mVelocity)).z;
            ApproachPedals(theirs - speed + margin, mThrottle, mBrake, true);
        }
    }
    // While the aid brakes, the driver's foot is off the throttle: the clutch assistance and
    // the automatic gearbox let the car stand in neutral instead of creeping on in first gear
    // at the idle throttle.
    if (mThrottle == 0.0 && mBrake > 0.0)
    {
        mDriverThrottle = 0.0;
        mDriverBrake = mBrake;
    }
    return steeringHelpOn;
}

void HDVehicle::StopForPitExit()
{
    // The nearest of race control's pit-exit objects ahead along the lane, within the
    // look-ahead; one the car has passed holds it no more.
    double nearest = kExitLookAhead;
    const Waypoint* tracked = mPathTracked ? mBestWaypoint : nullptr;
    for (int32_t i = 0; i < Steward::kNumPitExitObjects && tracked != nullptr; ++i)
    {
        Vector3 object;
        if (!gSteward.GetPitExitObjectPosition(i, object))
            continue;
        const Vector3d d = ToDouble(object) - mBody->mPos;
        const double ahead = d.Dot(ToDouble(tracked->mDir));
        if (d.Length() <= kExitLookAhead && ahead >= 0.0)
            nearest = std::min(nearest, ahead);
    }
    if (nearest < kExitStop)
    {
        mThrottle = 0.0;
        mBrake = 1.0;
        return;
    }
    ApproachPedals((nearest + 10.0) * 0.2 - GetSpeed(), mThrottle, mBrake, false);
}

void HDVehicle::PitlaneControl()
{
    mSteerOverride = false;
    if (mBody == nullptr || mSlot == nullptr || !gPlrFile.GAMEOPT_pitlane_control_system.Get() ||
        mStepAidLevel[AID_AUTOPIT] != 0)
        return;
    PitModel& pit = mSlot->mVehicle.mPitModel;
    PitCrew* crew = pit.ActiveCrew();
    if (pit.mInPitLane == 0 || crew == nullptr)
        return;
    const int32_t session = gGameState.mSession;
    const bool testDay = session == GSESS_TESTDAY && (crew->mFlags & PitCrew::kStoppedByForce) == 0;
    if (!(gGameState.IsRaceSession() || testDay) || mSlot->mVehicle.IsInGarage())
        return;

    // 1.
    if (!mPathTracked)
        mPathTracked = TrackPath();
    const int32_t team = mSlot->mGarageIndex;
    if (team < 0 || team >= AIDatabase::kFileTeams)
        return;
    Vector3 box;
    Vector3 boxAngles;
    Waypoint* boxWaypoint = nullptr;
    gAIDatabase.GetPitPosition(team, box, boxAngles, &boxWaypoint);
    if (mPitLateral == 0.0 && boxWaypoint != nullptr)
        mPitLateral = (ToDouble(box) - ToDouble(boxWaypoint->mPathPoint)).Dot(ToDouble(boxWaypoint->mPerp));
    const Vector3d boxPos = ToDouble(box);
    const Vector3d forward = BoxForward(boxAngles);
    double reference[3];
    GetReferencePoint(reference);
    const Vector3d d = boxPos - Vector3d{reference[0], reference[1], reference[2]};
    const double along = forward.Dot(d);
    crew->SetPitBox(box, boxAngles);
    const double lateral = std::fabs(mPitLateral);
    // Forward speed of the chassis (its body-frame z is negative forward).
    const double z = mBody->ToBody(mBody->mVel).z;
    const double speed = -z;

    // 2.
    switch (mAutoPitState)
    {
    case 2:
        if (crew->InCycle())
        {
            const double entry = BoxOccupied(team + 1) ? lateral * 0.8 + 3.5 : lateral * 1.2 + 7.5;
            if (entry * 1.5 > d.Length() && along >= 0.0 && along < entry)
            {
                const Vector3d heading = mBody->ToWorld({0.0, 0.0, -1.0});
                mEntryCurve = MakeCurve(mBody->mPos, heading, boxPos - forward * 0.7, forward);
                mStopOffset = static_cast<float>(0.2 - 0.5 * GetCarLength());
                Store(mLastCurvePos, mBody->mPos);
                mAutoPitState = 3;
            }
        }
        break;
    case 3:
        CarryAlongCurve(mEntryCurve);
        if (along <= 0.0 && along < -0.5)
        {
            crew->Overshoot(true);
            mAutoPitState = 5;
        }
        else if (along <= 0.0 && speed < 0.2)
        {
            mAutoPitState = 5;
        }
        else if (along > 0.0 && along < 1.5 && std::fabs(speed) < 0.2)
        {
            mAutoPitState = 4;
        }
        else if (along < 0.1 && speed < 4.1666667)
        {
            mAutoPitState = 8;
        }
        else if (mEntryCurve.mParameter < 0.0f)
        {
            mAutoPitState = 2;
        }
        break;
    case 4:
        if (along <= 0.1)
        {
            mAutoPitState = 8;
        }
        else
        {
            SelectGear(1, SHIFT_AUTOMATIC);
            mThrottle = mThrottlePedal = 0.5;
            mBrake = 0.0;
        }
        break;
    case 5:
        if (along < 0.0)
        {
            if (speed > 0.01)
            {
                mStepAidLevel[AID_AUTO_CLUTCH] = 1;
                mThrottle = 0.0;
                mBrake = 1.0;
            }
            else
            {
                if (mGear != -1)
                    SelectGear(-1, SHIFT_AUTOMATIC);
                mAutoPitState = 6;
            }
        }
        else
        {
            mAutoPitState = 7;
        }
        break;
    case 6:
        if (along < 0.0)
        {
            mStepAidLevel[AID_AUTO_CLUTCH] = 1;
            if (mGear == -1)
            {
                const double back = -speed;
                const double throttle = back < 2.0 ? 0.5 : (back < 4.0 ? (4.0 - back) / 4.0 : 0.0);
                mThrottle = mThrottlePedal = throttle;
            }
            mBrake = 0.0;
            if (along > -0.1)
                mAutoPitState = 7;
        }
        else
        {
            mAutoPitState = 7;
        }
        break;
    case 7:
        crew->Overshoot(false);
        mAutoPitState = 8;
        break;
    case 8:
        if (mGear != 0)
            SelectGear(0, SHIFT_AUTOMATIC);
        mThrottle = 0.0;
        mBrake = 1.0;
        mSteer = 0.0;
        break;
    case 9:
    {
        const double exit = BoxOccupied(team - 1) ? lateral * 0.4 + 1.7 : lateral * 0.8 + 5.0;
        Vector3d to = boxPos + forward * exit;
        Vector3d toDir = forward;
        if (boxWaypoint != nullptr)
        {
            const double past = (boxPos - ToDouble(boxWaypoint->mPathPoint)).Dot(ToDouble(boxWaypoint->mDir));
            to = PointAlongPath(*boxWaypoint, std::max(0.0, past + exit), &toDir);
        }
        // From where the car stands: a box stop short of or past its stopping point does not
        // make the car jump.
        mExitCurve = MakeCurve(mBody->mPos, forward, to, toDir);
        Store(mLastCurvePos, mBody->mPos);
        mAutoPitState = 10;
        break;
    }
    case 10:
        CarryAlongCurve(mExitCurve);
        if (mExitCurve.mParameter >= 1.0f)
            mAutoPitState = 1;
        break;
    default:
        break;
    }

    if (mAutoPitState == 1 || mAutoPitState == 2)
        LaneGuard();
}

void HDVehicle::CarryAlongCurve(PitCurve& curve)
{
    if (curve.mLength <= 0.0f)
        return;
    const double length = curve.mLength;
    const Vector3d last{mLastCurvePos[0], mLastCurvePos[1], mLastCurvePos[2]};
    double s = curve.mParameter;
    const Vector3 here = CurvePoint(curve, s);
    Vector3d tangent = Horizontal(ToDouble(CurvePoint(curve, s + 0.1 / length) - here));
    if (!tangent.IsZero())
        tangent.Normalize();
    s += Horizontal(mBody->mPos - last).Dot(tangent) / length;
    curve.mParameter = static_cast<float>(s);
    if (s < 0.0)
        return;
    if (s >= 1.0)
    {
        // Held at the curve's end: the car drives on by itself.
        curve.mParameter = 1.0f;
        return;
    }

    const Vector3d point = ToDouble(CurvePoint(curve, s));
    const Vector3d ahead = ToDouble(CurvePoint(curve, s + 0.1 / length)) - point;
    const Vector3d further = ToDouble(CurvePoint(curve, std::min(1.0, s + 1.0 / length))) - point;
    // The chassis keeps its height over the ground.
    HTreeQuery ground;
    ground.Set(mBody->mPos.x, mBody->mPos.y, mBody->mPos.z, 10.0, mWheel[0].mTrackPoly);
    const double groundHere = gHTree.FindPoly(ground) != nullptr ? ground.height : mBody->mPos.y;
    const double lift = mBody->mPos.y - groundHere;
    ground.Set(point.x, mBody->mPos.y, point.z, 10.0, ground.hit);
    const double groundThere = gHTree.FindPoly(ground) != nullptr ? ground.height : groundHere;

    Vector3d angles;
    mBody->mOri.ToEuler(angles);
    angles.y = Heading(ahead);
    const Matrix3d before = mBody->mOri;
    const Vector3d from = mBody->mPos;
    const Vector3d to{point.x, groundThere + lift, point.z};
    mSystem.PlaceRigidly(mBody, to, angles, false);
    // The tyres' stick points go with the car.
    const Matrix3d turn = mBody->mOri * before.Transposed();
    for (HDWheel& wheel : mWheel)
    {
        if (wheel.HasAnchor())
            wheel.mStickPoint = to + turn.Transform(wheel.mStickPoint - from);
        if (wheel.mPrevStickTime != HDWheel::kNoAnchor)
            wheel.mPrevStickPoint = to + turn.Transform(wheel.mPrevStickPoint - from);
    }
    Store(mLastCurvePos, mBody->mPos);
    mCurveSteer = static_cast<float>(8.0 * WrapAngle(Heading(further) - Heading(ahead)));
    mSteer = std::clamp(static_cast<double>(mCurveSteer), -1.0, 1.0);
    mSteerOverride = true;
}

void HDVehicle::LaneGuard()
{
    const Waypoint* w = mPathTracked ? mBestWaypoint : nullptr;
    if (w == nullptr)
        return;
    // 1.
    const bool left = gAIDatabase.mLeftHandedPits;
    const double pitSide = left ? -1.0 : 1.0;
    if ((left ? w->mDWidth[0] : w->mDWidth[1]) < kGuardCorridor)
    {
        mLaneGuardOn = mLaneGuardAnchored = false;
        return;
    }
    if (!mLaneGuardAnchored)
    {
        mLaneGuardAnchor[0] = w->mPathPoint.x;
        mLaneGuardAnchor[1] = w->mPathPoint.y;
        mLaneGuardAnchor[2] = w->mPathPoint.z;
        mLaneGuardAnchored = true;
    }

    // 2.
    const Vector3d& pos = mBody->mPos;
    const Vector3d forward = mBody->ToWorld({0.0, 0.0, -1.0});
    const Vector3d dir = ToDouble(w->mDir);
    const Vector3d perp = ToDouble(w->mPerp);
    const double z = mBody->ToBody(mBody->mVel).z;
    const bool backward = z > 0.0;
    const bool facingAlong = forward.Dot(dir) >= 0.0;
    const double y = (pos - ToDouble(w->mPathPoint)).Dot(perp) * pitSide;
    if (facingAlong)
    {
        const double alongDir = mBody->mVel.Dot(dir) * (backward ? -1.0 : 1.0);
        const double lookAhead = 0.29 * std::max(0.0, alongDir) + 3.0;
        const double at = (pos - ToDouble(w->mPathPoint)).Dot(dir);
        const Vector3d target = PointAlongPath(*w, backward ? at - lookAhead : at + lookAhead);
        const Vector3d travel = backward ? -forward : forward;
        // 3. Positive toward a target on the right.
        const double e = WrapAngle(Heading(target - pos) - Heading(travel));
        bool steer = false;
        if (mLaneGuardOn)
        {
            if (y <= kGuardDisarm && std::fabs(e) < kGuardHeading)
                mLaneGuardOn = false;
            else
                steer = true;
        }
        else if (y >= kGuardArm)
        {
            mLaneGuardOn = true;
            steer = true;
        }
        // 5.
        if (steer)
        {
            const double h = std::clamp(e, -1.0, 1.0);
            mSteer = z > -1.0 && z < 1.0 ? h * std::fabs(z) : (z >= 1.0 ? -h : h);
            mSteerOverride = true;
        }
    }

    // 4. The wall: 10 m to the pit side at the anchor, closing to 2 m within 8 m of it.
    const Vector3d anchor{mLaneGuardAnchor[0], mLaneGuardAnchor[1], mLaneGuardAnchor[2]};
    const double wall = LaneGuardWall((pos - anchor).Length());
    if (y < wall)
        return;
    Vehicle& vehicle = mSlot->mVehicle;
    CollisionContact contact;
    contact.kind = kContactPlain;
    contact.point = ToFloat(pos);
    contact.normal = ToFloat(perp * -pitSide);
    contact.depth = static_cast<float>(y - wall);
    float normalSpeed = 0.0f;
    float invInertia = 0.0f;
    vehicle.GetPointResponse(contact.point, contact.normal, normalSpeed, invInertia, nullptr);
    DIALOG_ASSERT(invInertia > 0.0F && "inert > 0.0F");
    if (invInertia <= 0.0f)
        return;
    // A wall stops the car going on into it; it never pulls.
    contact.impulseDir = contact.normal;
    contact.impulse = std::max(0.0f, -normalSpeed / invInertia);
    vehicle.ApplyCollisionImpulse(contact, false);
    vehicle.ApplyCollisionOffset(contact);
}

} // namespace qorv
