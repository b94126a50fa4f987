// A car's pit model: its life cycle, its crew, and the per-tick pit logic from the request to
// the exit from the lane.
#include "app/race/PitModel.h"

#include "app/core/GameState.h"
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/shell/Options.h"
#include "app/shell/PitExitArrows.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// An unanswered request expires after this, s.
constexpr float kRequestExpiry = 150.0f;
// The pit-lane control system's modes: released, held in the box, drive out.
constexpr int32_t kLaneReleased = 1;
constexpr int32_t kLaneHeld = 8;
constexpr int32_t kLaneDriveOut = 9;
// A car back within this of the pit lane's line has left its box, m.
constexpr float kBackOnLane = 2.0f;
// The TV overlay's pit-stop page, shown when the service begins.
constexpr int32_t kServicePage = 6;

// Whether the pit-lane control system, not the "Autopit" aid, drives the player's car.
bool LaneControlDrives()
{
    return gPlrFile.GAMEOPT_pitlane_control_system.Get() && gHDVehicle.mAidLevel[AID_AUTOPIT] == 0;
}

// A car standing in its garage's box: within the box's reach and nearer the box than its own
// garage spot (a spot can lie within the reach, 4 m behind the box on the sample circuit; a car
// parked there, done for the day, leaves the box free). A car taken out of the race stands in
// its garage, whatever its pit state.
bool HoldsBox(const Slot& car, const Vector3& box)
{
    if (car.mScore.mFinishStatus == FINISH_DNF || car.mDriver.CheckOutOfRace() ||
        (car.mVehicle.mPosition - box).LengthSquared() >= PitModel::kBoxReachSq)
        return false;
    if (car.mGarageSpot < 0 || car.mGarageSpot >= 3)
        return true;
    Vector3 garage;
    Vector3 angles;
    gAIDatabase.GetGaragePosition(car.mGarageIndex, car.mGarageSpot, garage, angles);
    return (car.mVehicle.mPosition - box).LengthSquared() < (car.mVehicle.mPosition - garage).LengthSquared();
}

} // namespace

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
    mCinematicOn = 0;
    mCinematic->Reset();
    mArrivalTime = mServiceStart = mServiceEnd = mStopDuration = 0.0f;
    mFuelAtFillStart = mFuelTarget = 0.0f;
    std::fill(std::begin(mServiceFlag), std::end(mServiceFlag), 0);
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
    mState = PITSTATE_LEAVING;
    mInPitLane = 1;
}

int32_t PitModel::GetPitMateState() const
{
    if (mSlot == nullptr || mSlot->mGarageIndex < 0)
        return 0;
    // A garage can hold more than two cars, which share its one box: the state of a mate that
    // heads for the box, stands in it or, served, waits in it to be let out (given as served)
    // wins over the first mate's.
    Vector3 box;
    Vector3 angles;
    bool boxFound = false;
    int32_t first = -1;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Slot* other = gDynMan.PSlot(index);
        if (other == nullptr || other == mSlot || other->mGarageIndex != mSlot->mGarageIndex)
            continue;
        const int32_t state = other->mVehicle.mPitModel.mState;
        if (first < 0)
            first = state;
        if (state >= PITSTATE_REQUESTED && state <= PITSTATE_SERVICE)
            return state;
        if (state == PITSTATE_LEAVING)
        {
            if (!boxFound)
                gAIDatabase.GetPitPosition(mSlot->mGarageIndex, box, angles);
            boxFound = true;
            if (HoldsBox(*other, box))
                return PITSTATE_SERVICE;
        }
    }
    return std::max(first, 0);
}

bool PitModel::IsBoxHeldByMate() const
{
    if (mSlot == nullptr || mSlot->mGarageIndex < 0)
        return false;
    Vector3 box;
    Vector3 angles;
    gAIDatabase.GetPitPosition(mSlot->mGarageIndex, box, angles);
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Slot* other = gDynMan.PSlot(index);
        if (other != nullptr && other != mSlot && other->mGarageIndex == mSlot->mGarageIndex && HoldsBox(*other, box))
            return true;
    }
    return false;
}

