// The pit crew's snapshot: what a crew in the middle of a stop needs to go on where it was
// after an instant replay or a restored game. It travels inside the pit model's part of the
// saved state; one field list below is walked by the writer, the checker and the reader.
#pragma once

#include "app/race/PitCrew.h"
#include "app/race/PitCrewActor.h"
#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace qorv
{

// How a motion plays, as the snapshot keeps it.
struct CrewPlaybackState
{
    float mBlendIn = 0.0f;
    float mBlendOut = 0.0f;
    float mSpeed = 1.0f;
    float mWeight = 1.0f;
    int32_t mNumLoops = 1;
    uint8_t mReposition = 0;
};

// A motion of an actor's skeleton: the index of the actor's animation it plays (-1 none)
// and, for the current one, where it stands.
struct CrewMotionState
{
    int32_t mAnim = -1;
    CrewPlaybackState mInfo;
    double mTime = 0.0;
    float mPreviousTime = 0.0f;
    int32_t mCurLoops = 0;
    int32_t mMaxLoops = 1;
    uint8_t mFinished = 0;
    uint8_t mFinishedBlend = 0;
};

struct CrewActorState
{
    static constexpr int32_t kMaxQueued = 16;

    uint8_t mActive = 0;
    uint8_t mVisible = 0;
    uint8_t mCarried = 0;
    uint8_t mPutDown = 0;
    uint8_t mDone = 0;
    Vector3 mPosition;
    Vector3 mRotation;
    Vector3 mPlacement;
    float mPlacementHeading = 0.0f;
    Vector3 mRootPosition;
    Quat mRootRotation;
    // Indices in the crew, -1 = none.
    int32_t mCarriedActor[3] = {-1, -1, -1};
    int32_t mWalking = 0;
    float mWalkLength = 0.0f;
    float mWalked = 0.0f;
    Vector3 mLastRoot;
    int32_t mWalkCurrentSpline = 0;
    int32_t mWalkSplinesCount = 0;
    WalkSegment mWalkSegments[4];
    float mFinalHeading = 0.0f;
    float mGlow = 0.0f;
    // -1 when the fuel controller is switched off (or there is none).
    int32_t mFuelMode = -1;
    // The animation whose motion the fuel controller's bound instance plays; -1 none.
    int32_t mFuelAnim = -1;
    Vector3 mFuelTarget;
    float mFuelAngle = 0.0f;
    uint8_t mLeftHand = 0;
    uint8_t mRightHand = 0;
    int32_t mCurrentIndex = kNoCrewAnim;
    // The current motion instance; mAnim -1 when none plays.
    CrewMotionState mCurrent;
    int32_t mNumQueued = 0;
    CrewMotionState mQueued[kMaxQueued];
};

struct CrewState
{
    static constexpr int32_t kMaxActors = 20;

    int32_t mPartner = PitCrew::kNoPartner;
    int32_t mStopState = 0;
    uint32_t mFlags = 0;
    int32_t mWheelMode = 0;
    // Relative to the clock at the save.
    float mTimetableStart = 0.0f;
    float mLastTime = -1.0f;
    float mTriggerTimes[CPA_MAXIMUM] = {};
    float mDelays[7] = {};
    int32_t mNumActors = 0;
    CrewActorState mActor[kMaxActors];
    uint8_t mPitStopDisplay = 0;
};

// Stored sizes, little-endian: a playback 24 bytes, a queued motion 28, the current motion
// 52, an actor 888, the crew 17,960.
inline constexpr size_t kCrewPlaybackSize = 4 * 4 + 4 + 4;
inline constexpr size_t kCrewQueuedSize = 4 + kCrewPlaybackSize;
inline constexpr size_t kCrewCurrentSize = 4 + kCrewPlaybackSize + 8 + 4 + 4 + 4 + 4;
inline constexpr size_t kCrewActorStateSize = 8 + 10 * 4 + 7 * 4 + 3 * 4 + 8 * 4 + 4 * 14 * 4 + 4 + 4 + 6 * 4 +
                                              4 + 4 + kCrewCurrentSize + 4 +
                                              CrewActorState::kMaxQueued * kCrewQueuedSize;
inline constexpr size_t kCrewStateSize =
    4 * 4 + 2 * 4 + CPA_MAXIMUM * 4 + 7 * 4 + 4 + 4 + CrewState::kMaxActors * kCrewActorStateSize;

namespace crewstate
{

template <class Vec, class V> void VisitVector(Vec& vec, V& v)
{
    v.Float(vec.x);
    v.Float(vec.y);
    v.Float(vec.z);
}

template <class P, class V> void VisitPlayback(P& p, V& v)
{
    v.Float(p.mBlendIn);
    v.Float(p.mBlendOut);
    v.Float(p.mSpeed);
    v.Float(p.mWeight);
    v.Int(p.mNumLoops, -1);
    v.Byte(p.mReposition, 0, 1);
    v.Pad(3);
}

template <class A, class V> void VisitActor(A& a, V& v)
{
    v.Byte(a.mActive, 0, 1);
    v.Byte(a.mVisible, 0, 1);
    v.Byte(a.mCarried, 0, 1);
    v.Byte(a.mPutDown, 0, 1);
    v.Byte(a.mDone, 0, 1);
    v.Pad(3);
    VisitVector(a.mPosition, v);
    VisitVector(a.mRotation, v);
    VisitVector(a.mPlacement, v);
    v.Float(a.mPlacementHeading);
    VisitVector(a.mRootPosition, v);
    v.Float(a.mRootRotation.w);
    v.Float(a.mRootRotation.x);
    v.Float(a.mRootRotation.y);
    v.Float(a.mRootRotation.z);
    for (auto& carried : a.mCarriedActor)
        v.Int(carried, -1, CrewState::kMaxActors - 1);
    v.Int(a.mWalking, 0, 1);
    v.Float(a.mWalkLength);
    v.Float(a.mWalked);
    VisitVector(a.mLastRoot, v);
    v.Int(a.mWalkCurrentSpline, 0, 3);
    v.Int(a.mWalkSplinesCount, 0, 4);
    for (auto& segment : a.mWalkSegments)
    {
        v.Float(segment.mStart);
        v.Float(segment.mLength);
        VisitVector(segment.mP0, v);
        VisitVector(segment.mT0, v);
        VisitVector(segment.mP1, v);
        VisitVector(segment.mT1, v);
    }
    v.Float(a.mFinalHeading);
    v.Float(a.mGlow, 0.0f, 1.0f);
    v.Int(a.mFuelMode, -1, 3);
    v.Int(a.mFuelAnim, -1);
    VisitVector(a.mFuelTarget, v);
    v.Float(a.mFuelAngle);
    v.Byte(a.mLeftHand, 0, 1);
    v.Byte(a.mRightHand, 0, 1);
    v.Pad(2);
    v.Int(a.mCurrentIndex, 0);
    v.Int(a.mCurrent.mAnim, -1);
    VisitPlayback(a.mCurrent.mInfo, v);
    v.Double(a.mCurrent.mTime);
    v.Float(a.mCurrent.mPreviousTime);
    v.Int(a.mCurrent.mCurLoops, 0);
    v.Int(a.mCurrent.mMaxLoops, -1);
    v.Byte(a.mCurrent.mFinished, 0, 1);
    v.Byte(a.mCurrent.mFinishedBlend, 0, 1);
    v.Pad(2);
    v.Int(a.mNumQueued, 0, CrewActorState::kMaxQueued);
    for (auto& queued : a.mQueued)
    {
        v.Int(queued.mAnim, -1);
        VisitPlayback(queued.mInfo, v);
    }
}

} // namespace crewstate

// The crew's fields in their stored order.
template <class S, class V> void VisitCrewState(S& s, V& v)
{
    v.Int(s.mPartner, 0, PitCrew::kNoPartner);
    v.Int(s.mStopState, 0, 6);
    int32_t flags = static_cast<int32_t>(s.mFlags);
    v.Int(flags, 0, 0x3F);
    if constexpr (!std::is_const_v<S>)
        s.mFlags = static_cast<uint32_t>(flags);
    v.Int(s.mWheelMode, 0, 3);
    v.Float(s.mTimetableStart);
    v.Float(s.mLastTime);
    for (auto& time : s.mTriggerTimes)
        v.Float(time);
    for (auto& delay : s.mDelays)
        v.Float(delay);
    v.Int(s.mNumActors, 0, CrewState::kMaxActors);
    v.ByteCell(s.mPitStopDisplay, 0, 1);
    for (auto& actor : s.mActor)
        crewstate::VisitActor(actor, v);
}

} // namespace qorv
