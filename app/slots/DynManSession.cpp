// The dynamics manager's part of the session life cycle: loading, each start and restart,
// and the end of a session.
#include "app/slots/DynMan.h"

#include "app/dynamics/HDVehicle.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/SafetyCar.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Game.h"
#include "app/shell/Trace.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/Slot.h"

namespace qorv
{

void DynMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Init()");
    UpdateSessionFlag();
    // The drafting table is read from the game database here once drafting exists.
    gCollisionMan.Init();

    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    bool found = false;
    for (int32_t id = 0; id < kMaxRaceVehicles; ++id)
    {
        if (mode != SETTING_CHAMPIONSHIP)
            gSlots[id].mScore.SetQualifyingPlace(id + 1);
        if (gSlots[id].mVehicle.GetControl() == CONTROL_PLAYER)
        {
            SetCurrentSlot(id);
            SetPlayerSlot(id);
            found = true;
            break;
        }
    }
    if (!found && gReplayMan.GetMode() != kReplayPlayback)
    {
        SetCurrentSlot(0);
        SetPlayerSlot(0);
    }

    // Unless the slots are filled already, the session's opponents are generated from the
    // player's game filter and given their start places here once opponent generation
    // exists; until then the slots keep what their loader set.
    MapSlots();

    for (int32_t kind = 0; kind < TAVRIK_MAX_AUX_VEHICLES; ++kind)
    {
        Slot& aux = RASlot(kind);
        aux.Init(1, 1);
        aux.mAuxiliary = 1;
        aux.mGarageIndex = 51;
        aux.mGarageSpot = 0;
        aux.mScore.SetQualifyingPlace(104);
    }
    for (int32_t index = 0; index < gNumVehicles; ++index)
    {
        Slot* slot = PSlot(index);
        slot->Init(1, 1);
        slot->mAuxiliary = 0;
    }

    // The garage's setup folders and the player's auto-loaded setup are prepared here once
    // the garage exists.
    if (mSptState == 1)
        mSptState = 2;
    mMouseLatchLeft = false;
    mMouseLatchRight = false;
}

void DynMan::Restart(int32_t fullReset)
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Restart()");
    UpdateSessionFlag();
    mTickCount = 0;
    mTickPhase = 0;

    // The AI cars take their setup files from the garage's auto-load table here once the
    // garage exists.
    const bool full = fullReset != 0;
    for (int32_t kind = 0; kind < TAVRIK_MAX_AUX_VEHICLES; ++kind)
        RASlot(kind).Restart(full);
    gSafetyCar.Reset(gGame.mSession != GSESS_TESTDAY);
    for (int32_t index = 0; index < gNumVehicles; ++index)
        PSlot(index)->Restart(full);

    gCollisionMan.ResetObjects();
    gCollisionMan.StepObjects(0.0f);
    SetCurrentIndex(GetPlayerIndex());

    // The ".spt" files are written here once the in-car commands exist.
    if (mSptState == 2)
        mSptState = 1;
    mDriveHandOverTime = FLT_MAX;
    mMouseLatchLeft = false;
    mMouseLatchRight = false;
}

void DynMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Post()");
    for (int32_t kind = 0; kind < TAVRIK_MAX_AUX_VEHICLES; ++kind)
        RASlot(kind).Unload();
    for (int32_t index = 0; index < gNumVehicles; ++index)
        PSlot(index)->Unload();
    gNumVehicles = 0;
    gHDVehicle.Clear();
    ResetSlots();
    gCollisionMan.Clear();
}

} // namespace qorv
