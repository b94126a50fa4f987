/*
 * Runs one car's pit crew through a stop. Load builds the actors and the instance they stand
 * under; Begin activates them and starts the cycle; Schedule or SchedulePenalty fills a table of
 * trigger times that StartTimetable sets running. Update then drives two things side by side:
 * StepStopState, which follows the car's pit state, and the timetable, which follows the clock.
 * Both act on the actors through TriggerAll. Poses and the crew's state leave as events, and
 * ApplyCrewEvent and ApplyActorEvent take such data back in. Positions of actors are relative to
 * the pit box, which PlaceAtPitBox sets.
 */
#include "app/race/PitCrew.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitModel.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/render/VehGraphics.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/Waypoint.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/Rotation.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <strings.h>

namespace qorv
{
namespace
{

// The lead waits for a car within this distance, squared (75 m).
constexpr float kCrewDirectRangeSq = 5625.0f;
// A car in the lane closer than this to the exit line, in seconds, holds the car back.
constexpr float kCrewExitClearSeconds = 5.0f;
// The pit board goes up this long before the end of the stop.
constexpr float kCrewBoardLead = 3.6f;

// Events are stamped with the simulation clock, not with the time passed to Update, which only
// drives the timetable.
float CrewEventClock()
{
    return static_cast<float>(gSimClock.mTime);
}

// A crew instance in the track scene goes with its entry there; one made without a scene
// belongs to the crew.
void DestroyCrewInstance(zelkInstance*& instance)
{
    if (instance == nullptr)
        return;
    // Has to be asked before the destroy call, since the instance may be gone with its scene entry
    // afterwards.
    const bool inScene = instance->GetScene() != nullptr && instance->GetParent() == nullptr;
    ZelkDestroyInstance(instance);
    if (!inScene)
        delete instance;
    instance = nullptr;
}

bool CrewLivePlay()
{
    // Playback and a paused game leave the actors to their recorded poses.
    return gGameState.mPaused == 0 && gReplayMan.GetMode() != kReplayPlayback;
}

} // namespace

void PitCrew::Reset()
{
    mFlags = 0;
    mTimetableStart = 0.0f;
    mLastTime = -1.0f;
    for (PitCrewActor& actor : mActor)
        actor.Reset();
    mNumActors = 0;
    // Points into mActor, so it must not outlive the actors just reset.
    mLead = nullptr;
    DestroyCrewInstance(mInstance);
    mSlot = nullptr;
    mPartner = kNoPartner;
    mStopState = 0;
    mWheelMode = 0;
    mOvershoot = false;
    mPitStopDisplay = 0;
    std::fill(std::begin(mTriggerTimes), std::end(mTriggerTimes), kCrewNoTime);
    std::fill(std::begin(mDelays), std::end(mDelays), 0.0f);
    mPitBoxPosition = {};
    mPitBoxAngles = {};
    mOrientation = EulerToMatrix({});
    mCar = {};
}

// Returns 0, or -1 without a list file or when the list cannot be read. Whatever the previous load
// left is dropped first.
int32_t PitCrew::Load(Slot* slot, const char* listFile, const CrewScriptVehicle& vehicle, const char* instanceName,
                      bool reducedDetail)
{
    DIALOG_ASSERT(listFile != 0);
    Reset();
    if (listFile == nullptr)
        return -1;
    mSlot = slot;
    mPartner = kNoPartner;
    std::string folder = listFile;
    // "Pits\PITCREWLB.ANI" gives the folder "Pits". A name without a backslash gives none, and no
    // search path is added.
    const size_t slash = folder.find_last_of('\\');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    if (!folder.empty())
        zelkFileLocator::AddSearchPath(folder.c_str(), 2);
    zelkMASFile* archive = nullptr;
    const bool archiveOpen = zelkFileLocator::OpenArchive(&archive, "PITANIMS.QVF", 2, true);
    mFlags = reducedDetail ? (mFlags | kReducedDetail) : (mFlags & ~kReducedDetail);
    // The crew stands in the track scene, whose renders draw its actors below it.
    const char* name = instanceName != nullptr ? instanceName : "";
    if (zelkScene* scene = gVidMan.GetTrackScene(); scene != nullptr)
        scene->CreateInstance(&mInstance, name, 0x10000004);
    else
        mInstance = new zelkInstance(name, 0x10000004);
    // RefreshCar never touches the fillers, so they are copied once here; both parts are in place
    // before the actors are read.
    RefreshCar();
    mCar.mFillerL = vehicle.mFillerL;
    mCar.mFillerR = vehicle.mFillerR;
    mCar.mFillerAngleL = vehicle.mFillerAngleL;
    mCar.mFillerAngleR = vehicle.mFillerAngleR;
    const int32_t result = ReadCrewList(*this, listFile, vehicle);
    // Archive and folder are released before the result is looked at, so a failed load leaves
    // neither behind.
    if (archiveOpen)
        zelkFileLocator::CloseArchive(archive, 2);
    if (!folder.empty())
        zelkFileLocator::RemoveSearchPath(folder.c_str(), 2);
    if (result != 0)
    {
        DestroyCrewInstance(mInstance);
        return -1;
    }
    if (zelkScene* scene = mInstance->GetScene(); scene != nullptr)
        scene->UploadInstanceMeshes(mInstance);
    // Stop clears this flag again, so a freshly loaded crew is out of its cycle and the next Begin
    // takes effect.
    mFlags |= kInCycle;
    Stop(false);
    for (int32_t i = 0; i < mNumActors; ++i)
    {
        mActor[i].ApplyPose();
        // The first actor of this type leads. Without a lead StepStopState cannot leave state 0.
        if (mLead == nullptr && mActor[i].mType == CREW_TE)
            mLead = &mActor[i];
    }
    return 0;
}

void PitCrew::Begin(bool beginFlag, bool leadOnly)
{
    // A crew already in its cycle is not restarted, but its partner is still stopped below.
    if (!InCycle())
    {
        for (int32_t i = 0; i < mNumActors; ++i)
        {
            if (!leadOnly || mActor[i].mLeadOrBoard != 0)
                mActor[i].Activate();
        }
        mFlags = beginFlag ? (mFlags | kBeginFlag) : (mFlags & ~kBeginFlag);
        mFlags &= ~(kFinished | kStoppedByForce);
        // TriggerAll skips inactive actors, so the activation above has to come first.
        TriggerAll(CPA_SETUP);
        mStopState = 0;
        mFlags |= kInCycle;
        mWheelMode = 0;
    }
    if (mPartner != kNoPartner && mPartner < gDynMan.NumVehicles())
    {
        if (Slot* partner = gDynMan.PSlot(mPartner))
        {
            // The crew sharing this garage is cleared away by force, so that only one of the two
            // is at work.
            if (PitCrew* crew = partner->mVehicle.mPitModel.mNormalPitCrew.get(); crew != nullptr && crew != this)
                crew->Stop(true);
        }
    }
}

void PitCrew::Stop(bool force)
{
    // In the single-player kinds 1, 7 and 9 the actors that stay on stay visible.
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const bool forceActors = force || (mode != 1 && mode != 7 && mode != 9);
    for (int32_t i = 0; i < mNumActors; ++i)
        mActor[i].Deactivate(forceActors);
    if (force)
        mFlags |= kStoppedByForce;
    // The timetable ends with the cycle, so StartTimetable is needed again after the next Begin.
    // The finished flag and the stop state are left alone; Begin and ShowIdle reset them.
    mFlags &= ~(kInCycle | kTimetable);
}

void PitCrew::ShowIdle()
{
    if (InCycle())
        Stop(false);
    mFlags &= ~kFinished;
    mStopState = 0;
}

void PitCrew::SetFinished()
{
    mFlags |= kFinished;
}

bool PitCrew::IsIdle() const
{
    // Busy only while in the cycle with a lead that is not done; a crew without a lead therefore
    // always counts as idle.
    return !(InCycle() && mLead != nullptr && mLead->mDone == 0);
}

int32_t PitCrew::IsLeadSet() const
{
    return mLead != nullptr ? mLead->CurrentParam() : 0;
}

void PitCrew::StartTimetable(float time)
{
    if (!InCycle())
        return;
    mTimetableStart = time;
    // A value below 0 lets triggers set at exactly 0 pass Update's "later than the last time"
    // test. Outside the cycle the call is ignored.
    mLastTime = -1.0f;
    mFlags |= kTimetable;
}

// Turns a stop plan into trigger times, in seconds from the start of the timetable. The work not
// planned keeps kCrewNoTime. The end of the stop is the latest end among the general work, the
// refuelling and the tyres, and the pit board is timed from it.
void PitCrew::Schedule(const PitStopPlan& plan)
{
    std::fill(std::begin(mTriggerTimes), std::end(mTriggerTimes), kCrewNoTime);
    float end = plan.mWorkStart + plan.mWorkLength;
    if (plan.mRefuel != 0)
    {
        // The start is the sum of two parts. With 1 and 0.5, a fill of 6 and two allowances of
        // 0.5, fuelling starts at 1.5 and holds the end at 8.5 or later.
        const float fuelStart = plan.mFuelStart[0] + plan.mFuelStart[1];
        mTriggerTimes[CPA_FUEL_FILL] = fuelStart;
        mTriggerTimes[CPA_FUEL_VENT] = fuelStart;
        mDelays[CREW_DELAY_FUEL_FILL] = plan.mFillTime;
        mDelays[CREW_DELAY_FUEL_VENT] = plan.mFillTime;
        end = std::max(end, plan.mFuelAllowance2 + plan.mFuelAllowance1 + fuelStart + plan.mFillTime);
    }
    else if (plan.mRearTyres != 0)
    {
        mTriggerTimes[CPA_NO_FUEL] = plan.mWorkStart;
    }

    // The jacks serve both sides: up with the earlier side, down after the later one. Starts of 2
    // and 3, a tyre time of 4 and a jack allowance of 1 give up at 2 and down at 8.
    const float low = std::min(plan.mLeftStart, plan.mRightStart);
    const float high = std::max(plan.mLeftStart, plan.mRightStart) + plan.mTyreTime + plan.mJackAllowance;
    const bool front = plan.mFrontTyres != 0;
    const bool rear = plan.mRearTyres != 0;
    if (front && rear)
    {
        mTriggerTimes[CPA_FRONT_JACK_UP] = low;
        mTriggerTimes[CPA_REAR_JACK_UP] = low;
        mTriggerTimes[CPA_WHEEL_LEFT_BOTH] = plan.mLeftStart;
        mTriggerTimes[CPA_WHEEL_RIGHT_BOTH] = plan.mRightStart;
        mTriggerTimes[CPA_FRONT_JACK_DOWN] = high;
        mTriggerTimes[CPA_REAR_JACK_DOWN] = high;
        // Bit 0 stands for the front wheels and bit 1 for the rear, so 3 is both, 1 the front only
        // and 2 the rear only.
        mWheelMode = 3;
    }
    else if (front)
    {
        mTriggerTimes[CPA_FRONT_JACK_UP] = low;
        mTriggerTimes[CPA_WHEEL_LEFT_FRONT] = plan.mLeftStart;
        mTriggerTimes[CPA_WHEEL_RIGHT_FRONT] = plan.mRightStart;
        mTriggerTimes[CPA_FRONT_JACK_DOWN] = high;
        mWheelMode = 1;
    }
    else if (rear)
    {
        mTriggerTimes[CPA_REAR_JACK_UP] = low;
        mTriggerTimes[CPA_WHEEL_LEFT_REAR] = plan.mLeftStart;
        mTriggerTimes[CPA_WHEEL_RIGHT_REAR] = plan.mRightStart;
        mTriggerTimes[CPA_REAR_JACK_DOWN] = high;
        mWheelMode = 2;
    }
    else
    {
        mWheelMode = 0;
    }
    if (front || rear)
        end = std::max(end, high + plan.mTailAllowance);

    // An extra of 0 gives a delay of 0.5 and an extra of 1 gives 1. The extras are in wheel order
    // (left front, right front, left rear, right rear), hence the crossed indices.
    mDelays[CREW_DELAY_FRONT_RIGHT] = (plan.mWheelExtra[1] + 1.0f) * 0.5f;
    mDelays[CREW_DELAY_FRONT_LEFT] = (plan.mWheelExtra[0] + 1.0f) * 0.5f;
    mDelays[CREW_DELAY_REAR_RIGHT] = (plan.mWheelExtra[3] + 1.0f) * 0.5f;
    mDelays[CREW_DELAY_REAR_LEFT] = (plan.mWheelExtra[2] + 1.0f) * 0.5f;

    mTriggerTimes[CPA_PITBOARD_DOWN] = 0.0f;
    // With an end at 8.5 the board goes up at 4.9.
    mTriggerTimes[CPA_PITBOARD_UP] = end - kCrewBoardLead;
    // A stop for rear tyres alone also arrives here, because its branch leaves the front jack
    // unset.
    if (mTriggerTimes[CPA_FRONT_JACK_UP] == kCrewNoTime)
    {
        // A stop without wheel work still lifts and lowers the front.
        mTriggerTimes[CPA_FRONT_JACK_UP] = 0.0f;
        // An end at 6 with a tail allowance of 0.5 lowers the jack at 4.5; the limit keeps a very
        // short stop from going below 0.
        mTriggerTimes[CPA_FRONT_JACK_DOWN] = std::max(0.0f, end - plan.mTailAllowance - 1.0f);
    }
}

// Replaces the whole table with the penalty's own triggers, spread over its duration. For 10
// seconds the board goes up at 6.4 and the four SMAN steps fall at 0, 2.5, 5 and 7.5. Delays and
// wheel mode keep their earlier values.
void PitCrew::SchedulePenalty(float duration)
{
    std::fill(std::begin(mTriggerTimes), std::end(mTriggerTimes), kCrewNoTime);
    mTriggerTimes[CPA_10SEC_PITBOARD_DOWN] = 0.0f;
    mTriggerTimes[CPA_10SEC_PITBOARD_UP] = duration - kCrewBoardLead;
    mTriggerTimes[CPA_10SEC_FMAN_FLEFT] = 0.0f;
    mTriggerTimes[CPA_10SEC_NMAN] = 0.0f;
    mTriggerTimes[CPA_10SEC_RMAN] = 0.0f;
    mTriggerTimes[CPA_10SEC_RMAN2] = duration * 0.5f;
    mTriggerTimes[CPA_10SEC_SMAN] = 0.0f;
    mTriggerTimes[CPA_10SEC_SMAN2] = duration * 0.25f;
    mTriggerTimes[CPA_10SEC_SMAN3] = duration * 0.5f;
    mTriggerTimes[CPA_10SEC_SMAN4] = duration * 0.75f;
    mTriggerTimes[CPA_10SEC_STARTERREAR] = 0.0f;
}

void PitCrew::Delay(float seconds)
{
    for (int32_t id = 0; id < CPA_MAXIMUM; ++id)
    {
        // Fuelling keeps its starting time and takes the extra seconds as a longer fill and vent
        // instead; everything else moves back.
        if (id != CPA_FUEL_FILL && id != CPA_FUEL_VENT)
            mTriggerTimes[id] += seconds;
    }
    mDelays[CREW_DELAY_FUEL_FILL] += seconds;
    mDelays[CREW_DELAY_FUEL_VENT] += seconds;
}

void PitCrew::TriggerAll(int32_t id)
{
    for (int32_t i = 0; i < mNumActors; ++i)
    {
        if (mActor[i].mActive != 0)
            mActor[i].Trigger(id);
    }
}

void PitCrew::Overshoot(bool started)
{
    mOvershoot = started;
    // Goes to the lead alone, and without the active test that TriggerAll makes.
    if (mLead != nullptr)
        mLead->Trigger(started ? CPA_OVERSHOOT_START : CPA_OVERSHOOT_END);
}

bool PitCrew::AnyActorHolds(int32_t param) const
{
    for (int32_t i = 0; i < mNumActors; ++i)
    {
        const PitCrewActor& actor = mActor[i];
        // A walking actor counts as holding any value, so the crew does not move on while somebody
        // is still on the way.
        if (actor.mActive != 0 && (actor.IsWalking() || actor.CurrentParam() == param))
            return true;
    }
    return false;
}

// The order matters: the state event goes out even for a crew at rest, then the clean-up or the
// next stop state, then the timetable, and last the actors, so that triggers given in this call
// reach them before their poses are taken.
void PitCrew::Update(float time)
{
    const float now = CrewEventClock();
    if (mSlot != nullptr)
    {
        Event* event = gMainQueue.AllocFor(ECLASS_PIT, ESEND_LOCAL);
        event->Set(ECLASS_PIT, ETYPE_PIT_CREW_STATE, 16, mSlot->mSlotID, now, ESEND_LOCAL);
        // The top bit says the crew is in its cycle and bit 0 carries the car's pit stop flag, so
        // 0x80000001 means both.
        const uint32_t word = (InCycle() ? 0x80000000u : 0u) | (mSlot->mVehicle.mGraphics.mPitStopFlag != 0 ? 1u : 0u);
        PutU32(event->mPayload, 0, word);
    }
    if (!InCycle() || mInstance == nullptr)
        return;

    // Clearing up waits until no active actor is walking or at value 2. State 6 then replaces
    // StepStopState until nobody is walking or at value 3, which ends the cycle.
    if (mStopState != 6 && (mFlags & kFinished) != 0 && !AnyActorHolds(2))
    {
        TriggerAll(CPA_CLEARUP);
        mStopState = 6;
    }
    if (mStopState == 6)
    {
        if (!AnyActorHolds(3))
        {
            Stop(false);
            return;
        }
    }
    else
    {
        StepStopState();
    }

    const bool live = CrewLivePlay();
    const float t = time - mTimetableStart;
    if ((mFlags & kTimetable) != 0 && live)
    {
        for (int32_t id = 0; id < CPA_MAXIMUM; ++id)
        {
            // The window excludes the last time and includes the present one, so a trigger fires
            // once even when updates are uneven: with 4.8 before and 4.95 now, one set at 4.9
            // fires.
            if (mTriggerTimes[id] > mLastTime && mTriggerTimes[id] <= t)
                TriggerAll(id);
        }
    }
    // Leaving before mLastTime is stored means that triggers which fall due during a pause fire in
    // the first live update after it.
    if (!live)
        return;
    RefreshCar();
    for (int32_t i = 0; i < mNumActors; ++i)
    {
        PitCrewActor& actor = mActor[i];
        if (actor.mActive == 0)
            continue;
        CrewPose pose;
        actor.Update(&pose);
        // The index is how ApplyActorEvent finds the actor again.
        pose.mMember = static_cast<uint32_t>(i);
        if (mSlot != nullptr)
        {
            Event* event = gMainQueue.AllocFor(ECLASS_PIT, ESEND_LOCAL);
            event->Set(ECLASS_PIT, ETYPE_PIT_CREW_POSE, CrewPose::kSize, mSlot->mSlotID, now, ESEND_LOCAL);
            pose.Write(event->mPayload);
        }
    }
    mLastTime = (mFlags & kTimetable) != 0 ? t : time;
}

// Moves at most one state per call: 0 getting into place, 1 waiting, 2 directing the car in, 3 car
// stopped, 4 working, 5 sent off. State 6 is set by Update alone.
void PitCrew::StepStopState()
{
    const int32_t pitState = mSlot != nullptr ? mSlot->mVehicle.mPitModel.mState : PITSTATE_NONE;
    switch (mStopState)
    {
    case 0:
        if (mLead != nullptr && !mLead->IsWalking())
        {
            TriggerAll(CPA_WAIT_CAR);
            mStopState = 1;
        }
        break;
    case 1:
        // Both sides are squared, which saves the root: 60 m gives 3600 and passes, 80 m gives
        // 6400 and does not.
        if (pitState == PITSTATE_ENTERING && DistanceSqToLead() < kCrewDirectRangeSq)
        {
            TriggerAll(CPA_DIRECT_CAR);
            mStopState = 2;
        }
        break;
    case 2:
        if (pitState == PITSTATE_SERVICE)
        {
            TriggerAll(CPA_STOP_CAR);
            mStopState = 3;
        }
        break;
    case 3:
        // State 3 lasts one update, so the actors get the stop signal and the start of work in
        // separate updates.
        TriggerAll(CPA_WORK_START);
        mStopState = 4;
        break;
    case 4:
        // All conditions are asked again in each update until they hold together, so the car is
        // held while another one approaches. Without a lead his part of the test is skipped.
        if ((mLead == nullptr || IsLeadSet() != 0) && pitState == PITSTATE_LEAVING && IsEngineRunning() &&
            IsPitExitClear())
        {
            gPitSounds.Stop(PIT_SOUND_STILL_ROLLING, mSlot);
            gPitSounds.Stop(PIT_SOUND_TURN_ON_IGNITION, mSlot);
            gPitSounds.Stop(PIT_SOUND_START_ENGINE, mSlot);
            gPitSounds.Play(PIT_SOUND_ALL_CLEAR, mSlot);
            TriggerAll(CPA_SEND_CAR);
            mStopState = 5;
        }
        break;
    default:
        break;
    }
}

void PitCrew::PlaceAtPitBox()
{
    if (mSlot == nullptr)
        return;
    Vector3 position;
    Vector3 angles;
    gSteward.GetPitPosition(*mSlot, position, angles);
    const Vector3 ref = mSlot->mVehicle.GetReferenceOffset();
    // The pit position is given for the car's reference point; taking the horizontal offset back,
    // turned by the box angles, gives the crew's origin. The height part is left out.
    const Vector3 back{-ref.x, 0.0f, -ref.z};
    SetPitBox(Matrix3Transform(EulerToMatrix(angles), back) + position, angles);
    if (mInstance != nullptr)
        mInstance->SetVisible(1, 0, 0);
    RefreshCar();
    for (int32_t i = 0; i < mNumActors; ++i)
    {
        if (mActor[i].mAlwaysOn != 0)
            mActor[i].PlaceByType();
    }

    // Looks for a crew at work in the same garage. The first one found ends the search, and both
    // crews note each other so that either one's Begin can stop the other.
    mPartner = kNoPartner;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        Slot* other = gDynMan.PSlot(index);
        if (other == nullptr || other == mSlot || other->mVehicle.GetControl() == -1 ||
            other->mGarageIndex != mSlot->mGarageIndex)
            continue;
        PitCrew* crew = other->mVehicle.mPitModel.mNormalPitCrew.get();
        if (crew == nullptr || !crew->InCycle())
            continue;
        mPartner = other->mSlotID;
        crew->mPartner = mSlot->mSlotID;
        // Of two crews placed in one garage the later one yields.
        if ((crew->mFlags & kStoppedByForce) == 0)
            Stop(true);
        break;
    }
}

