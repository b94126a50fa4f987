// The traffic and line decision: the road window ahead, the cars in it ranked by the time to
// reach them, and for each what to do (follow, pass on one side or the other, ignore), which
// narrows the lateral window, sets the lateral target and caps this tick's speed.
#include "app/track/Driver.h"

#include "app/core/GameState.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"
#include "app/track/TrafficList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

constexpr float kCandidateRange2 = 12000.0f;
// A car just out of the pit lane at this share of the track's speed there is up to speed.
constexpr float kJoinedSpeedShare = 0.9f;
// What passing a car on the side it keeps to by the pit lane costs in the choice of a side, as
// much as passing a car that has slowed to nothing.
constexpr float kLaneSidePassCost = 300.0f;
// On the run to the first corner, a car ahead comes back towards a car when it moves backwards
// along the track faster than this: one standing still does not.
constexpr float kComingBackSpeed = 0.1f;
// A car heading into the pit lane held this far inside the place it keeps to by the lane, m,
// this near the lane's fork, m, drops back from the car beside it: it asks for this much less
// than its speed, m/s.
constexpr float kLaneSideHeld = 1.5f;
constexpr float kLaneSideHoldRange = 100.0f;
constexpr float kLaneSideDropBack = 3.0f;
// A car that cannot keep clear of a car joining the track from the pit lane comes up behind it
// as it could stop this far behind it, m, at this deceleration, m/s^2.
constexpr float kJoinSpacing = 7.0f;
// A car this far on the joining car's side of the place it keeps to is across, m. Closer than
// the clearance to a joining car faster than the crawl, m/s, it comes up behind it.
constexpr float kJoinAcrossSlack = 0.5f;
constexpr float kJoinCrawlSpeed = 5.0f;
constexpr float kJoinDecel = 6.0f;
// A car passing another within this distance behind it, m, its centre less than this far across
// from the other's (a car's width and some room), m, is not yet by it. It comes up no faster than
// it could still slow at this deceleration, m/s^2, to this much less than the other car's speed,
// m/s, by this far behind it, m (a car's length and some room): the pedals shut the throttle only
// 2 m/s above a cap, and asked for the other car's speed itself it crept on into it.
constexpr float kPassWatchAhead = 20.0f;
constexpr float kPassClearAcross = 2.2f;
constexpr float kPassDecel = 6.0f;
constexpr float kPassDropBack = 2.0f;
constexpr float kPassSpacing = 6.0f;
// A broken car's base across the road moves to the edge it pulls off to by this much a tick, m:
// 2 m/s, as fast as the smoothed target moves across.
constexpr float kPullOffStep = 0.05f;
// The share of its aim point's offset from the current waypoint's direction by which a car runs
// inside its lateral target round a bend, and the least width the road's window keeps (m).
constexpr float kAimCutShare = 0.75f;
constexpr float kLeastInsideRoom = 1.0f;

// One car of the decision with what the candidate step worked out for it.
struct Candidate
{
    Driver::Neighbour* entry = nullptr;
    Slot* car = nullptr;
    Waypoint* waypoint = nullptr;
    float time = 0.0f;
};

// How fast a car and its driver are on a straight, for telling which of two is faster.
float TopSpeedValue(const Slot& slot)
{
    return slot.mVehicle.mCheatLevel * slot.mDriver.mPace;
}

int32_t IndexIn(Waypoint* const (&lookAhead)[Driver::kLookAhead], const Waypoint* w)
{
    if (w == nullptr)
        return -1;
    for (int32_t i = 0; i < Driver::kLookAhead; ++i)
        if (lookAhead[i] == w)
            return i;
    return -1;
}

} // namespace

int32_t Driver::PitLaneSide(float& room)
{
    const Waypoint* c = CurrentWaypoint();
    if (c == nullptr)
        return 0;
    if (mJoinLeft > 0.0f)
    {
        mJoinLeft -= mSpeed * kTickStep;
        // Up to speed, the car takes its line again: the speed of the track where it is, not of
        // the lane's last waypoint, which is still its current one at the tick it comes out.
        // Judged by the lane's speed, a car out at 28 m/s was up to speed at once, took its line
        // across the track and cut in front of a car coming by at 42 m/s, which no longer saw it
        // as joining (104 cars, twelve laps with stops and a caution, seed 16).
        if (mBranch != BID_MAIN ||
            (c->mBranchID == BID_MAIN &&
             mSpeed >= kJoinedSpeedShare * (mCorneringMult * c->mPredictedSpeed + mCorneringAdd)))
            mJoinLeft = 0.0f;
        if (mJoinLeft > 0.0f)
        {
            room = mJoinSide > 0 ? c->mMarginPos : c->mMarginNeg;
            return mJoinSide;
        }
    }
    if (mBranch != BID_MAIN || mWantedBranch != BID_PIT)
        return 0;
    // The side the lane leaves the track on: where the lane's first waypoint of the look-ahead
    // lies from the track's waypoint before it; the room is the track's on that side up to there.
    for (int32_t i = 1; i < kLookAhead && mLookAhead[i] != nullptr; ++i)
    {
        if (mLookAhead[i]->mBranchID != BID_PIT)
            continue;
        const Waypoint& fork = *mLookAhead[i - 1];
        const float side = HorizontalDot(mLookAhead[i]->mPathPoint - fork.mPathPoint, fork.mPerp);
        if (side == 0.0f)
            return 0;
        room = kNoLimit;
        for (int32_t j = 0; j < i; ++j)
            room = std::min(room, side > 0.0f ? mLookAhead[j]->mMarginPos : mLookAhead[j]->mMarginNeg);
        return side > 0.0f ? 1 : -1;
    }
    return 0;
}

