/*
 * Runs leave, then enter, while GetState still gives the old state; setting the current state
 * again leaves and re-enters it.
 */
#include "app/animation/AnimStateMachine.h"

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

} // namespace qorv
