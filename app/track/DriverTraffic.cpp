// Traffic awareness: the five nearest cars and what this car remembers deciding about each,
// a lapping car behind, and whether a car ahead lets a follower pass.
#include "app/track/Driver.h"

#include "app/core/GameState.h"
#include "app/race/PitOccupancy.h"
#include "app/race/Steward.h"
#include "app/render/VehGraphics.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"
#include "app/track/TrafficList.h"
#include "app/track/Waypoint.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qorv
{

namespace
{

// A car further behind than this is not among the neighbours.
constexpr float kBehindLimit = -5.5f;
constexpr float kLappingRange2 = 10000.0f;
constexpr float kLappingSearch = 100.0f;
constexpr int32_t kYieldTicks = 160;
// How much further than the last scan's fifth nearest car a scan looks first, m.
constexpr float kReachSlack = 10.0f;
// A car in the pit lane stops with its centre this far behind the centre of a car standing in
// its path (a car's length and some 3 m), m; closer it stands still.
constexpr float kQueueSpacing = 8.0f;
// Within this lateral distance, m, the car ahead in the lane is in this car's path: a car's width
// and a little; further aside this car passes it.
constexpr float kQueuePath = 2.2f;
// Within this distance along the lane, m, a car ahead in this car's heading is in its path too.
constexpr float kQueueNear = 15.0f;
// The deceleration a car in the pit lane plans to stop behind the car ahead with, m/s^2.
constexpr float kQueueDecel = 3.0f;
// The time a car in the pit lane keeps between itself and the spacing behind the car ahead, s:
// its reaction and the rise of its brakes.
constexpr float kQueueHeadway = 0.5f;
// A car closer than it needs to the car ahead slows to this much below that car's speed, m/s.
constexpr float kQueueDropBack = 1.0f;
// Braking eases in over this much speed above the speed that still stops in time, m/s.
constexpr float kQueueBrakeRamp = 2.0f;
// On the track: a car standing or crawling (below kCrawlSpeed) among the five nearest and no
// further ahead than this is held for by where it stands across this car's way, m; a car stops
// with its centre this far behind the standing car's (a car's length and some 2 m, room to steer
// round it), m; its lateral target takes it across at this rate, m/s, and by no more than this
// share of the way it drives; and it gets by a car whose centre lies this far across its way
// when it gets there (a car's width and some room), m.
constexpr float kTrackHoldRange = 30.0f;
constexpr float kTrackSpacing = 6.5f;
constexpr float kSideRate = 2.0f;
constexpr float kSideSlope = 0.25f;
constexpr float kTrackPath = 2.5f;
// A car whose lateral target takes it round the standing one edges on at this speed, m/s, up
// to this gap between them, m.
constexpr float kCreepSpeed = 2.0f;
constexpr float kCreepGap = 1.0f;
// Further ahead than kTrackHoldRange a car standing on the track is looked for along the lap as
// far as this car needs to slow at this deceleration (times its rain factor, 0.5 at least),
// m/s^2, to the speed from which it still stops from there, and this much further, m.
constexpr float kFarDecel = 6.0f;
constexpr float kFarMargin = 20.0f;
// Out there a car's way across the road is where it heads over this long, s, as well as where
// its lateral target takes it.
constexpr float kHeadingTime = 1.0f;
// So long after a race's green flag the long look begins, s.
constexpr float kStartSettle = 60.0f;
// A car comes up on a slower car moving in its way as it could still come down to that car's
// speed the spacing behind it, braking at kFarDecel (times its rain factor) after its reaction
// to the closing speed; the two cars' courses across the road are judged this far ahead, s.
constexpr float kCourseHorizon = 2.0f;
// A sample car's length and width, m.
constexpr float kCarLength = 4.5f;
constexpr float kCarWidth = 1.8f;
// By the pit lane's exit a car racing by looks out for a car joining the track this far ahead
// along the lap, at least, m, or as far as it drives in this long, s. A car down the lane is met
// as it comes onto the track within this many of the lane's waypoints of its end.
constexpr float kJoinWatchRange = 40.0f;
constexpr float kJoinWatchTime = 3.0f;
constexpr int32_t kJoinWaypoints = 3;

// A car's place in the pit lane from its waypoint there (the next one it has not passed): its
// distance along the lane from the entry and its offset across the lane's driving line, m,
// against the stretch of the line the car is on. Measured against the waypoint's own direction,
// two cars nose to tail where the lane bends stood metres apart across it.
struct LanePlace
{
    float mAlong = 0.0f;
    float mAcross = 0.0f;
    // False for a car still on the track, heading into the lane: it is taken to be on the
    // lane's line, where it will drive.
    bool mInLane = true;
};

LanePlace PlaceInLane(const Vector3& position, const Waypoint& w)
{
    // Before the lane's first waypoint its first stretch reaches back to the car.
    const Waypoint* from = w.prev != nullptr && w.prev->mBranchID == BID_PIT ? w.prev : &w;
    const Waypoint* to = from == &w ? w.next : &w;
    const Vector3 offset = position - from->mPathPoint;
    float ux = from->mDir.x;
    float uz = from->mDir.z;
    if (to != nullptr)
    {
        const float dx = to->mPathPoint.x - from->mPathPoint.x;
        const float dz = to->mPathPoint.z - from->mPathPoint.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > 0.0f)
        {
            ux = dx / length;
            uz = dz / length;
        }
    }
    return {from->mPitLaneDist + offset.x * ux + offset.z * uz, offset.x * uz - offset.z * ux};
}

// The place of a car against the pit lane it drives in or towards, from the first lane waypoint
// of its look-ahead (the distance along the lane negative before the entry); false when there
// is none.
bool PlaceAhead(const Waypoint* const* lookAhead, const Vector3& position, LanePlace& place)
{
    // Most cars head nowhere near the lane: they are told apart before any distance is taken.
    int32_t lane = 0;
    while (lane < Driver::kLookAhead && lookAhead[lane] != nullptr && lookAhead[lane]->mBranchID != BID_PIT)
        ++lane;
    if (lane == Driver::kLookAhead || lookAhead[lane] == nullptr)
        return false;
    const Waypoint& w = *lookAhead[lane];
    place = PlaceInLane(position, w);
    if (lane == 0)
        return true;
    // From the car to the first waypoint's path point, then along the path points.
    float before = -HorizontalDot(position - lookAhead[0]->mPathPoint, lookAhead[0]->mDir);
    for (int32_t i = 0; i < lane; ++i)
        before += std::sqrt(HorizontalDistanceSquared(lookAhead[i]->mPathPoint, lookAhead[i + 1]->mPathPoint));
    place = {w.mPitLaneDist - before, 0.0f, false};
    return true;
}

bool IsRetired(const Slot& slot)
{
    return slot.mScore.mFinishStatus == FINISH_DNF || slot.mDriver.mOutOfRace != 0;
}

// The place of another car against the pit lane. A car in the pit-lane table, or a computer-
// driven car heading into the lane, by its driver's look-ahead, unless the computer drives it
// and it stands in its box or garage, off the lane (a car leaving its own box along the row of
// boxes drives past the next one); another car by its vehicle's nearest waypoint, when that is
// in the lane.
bool OtherPlace(const Slot& other, LanePlace& place)
{
    // A retired car is taken to its garage: its driver's look-ahead still lies where it
    // stopped.
    if (IsRetired(other))
        return false;
    const Vehicle& vehicle = other.mVehicle;
    const int32_t control = vehicle.GetControl();
    if (control == CONTROL_AI || gPitOccupancy.IsSet(other.mSlotID))
    {
        const int32_t state = other.mDriver.mDriveState;
        if (control == CONTROL_AI && (state == 4 || state == 5))
            return false;
        return PlaceAhead(other.mDriver.mLookAhead, vehicle.mPosition, place);
    }
    const Waypoint* w = vehicle.mBestWaypoint;
    if (control == CONTROL_NONE || w == nullptr || w->mBranchID != BID_PIT)
        return false;
    place = PlaceInLane(vehicle.mPosition, *w);
    return true;
}

// The stretch of the driving line a car at pos lies along, w its nearest waypoint or the next
// it has not passed: the waypoint it starts at and how far along it the car is, 0 to 1.
const Waypoint& StretchAt(const Waypoint& w, const Vector3& pos, float& share)
{
    const Waypoint& from = w.prev != nullptr && HorizontalDot(pos - w.mPathPoint, w.mDir) < 0.0f ? *w.prev : w;
    share = from.next != nullptr && from.mDistToNext > 0.0f
                ? std::clamp(HorizontalDot(pos - from.mPathPoint, from.mDir) / from.mDistToNext, 0.0f, 1.0f)
                : 0.0f;
    return from;
}

// The driving line's direction (not of unit length) where a car at pos is: along its stretch,
// turning from the line's direction at the waypoint behind to that at the one ahead (each the
// mean of the stretches either side) as it goes.
void LineDirectionAt(const Waypoint& w, const Vector3& pos, float& x, float& z)
{
    float share = 0.0f;
    const Waypoint& from = StretchAt(w, pos, share);
    const Vector3 behind = from.prev != nullptr ? from.prev->mDir + from.mDir : from.mDir * 2.0f;
    const Vector3 ahead = from.next != nullptr ? from.mDir + from.next->mDir : from.mDir * 2.0f;
    x = behind.x + (ahead.x - behind.x) * share;
    z = behind.z + (ahead.z - behind.z) * share;
}

// How far a car at pos is across the road from the driving line, m, in the sense the lateral
// values at w run: from the line's point beside it, across the road as it lies there (turning
// from the waypoint behind to the one ahead). Measured at the next waypoint, a car behind it in
// a bend read as moving across as it moved along, and jumped back as it passed the waypoint.
float LateralAt(const Waypoint& w, const Vector3& pos)
{
    float share = 0.0f;
    const Waypoint& from = StretchAt(w, pos, share);
    if (from.next == nullptr)
        return HorizontalDot(pos - from.mPathPoint, from.mPerp);
    const Vector3 point = from.mPathPoint + (from.next->mPathPoint - from.mPathPoint) * share;
    const Vector3 perp = from.mPerp + (from.next->mPerp - from.mPerp) * share;
    const float length = std::hypot(perp.x, perp.z);
    return length > 0.0f ? HorizontalDot(pos - point, perp) / length : 0.0f;
}

// How fast a car at pos moves across the driving line near w, in the sense its lateral values
// run, m/s: across the line's direction where the car is. Read across the line's direction at
// the next waypoint, in a bend a car at 16 m/s moving out at about 1 m/s read as moving out at
// 3 m/s, came on past a car standing in its way ahead and pushed it into the car it stood behind
// (104 cars, twelve laps with stops and the caution, seed 12).
float DriftAcross(const Waypoint& w, const Vector3& pos, const Vector3& velocity)
{
    float dirX = 0.0f;
    float dirZ = 0.0f;
    LineDirectionAt(w, pos, dirX, dirZ);
    const float dirLength = std::hypot(dirX, dirZ);
    if (dirLength <= 0.0f)
        return 0.0f;
    const float nx = dirZ / dirLength;
    const float nz = -dirX / dirLength;
    const float turn = nx * w.mPerp.x + nz * w.mPerp.z < 0.0f ? -1.0f : 1.0f;
    return (velocity.x * nx + velocity.z * nz) * turn;
}

// Where a car the traffic list counts as standing on the track stands: how much further along
// the lap than where it is, m, and the stretch across the road from the driving line at w, its
// nearest waypoint, m. A car standing stands where it is. A broken car still moving comes to a
// stop braking no less hard than kFarDecel, going where it heads as it slows (its driver takes
// it to the nearer edge, away from the road): it stands somewhere between. Its lateral target
// is no guide: a car whose brakes had failed stood at 7.8 m across with its target at 5.3 m,
// and taken to sweep the road to there it held the cars passing it on that side.
struct StandingPlace
{
    float mAhead = 0.0f;
    float mFrom = 0.0f;
    float mTo = 0.0f;
};

StandingPlace PlaceItStands(const Slot& other, const Waypoint& w)
{
    const Vehicle& vehicle = other.mVehicle;
    const float across = LateralAt(w, vehicle.mPosition);
    const float speed = std::sqrt(HorizontalDot(vehicle.mVelocity, vehicle.mVelocity));
    if (!IsBroken(vehicle) || speed <= 0.0f)
        return {0.0f, across, across};
    const float braking = -HorizontalDot(vehicle.mAcceleration, vehicle.mVelocity) / speed;
    const float ahead = speed * speed / (2.0f * std::max(kFarDecel, braking));
    // Slowing all the way, it moves across as it would over that way at the speed it has.
    const float heading =
        std::clamp(DriftAcross(w, vehicle.mPosition, vehicle.mVelocity) * ahead / speed, -kSideSlope * ahead, kSideSlope * ahead);
    return {ahead, across + std::min(0.0f, heading), across + std::max(0.0f, heading)};
}

// Where a car's course takes it across the road within time, s, while it drives driven, m, from
// where it is: towards its lateral target (wanted, from where it is) at a limited rate and by no
// more than a share of the way, where steering moves it little at slow speeds; and where it is
// heading, drifting across at drift, m/s. A car that does not get to its target, running wide or
// drifting across, goes where its heading takes it.
struct Course
{
    float mToTarget = 0.0f;
    float mHeading = 0.0f;
};

Course CourseAcross(float wanted, float drift, float time, float driven)
{
    const float reach = std::min(kSideRate * time, kSideSlope * driven);
    const float slope = kSideSlope * driven;
    return {std::clamp(wanted, -reach, reach), std::clamp(drift * time, -slope, slope)};
}

bool TrafficInQualifying()
{
    return gGameState.mSession == GSESS_QUALIFY || gGameState.mSession == GSESS_QUALIFY2;
}

} // namespace

