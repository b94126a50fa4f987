// The crew's and its actors' snapshots: taken from the live crew and put back into it.
#include "app/race/PitCrewState.h"

#include "app/animation/AnimationActor.h"
#include "app/race/PitCrew.h"
#include "app/race/PitCrewControllers.h"
#include "app/render/VehGraphics.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

// These check the stored sizes summed up in the header, not sizeof of the structs. The crew takes
// 60 bytes of single fields and delays, 4 for each coordinated moment and 20 actors of 888, so a
// changed CPA_MAXIMUM or queue length stops the build here instead of shifting saved data.
static_assert(kCrewActorStateSize == 888);
static_assert(kCrewStateSize == 17960);

namespace
{

CrewPlaybackState CrewPlaybackOf(const PlaybackInfo& info)
{
    return {info.mBlendIn, info.mBlendOut, info.mSpeed, info.mWeight, info.mNumLoops,
            static_cast<uint8_t>(info.mReposition ? 1 : 0)};
}

// Inverse of CrewPlaybackOf. The snapshot does not keep mPlayNow, so the caller chooses it: true
// for the current motion, false for queued ones.
PlaybackInfo CrewPlaybackInfo(const CrewPlaybackState& state, bool playNow)
{
    PlaybackInfo info;
    info.mBlendIn = state.mBlendIn;
    info.mBlendOut = state.mBlendOut;
    info.mSpeed = state.mSpeed;
    info.mWeight = state.mWeight;
    info.mNumLoops = state.mNumLoops;
    info.mReposition = state.mReposition != 0;
    info.mPlayNow = playNow;
    return info;
}

// Turns an actor pointer into its index, since a pointer has no meaning in a stored snapshot. An
// actor that is null or not in this crew gives -1, which the restore reads as nothing carried.
int32_t CrewIndexOf(const PitCrew* crew, const PitCrewActor* actor)
{
    if (crew == nullptr || actor == nullptr)
        return -1;
    for (int32_t i = 0; i < crew->mNumActors; ++i)
    {
        if (&crew->mActor[i] == actor)
            return i;
    }
    return -1;
}

} // namespace

// Searches by motion pointer; when several entries share one motion, the lowest index is returned.
int32_t PitCrewActor::AnimOfMotion(const SkeletalMotion* motion) const
{
    if (motion == nullptr)
        return -1;
    for (int32_t i = 0; i < mNumAnims; ++i)
    {
        if (mAnims[static_cast<size_t>(i)].mMotion == motion)
            return i;
    }
    return -1;
}

void PitCrewActor::SaveState(CrewActorState& out) const
{
    // Starting from defaults matters because many fields below are set only under a condition: an
    // actor with no running motion or fuel controller would otherwise keep values from an earlier
    // snapshot in out.
    out = CrewActorState{};
    out.mActive = mActive;
    int32_t visible = 0;
    int32_t rendered = 0;
    if (mInstance != nullptr)
        mInstance->GetVisible(&visible, &rendered);
    out.mVisible = visible != 0 ? 1 : 0;
    out.mCarried = mCarried;
    out.mPutDown = mPutDown;
    out.mDone = mDone;
    out.mPosition = mPosition;
    out.mRotation = mRotation;
    out.mPlacement = mPlacement;
    out.mPlacementHeading = mPlacementHeading;
    out.mRootPosition = RootPosition();
    out.mRootRotation = mSkeleton != nullptr ? mSkeleton->mRootRotation : Quat{};
    for (int32_t i = 0; i < 3; ++i)
        out.mCarriedActor[i] = CrewIndexOf(mCrew, mCarriedActor[i]);
    out.mWalking = mWalking != 0 ? 1 : 0;
    out.mWalkLength = mWalkLength;
    out.mWalked = mWalked;
    out.mLastRoot = mLastRoot;
    // Held to the ranges the field list checks, 0..3 and 0..4, so a walk index past the last
    // segment is stored as 3.
    out.mWalkCurrentSpline = std::clamp(mWalkCurrentSpline, 0, 3);
    out.mWalkSplinesCount = std::clamp(mWalkSplinesCount, 0, 4);
    std::copy(std::begin(mWalkSegments), std::end(mWalkSegments), std::begin(out.mWalkSegments));
    out.mFinalHeading = mFinalHeading;
    out.mGlow = mGlow;
    // mFuelMode stays at -1 unless the controller is enabled, and the restore takes a negative
    // mode as switched off.
    if (mFuel != nullptr && mFuel->IsEnabled())
    {
        out.mFuelMode = mFuel->mMode;
        // mBound is followed only after the motion system confirms that the instance still plays;
        // otherwise no animation is recorded.
        const bool bound = mSkeleton != nullptr && mSkeleton->GetMotionSystem().IsPlaying(mFuel->mBound);
        out.mFuelAnim = bound ? AnimOfMotion(mFuel->mBound->GetMotion()) : -1;
    }
    if (mFuel != nullptr)
    {
        out.mFuelTarget = mFuel->mTarget;
        out.mFuelAngle = mFuel->mTargetAngle;
    }
    out.mLeftHand = mLeftHand != nullptr && mLeftHand->IsEnabled() ? 1 : 0;
    out.mRightHand = mRightHand != nullptr && mRightHand->IsEnabled() ? 1 : 0;
    out.mCurrentIndex = mCurrentIndex;
    // With no motion playing, mCurrent.mAnim stays -1 while mCurrentIndex is still kept, so the
    // restore can bring back the chosen animation without starting it.
    if (IsMotionPlaying())
    {
        out.mCurrent.mAnim = mCurrentIndex;
        out.mCurrent.mInfo = CrewPlaybackOf(mMotionInstance->mInfo);
        out.mCurrent.mTime = mMotionInstance->mCurrentTime;
        out.mCurrent.mPreviousTime = mMotionInstance->mPreviousTime;
        out.mCurrent.mCurLoops = mMotionInstance->mCurLoops;
        out.mCurrent.mMaxLoops = mMotionInstance->mMaxLoops;
        out.mCurrent.mFinished = mMotionInstance->mFinished != 0 ? 1 : 0;
        out.mCurrent.mFinishedBlend = mMotionInstance->mFinishedBlend != 0 ? 1 : 0;
    }
    if (mSkeleton == nullptr)
        return;
    const MotionSystem& motions = mSkeleton->GetMotionSystem();
    // Entry 0 is left out, since the current motion has its own record with its times. A motion
    // that belongs to no animation takes up no place: if entry 2 of 1..3 is unknown, entries 1 and
    // 3 go to mQueued[0] and mQueued[1].
    for (int32_t e = 1; e < motions.GetNumEntries() && out.mNumQueued < CrewActorState::kMaxQueued; ++e)
    {
        const MotionInstance* queued = motions.GetEntry(e);
        const int32_t anim = AnimOfMotion(queued->GetMotion());
        if (anim < 0)
            continue;
        CrewMotionState& entry = out.mQueued[out.mNumQueued++];
        entry.mAnim = anim;
        entry.mInfo = CrewPlaybackOf(queued->mInfo);
    }
}

