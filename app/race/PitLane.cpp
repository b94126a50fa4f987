// A car's way through the pit lane: its pit-state changes, posted as pit events for the other
// machines and the replay, the requests for a stop, and the steward's pit-lane lights at the
// entry and the exit.
#include "app/race/PitModel.h"

#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>

namespace qorv
{

namespace
{

// The detailed model's pit-lane mode while the player's car drives down the lane.
constexpr int32_t kPitLaneEntering = 2;
// Computer cars whose crews animate a stop at once, and their most.
int32_t gWorkingAICrews = 0;
GAME_GLOBAL(gWorkingAICrews);
constexpr int32_t kMaxWorkingAICrews = 2;

float PitLaneClock()
{
    return static_cast<float>(gSimClock.mTime);
}

} // namespace

void PitModel::ResetWorkingCrews()
{
    gWorkingAICrews = 0;
}

void PitModel::SetState(int32_t state)
{
    if (state == mState)
        return;
    if (state == PITSTATE_REQUESTED || (state == PITSTATE_ENTERING && mState != PITSTATE_REQUESTED))
        mRequestTime = PitLaneClock();
    if (state == PITSTATE_ENTERING)
        mStopPending = 1;
    else if (state == PITSTATE_SERVICE)
        mStopPending = 0;
    ChangeState(state);
}

void PitModel::ChangeState(int32_t state)
{
    if (mSlot == nullptr)
        return;
    // A full queue hands out its spare entry: the change still applies here.
    Event* event = gMainQueue.AllocFor(ECLASS_PIT, ESEND_NORMAL);
    event->Set(ECLASS_PIT, ETYPE_PIT_STATE, 1, mSlot->mSlotID, PitLaneClock(), ESEND_NORMAL);
    event->mPayload[0] = static_cast<uint8_t>(state);
    ApplyStateEvent(*event);
}

void PitModel::ApplyStateEvent(const Event& event)
{
    const int32_t state = event.mPayload[0];
    const int32_t owner = event.GetOwner();
    // The safety car's slot follows the race cars' and takes its pit state back at every start.
    // The trace is not written while the race runs, and a bad event from a peer opens nothing.
    if (state >= PITSTATE_MAXIMUM || owner >= kSlotCount)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Pit state event dropped: state %d, owner %d", state, owner);
        return;
    }
    mState = state;
    mStateTime = event.mTime;
    if (mSlot == nullptr)
        return;
    const bool player = IsPlayersCar();
    // A car simulated elsewhere or played back follows the lane through its events.
    if (mSlot->mVehicle.GetControl() >= CONTROL_REMOTE)
    {
        if (state == PITSTATE_NONE)
            ExitPitLane();
        else if (state == PITSTATE_ENTERING)
            EnterPitLane();
    }
    if (mMod[PMC_STOPGO].setting == 0)
        SetActiveCrew(mNormalPitCrew.get());
    PitCrew* crew = mActiveCrew;
    if (state == PITSTATE_NONE)
    {
        if (crew != nullptr && crew->InCycle())
        {
            if (player)
                crew->SetFinished();
            else
            {
                gWorkingAICrews = std::max(0, gWorkingAICrews - 1);
                crew->Stop(false);
            }
        }
        if (player)
        {
            gCamMan.RestorePreviousCamera();
            if (IsLocalDetailed())
                mSlot->mVehicle.SetPitLimiter(false);
        }
        return;
    }
    if (state != PITSTATE_REQUESTED && state != PITSTATE_ENTERING)
        return;
    if (crew != nullptr && crew->InCycle())
    {
        if (crew->mStopState == 6 && state == PITSTATE_ENTERING)
        {
            if (!player)
                gWorkingAICrews = std::max(0, gWorkingAICrews - 1);
            crew->Stop(false);
        }
    }
    else if (crew != nullptr)
    {
        const bool ok = CrewMayWork();
        if (player)
            crew->Begin(state == PITSTATE_ENTERING, !ok);
        else if (gWorkingAICrews < kMaxWorkingAICrews && gGameState.mSession == GSESS_RACE1 &&
                 mSlot->mScore.mFinishStatus != FINISH_FINISHED)
        {
            ++gWorkingAICrews;
            crew->Begin(state == PITSTATE_ENTERING, !ok);
        }
    }
    if (state == PITSTATE_ENTERING && player)
    {
        gCamMan.ForceCockpitCamera();
        if (IsLocalDetailed())
            gHDVehicle.SetAutoPitState(kPitLaneEntering);
        if (IsLocalDetailed())
            mSlot->mVehicle.SetPitLimiter(true);
    }
}