Waypoint* Driver::NearestWaypointOnBranch(int32_t branch) const
{
    const Vector3& at = mSlot->mVehicle.mPosition;
    Waypoint* current = CurrentWaypoint();
    const float from[3] = {at.x, at.y, at.z};
    const bool inTick = gTrafficList.IsOpen();
    NearestAsked& asked = mNearestAsked;
    if (inTick && asked.opening == gTrafficList.Opening() && asked.current == current &&
        asked.branch == branch && std::memcmp(asked.from, from, sizeof from) == 0)
        return asked.nearest;
    Waypoint* nearest = gAIDatabase.FindNearestWaypointOnBranch(at, current, branch, false);
    if (inTick)
    {
        asked.opening = gTrafficList.Opening();
        std::memcpy(asked.from, from, sizeof from);
        asked.current = current;
        asked.branch = branch;
        asked.nearest = nearest;
    }
    return nearest;
}

void Driver::YawCosSin(float yaw, float& cosine, float& sine) const
{
    const auto bits = std::bit_cast<uint32_t>(yaw);
    YawTurn& turn = mYawTurn;
    if (!turn.known || turn.bits != bits)
    {
        turn.known = true;
        turn.bits = bits;
        turn.cosine = std::cos(yaw);
        turn.sine = std::sin(yaw);
    }
    cosine = turn.cosine;
    sine = turn.sine;
}

float Driver::StartRunBend(const Vector3& d32, const Vector3& d21) const
{
    // The path's steps stand still while the car runs along them: the bend of the last two steps
    // is kept with their bits.
    const float steps[4] = {d32.x, d32.z, d21.x, d21.z};
    StartBend& last = mStartBend;
    if (!last.known || std::memcmp(steps, last.steps, sizeof steps) != 0)
    {
        last.known = true;
        std::memcpy(last.steps, steps, sizeof steps);
        last.bend = std::fabs(AngleDifference(std::atan2(-d32.x, -d32.z), std::atan2(-d21.x, -d21.z)));
    }
    return last.bend;
}

float Driver::ForkDistance() const
{
    float distance = 0.0f;
    for (int32_t i = 1; i < kLookAhead && mLookAhead[i] != nullptr; ++i)
    {
        distance +=
            std::sqrt(HorizontalDistanceSquared(mLookAhead[i - 1]->mPathPoint, mLookAhead[i]->mPathPoint));
        if (mLookAhead[i]->mBranchID != mBranch)
            return distance;
    }
    return kNoLimit;
}

