// The small state machine every animated track-side figure runs (spectators, marshals, pit
// crews): one current state whose update runs each frame; a change leaves the old state, then
// enters the new one.
#pragma once

namespace qorv
{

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

} // namespace qorv
