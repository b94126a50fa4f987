// The dynamics manager's part of the session life cycle: loading, each start and restart,
// and the end of a session.
#include "app/slots/DynMan.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "app/player/OpponentGenerator.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/SafetyCar.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/GarageFileManager.h"
#include "framework/RepeatedFailure.h"

namespace qorv
{

void DynMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Init()");
    UpdateSessionFlag();
    LoadDraftingTable();
    gCollisionMan.Init();

    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    SetUpAuxiliarySlots();
    // Slots filled by a saved state, a replay, the network or a season are kept.
    if (!mSlotDataReady)
    {
        char filter[256] = {};
        gPlrFile.GetVehicleClassesAllowedWithRewards(mode, filter, sizeof(filter));
        GenerateSlotData(filter);
    }
    // The first player's car; a slot not built yet holds no car.
    int32_t player = -1;
    for (int32_t id = 0; id < kMaxRaceVehicles && player < 0; ++id)
    {
        if (gSlots.IsBuilt(id) && gSlots[id].mVehicle.GetControl() == CONTROL_PLAYER)
            player = id;
    }
    // The slots up to the player's (every one without a player) start by their IDs, those of
    // the field included until the starting order below places them.
    if (mode != SETTING_CHAMPIONSHIP)
        Slot::GiveStartPlacesByID(player >= 0 ? player : kMaxRaceVehicles - 1);
    if (player >= 0)
    {
        SetCurrentSlot(player);
        SetPlayerSlot(player);
    }
    else if (gReplayMan.GetMode() != kReplayPlayback)
    {
        SetCurrentSlot(0);
        SetPlayerSlot(0);
    }

    MapSlots();
    const bool qualified = gPlrFile.RACECOND_run_qualify.Get() != 0 ||
                           gPlrFile.RACECOND_run_qualify2.Get() != 0 ||
                           gPlrFile.GAMEOPT_endurance_event.Get() != 0;
    if (!mSlotDataReady)
    {
        if (mode == SETTING_RACE && qualified)
            SetStartingOrderByNumber();
        else
            SetStartingOrderFromOption();
    }
    else if (mode == SETTING_CHAMPIONSHIP &&
             (gGameState.mSession == GSESS_PRACTICE1 || gGameState.mSession == GSESS_PRACTICE2))
    {
        SetStartingOrderByNumber();
    }
    MapSlots();

    mCarsLoaded = true;
    for (int32_t kind = 0; kind < TAVRIK_MAX_AUX_VEHICLES; ++kind)
    {
        Slot& aux = RASlot(kind);
        aux.Init(1, 1);
        aux.mAuxiliary = 1;
        aux.mGarageIndex = kAuxiliaryGarage;
        aux.mGarageSpot = 0;
        aux.mScore.SetQualifyingPlace(104);
    }
    for (int32_t index = 0; index < gNumVehicles; ++index)
    {
        Slot* slot = PSlot(index);
        slot->Init(1, 1);
        slot->mAuxiliary = 0;
    }

    gGarageFileManager.SetupForSession();
    if (mPlayerIndex >= 0 && mPlayerIndex < kMaxRaceVehicles &&
        PSlot(mPlayerIndex)->mVehicle.GetControl() == CONTROL_PLAYER)
        gGarageAutoLoadData.PrepareSlotSetups(mPlayerIndex);
    if (mSptState == 1)
        mSptState = 2;
    mMouseLatchLeft = false;
    mMouseLatchRight = false;
    ClampSeatAdjustment();
}

void DynMan::Restart(int32_t fullReset)
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Restart()");
    // Checks that failed on every step showed one box each; the trace gets how often.
    RepeatedFailure::EndSession([](const char* message, int32_t count)
                                { TRACE_LINE(TRACE_ERROR, "Assert '%s' failed %d times", message, count); });
    UpdateSessionFlag();
    // The run starts at the session's time 0, on the clock as on the tick grid: the cars, the
    // detailed model and the drivers restart from that time, not from wherever the last run
    // of the session left the clock.
    gSimClock.Reset();
    mTickCount = 0;
    mTickPhase = 0;

    gGarageAutoLoadData.AssignAISetups();
    const bool full = fullReset != 0;
    for (int32_t kind = 0; kind < TAVRIK_MAX_AUX_VEHICLES; ++kind)
        RASlot(kind).Restart(full);
    gSafetyCar.Reset(gGameState.mSession != GSESS_TESTDAY);
    for (int32_t index = 0; index < gNumVehicles; ++index)
        PSlot(index)->Restart(full);

    gCollisionMan.ResetObjects();
    gCollisionMan.StepObjects(0.0f);
    SetCurrentIndex(GetPlayerIndex());

    if (mSptState == 2)
    {
        GenerateSptFiles();
        mSptState = 1;
    }
    mDriveHandOverTime = FLT_MAX;
    mMouseLatchLeft = false;
    mMouseLatchRight = false;
}

void DynMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Post()");
    if (mCarsLoaded)
    {
        for (int32_t kind = 0; kind < TAVRIK_MAX_AUX_VEHICLES; ++kind)
            RASlot(kind).Unload();
        for (int32_t index = 0; index < gNumVehicles; ++index)
            PSlot(index)->Unload();
    }
    mCarsLoaded = false;
    gNumVehicles = 0;
    gHDVehicle.Clear();
    ResetSlots();
    gCollisionMan.Clear();
}

} // namespace qorv