void Driver::DecideLine()
{
    Waypoint* c = CurrentWaypoint();
    if (c == nullptr)
    {
        mPathChanged = 0;
        mLaneSide = 0;
        return;
    }
    Vehicle& vehicle = mSlot->mVehicle;
    const Vector3& pos = vehicle.mPosition;
    const float now = SimNow();
    const float agg = mTrackAggression;
    mPassingSide = 0;
    // Under caution no car passes, in the line or on its way to it.
    const bool noPassing = InCautionLine() || ClosingUpUnderCaution();

    // 1. The road window over the near and far range.
    const float a = std::clamp(Vector3::Dot(pos - c->mPos, c->mDir), -25.0f, 25.0f);
    const float v = std::max(10.0f, Vector3::Dot(vehicle.mVelocity, c->mDir));
    const float nearRange = 0.5f * v + 10.0f;
    const float farRange = 1.5f * v + 20.0f;
    const int32_t count = std::min(kLookAhead, 2 * mSpeedClass + 5);
    float p = c->mMarginPos;
    float m = c->mMarginNeg;
    float farPos = p;
    float farNeg = -m;
    float dist = a + c->mDistToNext;
    for (int32_t i = 2; i < count && mLookAhead[i] != nullptr && dist <= farRange; ++i)
    {
        const Waypoint& w = *mLookAhead[i];
        if (dist <= nearRange)
        {
            p = std::min(p, w.mMarginPos);
            m = std::min(m, w.mMarginNeg);
        }
        farPos = std::min(farPos, w.mMarginPos);
        farNeg = std::max(farNeg, -w.mMarginNeg);
        dist += w.mDistToNext;
    }
    // The steering aims at a point of the line some waypoints ahead, so round a bend the car runs
    // inside its target by a share of how far that point lies off the current waypoint's
    // direction: the room on the inside is that much less. Given the whole margin there, a car
    // passing on the inside of a 37 m bend ran 2 to 3 m past the track's edge.
    if (const Waypoint* aim = mLookAhead[std::clamp(mSpeedClass, 0, kLookAhead - 1)])
    {
        const float off = Vector3::Dot(aim->mPathPoint - c->mPathPoint, c->mPerp);
        const float cut = kAimCutShare * std::fabs(off);
        if (off > 0.0f)
        {
            p = std::max(p - cut, std::min(p, kLeastInsideRoom - m));
            farPos = std::max(farPos - cut, std::min(farPos, farNeg + kLeastInsideRoom));
        }
        else
        {
            m = std::max(m - cut, std::min(m, kLeastInsideRoom - p));
            farNeg = std::min(farNeg + cut, std::max(farNeg, farPos - kLeastInsideRoom));
        }
    }
    mNearLimitNegative = -m;
    mNearLimitPositive = p;
    if (farNeg > farPos)
        farNeg = farPos = 0.0f;
    mFarLimitNegative = farNeg;
    mFarLimitPositive = farPos;

    // 2. How much of each side the car can still reach.
    const float half = 0.5f * (m + p);
    float fn = half > m + mReachStraight && half > 0.0f ? std::max(0.0f, m + mReachStraight) / half : 1.0f;
    float fp = half > p - mReachStraight && half > 0.0f ? std::max(0.0f, p - mReachStraight) / half : 1.0f;
    const float fnRoad = fn;
    const float fpRoad = fp;

    // 3. Base, target and window. A broken car's weave is the edge it pulls off to, set in one
    // step: its base goes there at a limited rate. Sent there at once, a car whose brakes failed
    // at 50 m/s swerved, slid sideways over the road and back, and came to a stop mid-road, run
    // into by the car behind at 15.7 m/s (21 cars, twelve laps without stops, seed 14).
    const float pullOff = std::clamp(mWeave - mLateralBase, -kPullOffStep, kPullOffStep);
    mLateralBase = IsBroken(vehicle) ? mLateralBase + pullOff : mWeave;
    float target = mLateralBase;
    float lo = -m;
    float hi = p;
    if (p < -m)
    {
        lo = mLateralBase - 2.0f;
        hi = mLateralBase + 2.0f;
    }
    // By the pit lane's entry and exit the car keeps to the lane's side of the track, where it
    // runs slower than the cars racing by, which pass it on the other side: it neither cuts
    // across them into the lane nor joins their line before it is up to speed.
    float laneRoom = 0.0f;
    const int32_t laneSide = PitLaneSide(laneRoom);
    mLaneSide = laneSide;
    // Heading into the pit lane, not just out of it.
    const bool towardsLane = laneSide != 0 && mWantedBranch == BID_PIT && mJoinLeft <= 0.0f;
    // The states that take it by a car on the side away from the lane: passing there, falling in
    // behind offset to that side, and changing to it under a cap.
    const int32_t farPass = laneSide > 0 ? 2 : 1;
    const int32_t farFollow = laneSide > 0 ? 7 : 8;
    const int32_t farUnderCap = laneSide > 0 ? 4 : 3;
    if (laneSide != 0)
    {
        // The window over the look-ahead takes the lane's own room past the fork, which is
        // measured from the lane's line: the track's room on the lane's side holds up to it.
        target = static_cast<float>(laneSide) * std::max(0.0f, laneRoom - kLaneSideInset);
        hi = std::max(hi, target);
        lo = std::min(lo, target);
    }
    bool loNarrowed = false;
    bool hiNarrowed = false;
    // Keeps the car on one side of k (side 1: above it, -1: below it): the bound on that side
    // moves to k, or meets the other bound when k lies beyond it and that one is still free.
    // Each move is a traffic event; false when neither bound could move.
    const auto keepClear = [&](int32_t side, float k)
    {
        float& bound = side > 0 ? lo : hi;
        float& other = side > 0 ? hi : lo;
        bool& narrowed = side > 0 ? loNarrowed : hiNarrowed;
        const bool otherNarrowed = side > 0 ? hiNarrowed : loNarrowed;
        if (side > 0 ? k < other : k > other)
        {
            bound = side > 0 ? std::max(bound, k) : std::min(bound, k);
            narrowed = true;
        }
        else if (!otherNarrowed)
        {
            bound = other;
        }
        else
        {
            return false;
        }
        ++mTrafficCount;
        return true;
    };

    // 4.
    const bool wasSqueezed = mSqueezed != 0;
    mSqueezed = 0;
    mTrafficCount = 0;
    mBlockedNegative = 0;
    mBlockedPositive = 0;
    mStartCap = 3;

    // 5. The run to the first corner.
    if (mStartRun != 0 && mLookAhead[1] != nullptr && mLookAhead[2] != nullptr && mLookAhead[3] != nullptr)
    {
        const Vector3 d32 = mLookAhead[2]->mPathPoint - mLookAhead[3]->mPathPoint;
        const Vector3 d21 = mLookAhead[1]->mPathPoint - mLookAhead[2]->mPathPoint;
        const float bend = StartRunBend(d32, d21);
        if (mStartRun == 2 && bend > 0.05f)
            mStartRun = 1;
        else if (mStartRun == 1 && bend < 0.01f)
            mStartRun = 0;
    }

    // The start's cap below judges closing by the track's direction, which only a car facing
    // along the track shares: for a car turned round the cars ahead as it faces are behind it on
    // the track, and one of them backing along the track moves away from it.
    const bool facesAlongTrack = c != nullptr && mHeadingX * c->mDir.x + mHeadingZ * c->mDir.z > 0.0f;

    // 6. Candidates ranked by the time to reach them.
    Candidate candidates[kNeighbours];
    int32_t numCandidates = 0;
    float yawCos;
    float yawSin;
    YawCosSin(vehicle.mAngles.y, yawCos, yawSin);
    for (Neighbour& entry : mNeighbours)
    {
        entry.mRank = -1;
        if (entry.mCar == nullptr || entry.mDistance2 >= kCandidateRange2)
            continue;
        Slot* other = entry.mCar;
        const Driver& od = other->mDriver;
        const Vector3& at = other->mVehicle.mPosition;
        Waypoint* r = od.NearestWaypointOnBranch(mBranch);
        if (r != nullptr && r->mBranchID == BID_PIT && c->mBranchID == BID_MAIN)
        {
            // A car on the pit lane's waypoints may still be on the track: braking into the lane
            // where it leaves the track, or joining the track at its end. It is met on the
            // track's own waypoint ahead; once beyond the track's edge there (the margin test
            // below) it is left alone.
            if (r->branch == nullptr || r->branch->next == r->branch)
                r = gAIDatabase.WalkToNearestAhead(at, c);
            if (r == nullptr)
                continue;
        }
        if (od.mBranch == BID_MAIN && mBranch == BID_PIT)
            r = gAIDatabase.WalkToNearestAhead(at, c);
        entry.mWaypoint = r;

        Vector3 t = r != nullptr ? r->mDir : vehicle.mVelocity;
        t.y = 0.0f;
        const Vector3& ov = other->mVehicle.mVelocity;
        const float t2 = t.x * t.x + t.z * t.z;
        const float along = t2 > 0.0f ? (ov.x * t.x + ov.z * t.z) / t2 : 0.0f;
        entry.mAlongSpeed = along;
        entry.mClosingSpeed = along - mSpeed;
        entry.mLateralSpeed = t2 > 0.0f ? (ov.x * t.z - ov.z * t.x) / t2 : 0.0f;
        const float dx = at.x - pos.x;
        const float dz = at.z - pos.z;
        entry.mLateral = -dx * yawCos + dz * yawSin;
        entry.mAhead = dz * mHeadingZ + dx * mHeadingX;

        float time = (entry.mAhead - 5.0f) / std::max(0.01f, mSpeed - along);
        const int32_t look = IndexIn(mLookAhead, r);
        if (entry.mMemory >= 0)
            mMemory[entry.mMemory].mLookIndex = look;
        if (look >= 0 && along < mPlannedSpeed[look] && mBrakes > 0.1f)
            time = (entry.mAhead - 5.0f) / std::max(0.01f, mPlannedSpeed[look] - along + 5.0f);
        time = std::max(0.0f, time);
        if (other->mVehicle.GetControl() == CONTROL_PLAYER ||
            (other->mVehicle.mVelocity.Length() < 0.5f && mSpeed > 1.0f))
        {
            time = -10000.0f;
            if (entry.mMemory >= 0)
                mMemory[entry.mMemory].mHoldUntil = -1.0f;
        }
        Candidate candidate{&entry, other, r, time};
        int32_t at2 = numCandidates++;
        for (; at2 > 0 && candidates[at2 - 1].time > time; --at2)
            candidates[at2] = candidates[at2 - 1];
        candidates[at2] = candidate;
    }

    // 7. Each candidate in turn.
    const bool rollingFormation = gGameState.mPhase == GPHASE_FORMATION && gGameState.IsRollingStart() &&
                                  gSteward.mTrackOrder.Contains(mSlot);
    bool followed = false;
    // This car's place on the lap, taken when the first candidate's gap asks for it.
    float ownDistance = 0.0f;
    bool ownDistanceTaken = false;
    for (int32_t rank = 0; rank < numCandidates; ++rank)
    {
        const Candidate& cand = candidates[rank];
        Neighbour& entry = *cand.entry;
        entry.mRank = rank;
        Slot* o = cand.car;
        Driver& od = o->mDriver;
        const Waypoint* r = cand.waypoint;
        if (entry.mMemory < 0 || r == nullptr)
            continue;
        // In a rolling start's formation the field's cars keep their places two by two by the
        // formation's rules, a row 10 to 18 m behind the row ahead: held by the traffic's follow
        // distance as well, each car some 30 m behind the one ahead in its line, the field strung
        // out over a lap and never formed.
        if (rollingFormation && gSteward.mTrackOrder.Contains(o))
            continue;
        Memory& mem = mMemory[entry.mMemory];
        const float l = entry.mLateral;
        const float ahead = entry.mAhead;
        float cs = entry.mClosingSpeed;
        const float oAlong = entry.mAlongSpeed;
        const bool oIsPlayer = o->mVehicle.GetControl() == CONTROL_PLAYER;
        if (followed && mem.mState != 3 && mem.mState != 4)
            mem.mState = 16;

        // 7.1 Margin.
        float w = 4.0f;
        if (!oIsPlayer)
            w = 4.0f - agg;
        else
            fn = fp = 1.0f;
        if (std::fabs(AngleDifference(c->mHeading, r->mHeading)) > 0.8f)
            continue;
        // 7.2 Gap along the lap.
        if (!ownDistanceTaken)
        {
            ownDistance = vehicle.GetTrackDistance();
            ownDistanceTaken = true;
        }
        float g = gAIDatabase.WithinHalfLap(o->mVehicle.GetTrackDistance() - ownDistance);
        if (g > 0.0f)
            g = std::max(0.0f, g - mTravelled);
        // 7.3 Follow distance.
        const float b = std::max(1.0f, (125.0f - g) * mSpeed * 0.00056f);
        float q = b * (2.0f - agg) * (1.0f - 1.3f * (oAlong - mSpeed)) +
                  2.0f * static_cast<float>(od.mTrafficCount) + 5.0f * (2.0f - agg) + 0.15f * mSpeed;
        q = std::max(q, 20.0f - 10.0f * agg);
        // 7.4 Predicted lateral.
        const Vector3& oPos = o->mVehicle.mPosition;
        float vLat = HorizontalDot(oPos - r->mPathPoint, r->mPerp);
        if (r->next != nullptr)
        {
            const float own = vLat >= 0.0f ? r->mMarginPos : r->mMarginNeg;
            const float next = vLat >= 0.0f ? r->next->mMarginPos : r->next->mMarginNeg;
            if (own != 0.0f)
            {
                const float scaled = vLat * next / own;
                if (std::fabs(scaled - mLateral) < std::fabs(vLat - mLateral))
                    vLat = scaled;
            }
        }
        if (entry.mLateralSpeed * vLat < 0.0f)
            vLat += 0.25f * entry.mLateralSpeed;
        float u = vLat - mLateral;
        // 7.5
        if (mem.mState != 5)
            q += 2.0f;
        if (g > 1.75f * q || vLat > r->mMarginPos + 1.5f || vLat < -(r->mMarginNeg + 1.5f))
        {
            mem.mState = 5;
            continue;
        }
        // 7.6
        const bool yields = od.ConsiderYield(mSlot, ahead);
        // 7.7 The start run's cap.
        if (mStartRun == 0)
        {
            mStartCap = 0;
        }
        else if (mStartCap != 0 && facesAlongTrack)
        {
            const int32_t k = mStartCap;
            if (std::fabs(l) < 2.5f && ahead > 0.0f && cs < 0.0f && (mSpeed > 2.0f || cs < -kComingBackSpeed))
            {
                if (od.mSpeed < 2.0f && mSpeed > 2.0f)
                {
                    mStartCap = 2;
                }
                else
                {
                    const float rr = -((ahead - 8.0f) / cs) - (mSpeed - 20.0f) * 0.25f;
                    if (rr < 1.0f && k >= 2)
                        mStartCap = 1;
                    else if (rr < 2.0f && k >= 3)
                        mStartCap = 2;
                }
            }
            if (ahead >= 0.0f && ahead < 8.0f &&
                ((l >= 0.0f && entry.mLateralSpeed > 0.0f) || (l <= 0.0f && entry.mLateralSpeed < 0.0f)) &&
                entry.mLateralSpeed != 0.0f)
            {
                const float rr = (l >= 0.0f ? l - 2.5f : l + 2.5f) / entry.mLateralSpeed;
                if (rr < 2.0f && mSpeed > 20.0f && mStartCap >= 3)
                    mStartCap = 2;
            }
        }
        // 7.8 A car coming backwards under caution.
        if (g >= 0.0f && mRacing == 0 && od.mDriveState < 4 && -cs > 0.75f * mSpeed && oAlong < -5.0f)
        {
            const float s1 = std::max(5.0f, 0.1f * mSpeed);
            const float s2 = std::max(6.0f, 0.3f * mSpeed);
            const float s3 = std::max(7.0f, 0.6f * mSpeed);
            if (g < 10.0f)
            {
                if (ahead > 0.0f)
                {
                    if (ahead < s1)
                        CapSpeed(0.8f * (cs + mSpeed));
                    else if (ahead < s2)
                        CapSpeed(0.9f * (cs + mSpeed));
                    else if (ahead < s3)
                        CapSpeed(cs + mSpeed);
                }
            }
            else
            {
                if (g < s1)
                    CapSpeed(0.8f * od.mSpeed);
                else if (g < s2)
                    CapSpeed(0.9f * od.mSpeed);
                else if (g < s3)
                    CapSpeed(od.mSpeed);
            }
        }
        // 7.9 Pressure.
        if (ahead < 20.0f * (agg + 1.0f) && od.mTrafficCount < 4)
            mem.mPressure = std::min(mem.mPressure + std::max(1.0f, -cs) * agg,
                                     mWantedBranch == BID_PIT ? 250.0f : 450.0f);
        else
            mem.mPressure = std::max(0.0f, mem.mPressure - 5.0f);
        // 7.10 Alongside behind.
        if (ahead > -3.5f && ahead < 0.0f && !wasSqueezed)
        {
            ++mTrafficCount;
            if (l >= 0.0f)
            {
                if (mBlockedPositive == 0)
                    mBlockedPositive = od.mBlockedPositive + 1;
                hi = std::max(lo, std::min(hi, fn * (vLat - w)));
                hiNarrowed = true;
            }
            else
            {
                if (mBlockedNegative == 0)
                    mBlockedNegative = od.mBlockedNegative + 1;
                lo = std::min(hi, std::max(lo, fp * (w + vLat)));
                loNarrowed = true;
            }
            continue;
        }
        // 7.11 Alongside ahead.
        if (ahead >= 0.0f && ahead < 4.0f)
        {
            ++mTrafficCount;
            if (l >= 0.0f)
            {
                if (mBlockedPositive == 0)
                    mBlockedPositive = od.mBlockedPositive + 1;
                hi = std::min(hi, fn * (vLat - w));
                hiNarrowed = true;
                if (lo > hi)
                    lo = hi = lo - 1.0f;
            }
            else
            {
                if (mBlockedNegative == 0)
                    mBlockedNegative = od.mBlockedNegative + 1;
                lo = std::max(lo, fp * (w + vLat));
                loNarrowed = true;
                if (lo > hi)
                    lo = hi = hi + 1.0f;
            }
            if (std::fabs(l) < 1.25f)
                CapSpeed(mSpeed - 5.0f);
            continue;
        }
        // 7.12
        if (ahead < 0.0f || g < 0.0f || g >= 1.75f * q)
        {
            mem.mState = 5;
            continue;
        }
        // 7.13 A slow car ahead: the window widens towards the outer widths.
        bool widened = false;
        if (oAlong < 1.0f && mSpeed > 1.2f)
        {
            fn = fp = 1.0f;
            if (od.mSqueezed == 0)
            {
                const Waypoint* aim = mLookAhead[std::clamp(mSpeedClass, 0, kLookAhead - 1)];
                const float k = mSpeed <= 20.0f ? 1.0f - 0.05f * mSpeed : 0.0f;
                if (aim != nullptr)
                {
                    if (!hiNarrowed)
                        hi += std::min(5.0f, aim->mWidth[3] - hi) * k;
                    if (!loNarrowed)
                        lo += std::max(-5.0f, -aim->mWidth[2] - lo) * k;
                }
                widened = true;
            }
            mSqueezed = 1;
        }
        // 7.14
        if (ahead > 15.0f)
            u = -mLateral;
        if (mem.mState == 16 && std::fabs(u) < 3.5f && cs < -1.5f)
            mem.mHoldUntil = -1.0f;
        // A car heading into the pit lane passes no car on the side away from the lane: held
        // there until it was by, it crossed the whole track as it braked into the lane, in front
        // of the cars coming by (104 cars, twelve laps with stops, seed 1: car 62 from 3.3 m on
        // the far side at 32 m/s, car 61 by it at 38 m/s). A pass on that side decided before the
        // lane came into view is decided again; a car slowed to nothing it still goes round on
        // either side.
        const bool keepsFromFarSide = towardsLane && !widened;
        if (keepsFromFarSide && (mem.mState == farPass || mem.mState == farFollow || mem.mState == farUnderCap))
            mem.mHoldUntil = -1.0f;
        // 7.15 The decision.
        if (mem.mHoldUntil < 0.0f || (mPathChanged != 0 && mem.mHoldUntil < now))
        {
            mem.mHoldUntil = now + 1.0f;
            const float bm = w - 1.0f;
            const float xn = std::min(vLat - bm, mLateral);
            float costNeg = r->GetNarrowing(xn);
            if (xn + bm < mLateral)
                costNeg -= 85.0f * (mLateral - (xn + bm));
            const float xp = std::max(vLat + bm, mLateral);
            float costPos = r->GetNarrowing(xp);
            if (xp - bm > mLateral)
                costPos -= 85.0f * ((xp - bm) - mLateral);
            costNeg -= 75.0f * static_cast<float>(od.mBlockedPositive);
            costPos -= 75.0f * static_cast<float>(od.mBlockedNegative);
            if (od.mSpeedRatio <= 0.5f && od.mSpeedRatio <= mSpeedRatio)
            {
                costNeg += (1.0f - od.mSpeedRatio) * 300.0f;
                costPos += (1.0f - od.mSpeedRatio) * 300.0f;
            }
            else
            {
                if (od.mCornerSideA == -1.0f)
                    costNeg -= std::max(0.0f, 60.0f - oAlong);
                if (od.mCornerSideB == -1.0f)
                    costPos -= std::max(0.0f, 60.0f - oAlong);
            }
            // A car keeping to the pit lane's side, slowing into the lane or not yet up to speed
            // out of it, is passed on the other side: passed on its own it would be cut across
            // as it turns in, or run into as it keeps to its side.
            if (mWantedBranch != BID_PIT && mBranch == BID_MAIN)
            {
                if (od.mLaneSide > 0)
                    costPos -= kLaneSidePassCost;
                else if (od.mLaneSide < 0)
                    costNeg -= kLaneSidePassCost;
            }
            const float uDecision = widened ? l : u;
            if (mBlockedNegative != 0 && uDecision > -2.5f)
                costNeg = 0.0f;
            if (mBlockedPositive != 0 && uDecision < 2.5f)
                costPos = 0.0f;
            if ((od.mBlockedNegative != 0 || od.mBlockedPositive != 0) && mSqueezed == 0)
                costNeg = costPos = 0.0f;
            if (mBranch == BID_PIT)
            {
                costNeg -= 400.0f;
                costPos -= 400.0f;
            }

            float reach = cs != 0.0f ? -ahead / cs : 9999.0f;
            float speedScale = mSpeed;
            if (mFirstSlowWaypoint != nullptr)
            {
                speedScale = 0.5f * (mSpeed + mFirstSlowWaypoint->mPlanSpeed);
                const Waypoint* at = c;
                reach = cs != 0.0f ? -3.0f * ahead / cs : 9999.0f;
                int32_t steps = 0;
                for (; at != nullptr && steps < 32; ++steps, at = at->next)
                {
                    if (at == mFirstSlowWaypoint)
                        break;
                    if (at == r)
                    {
                        if (r->mPlanSpeed > oAlong)
                            reach = ahead / (r->mPlanSpeed - oAlong);
                        break;
                    }
                }
                if (steps >= 32)
                    reach = cs != 0.0f ? -ahead / cs : 9999.0f;
                const float oBrake = o->mVehicle.mBrake;
                if (mSpeedMargin > 12.0f && cs < -0.25f && oBrake > 0.3f)
                    reach = ahead * ahead / mSpeedMargin * 0.25f;
            }
            float rateNeg = speedScale > 0.0f ? costNeg / speedScale : 0.0f;
            float ratePos = speedScale > 0.0f ? costPos / speedScale : 0.0f;
            if (mSqueezed != 0 && ahead < 15.0f)
            {
                rateNeg = ratePos = 2.0f;
                reach = 1.0f;
                if ((mReachNegative + mReachPositive) * 0.5f > 0.0f)
                    costPos = std::max(costPos, 400.0f);
                else
                    costNeg = std::max(costNeg, 400.0f);
            }
            const float mine = TopSpeedValue(*mSlot);
            const float theirs = TopSpeedValue(*o);
            bool faster = mine * 0.96f > theirs;
            if (!faster && mFirstSlowWaypoint == nullptr && mThrottleGoal * mine > theirs * od.mSpeedRatio)
            {
                faster = true;
                mem.mPressure += 25.0f;
            }
            const int32_t before = mem.mState;
            int32_t state = 0;
            const bool close = g < q || mSqueezed != 0;
            const auto chooses = [&](float cost, float rate)
            {
                return ((rank == 0 && cost != 0.0f && rate > reach && reach > 0.0f) ||
                        (faster && cost > 500.0f - mem.mPressure)) &&
                       close;
            };
            if (chooses(costPos, ratePos))
            {
                state = 1;
                mem.mHoldUntil = now + 5.0f * agg;
            }
            if (chooses(costNeg, rateNeg) && !(state == 1 && costNeg <= costPos))
            {
                state = 2;
                mem.mHoldUntil = now + 5.0f * agg;
            }
            if (state == 0)
            {
                if (g >= q && od.mTrafficCount < 3)
                    state = 5;
                else if (widened || ahead < 5.5f)
                    state = (std::fabs(l) < 0.3f && costNeg <= costPos) || (std::fabs(l) >= 0.3f && l <= 0.0f)
                                ? 8
                                : 7;
                else
                    state = 16;
            }
            if (mSqueezed == 0)
            {
                if (state == 1 && r->mMarginPos - (vLat + w) < 0.0f)
                    state = u <= 1.0f ? 7 : 2;
                if (state == 2 && vLat - w + r->mMarginNeg < 0.0f)
                    state = u < -1.0f ? 1 : 8;
            }
            if (state == 16 && before == 2)
                state = 7;
            else if (state == 16 && before == 1)
                state = 8;
            if (keepsFromFarSide && (state == farPass || state == farFollow))
                state = 16;
            if (state == 16 && before != 16)
                mem.mPressure *= 0.85f;
            mem.mState = state;
        }
        // Under caution no car passes another that still moves: a decision to pass, or to
        // change to a side under a cap, becomes following. A car standing it goes round.
        if (noPassing && mem.mState >= 1 && mem.mState <= 4 && o->mVehicle.GetSpeed() >= kStandingSpeed)
            mem.mState = 16;
        // 7.16
        int32_t state = mem.mState;
        if (state == 3 || state == 4)
        {
            CapSpeed(1.2f * cs + mSpeed);
            fn = fp = 1.0f;
            state = state == 3 ? 1 : 2;
        }
        else if (state == 7 || state == 8)
        {
            fn = fp = 1.0f;
        }
        if (state == 1 && ((ahead < 15.0f && l > -0.5f) || (ahead >= 15.0f && vLat + 0.5f > mReachStraight)))
        {
            state = 8;
            mem.mState = 8;
        }
        // 7.17 Following.
        if (state == 16 || state == 7 || state == 8)
        {
            followed = true;
            // On the pit lane's line a car behind another drops back from that car's speed and
            // the lane's queue keeps the spacing; the rules below hold a car under its own speed
            // whenever it closes at all on one within 10 m, and under the pit lane's 22 m/s
            // limit that was the 5 m/s floor at every car of a queue: after the flag, with the
            // field driving home nose to tail, the lane crawled at 3-5 m/s and some 20 cars of
            // 104 were still on their way 4 minutes after the end.
            const bool onLaneLine = mBranch == BID_PIT && std::fabs(l) < 2.5f;
            if (onLaneLine)
            {
                if (2.0f * q > ahead)
                    ++mTrafficCount;
                if (ahead < 10.0f)
                    CapSpeed(oAlong - 1.5f);
                else if (ahead < 20.0f)
                    CapSpeed(oAlong - 1.0f);
            }
            else if (od.mTrafficCount < 2 && std::fabs(l) < 3.5f)
            {
                if (2.0f * q > ahead)
                    ++mTrafficCount;
                if (ahead < 10.0f)
                    CapSpeed(cs < 0.0f ? mSpeed - 10.0f : mSpeed);
                const float z =
                    std::max(0.0f, ahead - 10.0f) * std::max(0.0f, ahead - 10.0f) * 0.01f + oAlong;
                // Without the other car's waypoint in the look-ahead there is no planned
                // speed to compare with.
                if (mem.mLookIndex >= 0 && z < mPlannedSpeed[mem.mLookIndex])
                    CapSpeed(mSpeed + 0.75f * std::max(5.0f, ahead) - 4.75f + cs);
            }
            else if (std::fabs(l) < 2.5f || std::fabs(u) < 2.5f)
            {
                if (2.0f * q > ahead)
                    ++mTrafficCount;
                float q1 = std::max(0.3f * q, 9.0f);
                float q2 = std::max(0.45f * q, 11.0f);
                float q3 = std::max(0.65f * q, 13.0f);
                if (oIsPlayer)
                {
                    q1 *= 1.1f;
                    q2 *= 1.1f;
                    q3 *= 1.1f;
                }
                if (o->mVehicle.mBrake > 0.1f && cs > 0.0f)
                    cs = -1.0f;
                if (g < q1 && cs < 0.5f)
                    CapSpeed(mSpeed + cs - 10.0f);
                else if (g < q2 && cs < 0.25f)
                    CapSpeed(mSpeed + cs - 5.0f);
                else if (g < q3 && cs < 0.0f)
                    CapSpeed(mSpeed + 1.2f * cs);
            }
        }
        // 7.18 This car is let past.
        if (yields)
        {
            CapSpeed(mSpeed + 5.0f);
            if (ahead < 6.0f && std::fabs(l) < 3.0f)
                CapSpeed(mSpeed - 10.0f);
            else if (ahead < 9.0f && std::fabs(l) < 3.25f)
                CapSpeed(mSpeed - 4.0f);
            else if (ahead < 12.0f && std::fabs(l) < 3.5f)
                CapSpeed(mSpeed);
            if (ahead < 50.0f)
            {
                const float roomPos = od.mNearLimitPositive - od.mLateral;
                const float roomNeg = od.mLateral - od.mNearLimitNegative;
                mPassingSide = roomPos > roomNeg ? 1 : -1;
                keepClear(mPassingSide, mPassingSide > 0 ? fp * (u + w) + mLateral : fn * (u - w) + mLateral);
            }
            fn = fnRoad;
            fp = fpRoad;
            continue;
        }
        // 7.19 Passing on the positive side (state 1, or 8 when not yielding itself), or the
        // mirror image on the negative side.
        const bool yielding = mYieldTarget != nullptr;
        int32_t side = 0;
        if (state == 1 || (state == 8 && !yielding))
            side = 1;
        else if (state == 2 || (state == 7 && !yielding))
            side = -1;
        if (side != 0)
        {
            mPassingSide = side;
            if (ahead < 10.0f && std::fabs(l) < 2.5f)
                CapSpeed(mSpeed);
            // Still behind the other car and not yet clear across it, the passing car comes up
            // on it only as fast as it could still drop back behind it: holding its speed it ran
            // into the car's corner as both slid wide through a bend (104 cars, twelve laps with
            // stops, seed 11 at 259 s: the player's car on its computer driver 4 m behind car
            // 103, 1.5 m across, 5 m/s faster).
            if (ahead < kPassWatchAhead && std::fabs(l) < kPassClearAcross && cs < 0.0f)
            {
                const float least = std::max(0.0f, mSpeed + cs - kPassDropBack);
                CapSpeed(std::sqrt(least * least + 2.0f * kPassDecel * std::max(0.0f, ahead - kPassSpacing)));
            }
            CapSpeed(cs + mSpeed + 15.0f);
            const float k = side > 0 ? fp * (w + u) + mLateral : fn * (u - w) + mLateral;
            if ((ahead < 10.0f || cs < 1.0f) && !keepClear(side, k))
            {
                // The side is shut: change to it under a cap, or fall in behind.
                const int32_t underCap = side > 0 ? 4 : 3;
                if (mem.mState != 7 - underCap && cs > -4.0f)
                {
                    mem.mState = underCap;
                    ++mTrafficCount;
                    CapSpeed(mSpeed + cs);
                }
                else if (ahead < 0.5f * q)
                {
                    mem.mState = side > 0 ? 8 : 7;
                    mem.mPressure *= 0.5f;
                    ++mTrafficCount;
                    CapSpeed(mSpeed + cs);
                }
            }
        }
        fn = fnRoad;
        fp = fpRoad;
    }

    // A car heading into the pit lane that a car beside it holds off the lane's side drops back
    // behind that car rather than cut across it where the lane leaves: held off its side by the
    // car passing on it, a car braking into the lane turned in across the passing car at the fork
    // (104 cars, twelve laps with stops, seed 2: car 78 slowing from 37 to 21 m/s, 2 m on the
    // track's other side 30 m before the fork, car 57 by it at 37 m/s).
    if (towardsLane)
    {
        const float wanted = static_cast<float>(laneSide) * std::max(0.0f, laneRoom - kLaneSideInset);
        const bool held = laneSide > 0 ? hiNarrowed && hi < wanted - kLaneSideHeld
                                       : loNarrowed && lo > wanted + kLaneSideHeld;
        if (held && ForkDistance() < kLaneSideHoldRange)
            CapSpeed(mSpeed - kLaneSideDropBack);
    }

    // By the pit lane's exit a car racing by keeps to the other side of a car coming onto the
    // track there, its centre kJoinClearance across from it, and where it cannot, comes up
    // behind it as it could stop behind it. The far limit on the joining car's side moves with
    // the window, so that the car heads across at once, not after the line it last committed to;
    // until it is across it comes up behind the joining car as well.
    JoiningCar joining;
    if (mBranch == BID_MAIN && mJoinLeft <= 0.0f && FindJoiningCar(*c, joining))
    {
        const float k = joining.mLateral - static_cast<float>(joining.mSide) * kJoinClearance;
        keepClear(-joining.mSide, k);
        const float now = HorizontalDot(pos - c->mPathPoint, c->mPerp);
        bool clear = false;
        if (joining.mSide > 0)
        {
            mFarLimitPositive = std::max(mFarLimitNegative, std::min(mFarLimitPositive, k));
            clear = lo <= k && now <= k + kJoinAcrossSlack;
        }
        else
        {
            mFarLimitNegative = std::min(mFarLimitPositive, std::max(mFarLimitNegative, k));
            clear = hi >= k && now >= k - kJoinAcrossSlack;
        }
        mPassingSide = -joining.mSide;
        // A joining car slowed to a crawl is one standing in the way, which the hold behind such
        // a car deals with; one well aside is left to the window.
        if (!clear && joining.mOnTrack && joining.mGap > 0.0f && joining.mSpeed > kJoinCrawlSpeed &&
            std::fabs(now - joining.mLateral) < kJoinClearance)
        {
            const float room = std::max(0.0f, joining.mGap - kJoinSpacing);
            CapSpeed(std::sqrt(joining.mSpeed * joining.mSpeed + 2.0f * kJoinDecel * room));
        }
    }

    // 8. The target within the window.
    if (target > hi)
        target = hi;
    if (target < lo)
        target = lo;

    // 9. The start.
    const float t0 = gSteward.mPhaseStart;
    if (gGameState.IsRaceSession() && gGameState.mPhase == GPHASE_GREEN && t0 != kNever)
    {
        const float since = now - t0;
        const float side = mStartLane == 0 ? -1.0f : (mStartLane == 2 ? 1.0f : 0.0f);
        if (mStartRun == 0)
        {
            if (since >= 0.0f && since < 6.5f &&
                mLookAhead[std::clamp(mSpeedClass, 0, kLookAhead - 1)] != nullptr)
            {
                const Waypoint* aim = mLookAhead[std::clamp(mSpeedClass, 0, kLookAhead - 1)];
                const float aimMargin = mReachStraight > 0.0f ? aim->mMarginPos : aim->mMarginNeg;
                const float ownMargin = mReachStraight > 0.0f ? c->mMarginPos : c->mMarginNeg;
                target = mReachStraight * std::min(1.0f, aimMargin / (ownMargin + 1.0f));
            }
            if (since >= 0.0f && since < 2.5f)
                target = mLateral + side;
        }
        else if (mStartRun == 2 && !towardsLane)
        {
            // On the run a car keeps its place across the road, but not one heading into the pit
            // lane: held there, it crossed the road only by the fork, braking, in front of the
            // cars coming by (104 cars, twelve laps with stops and a caution, seed 1: car 18 at
            // 3.2 m on the far side, the run begun again at the green after the safety car).
            target = std::clamp(mLateral, lo, std::max(lo, hi));
            if (since >= 0.0f && since < 3.0f)
                target = mLateral + side * since * 0.5f;
        }
    }

    // 10.
    mLateralTarget = target;
    if (mFollowWeave != 0)
        mLateralTarget = mWeave;
    if (mLateralOverride != kNever)
        mLateralTarget = mLateralOverride;
    if (mLateralTarget >= mReachPositive || mLateralTarget <= mReachNegative)
        mRecheckReach = 1;
    mPathChanged = 0;
}

} // namespace qorv