void Driver::ScanTraffic()
{
    ResetTraffic();
    if (Slot* ahead = gPitOccupancy.FindNearestAhead(mSlotId))
    {
        mNeighbours[0].mCar = ahead;
        mNeighbours[0].mDistance2 = kPitLaneAhead2;
    }
    else
    {
        const Vector3& pos = mSlot->mVehicle.mPosition;
        const bool race = gGameState.IsRaceSession();
        const int32_t laps = mSlot->mScore.mLaps;
        Slot* lapping = nullptr;
        float lappingBehind = kLappingSearch;
        // Outside the drivers' updates of a tick the list is built for this scan alone.
        const bool inTick = gTrafficList.IsOpen();
        if (!inTick)
            gTrafficList.Open();
        const TrafficList& list = gTrafficList;
        const float px = pos.x;
        const float pz = pos.z;
        const float hx = mHeadingX;
        const float hz = mHeadingZ;
        // The nearest cars are ranked on their distances alone; their records are written once
        // at the end, over the emptied ones.
        float nearest[kNeighbours];
        Slot* nearestCar[kNeighbours];
        for (int32_t k = 0; k < kNeighbours; ++k)
        {
            nearest[k] = kNoLimit;
            nearestCar[k] = nullptr;
        }
        // Filled for the cars measured: those about the car, or every car.
        float distances[kMaxRaceVehicles];
        float aheads[kMaxRaceVehicles];
        const auto rank = [&](int32_t index)
        {
            const float d2 = distances[index];
            if (d2 >= nearest[kNeighbours - 1])
                return;
            int32_t slot = kNeighbours - 1;
            for (; slot > 0 && nearest[slot - 1] > d2; --slot)
            {
                nearest[slot] = nearest[slot - 1];
                nearestCar[slot] = nearestCar[slot - 1];
            }
            nearest[slot] = d2;
            nearestCar[slot] = list.SlotAt(index);
        };
        // The cars within a little more than the last scan's fifth nearest are ranked first;
        // when there are enough of them, every car further out ranks behind them all and the
        // ranking is the same as over every car, without measuring the far ones. Only the cars
        // of the ground about the car are looked at: those within that reach and, where a car
        // of the list has run more laps than this one, within the lapping car's range; a metre
        // more keeps the rounding of the distances inside.
        const float reach = std::sqrt(mNearestReach) + kReachSlack;
        const float guess = std::min(reach * reach, kNoLimit);
        const bool lapped = race && list.MostLaps() > laps;
        const float radius = std::max(reach, lapped ? std::sqrt(kLappingRange2) : 0.0f) + 1.0f;
        int32_t picked[kMaxRaceVehicles];
        int32_t numPicked = 0;
        // A car measured: the lapping car behind, and the cars to rank first.
        const auto consider = [&](int32_t index)
        {
            Slot* other = list.SlotAt(index);
            if (other == mSlot || !list.OnTrackAt(index))
                return;
            const float d2 = distances[index];
            const float ahead = aheads[index];
            if (race && list.LapsAt(index) > laps && d2 < kLappingRange2 && -ahead > 0.0f && -ahead < lappingBehind)
            {
                lappingBehind = -ahead;
                lapping = other;
            }
            if (ahead < kBehindLimit || d2 >= guess)
                return;
            picked[numPicked++] = index;
        };
        TrafficList::Cars around;
        bool measuredAll = false;
        // A list opened for this scan alone is looked at whole: sorting it would cost more.
        if (inTick && gTrafficList.Around(px, pz, radius, around))
        {
            around.ForEach(
                [&](int32_t index)
                {
                    list.MeasureAt(index, px, pz, hx, hz, distances[index], aheads[index]);
                    consider(index);
                });
        }
        else
        {
            list.Measure(px, pz, hx, hz, distances, aheads);
            measuredAll = true;
            for (int32_t index = 0; index < list.Count(); ++index)
                consider(index);
        }
        if (numPicked >= kNeighbours)
        {
            for (int32_t p = 0; p < numPicked; ++p)
                rank(picked[p]);
        }
        else
        {
            if (!measuredAll)
                list.Measure(px, pz, hx, hz, distances, aheads);
            for (int32_t index = 0; index < list.Count(); ++index)
                if (list.SlotAt(index) != mSlot && list.OnTrackAt(index) && !(aheads[index] < kBehindLimit))
                    rank(index);
        }
        mNearestReach = nearest[kNeighbours - 1];
        for (int32_t k = 0; k < kNeighbours && nearestCar[k] != nullptr; ++k)
        {
            mNeighbours[k] = Neighbour{};
            mNeighbours[k].mCar = nearestCar[k];
            mNeighbours[k].mDistance2 = nearest[k];
        }
        if (!inTick)
            gTrafficList.Close();
        if (lapping != nullptr)
        {
            mYieldTarget = lapping;
            mYieldDistance = lappingBehind;
            mYieldTimer = kYieldTicks;
        }
    }

    for (Neighbour& entry : mNeighbours)
    {
        if (entry.mCar == nullptr || entry.mDistance2 >= 999998.0f)
            continue;
        const int32_t id = entry.mCar->mSlotID;
        int32_t found = -1;
        for (int32_t m = 0; m < kNeighbours && found < 0; ++m)
            if (mMemory[m].mSlotId == id && mMemory[m].mInUse == 0)
                found = m;
        for (int32_t m = 0; m < kNeighbours && found < 0; ++m)
        {
            if (mMemory[m].mInUse == 0)
            {
                found = m;
                mMemory[m] = Memory{};
                mMemory[m].mHoldUntil = -9999.0f;
                mMemory[m].mSlotId = id;
            }
        }
        if (found < 0)
            continue;
        mMemory[found].mInUse = 1;
        entry.mMemory = found;
    }
    if (mPressureReset != 0)
    {
        mPressureReset = 0;
        for (Memory& record : mMemory)
            record.mPressure = 500.0f;
    }
}

