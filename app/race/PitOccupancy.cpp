#include "app/race/PitOccupancy.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitCrew.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "framework/GameGlobal.h"

namespace qorv
{

PitOccupancy gPitOccupancy;
GAME_GLOBAL(gPitOccupancy);

namespace
{

// A car coming down the lane this close behind, and faster than this, holds a waiting car.
constexpr float kHoldingGap = 55.0f;
constexpr float kHoldingSpeed = 2.0f;
constexpr float kLeaveSpacing = 4.0f;

bool IsWaiting(const Driver& driver)
{
    return driver.mDriveState == 4 || driver.mDriveState == 5;
}

// Time trial and the driving school let a car out as soon as the lane behind it is clear.
bool LeavesWithoutSpacing()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    return mode == 7 || mode == 9;
}

} // namespace

void PitOccupancy::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered PitOccupancy::Init()");
    for (Slot*& car : mCar)
        car = nullptr;
    // A track without a single pit box gives no car a garage; asking would only report the
    // same shortage once per car.
    const bool pitBoxes = gAIDatabase.HasPitBox();
    for (int32_t i = 0; i < gDynMan.NumVehicles(); ++i)
    {
        Slot* slot = gDynMan.PSlot(i);
        // The safety car keeps the spot of its own.
        if (slot == nullptr || slot->mAuxiliary != 0)
            continue;
        slot->mGarageIndex = -1;
        slot->mGarageSpot = -1;
        // A failed assignment leaves the slot without a garage (-1, -1); its answer is not
        // the test, since it also says whether the car found its team's own garage.
        if (pitBoxes)
            slot->AssignGarageLocation();
    }
}

void PitOccupancy::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered PitOccupancy::Restart()");
    mNextLeaveTime = 0.0f;
    for (Slot*& car : mCar)
        car = nullptr;
}

void PitOccupancy::Set(Slot& slot, bool on)
{
    if (slot.mSlotID >= 0 && slot.mSlotID < kMaxRaceVehicles)
        mCar[slot.mSlotID] = on ? &slot : nullptr;
}

bool PitOccupancy::IsSet(int32_t slotId) const
{
    return slotId >= 0 && slotId < kMaxRaceVehicles && mCar[slotId] != nullptr;
}

bool PitOccupancy::MayLeaveGarage(Slot& slot)
{
    const float now = static_cast<float>(gSimClock.mTime);
    // After the session's time no car leaves, except a race car still running that was served
    // in its box: it drives out to take the chequered flag and be classified with the field.
    const bool servedInRace = gGameState.IsRaceSession() && slot.mDriver.mDriveState == 4 &&
                              slot.mScore.mFinishStatus == FINISH_RUNNING;
    if (now > gSteward.mPhaseEnd && !servedInRace)
        return false;
    if (slot.mDriver.mDriveState == 4)
    {
        const PitCrew* crew = slot.mVehicle.mPitModel.ActiveCrew();
        if (crew != nullptr && !crew->IsIdle())
            return false;
    }
    // The table is indexed by slot ID, so every entry is looked at, not only as many as there
    // are cars.
    for (int32_t id = 0; id < kMaxRaceVehicles; ++id)
    {
        Slot* car = mCar[id];
        if (car == nullptr || car == &slot)
            continue;
        if (car->mDriver.mBranch != BID_PIT)
        {
            mCar[id] = nullptr;
            continue;
        }
        const float gap = slot.mDriver.GetWaypointGap(car->mDriver.CurrentWaypoint());
        if (gap > -kHoldingGap && gap < 0.0f && !IsWaiting(car->mDriver) &&
            car->mDriver.mSpeed > kHoldingSpeed)
            return false;
    }
    if (LeavesWithoutSpacing())
        return true;
    // A race car standing in its box after its last planned stop must still get out.
    if (slot.mDriver.mStopIndex >= slot.mDriver.mPlannedStops && !gGameState.IsRaceSession())
        return false;
    if (mNextLeaveTime < now)
    {
        mNextLeaveTime = now + kLeaveSpacing;
        return true;
    }
    return false;
}

Slot* PitOccupancy::FindNearestAhead(int32_t slotId) const
{
    if (!IsSet(slotId))
        return nullptr;
    const Driver& self = mCar[slotId]->mDriver;
    Slot* best = nullptr;
    float bound = 99999.0f;
    for (int32_t id = 0; id < kMaxRaceVehicles; ++id)
    {
        if (id == slotId)
            continue;
        const Waypoint* w = nullptr;
        Slot* other = mCar[id];
        if (other != nullptr)
        {
            w = other->mDriver.CurrentWaypoint();
        }
        else
        {
            other = gDynMan.PAbsoluteSlot(id);
            if (other == nullptr || other->mVehicle.GetControl() == CONTROL_AI ||
                other->mVehicle.GetControl() == CONTROL_NONE)
                continue;
            w = other->mVehicle.mBestWaypoint;
        }
        if (w == nullptr)
            continue;
        float d = self.GetWaypointGap(w);
        // Of two cars at the same waypoint the one further along the lane is ahead, by as much:
        // taken as level, a car that had caught up with the car ahead lost it from view.
        if (d == 0.0f && w == self.CurrentWaypoint())
            d = Vector3::Dot(other->mVehicle.mPosition - mCar[slotId]->mVehicle.mPosition, w->mDir);
        if (d > 0.0f && d < bound)
        {
            bound = d;
            best = other;
        }
    }
    return best;
}

} // namespace qorv
