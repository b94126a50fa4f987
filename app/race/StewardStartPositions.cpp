// Where a car starts: on its grid spot, in its pit box or in its garage, by the session, the
// phase and the start mode.
#include "app/race/Steward.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <algorithm>
#include <cfloat>

namespace qorv
{

namespace
{

// The detailed car's automatic pit state of a car that waits in its pit box.
constexpr int32_t kStartPosWaitInBox = 9;

} // namespace

bool Steward::GetStartPosition(Slot& slot, Vector3& pos, Vector3& ori) const
{
    const bool race = gGameState.IsRaceSession();
    const int32_t phase = gGameState.mPhase;
    const float now = static_cast<float>(gSimClock.mTime);
    const bool reconnaissance = gPlrFile.RACECOND_reconnaissance[SETTING_CURRENT].Get() != 0;
    const bool gridStage = race && gGameState.IsFormationStart() &&
                           ((phase == GPHASE_BEFORE && !reconnaissance) || phase == GPHASE_WALKTHROUGH ||
                            (phase == GPHASE_FORMATION && now < mPhaseStart + 2.0f));
    const bool preRace = race && (phase == GPHASE_BEFORE || phase == GPHASE_WALKTHROUGH);

    // The safety car stands on its spot ahead of the grid only until it leads the formation
    // lap away; otherwise, parked at the lap's end or waiting for a caution, it stands in its
    // garage, off the track.
    if (slot.mSlotID >= kMaxRaceVehicles)
    {
        if (gridStage && phase != GPHASE_FORMATION)
        {
            GetGridPosition(slot, pos, ori);
            return true;
        }
        GetGaragePosition(slot, pos, ori);
        return false;
    }

    if (slot.mPitStart)
    {
        // Once the formation lap is skipped the pit starters wait in the pits; only race
        // control knows when.
        const bool raceControl = (gGameState.GetMode() & GMODE_SERVER) != 0;
        const bool skipped = race && phase == GPHASE_FORMATION && (!raceControl || mSkipTime != FLT_MAX);
        if (gridStage && !skipped)
        {
            GetGridPosition(slot, pos, ori);
            return true;
        }
        GetPitPosition(slot, pos, ori);
        return false;
    }

    const bool network = gNetComm.IsActive();
    const bool localPlayer = &slot == gDynMan.PPlayerOrNull();
    if (network && localPlayer && gGameState.IsMenuMode())
    {
        GetGaragePosition(slot, pos, ori);
        return false;
    }
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const bool timeTrialGrid = (mode == 7 || mode == 8) && slot.mVehicle.GetControl() != CONTROL_TIMETRIAL;
    // A race's countdown lines the field up whatever the start mode: a standing start without
    // a walk-through goes straight to it, and its cars would otherwise start in their garages.
    const bool onGrid = gridStage || (race && phase == GPHASE_COUNTDOWN) || timeTrialGrid ||
                        (race && gGameState.mStartMode == GSTART_FORMATION);
    if (onGrid || slot.mDriver.CheckStartRetirement() || preRace)
    {
        GetGridPosition(slot, pos, ori);
        return true;
    }
    if (network && race && !gGameState.IsMenuMode())
    {
        GetPitPosition(slot, pos, ori);
        if (localPlayer)
            gHDVehicle.SetAutoPitState(kStartPosWaitInBox);
        return false;
    }
    GetGaragePosition(slot, pos, ori);
    return false;
}

int32_t Steward::MoveToBackOfQualifying(int32_t slotID)
{
    // A client's or a peer's request with a bad ID changes nothing and raises no box.
    const bool raceControl = (gGameState.GetMode() & GMODE_SERVER) != 0;
    const int32_t count = gDynMan.NumVehicles();
    if (!raceControl || slotID < 0 || slotID >= kMaxRaceVehicles || count < 1)
        return 0;
    Slot* moved = gDynMan.PAbsoluteSlot(slotID);
    const int32_t place = moved != nullptr ? moved->mScore.mStartPlace : 0;
    // A slot without a start place is not in the field.
    if (place < 1)
        return 0;
    moved->mScore.SetQualifyingPlace(count);
    for (int32_t index = 0; index < count; ++index)
    {
        Score& other = gDynMan.PSlot(index)->mScore;
        if (&other != &moved->mScore && other.mStartPlace > place)
            other.SetQualifyingPlace(std::clamp(other.mStartPlace - 1, 1, count));
    }
    return 1;
}

} // namespace qorv
