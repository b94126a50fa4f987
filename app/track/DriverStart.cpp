// The race-session step of the AI tick: the pace through the rain and the start, the
// formation lap behind the car ahead (slower corners, weaving, two lines for a rolling
// start, a staggered getaway), finding the grid spot again, and leaving the garage for the
// reconnaissance laps.
#include "app/track/Driver.h"

#include "app/core/GameState.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"
#include "engine/util/RandomTable.h"
#include "engine/util/Rotation.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// The race flags below which a car following under caution keeps the formation behaviour.
constexpr int32_t kFormationFlagBound = 7;
// How far ahead a car in the caution line looks for a car standing on the track, m, and how far
// across from its own line that car still stands in its way, m.
constexpr float kStandingReach = 60.0f;
constexpr float kStandingAcross = 3.0f;
// How far behind the safety car the first car of the line keeps, m.
constexpr float kSafetyCarFollow = 20.0f;
// Under caution no car goes faster than the formation's closing speed, this many times the
// formation speed, and a car closing up on the one ahead brakes at no more than this, m/s2.
constexpr float kCautionSpeedOfFormation = 1.4f;
constexpr float kCautionClosingBraking = 4.0f;
// How far behind the car ahead on the road a car closing up on the line aims to arrive at that
// car's speed, m.
constexpr float kCautionClosingGap = 15.0f;
// A rolling start's field forms two by two in grid order: the second car of a row keeps this near
// and far behind the first, staggered as on the grid, and the first car of a row this near and far
// behind the second car of the row ahead, m.
constexpr float kRowMateNear = 4.0f;
constexpr float kRowMateFar = 8.0f;
constexpr float kNextRowNear = 6.0f;
constexpr float kNextRowFar = 12.0f;
// The car ahead in its own line, a row ahead, it keeps this near and far behind, m; the field's
// cars keep these places by the formation's rules alone, not the traffic's.
constexpr float kLineNear = 10.0f;
constexpr float kLineFar = 18.0f;

float TotalDistance(Slot& slot)
{
    return slot.mVehicle.GetTrackDistanceForLap() +
           static_cast<float>(slot.mScore.mLaps) * gAIDatabase.mLapLength;
}

// The car of the formation one place ahead of slot on the grid: the car in the track order whose
// place is the highest below slot's; null for the first.
Slot* CarAheadOnTheGrid(const Slot& slot)
{
    Slot* ahead = nullptr;
    for (int32_t i = 0; i < gDynMan.NumVehicles(); ++i)
    {
        Slot& other = *gDynMan.PSlot(i);
        if (&other == &slot || other.mScore.mPlace >= slot.mScore.mPlace || !gSteward.mTrackOrder.Contains(&other))
            continue;
        if (ahead == nullptr || other.mScore.mPlace > ahead->mScore.mPlace)
            ahead = &other;
    }
    return ahead;
}

// The point (x, z) in the car's frame: x to the car's left, z to its rear.
void ToCarFrame(const Vehicle& vehicle, const Vector3& point, float& x, float& z)
{
    const Vector3 local = Matrix3TransposeTransform(vehicle.mOrientation, point - vehicle.mPosition);
    x = local.x;
    z = local.z;
}

} // namespace

bool Driver::InCautionLine() const
{
    return mSlot->mScore.mPhase == kScorePhaseCaution && gSteward.mRaceFlag < kFormationFlagBound &&
           mSlot != &gDynMan.RASlot(AV_SAFETY_CAR);
}

bool Driver::ClosingUpUnderCaution() const
{
    const int32_t flag = gSteward.mRaceFlag;
    const Score& score = mSlot->mScore;
    return flag >= RF_FULL_COURSE_YELLOW && flag <= RF_SAFETY_CAR_IN && score.mPhase != kScorePhaseCaution &&
           score.mFinishStatus == FINISH_RUNNING && mBranch != BID_PIT &&
           mSlot->mVehicle.mPitModel.mInPitLane == 0 && mSlot != &gDynMan.RASlot(AV_SAFETY_CAR);
}

float Driver::CautionClosingSpeed(float gap, float speedAhead, float nearGap) const
{
    const float closing = std::max(0.0f, gap - nearGap);
    const float speed = std::sqrt(speedAhead * speedAhead + 2.0f * kCautionClosingBraking * closing);
    return std::min(kCautionSpeedOfFormation * gSteward.mFormationSpeed, speed);
}