void PitModel::ApplyCrewLivery()
{
    if (mNormalPitCrew != nullptr)
        mNormalPitCrew->ApplyDriverBodyTexture();
}

void PitModel::PlaceCrews()
{
    if (mNormalPitCrew != nullptr)
        mNormalPitCrew->RefreshTargets();
}

void PitModel::UpdateCrews(float, float now)
{
    if (mNormalPitCrew != nullptr)
        mNormalPitCrew->Update(now);
}

void PitModel::SetActiveCrew(PitCrew* crew)
{
    if (crew == nullptr || crew == mActiveCrew)
        return;
    if (mActiveCrew != nullptr && ((mState == 3 && mCarSettled != 0) || mState == PITSTATE_LEAVING))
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

bool PitModel::CrewMayWork() const
{
    if (mSlot == nullptr || (gGameState.mSession != GSESS_RACE1 && gGameState.mSession != GSESS_TESTDAY))
        return false;
    const int32_t finish = mSlot->mScore.mFinishStatus;
    if (finish == FINISH_FINISHED || finish == FINISH_DQ || !gSteward.IsRaceStarted())
        return false;
    return gPlrFile.DRIVEAIDS_no_ai_control.Get() != 0 || mSlot->mVehicle.mGraphics.AreAllWheelsOn();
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
    if (!mSlot->mVehicle.mGraphics.AreAllWheelsOn() && gPlrFile.DRIVEAIDS_no_ai_control.Get() == 0)
        return false;
    const int32_t finish = mSlot->mScore.mFinishStatus;
    if (finish == FINISH_FINISHED || finish == FINISH_DQ)
        return false;
    return gSteward.IsRaceStarted();
}

bool PitModel::IsPlayersCar() const
{
    return mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull();
}

void PitModel::Update(float now)
{
    if (mSlot == nullptr || mSlot->mSlotID >= kMaxRaceVehicles)
        return;
    if (IsPlayersCar())
        ShowBoxMarker();
    // The crew lets the player's car go: the pit-lane control system drives it out.
    if (IsPlayersCar() && mState == PITSTATE_LEAVING && LaneControlDrives() &&
        gHDVehicle.mAutoPitState == kLaneHeld && (mActiveCrew == nullptr || mActiveCrew->IsIdle()))
        gHDVehicle.SetAutoPitState(kLaneDriveOut);
    // Idle cars and cars driving out look again once a second.
    if ((mState == PITSTATE_NONE || mState == PITSTATE_LEAVING) && gDynMan.mTickPhase != 0)
        return;
    // The player standing at the garage spot is shown which way the pit lane leaves.
    if (mState == PITSTATE_LEAVING && mSlot->mVehicle.GetControl() == CONTROL_PLAYER)
    {
        const int32_t side = gAIDatabase.mLeftHandedPits ? PitExitArrows::kLeft : PitExitArrows::kRight;
        gPitExitArrows.Show(mSlot->mVehicle.IsInGarage() ? side : PitExitArrows::kNone, mSlot);
    }
    if (IsActive())
    {
        switch (mState)
        {
        case PITSTATE_REQUESTED:
            // A computer car the entry line missed (it crossed it sideways, spinning) that has
            // reached its box and stopped there is in the lane all the same, to be served.
            if (mInPitLane == 0 && mSlot->mVehicle.GetControl() == CONTROL_AI &&
                mSlot->mDriver.mDriveState == Driver::kStoppedInBox)
                EnterPitLane();
            // An unanswered request expires; a computer car already driving down the pit
            // lane is answering it (one that spun at the entry, its line unnoticed, reached its
            // box with the request expired and stood there unserved until it was removed).
            else if (now - mStateTime > kRequestExpiry &&
                     !(mSlot->mVehicle.GetControl() == CONTROL_AI && mSlot->mDriver.mBranch == BID_PIT))
                ChangeState(PITSTATE_NONE);
            break;
        case PITSTATE_ENTERING:
            if (CheckInBox())
                ArriveInBox(now);
            break;
        case PITSTATE_SERVICE:
            if (mCarSettled != 0)
            {
                if (mServiceShown == 0)
                    gTvOverlayMan.ShowPage(kServicePage, true);
                mServiceShown = 1;
                UpdateService(now);
            }
            else
            {
                SettleInBox(now);
            }
            break;
        case PITSTATE_LEAVING:
            gTvOverlayMan.ShowPage(-1, false);
            // The crew calls for the engine when it is still off 2.5 to 3.5 s after the stop.
            {
                const float sinceStop = now - (mServiceStart + mStopDuration);
                if (gDynMan.PVehicle(gDynMan.GetCurrentIndex())->mEngineSpeed == 0.0f && sinceStop > 2.5f &&
                    sinceStop < 3.5f)
                    gPitSounds.Play(PIT_SOUND_START_ENGINE, mSlot);
            }
            FinishCrewStop();
            break;
        default:
            break;
        }
    }
    else if (mState == PITSTATE_ENTERING && CheckInBox())
    {
        // Outside the races and the test day a stop in the box ends the run unserved; the
        // player goes back to the monitor.
        if (IsPlayersCar())
            gOptions.SetLeaveCode(1);
        ChangeState(PITSTATE_LEAVING);
        // In a race the player's car whose race is over ends its run in its garage, as a
        // computer car's stop after the flag does, and leaves the box to its team-mates coming
        // home behind it. Left in the box until the game left for the monitor (a race run
        // without the menus never does), it held them short of the box for good, and the queue
        // of finished cars behind them reached back onto the track, where the cars still racing
        // stood behind it and the race never ended (104 cars, twelve laps with a caution, seed
        // 11: from 1,377 s at 2,651 m).
        const int32_t finish = mSlot->mScore.mFinishStatus;
        if (IsPlayersCar() && gGameState.IsRaceSession() &&
            (finish == FINISH_FINISHED || finish == FINISH_DQ))
            mSlot->mDriver.EndRunInGarage();
    }
    // A car on its way to its box, in it or driving out of it leaves the lane at the exit line;
    // another one in the lane leaves it by its position.
    if (mInPitLane != 0 && (mState == PITSTATE_NONE || mState == PITSTATE_REQUESTED))
        LeaveLaneByPosition();
    if (mCinematicOn != 0 && mState != PITSTATE_SERVICE)
        EndPitStopCinematic();
}

void PitModel::ShowBoxMarker()
{
    // The garage's own repair shows its crew by itself.
    if (mSlot->mRepairActive)
        return;
    const bool shown = (mState >= PITSTATE_REQUESTED && mState <= PITSTATE_SERVICE) ||
                       (mState == PITSTATE_LEAVING && mServiceShown != 0);
    if (shown)
        gSteward.ShowPitCrew(mSlot->mGarageIndex);
    else
        gSteward.HidePitCrew(mSlot->mGarageIndex);
}

void PitModel::FinishCrewStop()
{
    if (mActiveCrew == nullptr || !mActiveCrew->InCycle())
        return;
    // The stop is over once the car is back on the lane.
    const Waypoint* waypoint = mSlot->mVehicle.mBestWaypoint;
    if (waypoint == nullptr || waypoint->mBranchID != BID_PIT)
        return;
    if (IsPlayersCar() && mSlot->mVehicle.mControl == CONTROL_PLAYER && LaneControlDrives())
    {
        if (gHDVehicle.mAutoPitState == kLaneReleased)
            mActiveCrew->SetFinished();
        return;
    }
    const Vector3 offset = mSlot->mVehicle.mPosition - waypoint->mPos;
    if (std::fabs(Vector3::Dot(offset, waypoint->mPerp)) < kBackOnLane)
        mActiveCrew->SetFinished();
}

void PitModel::LeaveLaneByPosition()
{
    Vehicle& car = mSlot->mVehicle;
    const Waypoint* best = car.GetBestWaypoint();
    if (best == nullptr || best->mBranchID != BID_MAIN)
        return;
    // Looked up afresh, without the waypoint the car had.
    car.mBestWaypoint = nullptr;
    best = car.GetBestWaypoint();
    if (best == nullptr || best->mBranchID == BID_MAIN)
        ExitPitLane();
}

} // namespace qorv
