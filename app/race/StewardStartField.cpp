// The field at a race's start: the standing start hands every car back to its driver, the
// rolling start sets the field rolling from its grid spots and goes green with it formed in its
// grid order, and a car of the formation that will not move starts from the back.
#include "app/race/Steward.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/SafetyCar.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace qorv
{

namespace
{

// The grid spot as the track file gives it: zero when it gives none.
void RawGridSpot(int32_t gridIndex, Vector3& pos, Vector3& ori)
{
    const bool listed = gridIndex >= 0 && static_cast<size_t>(gridIndex) < gAIDatabase.mGridSpots.size();
    pos = listed ? gAIDatabase.mGridSpots[static_cast<size_t>(gridIndex)].mPos : Vector3{};
    ori = listed ? gAIDatabase.mGridSpots[static_cast<size_t>(gridIndex)].mOri : Vector3{};
}

// The player's car waits under the menus; a time-trial car keeps its own course; a car that
// does not start stays out.
bool TakesTheStart(Slot& slot)
{
    if (slot.mVehicle.GetControl() == CONTROL_TIMETRIAL)
        return false;
    if (gGameState.IsMenuMode() && &slot == gDynMan.PPlayerOrNull())
        return false;
    return !slot.mDriver.CheckStartRetirement();
}

// The player's car is handed back this long after the rolling start.
constexpr float kRollingHandOverDelay = 3.0f;
// A rolling start's field is formed with no car further than this behind the car one place
// ahead on the grid, m: two lines side by side, a row's second car staggered behind its first.
constexpr float kFormedGap = 25.0f;

// A formation lap's car stands below this speed, m/s; it has driven on again above the second.
constexpr float kFormationStandSpeed = 1.0f;
constexpr float kFormationMovingSpeed = 5.0f;
// How long a car of the formation may stand with its way clear, s; the first car, with no safety
// car ahead, has its way clear once its turn to leave the grid came: the cars leave their grid
// spots one after the other, kGetawayStep apart by place (as the drivers' own staggered getaway),
// from kGetawayPlaces places before the first.
constexpr float kFormationStandLimit = 10.0f;
constexpr float kGetawayStep = 0.4f;
constexpr float kGetawayPlaces = 4.0f;
// The car ahead in the formation has driven on once it is this far ahead, m.
constexpr float kClearAhead = 30.0f;
// A car standing keeps within this of where it slowed, m: a car moved on (put back on the road)
// has not stood.
constexpr float kStandStill = 1.0f;
// A car standing this close to its grid spot stands on it, m.
constexpr float kOnSpot = 2.0f;

// How far car is behind ahead on the road, the shorter way round, m. Taken over the cars' laps,
// the gap jumped by a lap where the first car crossed the line before the green, its lap not
// counted.
float GapBehind(Slot& ahead, Slot& car)
{
    return gAIDatabase.WithinHalfLap(ahead.mVehicle.GetTrackDistance() - car.mVehicle.GetTrackDistance());
}

} // namespace

void Steward::SetToggleAIControlET(float time)
{
    DIALOG_ASSERT(!IsToggleAIControlETSet());
    gDynMan.mDriveHandOverTime = time;
}

bool Steward::IsToggleAIControlETSet() const
{
    return gDynMan.mDriveHandOverTime != FLT_MAX;
}

void Steward::SendStandingCarsBack(float now, float dt)
{
    // The grid's places are race control's to change.
    if ((gGameState.GetMode() & GMODE_SERVER) == 0)
        return;
    const int32_t count = std::min(gDynMan.NumVehicles(), kMaxRaceVehicles);
    // From the front of the grid: a car held up behind one sent back has its full time again
    // to drive off once the way is clear.
    std::vector<Slot*> field;
    for (int32_t index = 0; index < count; ++index)
        field.push_back(gDynMan.PSlot(index));
    std::sort(field.begin(), field.end(),
              [](const Slot* a, const Slot* b) { return a->mScore.mPlace < b->mScore.mPlace; });
    bool sentBack = false;
    for (Slot* slot : field)
    {
        const int32_t control = slot->mVehicle.GetControl();
        float& stood = mFormationStand[slot->mSlotID];
        const bool racing = (control == CONTROL_PLAYER || control == CONTROL_AI) &&
                            slot->mScore.mFinishStatus == FINISH_RUNNING && !slot->mDriver.CheckOutOfRace() &&
                            slot->mVehicle.mPitModel.mInPitLane == 0;
        const float speed = slot->mVehicle.GetSpeed();
        if (!mTrackOrder.Contains(slot))
        {
            // Back on its way, it follows the field from the end of the line.
            if (racing && speed > kFormationMovingSpeed && stood > kFormationStandLimit)
            {
                mTrackOrder.AddBehind(slot, FLT_MAX);
                stood = 0.0f;
            }
            continue;
        }
        // Its way is clear once the car it follows in the formation (the one ahead in its line,
        // or the safety car leading the first) has driven on, or, with none, once its turn to
        // leave the grid has come. A car waiting for the safety car to drive off, or behind a car
        // that stands, has not stood in the formation's way.
        const int32_t aheadId = mTrackOrder.CarAhead(slot);
        Slot* ahead = aheadId >= 0 ? gDynMan.PAbsoluteSlot(aheadId)
                                   : (gSafetyCar.mDeployed ? &gDynMan.RASlot(AV_SAFETY_CAR) : nullptr);
        const float turn = mPhaseStart + kGetawayStep * (static_cast<float>(slot->mScore.mPlace) + kGetawayPlaces);
        const bool wayClear =
            ahead != nullptr ? gAIDatabase.WithinHalfLap(ahead->mVehicle.GetTrackDistance() -
                                                         slot->mVehicle.GetTrackDistance()) > kClearAhead
                             : now >= turn;
        // It stands while it keeps to the place on the road where it slowed below the speed.
        const float lapDistance = slot->mVehicle.GetTrackDistance();
        float& standAt = mFormationStandAt[slot->mSlotID];
        const bool still =
            speed < kFormationStandSpeed && std::fabs(gAIDatabase.WithinHalfLap(lapDistance - standAt)) < kStandStill;
        if (!racing || !still || !wayClear || sentBack)
        {
            stood = 0.0f;
            standAt = lapDistance;
            continue;
        }
        stood += dt;
        if (stood <= kFormationStandLimit)
            continue;
        Vector3 spot;
        Vector3 angles;
        GetGridPosition(*slot, spot, angles);
        Vector3 at;
        Vector3 atAngles;
        slot->mVehicle.GetReferencePose(at, atAngles);
        const bool onSpot = (at - spot).LengthSquared() < kOnSpot * kOnSpot;
        RemoveFromTrackOrder(*slot);
        MoveToBackOfQualifying(slot->mSlotID);
        for (int32_t index = 0; index < count; ++index)
            gDynMan.PSlot(index)->mScore.ResetPlaceToStart();
        if (onSpot)
        {
            GetGridPosition(*slot, spot, angles);
            slot->mVehicle.ResetMotion();
            slot->mVehicle.PlaceAt(spot, angles);
        }
        if (slot == gDynMan.PPlayerOrNull())
            slot->mScore.AnnounceMovedToEndOfLine();
        sentBack = true;
    }
}

bool Steward::IsFieldFormed() const
{
    std::vector<Slot*> field;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        Slot* slot = gDynMan.PSlot(index);
        if (mTrackOrder.Contains(slot))
            field.push_back(slot);
    }
    std::sort(field.begin(), field.end(),
              [](const Slot* a, const Slot* b) { return a->mScore.mPlace < b->mScore.mPlace; });
    for (size_t k = 1; k < field.size(); ++k)
    {
        const float behind = GapBehind(*field[k - 1], *field[k]);
        if (!(behind > 0.0f && behind <= kFormedGap))
            return false;
    }
    return true;
}