// The traffic rules cap the speed at no less than 5 m/s, which is right on the track, where a
// faster car passes; but in the pit lane a car following another kept that speed up to the car
// ahead parking in its box, or standing broken in the lane, and pushed it along, and after the
// flag, with the whole field coming in together, the queue reached back to the entry, where the
// cars still on the track ran into it. Here a car in the lane or heading into it brakes to the
// speed that still stops it behind every car in its path ahead, should that car brake as hard,
// and stands while such a car stands close ahead. Every car counts, not only the nearest ahead
// in the lane: that may stand beside the path, with the car to stop behind further on.
bool Driver::HoldBehindInPitLane()
{
    if ((mBranch != BID_PIT && mWantedBranch != BID_PIT) || mDriveState != 0)
        return false;
    const Vehicle& vehicle = mSlot->mVehicle;
    LanePlace self;
    if (!PlaceAhead(mLookAhead, vehicle.mPosition, self))
        return false;
    // The room a car needs at its speed: the spacing and the way it covers while it reacts.
    const float needed = kQueueSpacing + kQueueHeadway * mSpeed;
    // The stretch across the lane the car sweeps: from where it is to its lateral target, and
    // the lane's line, to which it comes back after passing a car (a car driving into its box
    // heads for the box instead). A car still on the track is on the line.
    float sweptFrom = std::min(self.mAcross, self.mInLane ? mLateralTarget : 0.0f);
    float sweptTo = std::max(self.mAcross, self.mInLane ? mLateralTarget : 0.0f);
    if (mBoxLateral == 0.0f)
    {
        sweptFrom = std::min(sweptFrom, 0.0f);
        sweptTo = std::max(sweptTo, 0.0f);
    }
    float allowed = kNoLimit;
    bool close = false;
    for (int32_t i = 0; i < gDynMan.NumVehicles(); ++i)
    {
        const Slot* other = gDynMan.PSlot(i);
        LanePlace place;
        if (other == nullptr || other == mSlot || !OtherPlace(*other, place))
            continue;
        const float gap = place.mAlong - self.mAlong;
        if (gap <= 0.0f)
            continue;
        // The car's path is the stretch across the lane it sweeps; close ahead its heading tells
        // the path as well, and alone where either car is still on the track: there it heads
        // along the track, across the lane's first stretch.
        const Vector3& at = other->mVehicle.mPosition;
        const float dx = at.x - vehicle.mPosition.x;
        const float dz = at.z - vehicle.mPosition.z;
        const bool swept = place.mAcross > sweptFrom - kQueuePath && place.mAcross < sweptTo + kQueuePath;
        const bool inPath =
            gap >= kQueueNear ? swept
                              : (self.mInLane && place.mInLane && swept) ||
                                    (std::fabs(dx * mHeadingZ - dz * mHeadingX) < kQueuePath &&
                                     dz * mHeadingZ + dx * mHeadingX > 0.0f);
        if (!inPath)
            continue;
        const Vector3& velocity = other->mVehicle.mVelocity;
        const float speed = std::max(0.0f, velocity.x * mHeadingX + velocity.z * mHeadingZ);
        const float room = gap - needed;
        // Closer than the room it needs, the car drops back, and stands behind a car standing.
        if (room <= 0.0f)
        {
            close = true;
            allowed = std::min(allowed, std::max(0.0f, speed - kQueueDropBack));
        }
        else
        {
            allowed = std::min(allowed, std::sqrt(speed * speed + 2.0f * kQueueDecel * room));
        }
    }
    // While a team-mate holds their garage's box, the car waits on the lane's line short of
    // where it would turn off it for the box, whether it comes for a stop or home after the flag
    // (finished cars come in with no stop asked for); it goes in when the mate has left the box.
    if (mPitApproach != 0 && mPitWaypoint != nullptr && vehicle.mPitModel.IsBoxHeldByMate())
    {
        const float room = mPitDistance - kBoxTurnInReaches * BoxReach(*mPitWaypoint);
        close = close || room <= 0.0f;
        allowed = std::min(allowed, std::sqrt(2.0f * kQueueDecel * std::max(0.0f, room)));
    }
    return BrakeToHold(allowed, close);
}

