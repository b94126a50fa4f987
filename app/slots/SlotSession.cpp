// A slot's part of the session life cycle: loading the car, each start and restart, the
// start position and the end of the session.
#include "app/slots/Slot.h"

#include "app/camera/CamMan.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitAction.h"
#include "app/race/Steward.h"
#include "app/render/VehSceneGen.h"

#include "app/slots/CollisionMan.h"
#include "app/track/AIDatabase.h"
#include "engine/util/MemFile.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"

namespace qorv
{

void Slot::Init(int32_t graphicsFlagA, int32_t graphicsFlagB)
{
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Entered Slot::Init()");

    // The car's scene is generated into a memory file of the slot's own, read by the pit
    // set-up and the graphics and destroyed again: nothing of it reaches the disk.
    const std::string scene =
        std::string(SmartFile::kMemoryPrefix) + "vehgen" + std::to_string(mSlotID) + ".scn";
    const bool made = GenerateVehicleSceneFile(scene, mVehicleIndex, mSlotID);
    if (!made)
        TRACE_LINE(TRACE_ERROR, "Slot %d: no scene file could be made for the car", mSlotID);
    // The pit set-up reads the car's equipment before its graphics load; without a scene the
    // car has no crew but still takes the pit-menu enables.
    PitAction::Init(mVehicle.mPitModel, made ? scene.c_str() : nullptr);
    mVehicle.mGraphics.Init(scene, graphicsFlagA, graphicsFlagB, mVehicle.GetControl() == CONTROL_TIMETRIAL);
    mVehicle.mPitModel.ApplyCrewLivery();
    DestroyMemFile(scene.c_str());

    mVehicle.mSound.Init();
    mScore.ClearStatus();
    UnsetGarage();

    if (mVehicle.GetControl() == CONTROL_PLAYER)
    {
        DriverInfo& first = mDriverInfo[0];
        gPlrFile.GetProfileName(first.mName, sizeof first.mName);
        BuildAbbreviation(first.mName, first.mAbbreviation, sizeof first.mAbbreviation);
        CopyOut(first.mNationality, sizeof first.mNationality, gPlrFile.DRIVER_nationality.Get().c_str());
    }

    gCollisionMan.AddVehicle(mVehicle);
    mConditionCaptured = false;
    mRepairActive = false;
    mRepairTimeBonus = 0.0f;
}

void Slot::Restart(bool fullReset)
{
    // The car's condition as the last session left it: in the repair session it is repaired
    // with the whole budget at once; race 2 keeps the condition race 1 or the repair left.
    const int32_t session = gGameState.mSession;
    if (mConditionCaptured)
    {
        if (session == GSESS_REPAIR)
        {
            StartRepair();
            FinishRepair();
        }
        else if (session != GSESS_RACE2)
        {
            CaptureCondition();
        }
    }

    Slot* player = gDynMan.PPlayerOrNull();
    const int32_t control = mVehicle.GetControl();
    if (player == this && (control == CONTROL_PLAYER || control == CONTROL_AI))
    {
        mVehicle.SetControl(CONTROL_PLAYER, false);
        if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_MULTIPLAYER &&
            gPlrFile.GAMEOPT_arcade_mode.Get() == 0)
        {
            mCurrentDriver = gPlrFile.DRIVER_starting_driver.Get() != 0 ? 1 : 0;
            if (gPlrFile.DRIVER_ai_controls_driver_2.Get() != 0 && mCurrentDriver == 1)
                mVehicle.SetControl(CONTROL_AI, false);
        }
    }
    else
    {
        mCurrentDriver = 0;
    }

    mVehicle.mGraphics.Restart(fullReset, true);
    mVehicle.Load();
    mVehicle.mPitModel.PlaceCrews();
    gCollisionMan.RefreshVehicle(mVehicle);
    if (fullReset)
        mScore.ResetForSession();