// Puts the snapshot back in dependent steps: pose, carried actors, walk, motions, then the fuel
// controller, which needs the new motion instance. An actor without mInstance is left unchanged.
void PitCrewActor::RestoreState(const CrewActorState& in)
{
    if (mInstance == nullptr)
        return;
    // The pose.
    mActive = in.mActive;
    mCarried = in.mCarried;
    mPutDown = in.mPutDown;
    mDone = in.mDone;
    mInstance->SetVisible(in.mVisible, in.mVisible, 1);
    mPosition = in.mPosition;
    mRotation = in.mRotation;
    mPlacement = in.mPlacement;
    mPlacementHeading = in.mPlacementHeading;
    ApplyPose();
    if (mSkeleton != nullptr)
    {
        mSkeleton->mRootPosition = in.mRootPosition;
        mSkeleton->SetRootRotation(in.mRootRotation);
    }

    // The carried actors, with the attach controllers to match.
    for (int32_t i = 0; i < 3; ++i)
    {
        const int32_t index = in.mCarriedActor[i];
        // An index outside the live crew becomes null: with 6 actors, 5 is the last one accepted.
        PitCrewActor* carried =
            mCrew != nullptr && index >= 0 && index < mCrew->mNumActors ? &mCrew->mActor[index] : nullptr;
        mCarriedActor[i] = carried;
        if (mAttachController[i] == nullptr)
            continue;
        if (carried != nullptr)
        {
            mAttachController[i]->Attach(carried);
        }
        else
        {
            mAttachController[i]->SetEnabled(false);
            mAttachController[i]->mTarget = nullptr;
        }
    }

    // The walk and the glow.
    mWalking = in.mWalking;
    mWalkLength = in.mWalkLength;
    mWalked = in.mWalked;
    mLastRoot = in.mLastRoot;
    mWalkCurrentSpline = in.mWalkCurrentSpline;
    mWalkSplinesCount = in.mWalkSplinesCount;
    std::copy(std::begin(in.mWalkSegments), std::end(in.mWalkSegments), std::begin(mWalkSegments));
    mFinalHeading = in.mFinalHeading;
    SetGlow(in.mGlow);

    // The current motion with its time, then the queued ones.
    const bool known = in.mCurrentIndex >= 0 && in.mCurrentIndex < mNumAnims;
    mCurrentIndex = known ? in.mCurrentIndex : kNoCrewAnim;
    mCurrentAnim = known ? &mAnims[static_cast<size_t>(in.mCurrentIndex)] : nullptr;
    // Dropped before Clear, so that the member does not keep pointing at an instance of the old
    // list if no motion is started below.
    mMotionInstance = nullptr;
    if (mSkeleton == nullptr)
        return;
    MotionSystem& motions = mSkeleton->GetMotionSystem();
    motions.Clear();
    const int32_t current = in.mCurrent.mAnim;
    if (current >= 0 && current < mNumAnims)
    {
        mMotionInstance =
            mSkeleton->PlayMotion(mAnims[static_cast<size_t>(current)].mMotion, CrewPlaybackInfo(in.mCurrent.mInfo, true));
        if (mMotionInstance != nullptr)
        {
            // PlayMotion is given only the playback settings, so position and loop counts are
            // overwritten afterwards to go on mid-motion.
            mMotionInstance->mCurrentTime = in.mCurrent.mTime;
            mMotionInstance->mPreviousTime = in.mCurrent.mPreviousTime;
            mMotionInstance->mCurLoops = in.mCurrent.mCurLoops;
            mMotionInstance->mMaxLoops = in.mCurrent.mMaxLoops;
            mMotionInstance->mFinished = in.mCurrent.mFinished;
            mMotionInstance->mFinishedBlend = in.mCurrent.mFinishedBlend;
        }
    }
    for (int32_t q = 0; q < std::min(in.mNumQueued, CrewActorState::kMaxQueued); ++q)
    {
        const int32_t anim = in.mQueued[q].mAnim;
        // Queued motions are added in their saved order, and only while the system holds a motion
        // for them to follow.
        if (anim >= 0 && anim < mNumAnims && motions.HasMotions())
            mSkeleton->PlayMotion(mAnims[static_cast<size_t>(anim)].mMotion, CrewPlaybackInfo(in.mQueued[q].mInfo, false));
    }

    // The fuel controller and the hands.
    if (mFuel != nullptr)
    {
        if (in.mFuelMode < 0)
        {
            mFuel->SetEnabled(false);
        }
        else
        {
            // Only the current motion's new instance is at hand, so the controller is bound when
            // its saved animation is the current one, for example both 3. This must come after the
            // restart above, which sets mMotionInstance.
            if (in.mFuelAnim >= 0 && in.mFuelAnim == mCurrentIndex)
            {
                mFuel->mMode = in.mFuelMode;
                mFuel->mBound = mMotionInstance;
            }
            mFuel->mTarget = in.mFuelTarget;
            mFuel->mTargetAngle = in.mFuelAngle;
            mFuel->SetEnabled(true);
        }
    }
    if (mLeftHand != nullptr)
        mLeftHand->SetEnabled(in.mLeftHand != 0);
    if (mRightHand != nullptr)
        mRightHand->SetEnabled(in.mRightHand != 0);
}