bool Driver::BrakeToHold(float allowed, bool close)
{
    const float excess = mSpeed - allowed;
    if (excess <= 0.0f && !close)
        return false;
    mBrakes =
        std::max(mBrakes, mSlot->mVehicle.GetMaxBrake() * std::clamp(excess / kQueueBrakeRamp, 0.0f, 1.0f));
    mThrottle = 0.0f;
    mThrottleGoal = 0.0f;
    return true;
}

// The close look holds a car only for the five nearest and from 30 m, where its speed comes down
// to the close look's 3 m/s^2 at best: a car arriving at racing speed, 24 to 41 m/s, at a car
// standing after a spin, hidden behind the cars around it, could no longer stop and piled into it
// with those behind (104 cars, twelve laps without stops, seeds 11 and 14: 105 and 52 pairs
// overlapping). So a car standing on the track further along the lap, however many cars lie
// between and round whatever bend, is looked for as far as this car needs to come down to a speed
// from which it still stops from 30 m, where the close look takes over, and it brakes for it only
// as much as that needs. It never stops a car: out there it slows it no further than that speed,
// so no car it slows there counts as standing for those behind and no hold spreads down the
// field; closer, the standing car hidden behind nearer ones, it lets the car edge on at walking
// pace until the close look takes the standing car. Standing means below the crawl speed for
// kStandingTime on the track's main path, or broken there, taken at once, at any speed, where it
// will come to a stop: a car slowed in traffic and moving off again, or one in the pit lane,
// holds nobody. In a race's first minute of green, the field still bunched from the grid and
// queueing at walking pace through the first bends, and on its own run to the first corner, a
// car looks only close ahead, as it did: there every car of the queue would count as standing
// for the cars coming up behind, and the start's own rules keep them.
float Driver::AllowedBeforeStandingCar(float lateral, float drift, float needed) const
{
    const TrafficList& list = gTrafficList;
    float allowed = kNoLimit;
    const bool settling = gGameState.IsRaceSession() && gGameState.mPhase == GPHASE_GREEN &&
                          gSteward.mPhaseStart != kNever && SimNow() - gSteward.mPhaseStart < kStartSettle;
    if (list.StandingCount() == 0 || mStartRun != 0 || settling)
        return allowed;
    Vehicle& vehicle = mSlot->mVehicle;
    const float decel = kFarDecel * std::clamp(mRainFactor, 0.5f, 1.0f);
    // The speed at 30 m short of the standing car from which this car, braking at that
    // deceleration after its reaction, still stops the spacing behind it: the close look takes
    // over from there.
    const float handover =
        decel * (std::sqrt(kQueueHeadway * kQueueHeadway + 2.0f * (kTrackHoldRange - kTrackSpacing) / decel) -
                 kQueueHeadway);
    const float reach =
        kTrackHoldRange + std::max(0.0f, mSpeed * mSpeed - handover * handover) / (2.0f * decel) + kFarMargin;
    const float distance = vehicle.GetTrackDistance();
    for (int32_t index = 0; index < list.Count(); ++index)
    {
        Slot* other = list.SlotAt(index);
        if (!list.StandingAt(index) || other == mSlot || IsRetired(*other))
            continue;
        Vehicle& ov = other->mVehicle;
        const float gap = gAIDatabase.WithinHalfLap(ov.GetTrackDistance() - distance);
        if (gap <= 0.0f || gap > reach)
            continue;
        // A car further away in a straight line than along the lap is not where its lap
        // distance says (a car off the track where the road comes back by itself).
        const float straight2 = HorizontalDistanceSquared(ov.mPosition, vehicle.mPosition);
        if (straight2 > (gap + kCarLength) * (gap + kCarLength))
            continue;
        const Waypoint* at = ov.GetBestWaypoint();
        if (at == nullptr)
            continue;
        const StandingPlace stands = PlaceItStands(*other, *at);
        const bool stopping = stands.mAhead > 0.0f;
        // A broken car still moving within a car's length ahead is beside this one or on it
        // already: too late to slow for where it will stand.
        if (stopping && gap < kCarLength)
            continue;
        const float way = gap + stands.mAhead;
        if (way > reach)
            continue;
        // Close ahead a car standing among the five nearest is the close look's, which knows
        // whether this car gets past it; a broken car still rolling it does not take.
        const bool near = way <= kTrackHoldRange;
        if (near && ov.GetSpeed() < kCrawlSpeed &&
            std::any_of(std::begin(mNeighbours), std::end(mNeighbours),
                        [other](const Neighbour& entry) { return entry.mCar == other; }))
            continue;
        // The stretch across the track this car sweeps on its way there: from where it is to
        // its lateral target, and where it heads over the next kHeadingTime. Taking only its
        // target, a car running wide out of a bend, 2 to 4 m from its target and moving out,
        // passed 4 m clear of a car standing at the outer edge 46 m ahead by that, reached the
        // edge 20 m short of it and ran into it at 21 m/s (104 cars, twelve laps with stops,
        // seed 11). Taken where it heads all the way there, cars sliding through a bend
        // 100 m back held for a car standing at its edge, and among them and the cars behind
        // two pairs touched (twelve laps without stops, seed 14). The stretch reaches the
        // driving line too: a car out to one side comes back to the line once nothing keeps it
        // aside, its line decided only among its five nearest, and out here the standing car is
        // none of them. Swept only to its target, a car 3.4 m aside at 52 m/s took a car standing
        // 0.7 m from the line 257 m ahead as clear of its way by 0.3 m, came back to the line as
        // it closed, too late by then to slow, and ran at 23 m/s into the tail of the queue that
        // had formed behind the standing car, moving at 6 m/s (104 cars, twelve laps with stops
        // and the caution, seed 11).
        const float time = std::min(kHeadingTime, way / std::max(mSpeed, 1.0f));
        const float heading = lateral + CourseAcross(mLateralTarget - lateral, drift, time, way).mHeading;
        const float sweptFrom = std::min({lateral, mLateralTarget, heading, 0.0f}) - kTrackPath;
        const float sweptTo = std::max({lateral, mLateralTarget, heading, 0.0f}) + kTrackPath;
        if (stands.mTo <= sweptFrom || stands.mFrom >= sweptTo)
            continue;
        // Closer, hidden behind the cars nearer this one, it edges on at walking pace at least
        // until it is among the five nearest.
        const float here =
            near ? std::max(kCreepSpeed, std::sqrt(2.0f * kQueueDecel * std::max(0.0f, way - needed)))
                 : std::sqrt(handover * handover + 2.0f * decel * (way - kTrackHoldRange));
        allowed = std::min(allowed, here);
    }
    return allowed;
}