void PitModel::EnterPitLane()
{
    if (mInPitLane != 0)
        return;
    if (mSlot != nullptr && IsPlayersCar() && mSlot->mScore.mPhase == kScorePhaseCaution)
        mSlot->mScore.CheckFollowing(0.0f, PEN_IMM_PITENTER);
    SetState(PITSTATE_ENTERING);
    mInPitLane = 1;
    mServiceShown = 0;
    if (mSlot == nullptr)
        return;
    gSteward.RemoveFromTrackOrder(*mSlot);
    mSlot->mScore.StopTimingInPits();
    const int32_t light = gSteward.GetPitEnterLight();
    if (light == PITENTER_RED)
        PunishRedLight("Entering Pits Under Red");
    else if (light != PITENTER_OFF && light != PITENTER_GREEN)
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Unknown pit-entry light %d", light);
}

void PitModel::ExitPitLane()
{
    if (mInPitLane == 0)
        return;
    SetState(PITSTATE_NONE);
    mInPitLane = 0;
    if (mSlot == nullptr)
        return;
    Score& score = mSlot->mScore;
    ++score.mPitStops;
    const int32_t light = gSteward.GetPitExitLight();
    if (light == PITEXIT_RED)
        PunishRedLight("Exiting Pits Under Red");
    else if (light != PITEXIT_OFF && light != PITEXIT_GREEN && light != PITEXIT_BLUE &&
             light != PITEXIT_GREEN_AND_BLUE)
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Unknown pit-exit light %d", light);
    const int32_t flag = gSteward.mRaceFlag;
    if (flag == RF_GREEN || flag == RF_FULL_COURSE_YELLOW || flag == RF_RESTART ||
        score.mFinishStatus != FINISH_RUNNING)
        return;
    // Out of the pits under a caution: a car that left the pits behind the safety car's
    // lap after its service has a lap to make up.
    const float safetyCar = gDynMan.RASlot(AV_SAFETY_CAR).mVehicle.GetTrackDistanceForLap(score.mSector);
    score.mSafetyCarLapDelta =
        safetyCar < mSlot->mVehicle.GetTrackDistanceForLap() && mServiceShown != 0 ? -1 : 0;
    gSteward.mTrackOrder.AddBehind(mSlot, PitLaneClock());
}

void PitModel::PunishRedLight(const char* reason)
{
    const int32_t control = mSlot->mVehicle.GetControl();
    if (gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Get() != 0 && gGameState.IsRaceSession() &&
        (control == CONTROL_PLAYER || control == CONTROL_AI))
        mSlot->mScore.Disqualify(reason);
}

void PitModel::TogglePlayerRequest()
{
    if (mSlot == nullptr)
        return;
    const bool blocked = mSlot->mVehicle.GetControl() == CONTROL_AI &&
                         !(mSlot->mCurrentDriver == 1 && gPlrFile.DRIVER_ai_controls_driver_2.Get() != 0);
    if (mState == PITSTATE_NONE)
    {
        if (blocked || (mActiveCrew != nullptr && mActiveCrew->InCycle()))
            return;
        mRequestTime = PitLaneClock();
        ChangeState(PITSTATE_REQUESTED);
    }
    else if (mState == PITSTATE_REQUESTED)
        ChangeState(PITSTATE_NONE);
}

void PitModel::RequestStop()
{
    if (mState != PITSTATE_NONE && mState != PITSTATE_LEAVING)
        return;
    mRequestTime = PitLaneClock();
    ChangeState(PITSTATE_REQUESTED);
}

void PitModel::CancelRequest()
{
    if (mState == PITSTATE_REQUESTED)
        ChangeState(PITSTATE_NONE);
}

void PitModel::CheckPlannedStop(float now, int32_t lapsCompleted, int32_t sector)
{
    DIALOG_ASSERT(mSlot != nullptr && mSlot->mVehicle.GetControl() == CONTROL_PLAYER);
    if (!gGameState.IsRaceSession() || sector == 0)
        return;
    const int64_t lap = static_cast<int64_t>(lapsCompleted) + 1;
    const int32_t count = std::clamp(mNumPlannedStops, 0, kMaxPlannedStops);
    for (int32_t i = 0; i < count; ++i)
    {
        // A call in the middle of a stop would tear the service apart.
        if (mStop[i].mLap == lap && (mState == PITSTATE_NONE || mState == PITSTATE_LEAVING))
        {
            mRequestTime = now;
            ChangeState(PITSTATE_REQUESTED);
        }
    }
}

} // namespace qorv