// The matrix is derived from the angles, so both are set together here; ToWorld and ToCrewLocal
// depend on it.
void PitCrew::SetPitBox(const Vector3& position, const Vector3& angles)
{
    mPitBoxPosition = position;
    mPitBoxAngles = angles;
    mOrientation = EulerToMatrix(angles);
    if (mInstance != nullptr)
        mInstance->SetPositionAndOrientation(position.x, position.y, position.z, angles.x, angles.y, angles.z);
}

void PitCrew::GetPitBox(Vector3& position, Vector3& angles) const
{
    position = mPitBoxPosition;
    angles = mPitBoxAngles;
}

Vector3 PitCrew::ToCrewLocal(const Vector3& world) const
{
    return WorldToLocal(mOrientation, mPitBoxPosition, world);
}

Vector3 PitCrew::ToWorld(const Vector3& local) const
{
    // Turns first and then moves, the way back from ToCrewLocal.
    return Matrix3Transform(mOrientation, local) + mPitBoxPosition;
}

void PitCrew::RefreshTargets()
{
    if (mInstance == nullptr)
        return;
    // The box comes first, since the controller targets are to be worked out against the new place
    // and car data.
    PlaceAtPitBox();
    for (int32_t i = 0; i < mNumActors; ++i)
        mActor[i].UpdateControllerTargets();
}

