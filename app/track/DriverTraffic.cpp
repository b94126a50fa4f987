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
        mNeighbours[0].mDistance2 = 1.0f;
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