// The traffic rules cap a car's speed at no less than 5 m/s, and below that the pedals give
// throttle: a car that found no way past a car standing or crawling in its path (cars beside
// it, a narrow road) kept coming at that speed and pushed it along until the damage stopped
// one of them, and a queue that formed behind pushed each its car ahead. Here it stops behind
// such a car instead, should that car not move off. Cars close ahead count, where the rules'
// caps come down to their least; a car whose lateral target takes it clear of the standing car
// by the time it reaches it, at the rate it moves across, goes on past. A car standing further
// ahead it slows for in time (AllowedBeforeStandingCar).
bool Driver::HoldBehindOnTrack()
{
    if (mBranch != BID_MAIN || mDriveState != 0)
        return false;
    const Waypoint* c = CurrentWaypoint();
    if (c == nullptr)
        return false;
    Vehicle& vehicle = mSlot->mVehicle;
    const Vector3& pos = vehicle.mPosition;
    const float needed = kTrackSpacing + kQueueHeadway * mSpeed;
    // The lateral of the car now; the driver's own is refreshed only as it passes waypoints.
    const float lateral = LateralAt(*c, pos);
    // How fast the car moves across the driving line, in the waypoints' lateral sense, m/s.
    const float drift = DriftAcross(*c, pos, vehicle.mVelocity);
    const float distance = vehicle.GetTrackDistance();
    const bool inTick = gTrafficList.IsOpen();
    if (!inTick)
        gTrafficList.Open();
    float allowed = AllowedBeforeStandingCar(lateral, drift, needed);
    if (!inTick)
        gTrafficList.Close();
    // Offsets across the car's heading, turned the way the waypoints' lateral values run.
    float yawCos;
    float yawSin;
    YawCosSin(vehicle.mAngles.y, yawCos, yawSin);
    const float acrossX = -yawCos;
    const float acrossZ = yawSin;
    const float sense = c->mPerp.x * acrossX + c->mPerp.z * acrossZ < 0.0f ? -1.0f : 1.0f;
    bool close = false;
    // The speed this car may come up at on the slower cars moving in its way.
    float following = kNoLimit;
    for (const Neighbour& entry : mNeighbours)
    {
        Slot* other = entry.mCar;
        if (other == nullptr || other == mSlot || other->mDriver.mBranch >= gAIDatabase.mFirstGridBranch ||
            IsRetired(*other))
            continue;
        const Vector3& at = other->mVehicle.mPosition;
        const float dx = at.x - pos.x;
        const float dz = at.z - pos.z;
        const float ahead = dx * mHeadingX + dz * mHeadingZ;
        if (ahead <= 0.0f)
            continue;
        // Only a car further along the lap holds this one: two cars turned across each other,
        // each ahead by its own heading, must not hold each other.
        const float gap = gAIDatabase.WithinHalfLap(other->mVehicle.GetTrackDistance() - distance);
        if (gap <= 0.0f)
            continue;
        // A car alongside already, less than a car's length ahead and clear across, is being
        // passed.
        const float across = (dx * acrossX + dz * acrossZ) * sense;
        if (ahead < kCarLength && std::fabs(across) >= kCarWidth)
            continue;
        const Vector3& velocity = other->mVehicle.mVelocity;
        const float speed = std::max(0.0f, velocity.x * mHeadingX + velocity.z * mHeadingZ);
        if (speed >= kCrawlSpeed)
        {
            following = std::min(following, AllowedBehindSlowerCar(*other, gap, lateral, drift));
            continue;
        }
        if (ahead > kTrackHoldRange)
            continue;
        // Where it stands across this car's way when this car gets there, both measured across
        // the road from the driving line: across the car's heading, a car standing by the outer
        // edge of a bend the car ran wide on lay 3 m aside at 30 m and was run into (104 cars,
        // twelve laps with stops, seed 14: 0.58 m overlapping at 28 m/s). This car moves towards
        // its lateral target at a limited rate, and by no more than a share of the way ahead at
        // the slow speeds where steering moves it little; and it goes where it is heading: a car
        // that does not get to its target, running wide or drifting across, meets the standing
        // car where that takes it. It gets by only if it clears it both ways. A car whose place
        // on the road is not this car's way ahead (in the pit lane, or where the road comes back
        // by itself) is taken across this car's heading.
        const Waypoint* standingAt = other->mVehicle.GetBestWaypoint();
        const bool onTheWay =
            standingAt != nullptr && standingAt->mBranchID == BID_MAIN && gap <= kTrackHoldRange + kCarLength;
        const float offset =
            onTheWay ? LateralAt(*standingAt, at) - lateral : across;
        const float wanted = mLateralTarget - lateral;
        const Course course = CourseAcross(wanted, drift, ahead / std::max(mSpeed, 1.0f), ahead);
        if (std::fabs(offset - course.mToTarget) >= kTrackPath &&
            std::fabs(offset - course.mHeading) >= kTrackPath)
            continue;
        const float room = ahead - needed;
        float here = room <= 0.0f ? std::max(0.0f, speed - kQueueDropBack)
                                  : std::sqrt(speed * speed + 2.0f * kQueueDecel * room);
        // A car whose lateral target is clear of the standing one edges on at walking pace,
        // turning out round it, until a bumper's gap is left; standing there it would wait for
        // good.
        if (std::fabs(offset - wanted) >= kTrackPath && ahead > kCarLength + kCreepGap)
            here = std::max(here, kCreepSpeed);
        else if (room <= 0.0f)
            close = true;
        allowed = std::min(allowed, here);
    }
    // Allowed no more than walking pace, the car waits in the queue even while it rolls up to
    // its place there. A slower car moving ahead it only follows: it does not wait for it.
    const bool held = BrakeToHold(allowed, close) || allowed < kStandingSpeed;
    BrakeToHold(following, false);
    return held;
}

