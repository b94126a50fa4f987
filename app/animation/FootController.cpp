/*
 * Turns a foot node by an angle read through a pointer, leaving the node as posed when the angle
 * is zero.
 */
#include "app/animation/FootController.h"

#include "app/animation/AnimationActor.h"

#include <cmath>

namespace qorv
{

void FootController::Update()
{
    if (mFoot == nullptr || mAngle == nullptr)
        return;
    const float a = *mAngle;
    if (a == 0.0f)
        return;
    zelkMatrix turn = zelkMatrix::Identity();
    turn.m[0][0] = std::cos(a);
    turn.m[0][2] = -std::sin(a);
    turn.m[2][0] = std::sin(a);
    turn.m[2][2] = std::cos(a);
    // Row vectors: the turn comes first, in the foot's own frame.
    zelkMatrix world;
    zelkMath::Multiply(turn, mFoot->mWorld, world);
    mFoot->SetWorldMatrix(world);
}

std::unique_ptr<Controller> FootController::Clone(AnimationActor* owner) const
{
    ActorNode* foot = owner != nullptr && mFoot != nullptr ? owner->GetNode(mFoot->mID) : nullptr;
    // The copy reads the same float, which must outlive both controllers; without a matching node
    // its Update does nothing.
    return std::make_unique<FootController>(owner, foot, mAngle, mRest);
}

} // namespace qorv
