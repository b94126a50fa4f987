#include "app/animation/ShiftController.h"

namespace qorv
{

void ShiftController::Update()
{
    if (mSolver == nullptr || mShift == nullptr || *mShift == nullptr || mOwner == nullptr ||
        !mOwner->GetMotionSystem().IsPlaying(*mShift))
        return;
    mSolver->SetGoal(mGoal);
}

std::unique_ptr<Controller> ShiftController::Clone(AnimationActor* owner) const
{
    auto copy = std::make_unique<ShiftController>(owner, mElbow, mShift, mSolver);
    copy->mGoal = mGoal;
    copy->mEnabled = mEnabled;
    return copy;
}

} // namespace qorv