float PitCrew::DistanceSqToLead() const
{
    if (mLead == nullptr || mSlot == nullptr)
        return 99999.0f;
    const Vector3& car = mSlot->mVehicle.mPosition;
    const Vector3 lead = ToWorld(mLead->mPosition);
    const Vector3 d = car - lead;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

void PitCrew::RefreshCar()
{
    if (mSlot == nullptr)
        return;
    const Vehicle& car = mSlot->mVehicle;
    const VehGraphics& graphics = car.mGraphics;
    mCar.mBodyOffset = {0.0f, graphics.mBodyOffset, 0.0f};
    mCar.mReferenceOffset = car.GetReferenceOffset();
    mCar.mOrientation = car.mOrientation;
    mCar.mPosition = car.mPosition;
    for (int32_t w = 0; w < 4; ++w)
    {
        // Two frames: mWheel stays in the car's own axes and includes the body offset, while
        // mWheelLocal goes through the world into the crew's axes and leaves that offset out.
        mCar.mWheel[w] = graphics.mWheelPosition[w] + mCar.mBodyOffset;
        mCar.mWheelLocal[w] = ToCrewLocal(Matrix3Transform(car.mOrientation, graphics.mWheelPosition[w]) + car.mPosition);
    }
}

void PitCrew::ApplyDriverBodyTexture()
{
    if (mInstance == nullptr)
        return;
    // The driver's body texture "BODY<part>" names the team's livery part; the crew's
    // overalls are "PITCREW<part>".
    std::string livery;
    bool hasLivery = false;
    const zelkInstance* body = mSlot != nullptr ? mSlot->mVehicle.mGraphics.mDriverBody : nullptr;
    // The livery is read only from a body with exactly one mesh, by way of its first section's
    // first texture. A gap anywhere in that chain leaves the name null.
    if (body != nullptr && body->GetMeshCount() == 1)
    {
        const zelkMesh* mesh = body->GetMesh(0);
        const zelkMeshSection* section = mesh != nullptr && mesh->GetSectionCount() > 0 ? mesh->GetSection(0) : nullptr;
        const zelkMaterial* material = section != nullptr ? section->material : nullptr;
        const zelkTexture* texture = material != nullptr ? material->GetStageTexture(section, 0) : nullptr;
        const char* name = texture != nullptr ? texture->GetName() : nullptr;
        if (name != nullptr && strncasecmp(name, "BODY", 4) == 0)
        {
            // "BODYRED" gives "RED". Plain "BODY" gives an empty part, which is still passed on as
            // a text and not as null.
            livery = name + 4;
            hasLivery = true;
        }
    }
    RefreshCar();
    for (int32_t i = 0; i < mNumActors; ++i)
        mActor[i].SetupControllers(hasLivery ? livery.c_str() : nullptr);
}

void PitCrew::SetTyreCompoundFrames(bool front, int32_t compound)
{
    const int32_t frame = CrewTreadFrame(compound);
    for (int32_t i = 0; i < mNumActors; ++i)
    {
        PitCrewActor& disc = mActor[i];
        if (disc.mType != CREW_DISC || disc.mOn == 0 || disc.mInstance == nullptr || disc.mWheelIndex < 0)
            continue;
        // Wheels 0 and 1 are the front, 2 and 3 the rear.
        if ((disc.mWheelIndex < 2) == front)
            disc.ApplyTreadFrame(frame);
    }
}

bool PitCrew::ShowWheelDiscs(bool all)
{
    // The reduced crew leaves its discs untouched and reports false.
    if ((mFlags & kReducedDetail) != 0)
        return false;
    for (int32_t i = 0; i < mNumActors; ++i)
    {
        PitCrewActor& disc = mActor[i];
        if (disc.mType != CREW_DISC || disc.mWheelIndex < 0 || disc.mInstance == nullptr)
            continue;
        if (all)
            disc.mInstance->Show();
        else if ((disc.mOn == 0 && disc.mPutDown == 0) || (disc.mOn != 0 && disc.mPutDown != 0))
            disc.mInstance->Hide();
    }
    return true;
}

// Compares cars along one direction only, that of the car's waypoint to the next. Without a car, a
// next waypoint or a length between the two there is no direction, and the exit counts as clear.
bool PitCrew::IsPitExitClear() const
{
    if (mSlot == nullptr)
        return true;
    const Waypoint* first = mSlot->mVehicle.mBestWaypoint;
    if (first == nullptr || first->next == nullptr)
        return true;
    Vector3 d = first->next->mPos - first->mPos;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length <= 0.0f)
        return true;
    d = d * (1.0f / length);
    const float p = Vector3::Dot(mSlot->mVehicle.mPosition, d);
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Slot* other = gDynMan.PSlot(index);
        if (other == nullptr || other == mSlot || other->mVehicle.mPitModel.mInPitLane == 0)
            continue;
        const float u = Vector3::Dot(other->mVehicle.mVelocity, d);
        // A car not moving along the lane never arrives, and would divide by zero below.
        if (u == 0.0f)
            continue;
        // Time until the other car draws level. With this car at 100, one at 80 doing 10 m/s needs
        // 2 seconds and blocks, one at 40 needs 6 and does not; one at 120 gives -2, so it has
        // already passed.
        const float seconds = (p - Vector3::Dot(other->mVehicle.mPosition, d)) / u;
        if (seconds > 0.0f && seconds < kCrewExitClearSeconds)
            return false;
    }
    return true;
}

bool PitCrew::IsEngineRunning() const
{
    return mSlot != nullptr && mSlot->mVehicle.mEngineSpeed > 0.0f;
}

void PitCrew::ApplyCrewEvent(const Event& event)
{
    if (mSlot == nullptr)
        return;
    // Only bit 0 of the word is used here, and the graphics are called only when the flag changes.
    const uint8_t shown = (GetU32(event.mPayload, 0) & 1u) != 0 ? 1 : 0;
    VehGraphics& graphics = mSlot->mVehicle.mGraphics;
    if (graphics.mPitStopFlag != shown)
        graphics.SetPitStopFlag(shown);
}

void PitCrew::ApplyActorEvent(const CrewPose& pose)
{
    if (static_cast<int32_t>(pose.mMember) >= mNumActors)
        return;
    // The pose goes to the index written by Update, so it fits only a crew loaded with its actors
    // in the same order.
    mActor[pose.mMember].ApplyEvent(pose);
}

} // namespace qorv
