// The small state machine every animated track-side figure runs (spectators, marshals, pit
// crews): one current state whose update runs each frame; a change leaves the old state, then
// enters the new one.
#pragma once

#include "app/animation/SkeletalMotion.h"

namespace qorv
{

class AnimationActor;
class AnimState;

class AnimStateMachine
{
public:
    virtual ~AnimStateMachine() = default;
    // The current state's leave with the new state, then the new state's enter with the old one
    // (null at first); the new state becomes current.
    void SetState(AnimState* state);
    // The current state's update; nothing without one.
    virtual void Update(float dt);
    AnimState* GetState() const { return mState; }

private:
    AnimState* mState = nullptr;
};

class AnimState
{
public:
    virtual ~AnimState() = default;
    virtual void Enter(AnimState* previous) { (void)previous; }
    virtual void Update(float dt) { (void)dt; }
    virtual void Leave(AnimState* next) { (void)next; }
};

// A state that plays one motion on its actor when entered.
class MotionState : public AnimState
{
public:
    void Enter(AnimState* previous) override;
    MotionState() = default;
    ~MotionState() override;
    MotionState(const MotionState&) = delete;
    MotionState& operator=(const MotionState&) = delete;

    // Loads the motion file for the actor; false when it cannot be loaded.
    bool Load(AnimationActor* actor, const char* motionFile, const PlaybackInfo& info);
    // Plays the motion on the actor; the playing instance, or null.
    MotionInstance* Play() const;

    AnimationActor* mActor = nullptr;
    SkeletalMotion* mMotion = nullptr;
    PlaybackInfo mInfo;
};

} // namespace qorv
