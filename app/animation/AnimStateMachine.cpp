#include "app/animation/AnimStateMachine.h"

#include "app/animation/AnimationActor.h"
#include "app/animation/AnimationLoader.h"

namespace qorv
{

void AnimStateMachine::SetState(AnimState* state)
{
    AnimState* previous = mState;
    if (previous != nullptr)
        previous->Leave(state);
    if (state != nullptr)
        state->Enter(previous);
    mState = state;
}

void AnimStateMachine::Update(float dt)
{
    if (mState != nullptr)
        mState->Update(dt);
}

MotionState::~MotionState()
{
    AnimationLoader().UnloadMotion(mMotion);
}

bool MotionState::Load(AnimationActor* actor, const char* motionFile, const PlaybackInfo& info)
{
    AnimationLoader loader;
    loader.UnloadMotion(mMotion);
    mActor = actor;
    mMotion = loader.LoadMotion(motionFile);
    mInfo = info;
    return mMotion != nullptr;
}

void MotionState::Enter(AnimState*)
{
    Play();
}

MotionInstance* MotionState::Play() const
{
    if (mActor == nullptr || mMotion == nullptr)
        return nullptr;
    return mActor->PlayMotion(mMotion, mInfo);
}

} // namespace qorv