// The following rules of the line decision cap a car's speed by the closing speed alone, not by
// the distance it needs to come down to the speed of the car ahead, and judge whether that car is
// in the way across this car's heading: a car at 50 m/s came up on a slower car braking into the
// same bend at 9 m/s more than its speed from 53 m and could no longer stop behind it, and a car
// 40 m behind another on the same line through a bend took it for 3.5 m aside and did not slow at
// all (104 cars, twelve laps without stops, seeds 11 and 4: 12 m/s and 14 m/s between them as they
// met). So a car moving ahead slower than this car, on the track's main path further along the
// lap, slows this car to the speed from which it still comes down to that car's speed the spacing
// behind it, unless the courses of the two across the road keep them clear of each other: this
// car's towards its lateral target and where it heads, and the other car's where it heads and,
// for a computer-driven car, towards its own target. Both are measured across the road from the
// driving line. It never asks for less than the other car's speed. On the run to the first
// corner the start's own caps keep the pack apart; from the first bend on, still part of the
// start run until the road runs straight again, this rule holds: left out there, a car at 31 m/s
// came up through the first bend on the tail of the first lap's queue at 14 m/s more than its
// speed from 24 m and ran into a car at 9 m/s (104 cars, twelve laps with stops, seed 13: 0.34 m
// overlapping at 1,136 m).
float Driver::AllowedBehindSlowerCar(Slot& other, float gap, float lateral, float drift) const
{
    if (mStartRun == 2)
        return kNoLimit;
    Vehicle& ov = other.mVehicle;
    const Waypoint* at = ov.GetBestWaypoint();
    if (at == nullptr || at->mBranchID != BID_MAIN)
        return kNoLimit;
    // A car further away in a straight line than along the lap is not where its lap distance
    // says (a car off the track where the road comes back by itself).
    const float reach = gap + kCarLength;
    if (HorizontalDistanceSquared(ov.mPosition, mSlot->mVehicle.mPosition) > reach * reach)
        return kNoLimit;
    const float dirLength = std::hypot(at->mDir.x, at->mDir.z);
    if (dirLength <= 0.0f)
        return kNoLimit;
    const float along = HorizontalDot(ov.mVelocity, at->mDir) / dirLength;
    const float closing = mSpeed - along;
    if (closing <= 0.0f)
        return kNoLimit;
    const float decel = kFarDecel * std::clamp(mRainFactor, 0.5f, 1.0f);
    const float room = gap - kTrackSpacing - kQueueHeadway * closing;
    const float allowed = room > 0.0f ? std::sqrt(along * along + 2.0f * decel * room) : along;
    if (allowed >= mSpeed)
        return kNoLimit;
    const float time = std::min(kCourseHorizon, std::max(0.0f, gap - kCarLength) / closing);
    const Course mine = CourseAcross(mLateralTarget - lateral, drift, time, mSpeed * time);
    const float across = LateralAt(*at, ov.mPosition) - lateral;
    const float wanted =
        ov.GetControl() == CONTROL_AI ? other.mDriver.mLateralTarget - lateral - across : 0.0f;
    const Course theirs = CourseAcross(wanted, DriftAcross(*at, ov.mPosition, ov.mVelocity), time, along * time);
    for (const float there : {across + theirs.mToTarget, across + theirs.mHeading})
        for (const float here : {mine.mToTarget, mine.mHeading})
            if (std::fabs(there - here) < kTrackPath)
                return allowed;
    return kNoLimit;
}