    Vector3 position;
    Vector3 angles;
    gSteward.GetGridPosition(*this, position, angles);
    gSteward.GetPitPosition(*this, position, angles);
    gSteward.GetGaragePosition(*this, position, angles);
    if (fullReset)
    {
        gSteward.GetStartPosition(*this, position, angles);
        mVehicle.PlaceAt(position, angles);
    }
    mDriver.ResetForSession(fullReset);
    ResetToStartPosition(true, fullReset);

    // The first of the weekend's last three sessions fixes the car's condition, the later
    // ones put it back on the reloaded car; any other session carries nothing.
    if (session == GSESS_RACE1 || session == GSESS_REPAIR || session == GSESS_RACE2)
    {
        if (mConditionCaptured)
        {
            ApplyCondition();
        }
        else
        {
            CaptureCondition();
            mConditionCaptured = true;
        }
    }
    else
    {
        CaptureCondition();
        mConditionCaptured = false;
    }

    mLastLocRefreshTime = -FLT_MAX;
    gSteward.UpdatePitDressing();
    // The track's speeds are planned once a session, by the first car that restarts.
    if (gAIDatabase.mPredictedLapTime <= 0.0f)
        mVehicle.ResyncTrackPosition();
}

void Slot::ResetToStartPosition(bool force, bool fullReset)
{
    if (fullReset)
    {
        mScore.OnResetToStart();
        // A car without a place yet keeps the start place it was given.
        if (mScore.mPlace >= 1)
            mScore.StoreStartPlace();
    }
    Vector3 position;
    Vector3 angles;
    const bool inPits = !gSteward.GetStartPosition(*this, position, angles);
    // A car lined up on its grid spot is left there, also when a restart would send it to its
    // garage.
    Vector3 grid;
    Vector3 gridAngles;
    gSteward.GetGridPosition(*this, grid, gridAngles);
    if (force || !mScore.IsStationaryAtStart(grid, true))
    {
        mVehicle.PlaceAt(position, angles);
        mVehicle.DropToGround();
        mVehicle.UpdateGraphicsTransform();
        mVehicle.ResetMotion();
        mVehicle.SetPitLimiter(false);
        if (inPits)
            mVehicle.mPitModel.StartInPits();
        else
            mVehicle.mPitModel.StartOnTrack();
        if (IsPlayer())
            gCamMan.SelectPreferredCamera();
    }
    mDriver.PrepareStart(false);

    const bool race = gGameState.IsRaceSession();
    const int32_t phase = gGameState.mPhase;
    if (race && (phase == GPHASE_FORMATION || phase == GPHASE_COUNTDOWN))
        mVehicle.StartEngine(true);
    const bool isPlayerCar = mVehicle.GetControl() == CONTROL_PLAYER;
    if (race && phase >= GPHASE_WALKTHROUGH && phase <= GPHASE_COUNTDOWN)
    {
        if (isPlayerCar)
            mVehicle.mGraphics.RestartDirtScreenAnimation();
        return;
    }
    if (!gGameState.IsMenuMode() && isPlayerCar)
        mVehicle.StartEngine(false);
    if (isPlayerCar)
        mVehicle.mGraphics.RestartDirtScreenAnimation();
}

void Slot::Unload()
{
    mNetLoading = false;
    if (gGameState.GetState() != GSTATE_POST)
        gSteward.WriteRaceResults(mSlotID, false, gGameState.IsRaceSession());
    gCollisionMan.RemoveVehicle(mVehicle);
    mNetReady = false;
    mVehicle.Clear();
    // The tyre brands outlive a session but not the game: an empty slot names none.
    mVehicle.mTireBrand = nullptr;
    mVehicle.SetWeightPenalty(0.0f);
    mVehicle.mGraphics.Release();
    mVehicle.mPitModel.Reset();
    mVehicle.mSound.Unload();
    mScore.ReleaseLapData();
    mScore.ResetSectorTimes();
    for (int32_t index = 0; index < gNumVehicles; ++index)
        gDynMan.PSlot(index)->mDriver.ForgetSlot(this);
    UnsetGarage();
    Clear();
    gSteward.UpdatePitDressing();
}

} // namespace qorv