void PitCrew::SaveState(CrewState& out, float now) const
{
    out.mPartner = mPartner;
    out.mStopState = mStopState;
    out.mFlags = mFlags;
    out.mWheelMode = mWheelMode;
    // Kept as an offset because the clock may differ at the restore: a start of 120 saved at 150
    // gives -30, and restored at 10 it becomes -20, still 30 before the clock.
    out.mTimetableStart = mTimetableStart - now;
    out.mLastTime = mLastTime;
    std::copy(std::begin(mTriggerTimes), std::end(mTriggerTimes), std::begin(out.mTriggerTimes));
    std::copy(std::begin(mDelays), std::end(mDelays), std::begin(out.mDelays));
    out.mNumActors = mNumActors;
    for (int32_t i = 0; i < CrewState::kMaxActors; ++i)
    {
        // The field list walks all 20 places, so unused ones are reset rather than left with old
        // contents.
        if (i < mNumActors)
            mActor[i].SaveState(out.mActor[i]);
        else
            out.mActor[i] = CrewActorState{};
    }
    out.mPitStopDisplay = mSlot != nullptr ? mSlot->mVehicle.mGraphics.mPitStopFlag : mPitStopDisplay;
}

void PitCrew::RestoreState(const CrewState& in, float now)
{
    mPartner = in.mPartner;
    mStopState = in.mStopState;
    mFlags = in.mFlags;
    mWheelMode = in.mWheelMode;
    mTimetableStart = now + in.mTimetableStart;
    mLastTime = in.mLastTime;
    std::copy(std::begin(in.mTriggerTimes), std::end(in.mTriggerTimes), std::begin(mTriggerTimes));
    std::copy(std::begin(in.mDelays), std::end(in.mDelays), std::begin(mDelays));
    RefreshCar();
    // The live crew keeps its own size: 8 saved actors and 6 live ones restore the first 6, and
    // live actors beyond the saved count stay as they are.
    const int32_t count = std::min(in.mNumActors, mNumActors);
    for (int32_t i = 0; i < count; ++i)
        mActor[i].RestoreState(in.mActor[i]);
    mPitStopDisplay = in.mPitStopDisplay;
    if (mSlot != nullptr && mSlot->mVehicle.mGraphics.mPitStopFlag != in.mPitStopDisplay)
        mSlot->mVehicle.mGraphics.SetPitStopFlag(in.mPitStopDisplay);
}

} // namespace qorv