bool Driver::IsJoiningTrack() const
{
    if (mDriveState != 0)
        return false;
    if (mBranch == BID_MAIN)
        return mJoinLeft > 0.0f && mJoinSide != 0;
    if (mBranch != BID_PIT)
        return false;
    for (int32_t i = 1; i < kLookAhead && mLookAhead[i] != nullptr; ++i)
        if (mLookAhead[i]->mBranchID == BID_MAIN)
            return mLookAhead[i - 1]->mBranchID == BID_PIT;
    return false;
}

// A car coming out of the pit lane joins the track slower than the cars racing by, and the
// lane brings it onto the track across the side it joins on: a car racing on that side came up
// to it at 20 m/s more than its speed, met it only once it was over the track's edge, and ran
// into it (104 cars, twelve laps with stops, seed 11: car 21 at 48 m/s, car 41 out of the lane
// at 27 m/s, thrown over at 462 m). Such a car is seen from the lane's last waypoints on, where
// the lane will bring it onto the track, and once out where it is.
bool Driver::FindJoiningCar(const Waypoint& c, JoiningCar& found)
{
    const bool inTick = gTrafficList.IsOpen();
    if (!inTick)
        gTrafficList.Open();
    const TrafficList& list = gTrafficList;
    bool any = false;
    if (list.JoiningCount() > 0)
    {
        const float distance = mSlot->mVehicle.GetTrackDistance();
        const float range = std::max(kJoinWatchRange, kJoinWatchTime * mSpeed);
        // The driving line's lateral from the track's centre at c, which this car's window is
        // measured from.
        const float line = HorizontalDot(c.mPathPoint - c.mPos, c.mPerp);
        for (int32_t index = 0; index < list.Count(); ++index)
        {
            Slot* other = list.SlotAt(index);
            if (other == mSlot || !list.JoiningAt(index) || IsRetired(*other))
                continue;
            const Driver& od = other->mDriver;
            Vehicle& ov = other->mVehicle;
            const float gap = gAIDatabase.WithinHalfLap(ov.GetTrackDistance() - distance);
            const float speed = ov.GetSpeed();
            // A car behind looks out for this one; one ahead and faster is not come up to.
            if (gap < -kCarLength || gap > range || (gap > kCarLength && speed >= mSpeed))
                continue;
            // Its lateral from the track's centre where it is, or where the lane brings it.
            float lateral = 0.0f;
            int32_t side = od.mJoinSide;
            bool onTrack = od.mBranch == BID_MAIN;
            if (onTrack)
            {
                const Waypoint* at = od.CurrentWaypoint();
                if (at == nullptr)
                    continue;
                lateral = HorizontalDot(ov.mPosition - at->mPos, at->mPerp);
            }
            else
            {
                int32_t end = 1;
                while (end < kLookAhead && od.mLookAhead[end] != nullptr &&
                       od.mLookAhead[end]->mBranchID != BID_MAIN)
                    ++end;
                if (end == kLookAhead || od.mLookAhead[end] == nullptr)
                    continue;
                const Waypoint& join = *od.mLookAhead[end];
                lateral = HorizontalDot(od.mLookAhead[end - 1]->mPathPoint - join.mPos, join.mPerp);
                side = lateral > 0.0f ? 1 : -1;
                onTrack = end <= kJoinWaypoints;
            }
            if (side == 0 || (any && gap >= found.mGap))
                continue;
            any = true;
            found.mSide = side;
            found.mLateral = lateral - line;
            found.mGap = gap;
            found.mSpeed = speed;
            found.mOnTrack = onTrack;
        }
    }
    if (!inTick)
        gTrafficList.Close();
    return any;
}

