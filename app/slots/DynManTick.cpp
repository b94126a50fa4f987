// The physics tick: every car of the session moved on a fixed grid of 400 ticks per second
// of simulation time. The player's car steps on the ticks between the 40 Hz ones; the 40, 8
// and 1 Hz work moves and checks every car.
#include "app/slots/DynMan.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/hud/OnScreen.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"

#include "app/slots/CollisionMan.h"
#include "app/slots/Slot.h"
#include "app/track/TrafficList.h"
#include "platform/InterruptSignal.h"
#include "platform/SlowTicks.h"

#include <cmath>

namespace qorv
{

namespace
{

constexpr float k40HzStep = 0.025f;
constexpr float k8HzStep = 0.125f;

} // namespace

int32_t DynMan::SetTickFromTime(double seconds)
{
    mTickCount = static_cast<int32_t>(std::floor(seconds * kTicksPerSecond));
    return mTickCount;
}

bool DynMan::StepsPlayerCar() const
{
    if (!mLocalPlayer || mPlayerSlot == nullptr)
        return false;
    const Slot& player = *mPlayerSlot;
    return player.mVehicle.GetControl() == CONTROL_PLAYER && (player.mSlotFlags & SLOTFLAG_MOVING) != 0;
}

void DynMan::ResolveContactsThenSurfaces()
{
    // The collisions refill the detailed model's external forces.
    gHDVehicle.ClearExternalForces();
    for (int32_t kind = 0; kind < TAVRIK_MAX_AUX_VEHICLES; ++kind)
        RASlot(kind).mVehicle.UpdateCollisions();
    for (int32_t index = 0; index < gNumVehicles; ++index)
        PSlot(index)->mVehicle.UpdateCollisions();
    for (int32_t kind = 0; kind < TAVRIK_MAX_AUX_VEHICLES; ++kind)
        RASlot(kind).mVehicle.UpdateSurfaceEffects();
    for (int32_t index = 0; index < gNumVehicles; ++index)
        PSlot(index)->mVehicle.UpdateSurfaceEffects();
}

void DynMan::Run40HzWork(float t)
{
    // The player's car as its detailed model's last step left it, angles and ground included,
    // before the drivers and the contacts read it.
    SettleDetailedSync();
    for (int32_t kind = 0; kind < TAVRIK_MAX_AUX_VEHICLES; ++kind)
        RASlot(kind).mDriver.Update();
    gTrafficList.Open();
    for (int32_t index = 0; index < gNumVehicles; ++index)
    {
        PSlot(index)->mDriver.Update();
        gTrafficList.Refresh(index);
    }
    gTrafficList.Close();

    gCollisionMan.StepObjects(t);
    ResolveContactsThenSurfaces();
    // The cars' crossings of the timing and pit-lane lines.
    gSteward.TestTriggerPolygons();
    // The AI cars' wear and failures at 1 Hz and brake temperatures at 8 Hz.
    const bool everySecond = mTickPhase == 0;
    const bool eighth = mTickPhase % k8HzDivisor == 0;
    for (int32_t index = 0; index < gNumVehicles; ++index)
    {
        Vehicle& vehicle = PSlot(index)->mVehicle;
        if (vehicle.GetControl() != CONTROL_AI)
            continue;
        if (eighth)
            vehicle.UpdateBrakeTemperatures(k8HzStep);
        if (everySecond)
            vehicle.UpdateWearAndFailures(1.0f);
    }

    if (mTickPhase % k8HzDivisor == 0)
    {
        ComputeDrafting();
        for (int32_t index = 0; index < gNumVehicles; ++index)
            PSlot(index)->mVehicle.UpdateRecovery(k8HzStep);
        for (int32_t index = 0; index < gNumVehicles; ++index)
        {
            Slot& slot = *PSlot(index);
            slot.GetDriverInfo(slot.mCurrentDriver).mDrivingTime += k8HzStep;
            if (slot.mVehicle.GetControl() == CONTROL_PLAYER)
                slot.mPlayerDrivingTime += k8HzStep;
            else
                slot.mAIDrivingTime += k8HzStep;
        }
    }

    if (gNetComm.IsActive() && gNetComm.IsServer() && gNetComm.IsDedicated())
    {
        for (int32_t index = 0; index < gNumVehicles; ++index)
            PSlot(index)->mScore.CheckBlueFlags(k40HzStep);
    }
    else if (mPlayerSlot != nullptr && mPlayerSlot->mVehicle.GetControl() == CONTROL_PLAYER)
    {
        mPlayerSlot->mScore.CheckDrivingRules(k40HzStep);
    }

    for (int32_t index = 0; index < gNumVehicles; ++index)
    {
        Slot& slot = *PSlot(index);
        if (slot.mScore.mFinishStatus != FINISH_DNF)
        {
            // The distance into the lap is also the results file's and the simulated
            // finish's: how much of its lap a car had run when the race was left.
            slot.mScore.mTrackDist = slot.mVehicle.GetTrackDistance();
            slot.mScore.mLapDistTravelled = slot.mScore.mTrackDist;
        }
    }
}

void DynMan::SettleDetailedSync()
{
    if (mPlayerSlot != nullptr)
        mPlayerSlot->mVehicle.SettleDetailedSync();
}

void DynMan::RunTick(double t)
{
    const float tickTime = static_cast<float>(t);
    if (mTickPhase % k40HzDivisor == 0)
    {
        Run40HzWork(tickTime);
    }
    else if (StepsPlayerCar())
    {
        const bool halfRate = gPlrFile.DRIVEAIDS_half_rate.Get() != 0;
        // Nothing reads the car before its next step or the frame's end (SettleDetailedSync).
        if (!halfRate || mTickPhase % 2 == 0)
            mPlayerSlot->mVehicle.Update(tickTime, false);
    }
    if (++mTickPhase >= kTicksPerSecond)
        mTickPhase = 0;
    ++mTickCount;
}

void DynMan::Update()
{
    const float now = static_cast<float>(gSimClock.mTime);
    if (gReplayMan.GetMode() == kReplayPlayback)
    {
        gCollisionMan.Update(now);
        return;
    }
    HandleInCarCommands();

    const int32_t target = static_cast<int32_t>(std::floor(gSimClock.mTime * kTicksPerSecond));
    if (target - mTickCount > kMaxTicksPerFrame)
        mTickCount = target - kMaxTicksPerFrame;
    double t = mTickCount * kTickLength;
    while (mTickCount < target)
    {
        t += kTickLength;
        RunTick(t);
        platform::DelayTickForTests();
        // A termination asked for meanwhile is answered before the frame catches up the rest:
        // the program leaves the session in its next frame, and the ticks left would only
        // keep it from its close (201 slow ticks are many seconds).
        if (platform::InterruptPending())
            break;
    }
    SettleDetailedSync();

    if (gGameState.mPaused != 0 && gOnScreen.GetMode() == 1 && mPlayerSlot != nullptr)
        mPlayerSlot->mVehicle.mPitModel.Update(0.0f);
    for (int32_t index = 0; index < gNumVehicles; ++index)
        PSlot(index)->mVehicle.mPitModel.UpdateCinematic();

    if (!gGameState.IsMenuMode() && gGameState.GetState() == GSTATE_DYN)
    {
        if (gHWInput.mForceFeedback.IsDevicePresent())
            gHWInput.mForceFeedback.Update();
        mFfbActive = true;
    }
    else if (mFfbActive)
    {
        if (gHWInput.mForceFeedback.IsDevicePresent())
            gHWInput.mForceFeedback.Update();
        mFfbActive = false;
    }

    if (!gNetComm.IsDedicated())
        gCollisionMan.Update(now);
}

} // namespace qorv
