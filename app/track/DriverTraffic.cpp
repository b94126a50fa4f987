// Traffic awareness: the five nearest cars and what this car remembers deciding about each,
// a lapping car behind, and whether a car ahead lets a follower pass.
#include "app/track/Driver.h"

#include "app/core/GameState.h"
#include "app/race/PitOccupancy.h"
#include "app/render/VehGraphics.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"
#include "app/track/TrafficList.h"

#include <algorithm>
#include <cmath>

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
// The deceleration a car in the pit lane plans to stop behind the car ahead with, m/s^2.
constexpr float kQueueDecel = 3.0f;
// Braking eases in over this much speed above the speed that still stops in time, m/s.
constexpr float kQueueBrakeRamp = 2.0f;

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
        float distances[kMaxRaceVehicles];
        float aheads[kMaxRaceVehicles];
        list.Measure(px, pz, hx, hz, distances, aheads);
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
        // ranking is the same as over every car, without moving the places for the far ones.
        const float reach = std::sqrt(mNearestReach) + kReachSlack;
        const float guess = std::min(reach * reach, kNoLimit);
        int32_t picked[kMaxRaceVehicles];
        int32_t numPicked = 0;
        for (int32_t index = 0; index < list.Count(); ++index)
        {
            Slot* other = list.SlotAt(index);
            if (other == mSlot || !list.OnTrackAt(index))
                continue;
            const float d2 = distances[index];
            const float ahead = aheads[index];
            if (race && list.LapsAt(index) > laps && d2 < kLappingRange2 && -ahead > 0.0f && -ahead < lappingBehind)
            {
                lappingBehind = -ahead;
                lapping = other;
            }
            if (ahead < kBehindLimit || d2 >= guess)
                continue;
            picked[numPicked++] = index;
        }
        if (numPicked >= kNeighbours)
        {
            for (int32_t p = 0; p < numPicked; ++p)
                rank(picked[p]);
        }
        else
        {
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
// faster car passes; but after the flag, with the whole field coming in together, a car
// following another down the pit lane kept that speed up to the car ahead parking in its box,
// or standing broken in the lane, and pushed it along. Here a car that has taken the flag
// brakes to the speed that still stops it behind that car, and stands while it stands.
bool Driver::HoldBehindInPitLane()
{
    const Neighbour& entry = mNeighbours[0];
    if (mBranch != BID_PIT || mDriveState != 0 || entry.mCar == nullptr || entry.mDistance2 != kPitLaneAhead2)
        return false;
    if (!gGameState.IsRaceSession() || mSlot->mScore.mFinishStatus == FINISH_RUNNING)
        return false;
    // A car standing in its box or garage is off the lane: a car leaving its own box along the
    // row of boxes drives past the next one.
    const int32_t aheadState = entry.mCar->mDriver.mDriveState;
    if (entry.mCar->mVehicle.GetControl() == CONTROL_AI && (aheadState == 4 || aheadState == 5))
        return false;
    const Vehicle& vehicle = mSlot->mVehicle;
    const Vehicle& other = entry.mCar->mVehicle;
    const float dx = other.mPosition.x - vehicle.mPosition.x;
    const float dz = other.mPosition.z - vehicle.mPosition.z;
    const float ahead = dz * mHeadingZ + dx * mHeadingX;
    const float lateral = dx * mHeadingZ - dz * mHeadingX;
    if (ahead <= 0.0f || std::fabs(lateral) >= kQueuePath)
        return false;
    const float along = std::max(0.0f, other.mVelocity.x * mHeadingX + other.mVelocity.z * mHeadingZ);
    const float room = ahead - kQueueSpacing;
    if (room > 0.0f)
    {
        const float excess = mSpeed - along - std::sqrt(2.0f * kQueueDecel * room);
        if (excess <= 0.0f)
            return false;
        mBrakes = std::max(mBrakes, vehicle.GetMaxBrake() * std::min(1.0f, excess / kQueueBrakeRamp));
    }
    else
    {
        mBrakes = std::max(mBrakes, vehicle.GetMaxBrake());
    }
    mThrottle = 0.0f;
    mThrottleGoal = 0.0f;
    return true;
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
