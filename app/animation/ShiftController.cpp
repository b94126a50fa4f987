/*
 * Steers a two-link arm solver by setting its bend direction and goal, leaving the turning of the
 * nodes to the solver. The goal slides between the hand's present position and the lever by the
 * shift motion's weight, so the arm moves in and out with that motion's blend.
 */
#include "app/animation/ShiftController.h"

#include "app/animation/AnimationActor.h"
#include "app/animation/TwoLinkIKSolver.h"

namespace qorv
{

void ShiftController::Update()
{
    if (mSolver == nullptr || !mSolver->IsEnabled())
        return;
    if (mElbow != nullptr)
        mSolver->SetBendDirection(
            {-mElbow->mWorld.m[0][0], -mElbow->mWorld.m[0][1], -mElbow->mWorld.m[0][2]});
    const ActorNode* end = mSolver->GetEndNode();
    const Vector3 hand = end != nullptr ? end->GetWorldPosition() : mTarget;
    const MotionInstance* shift = mShift != nullptr ? *mShift : nullptr;
    // IsPlaying must come before the weight is read, as the instance may be gone while the pointer
    // still names it.
    if (mOwner == nullptr || !mOwner->GetMotionSystem().IsPlaying(shift))
    {
        mSolver->SetGoal(hand);
        return;
    }
    // At weight 0.25 the goal lies a quarter of the way from the hand to the lever.
    const float w = shift->mWeight;
    mSolver->SetGoal(mTarget * w + hand * (1.0f - w));
}

std::unique_ptr<Controller> ShiftController::Clone(AnimationActor* owner) const
{
    if (owner == nullptr || mOwner == nullptr)
        return nullptr;
    ActorNode* elbow = mElbow != nullptr ? owner->GetNode(mElbow->mID) : nullptr;
    TwoLinkIKSolver* solver = nullptr;
    // The solver is matched by its index, so the other actor must have its own controllers in
    // place first; the type is checked before the cast.
    for (int32_t i = 0; i < mOwner->GetNumControllers() && i < owner->GetNumControllers(); ++i)
    {
        Controller* theirs = owner->GetController(i);
        if (mOwner->GetController(i) == mSolver && theirs->GetType() == TwoLinkIKSolver::kType)
            solver = static_cast<TwoLinkIKSolver*>(theirs);
    }
    if ((mElbow != nullptr && elbow == nullptr) || solver == nullptr)
        return nullptr;
    auto copy = std::make_unique<ShiftController>(owner, elbow, mShift, solver);
    copy->mTarget = mTarget;
    copy->mEnabled = mEnabled;
    return copy;
}

} // namespace qorv