void Steward::PrepareStandingStart()
{
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        if (TakesTheStart(slot))
            slot.mDriver.ResetState();
    }
    gSafetyCar.Reset(true);
    gSafetyCar.OnDeployEvent(false);
}

void Steward::RollingRaceStart()
{
    Vector3 pos;
    Vector3 ori;
    RawGridSpot(0, pos, ori);
    if (pos.IsZero())
        return;
    const float speed = 0.75f * mFormationSpeed;
    // The player's car rolls off under its computer driver, handed back 3 s later; the
    // physics tick takes the simulation clock here, so the placements do not catch up.
    Slot* player = gDynMan.mLocalPlayer ? gDynMan.PPlayerOrNull() : nullptr;
    if (player != nullptr && player->mVehicle.GetControl() != CONTROL_NONE && !gGameState.IsMenuMode())
    {
        if (player->mVehicle.GetControl() == CONTROL_PLAYER && !IsToggleAIControlETSet())
        {
            player->ToggleDriverControl();
            SetToggleAIControlET(static_cast<float>(gSimClock.mTime) + kRollingHandOverDelay);
        }
        gDynMan.SetTickFromTime(gSimClock.mTime);
    }
    const int32_t count = gDynMan.NumVehicles();
    for (int32_t index = 0; index < count; ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        // A time-trial ghost has no place on the grid.
        if (!TakesTheStart(slot))
            continue;
        int32_t gridIndex = slot.mScore.mStartPlace - 1;
        DIALOG_ASSERT((gridIndex >= 0) && (gridIndex < gDynMan.NumVehicles()) &&
                      "Bad grid Index for a vehicle in Steward::RollingRaceStart");
        gridIndex = std::clamp(gridIndex, 0, std::max(count - 1, 0));
        RawGridSpot(gridIndex, pos, ori);
        slot.mVehicle.PlaceAt(pos, ori);
        slot.mVehicle.PushAlongHeading(speed);
        slot.mVehicle.mPitModel.ExitPitLane();
        slot.mScore.mSector = 2;
        slot.mScore.mSafetyCarLapDelta = 0;
        slot.mScore.RemoveFirstPenalty();
        slot.mDriver.ResetState();
    }
    gSafetyCar.Reset(true);
    gSafetyCar.OnDeployEvent(false);
}

} // namespace qorv
