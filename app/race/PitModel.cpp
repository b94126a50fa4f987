// A car's pit model: its crew, the pit-lane control system's release from the box, and the
// pit menu's values.
#include "app/race/PitModel.h"

#include "app/core/GameState.h"
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/Waypoint.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Computer cars whose crews work a stop at once; at most two.
int32_t gWorkingAICrews = 0;
GAME_GLOBAL(gWorkingAICrews);

// The pit state in which the car drives out after its service.
constexpr int32_t kLeaving = 4;
// The pit-lane control system's modes: released, held in the box, drive out.
constexpr int32_t kLaneReleased = 1;
constexpr int32_t kLaneHeld = 8;
constexpr int32_t kLaneDriveOut = 9;
// A car back within this of the pit lane's line has left its box, m.
constexpr float kBackOnLane = 2.0f;

// Whether the pit-lane control system, not the "Autopit" aid, drives the player's car.
bool LaneControlDrives()
{
    return gPlrFile.GAMEOPT_pitlane_control_system.Get() && gHDVehicle.mAidLevel[AID_AUTOPIT] == 0;
}

} // namespace

void PitModel::ResetWorkingCrews()
{
    gWorkingAICrews = 0;
}

void PitModel::Reset()
{
    for (PitMenuItem& item : mMod)
        item.wraps = 1;
    std::fill(std::begin(mItemEnabled), std::end(mItemEnabled), uint8_t{1});
    mFirstFrontCompound = mFirstRearCompound = -1;
    mNumPlannedStops = 0;
    mTireBrand = nullptr;
    mState = 0;
    mStateTime = mRequestTime = 0.0f;
    mCarSettled = 0;
    mActiveCrew = nullptr;
    mNormalPitCrew.reset();
}

void PitModel::StartOnTrack()
{
    mGridStart = 1;
    mState = 0;
    mInPitLane = 0;
}

void PitModel::StartInPits()
{
    mGridStart = 0;
    mState = kLeaving;
    mInPitLane = 1;
}

int32_t PitModel::GetPitMateState() const
{
    if (mSlot == nullptr || mSlot->mGarageIndex < 0)
        return 0;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Slot* other = gDynMan.PSlot(index);
        if (other != nullptr && other != mSlot && other->mGarageIndex == mSlot->mGarageIndex)
            return other->mVehicle.mPitModel.mState;
    }
    return 0;
}

void PitModel::SetActiveCrew(PitCrew* crew)
{
    if (crew == nullptr || crew == mActiveCrew)
        return;
    if (mActiveCrew != nullptr && ((mState == 3 && mCarSettled != 0) || mState == kLeaving))
        return;
    const bool inCycle = mActiveCrew != nullptr && mActiveCrew->InCycle();
    if (mActiveCrew != nullptr)
        mActiveCrew->Stop(false);
    mActiveCrew = crew;
    if (inCycle)
        mActiveCrew->Begin(false, false);
    else
        mActiveCrew->Stop(false);
}

void PitModel::SetState(int32_t state)
{
    if (state == mState)
        return;
    if (state == 2)
        mStopPending = 1;
    else if (state == 3)
        mStopPending = 0;
    mState = state;
    PitCrew* crew = mActiveCrew;
    if (crew == nullptr || mSlot == nullptr)
        return;
    const bool player = mSlot == gDynMan.PPlayerOrNull();
    if (state == 0 && crew->InCycle())
    {
        if (player)
            crew->SetFinished();
        else
            crew->Stop(false);
    }
    else if (state == 1 || state == 2)
    {
        if (crew->InCycle() && crew->mStopState == 6 && state == 2)
            crew->Stop(false);
        else if (!crew->InCycle() && player)
            crew->Begin(state == 2, !CrewMayWork());
    }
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
        if (mStop[i].mLap == lap && (mState == 0 || mState == 4))
        {
            mRequestTime = now;
            SetState(1);
        }
    }
}

bool PitModel::CrewMayWork() const
{
    if (mSlot == nullptr || (gGameState.mSession != GSESS_RACE1 && gGameState.mSession != GSESS_TESTDAY))
        return false;
    const int32_t finish = mSlot->mScore.mFinishStatus;
    if (finish == FINISH_FINISHED || finish == FINISH_DQ || !gSteward.IsRaceStarted())
        return false;
    const uint8_t* attached = mSlot->mVehicle.mGraphics.mWheelAttached;
    return gPlrFile.DRIVEAIDS_no_ai_control.Get() != 0 ||
           (attached[0] != 0 && attached[1] != 0 && attached[2] != 0 && attached[3] != 0);
}

bool PitModel::IsActive() const
{
    if (mSlot == nullptr)
        return false;
    if (mSlot != gDynMan.PPlayerOrNull())
        return gPlrFile.GAMEOPT_settings_type.Get() != 9;
    const int32_t session = gGameState.mSession;
    if (session != GSESS_TESTDAY && session != GSESS_RACE1 && session != GSESS_RACE2)
        return false;
    const uint8_t* attached = mSlot->mVehicle.mGraphics.mWheelAttached;
    const bool allWheels = attached[0] != 0 && attached[1] != 0 && attached[2] != 0 && attached[3] != 0;
    if (!allWheels && gPlrFile.DRIVEAIDS_no_ai_control.Get() == 0)
        return false;
    const int32_t finish = mSlot->mScore.mFinishStatus;
    if (finish == FINISH_FINISHED || finish == FINISH_DQ)
        return false;
    return gSteward.IsRaceStarted();
}

void PitModel::Update(float /*now*/)
{
    if (mSlot == nullptr || mSlot->mSlotID >= kMaxRaceVehicles)
        return;
    const bool player = mSlot == gDynMan.PPlayerOrNull();
    // The crew lets the player's car go: the pit-lane control system drives it out.
    if (player && mState == kLeaving && LaneControlDrives() && gHDVehicle.mAutoPitState == kLaneHeld &&
        (mActiveCrew == nullptr || mActiveCrew->IsIdle()))
        gHDVehicle.SetAutoPitState(kLaneDriveOut);
    // Idle cars and cars driving out look again once a second.
    if ((mState == 0 || mState == kLeaving) && gDynMan.mTickPhase != 0)
        return;
    if (!IsActive() || mState != kLeaving || mActiveCrew == nullptr || !mActiveCrew->InCycle())
        return;
    // The stop is over once the car is back on the lane.
    const Waypoint* waypoint = mSlot->mVehicle.mBestWaypoint;
    if (waypoint == nullptr || waypoint->mBranchID != BID_PIT)
        return;
    if (player && mSlot->mVehicle.mControl == CONTROL_PLAYER && LaneControlDrives())
    {
        if (gHDVehicle.mAutoPitState == kLaneReleased)
            mActiveCrew->SetFinished();
        return;
    }
    const Vector3 offset = mSlot->mVehicle.mPosition - waypoint->mPos;
    if (std::fabs(Vector3::Dot(offset, waypoint->mPerp)) < kBackOnLane)
        mActiveCrew->SetFinished();
}

void PitModel::EnterPitLane()
{
    if (mInPitLane != 0)
        return;
    if (mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull() && mSlot->mScore.mPhase == kScorePhaseCaution)
        mSlot->mScore.CheckFollowing(0.0f, PEN_IMM_PITENTER);
    mInPitLane = 1;
}

} // namespace qorv
