// The field at a race's start: the standing start hands every car back to its driver, the
// rolling start sets the field rolling from its grid spots.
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