const Driver::Neighbour* Driver::StandingCarAhead() const
{
    const Neighbour* nearest = nullptr;
    for (const Neighbour& entry : mNeighbours)
    {
        if (entry.mCar == nullptr || entry.mAhead <= 0.0f || entry.mAhead > kStandingReach ||
            std::fabs(entry.mLateral) > kStandingAcross || entry.mCar->mVehicle.GetSpeed() >= kStandingSpeed)
            continue;
        if (nearest == nullptr || entry.mAhead < nearest->mAhead)
            nearest = &entry;
    }
    return nearest;
}

void Driver::RaceStartTick()
{
    Vehicle& vehicle = mSlot->mVehicle;
    const float now = SimNow();
    const bool isSafetyCar = mSlot == &gDynMan.RASlot(AV_SAFETY_CAR);
    const int32_t phase = gGameState.mPhase;
    const float t0 = gSteward.mPhaseStart;
    const float t1 = gSteward.mPhaseEnd;
    const bool standingAfterFormation = gGameState.IsFormationStart() && !gGameState.IsRollingStart();
    const Waypoint* aim = mLookAhead[std::clamp(mSpeedClass, 0, kLookAhead - 1)];

    mPaceMultiplier = mRainFactor * (mLateralOverride != kNever ? mBasePace : mPace);
    mPrevOverride = mLateralOverride;
    mLateralOverride = kNever;

    const bool cautionLine = InCautionLine();
    if (phase == GPHASE_FORMATION || cautionLine || isSafetyCar)
        mFormationTimer = 0.17f + 0.17f * gRandomTable.NextUniform();
    // The line's place across the road gives way to the traffic rules while a car stands in the
    // way: the car goes round it (it passes no car that still moves).
    const bool roundStanding = cautionLine && StandingCarAhead() != nullptr;

    const float d = TotalDistance(*mSlot);
    const float formation = gSteward.mFormationSpeed;
    // The weave of a formation lap before a standing start, else the two lines' offset.
    const auto formationOffset = [&]() -> float
    {
        if (standingAfterFormation && now >= t0 + 15.0f && now < t0 + 0.9f * (t1 - t0) && mSpeed > 10.0f &&
            aim != nullptr)
        {
            const float wet = gWeather.GetOnPathWetness();
            const float amplitude =
                std::min(2.0f, std::min(std::fabs(aim->mMarginNeg), std::fabs(aim->mMarginPos)));
            return std::sin((1.0f - wet) * now * 3.0f + static_cast<float>(mSlotId)) * amplitude;
        }
        if (gSteward.mTrackOrder.HasTwoLines())
            return gSteward.mTrackOrder.IsInOutsideLine(mSlot) ? 2.0f : -2.0f;
        return 0.0f;
    };

    // The formation behaviour, and for a few ticks after it is no longer due.
    if (mFormationTimer >= 0.0f)
    {
        const float formationPace = mPaceMultiplier;
        mPaceMultiplier *= 0.6f;
        mFormationTimer -= kTickStep;
        if (now > mFormationChange)
        {
            mFormationChange = now + 5.0f + 3.0f * gRandomTable.NextSigned();
            mFormationLateral = 0.35f * gRandomTable.NextSigned();
            mFormationSpacing = 0.55f * gRandomTable.NextSigned();
        }
        // On a rolling start's formation lap a car keeps its place two by two behind the car one
        // place ahead on the grid, in the other line, besides the car ahead in its own line: each
        // line keeping station only on its own, the lines drifted apart (a back-row car 47 m
        // ahead of its row-mate) and the field took the green out of its grid order.
        const bool rollingFormation = phase == GPHASE_FORMATION && gGameState.IsRollingStart() && !isSafetyCar;
        Slot* const gridAhead = rollingFormation ? CarAheadOnTheGrid(*mSlot) : nullptr;
        Slot* other = nullptr;
        bool followsSafetyCar = false;
        float places = 0.0f;
        float otherDistance = 0.0f;
        const int32_t aheadId = gSteward.mTrackOrder.CarAhead(mSlot);
        if (aheadId >= 0)
        {
            other = gDynMan.PAbsoluteSlot(aheadId);
            // The car ahead in the line is a row ahead at least, also when the running order
            // ranks it behind (a lapped car, a car that joined the line out of order): with no
            // rows between them the gaps below shrink to nothing and the car runs into it.
            places = static_cast<float>(std::max(mSlot->mScore.mPlace - other->mScore.mPlace, 1));
            otherDistance = TotalDistance(*other);
        }
        // The first car of the second line keeps its place beside the pole car, not behind the
        // safety car: following the safety car's point as the pole car did, it ran 60 m behind
        // the pole car, which, on the grid nearer the safety car than that point, drove on past
        // it at the formation speed.
        else if (gSafetyCar.mDeployed && !isSafetyCar && gridAhead == nullptr)
        {
            other = &gDynMan.RASlot(AV_SAFETY_CAR);
            places = 2.0f;
            // So too on any formation lap: the pole car, on the grid short of the line with the
            // safety car past it, ran at the formation speed up to the safety car, went by it in
            // the first slow bend and led the field, the safety car falling back through it to
            // the pit lane (a rolling start); on the grid nearer the safety car than its point,
            // it ran up at the formation speed, 12 m/s against the safety car's 6 as it drove off
            // its spot, and into its tail (a standing start).
            // The safety car's laps are not the car's: its point is taken on this car's lap, the
            // shorter way round. Counted as the safety car's distance into its lap against the
            // car's distance over all its laps, it lay always far behind, and the line's first
            // car ran at the formation speed wherever the safety car was.
            followsSafetyCar = true;
            otherDistance = d + gAIDatabase.WithinHalfLap(other->mVehicle.GetTrackDistance() - kSafetyCarFollow -
                                                          vehicle.GetTrackDistance());
        }
        const float pathLat = aim != nullptr ? aim->mPathLat : 0.0f;
        const float v1 = 0.3f * formation;
        const float v2 = 0.6f * formation;
        const float v3 = 1.4f * formation;
        // The speed that keeps the car between nearGap and farGap behind a car gap metres ahead of
        // it; whether it is racing to catch up.
        const auto station = [&](float gap, float nearGap, float farGap, bool& racing)
        {
            racing = gap > farGap;
            if (gap > farGap)
                return (gap - farGap) * 0.7f + v3;
            if (gap > nearGap)
                return v2 + (gap + mFormationSpacing - nearGap) / (farGap - nearGap) * (v3 - v2);
            if (gap > -10.0f && !(cautionLine && !followsSafetyCar && gap <= 0.0f))
                return v1 + (gap + 10.0f) / (nearGap + 10.0f) * (v2 - v1);
            // Past the safety car's point the line's first car lets it by again. Under caution a
            // car level with or ahead of the car it should follow does not wait for it: that car
            // passes no car that still moves, so both crept on at 0.3 F and held up every car and
            // the safety car behind them.
            return followsSafetyCar ? v1 : formation;
        };
        // The speed that keeps the car in its place in a rolling start's rows, at most cap, and
        // whether it is racing; cap stays where no car is ahead on the grid.
        const auto keepRow = [&](float cap, bool& racing)
        {
            if (gridAhead == nullptr)
                return cap;
            const bool rowMate = mSlot->mScore.mPlace % 2 == 0;
            // The shorter way round: a formation lap run again crosses the line, its laps not
            // counted.
            const float gap =
                gAIDatabase.WithinHalfLap(gridAhead->mVehicle.GetTrackDistance() - vehicle.GetTrackDistance());
            bool rowRacing = false;
            // A car ahead of its place lets the car it should follow by again: at the formation
            // speed a row's second car that had got away first from the grid stayed 40 to 50 m
            // ahead of the pole car for laps.
            const float rowCap = gap > -10.0f ? station(gap, rowMate ? kRowMateNear : kNextRowNear,
                                                        rowMate ? kRowMateFar : kNextRowFar, rowRacing)
                                              : v1;
            cap = std::min(cap, rowCap);
            racing = racing && rowRacing;
            // A car leaves its grid spot after the car ahead of it on the grid: the first car of
            // the second line, off at once while the pole car waited for the safety car, ran
            // ahead of it, and the pole car, passing no car of the formation, never came by.
            if (mSpeed < 1.0f && gridAhead->mDriver.mSpeed < 0.2f && gap > 0.0f)
                mThrottle = 0.0f;
            return cap;
        };
        if (other != nullptr)
        {
            const float g = otherDistance - d;
            if (g < 0.5f * gAIDatabase.mLapLength)
            {
                const float rows = static_cast<float>(static_cast<int32_t>(places + 1.0f) / 2);
                const float nearGap = 10.0f * rows;
                const float farGap = 20.0f * rows;
                if (!roundStanding)
                {
                    mLateralOverride = mFormationLateral - pathLat + formationOffset();
                    mLateralCommitted = mLateralOverride;
                }
                // In a rolling start's rows the car ahead in its own line is a row ahead.
                bool racing = false;
                const float lineCap = rollingFormation ? station(g, kLineNear, kLineFar, racing)
                                                       : station(g, nearGap, farGap, racing);
                float cap = keepRow(lineCap, racing);
                mRacing = racing ? 1 : 0;
                // A car that has fallen behind its place in a rolling start's rows catches up at
                // its racing pace: at the formation's pace it lost ground at every bend and the
                // back of the field took the green strung out, 20 to 40 m a row.
                if (racing && phase == GPHASE_FORMATION && gGameState.IsRollingStart())
                    mPaceMultiplier = formationPace;
                // While the safety car waits for the line, its first car closes up at no more
                // than the formation speed: faster, it was still on its way past when the safety
                // car, let go 30 m ahead of it, drove off from standstill.
                if (followsSafetyCar && gSafetyCar.mHoldForField)
                    cap = std::min(cap, formation);
                // Under caution a car far behind the car it follows closes up at the caution
                // speed and slows in good time to that car's speed: at 0.7 m/s a metre beyond
                // the far gap a car joining the line at racing speed behind a line creeping at
                // 0.3 F braked too late, ran into the car ahead and spun.
                if (cautionLine && g > nearGap)
                    cap = std::min(cap, CautionClosingSpeed(g, other->mVehicle.GetSpeed(), nearGap));
                CapSpeed(cap);
                if (mSpeed < 1.0f && other->mDriver.mSpeed < 0.2f &&
                    now < t0 + 0.4f * (static_cast<float>(mSlot->mScore.mPlace) + 4.0f))
                    mThrottle = 0.0f;
            }
            else
            {
                mRacing = 1;
            }
        }
        else
        {
            if (!roundStanding)
            {
                mLateralOverride = mFormationLateral - pathLat + (isSafetyCar ? 0.0f : formationOffset());
                mLateralCommitted = mLateralOverride;
            }
            // The first car of a line with no car ahead in it keeps its place beside the row's
            // first car: held to the formation speed as well, a row's second car that fell back
            // never closed up again (73 m behind for a lap).
            bool racing = true;
            const float rowCap = keepRow(kNoLimit, racing);
            CapSpeed(rowCap < kNoLimit ? rowCap : formation);
            mRacing = racing ? 1 : 0;
            if (racing && rowCap < kNoLimit)
                mPaceMultiplier = formationPace;
        }
        mThrottle = std::min(mThrottle, 0.9f);
    }
    else if (ClosingUpUnderCaution())
    {
        // On its way to its place in the line the car lifts at once and closes up on the car
        // ahead of it on the road. Left racing until the finish line, it met the line there at
        // racing speed and braked hard into it.
        mRacing = 0;
        float cap = CautionClosingSpeed(kNoLimit, 0.0f, 0.0f);
        for (const Neighbour& entry : mNeighbours)
        {
            if (entry.mCar == nullptr || entry.mCar->mVehicle.mPitModel.mInPitLane != 0)
                continue;
            const float gap =
                gAIDatabase.WithinHalfLap(entry.mCar->mVehicle.GetTrackDistance() - vehicle.GetTrackDistance());
            if (gap > 0.0f)
                cap = std::min(cap, CautionClosingSpeed(gap, entry.mCar->mVehicle.GetSpeed(), kCautionClosingGap));
        }
        CapSpeed(cap);
    }

    // The safety car, leading the formation lap into the pit lane, has no place on the grid to
    // find: driving past its spot ahead of the grid, it was put back there and left standing.
    const Waypoint* best = vehicle.GetBestWaypoint();
    const bool findSpot =
        !isSafetyCar && (phase == GPHASE_RECONNAISSANCE ||
                         (phase == GPHASE_FORMATION && standingAfterFormation && now >= t0 + 0.5f * (t1 - t0)));
    if (findSpot && best != nullptr && best->mBranchID == BID_MAIN)
    {
        Vector3 spot;
        Vector3 angles;
        gSteward.GetGridPosition(*mSlot, spot, angles);
        Vector3 ref;
        Vector3 refAngles;
        vehicle.GetReferencePose(ref, refAngles);
        const float dist = (ref - spot).Length();
        CapSpeed(0.4f * dist + 3.0f);
        if (gPlrFile.RACECOND_ai_follow_grid.Get() != 0)
        {
            const int32_t spots = std::min(gNumVehicles + 3, 104);
            int32_t nearest = -1;
            float nearestDist = kNever;
            for (int32_t i = 0; i < spots; ++i)
            {
                Vector3 p;
                Vector3 o;
                gAIDatabase.GetGridPosition(i, p, o);
                const float dd = (p - vehicle.mPosition).Length();
                if (dd < nearestDist)
                {
                    nearestDist = dd;
                    nearest = i;
                }
            }
            if (nearest >= 0 && nearestDist < 80.0f)
            {
                CapSpeed(std::max(35.0f, nearestDist - 20.0f));
                if (nearestDist < 30.0f)
                {
                    Vector3 a;
                    Vector3 b;
                    Vector3 o;
                    gAIDatabase.GetGridPosition(std::max(0, nearest - 2), a, o);
                    gAIDatabase.GetGridPosition(std::max(1, nearest - 1), b, o);
                    float x = 0.0f;
                    float z = 0.0f;
                    ToCarFrame(vehicle, (a + b) * 0.5f, x, z);
                    if (mSteeringLock > 0.0f)
                        mSteering = std::clamp(std::atan2(-x, -z) / mSteeringLock, -1.0f, 1.0f);
                }
            }
        }
        if (dist < 30.0f)
        {
            const Matrix3 frame = EulerToMatrix(angles);
            // The grid spot's forward is its frame's -z.
            const Vector3 forward = Matrix3Transform(frame, Vector3{0.0f, 0.0f, -1.0f});
            const float p = Vector3::Dot(forward, ref - spot);
            if (p > 0.0f)
            {
                vehicle.ResetMotion();
                vehicle.PlaceAt(spot, angles);
                mDrivingReleased = 0;
                if (phase == GPHASE_RECONNAISSANCE)
                    vehicle.ResetMotionState();
            }
            else if (p > -15.0f && mSteeringLock > 0.0f)
            {
                float x = 0.0f;
                float z = 0.0f;
                ToCarFrame(vehicle, spot, x, z);
                mSteering = std::clamp(std::atan2(-x, -z) / mSteeringLock, -1.0f, 1.0f);
            }
        }
    }

    if (phase == GPHASE_RECONNAISSANCE && vehicle.IsInGarage() && vehicle.mEngineSpeed < vehicle.mRevLimit &&
        now - mReconLeaveTime >= 10.0f)
    {
        const float range =
            std::max(20.0f, static_cast<float>(gPlrFile.RACECOND_recon_pit_open.Get()) - 30.0f);
        const float q = std::fmod(static_cast<float>(mSlotId) * 8.5f, range);
        if (q + 1.0f + 20.0f * mReactionTime + t0 < now)
        {
            FitChosenCompound();
            vehicle.SetFuel(std::min(vehicle.mFuelCapacity, vehicle.mFuel + 1.5f * mFuelPerLap));
            vehicle.StartEngine(false);
            mReconLeaveTime = now;
            mDriveState = 5;
            mBranch = BID_PIT;
            mLookAhead[0] = nullptr;
            mSpeed = 0.0f;
            mSpeedLimit = gSteward.mPitSpeedLimit;
        }
        else
        {
            mSteering = 0.0f;
        }
    }

    if (mLateralOverride != kNever && d < 150.0f)
    {
        const float m = std::clamp(0.1f - (mSpeed - 22.0f) * 0.0208333f * 0.075f, 0.025f, 0.1f);
        if (mPrevOverride == kNever)
            mLateralOverride = mLateralTarget;
        else
            mLateralOverride = std::clamp(mLateralOverride, mPrevOverride - m, mPrevOverride + m);
    }
}

} // namespace qorv