bool Driver::HasQualifyingPriority() const
{
    return TrafficInQualifying() && (mWantedBranch == BID_PIT || mSlot->mScore.mTimingState != 2);
}

bool Driver::ConsiderYield(Slot* follower, float distance)
{
    if (follower == nullptr || mSlot == nullptr)
        return false;
    const Vehicle& vehicle = mSlot->mVehicle;
    if (mOutOfRace != 0)
        return false;
    bool yes = false;
    if (gGameState.IsRaceSession())
    {
        if (follower == mTeammate)
        {
            // The index within the team is the garage spot; the cars' detachable parts join
            // the rule with their graphics.
            const bool laterInTeam = mSlot->mGarageSpot > follower->mGarageSpot;
            yes = laterInTeam && mSlot->mScore.mLaps > 3;
        }
    }
    else if (TrafficInQualifying())
    {
        yes = mWantedBranch != BID_PIT && mSlot->mScore.mTimingState == 2 &&
              follower->mDriver.HasQualifyingPriority();
    }
    else
    {
        yes = mSlot->mScore.mValidBest > follower->mScore.mValidBest;
    }
    if (yes && !IsEngineDead(vehicle) && !IsOutOfFuel(vehicle))
    {
        mYieldTarget = follower;
        mYieldDistance = distance;
        mYieldTimer = kYieldTicks;
    }
    return yes;
}

} // namespace qorv
