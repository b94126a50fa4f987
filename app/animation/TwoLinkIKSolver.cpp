#include "app/animation/TwoLinkIKSolver.h"

#include <algorithm>
#include <cmath>

namespace qorv
{
namespace
{

float IKLength(const Vector3& v)
{
    return std::sqrt(Vector3::Dot(v, v));
}

Vector3 IKUnit(const Vector3& v)
{
    const float length = IKLength(v);
    return length > 0.0f ? v * (1.0f / length) : v;
}

Vector3 IKCross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A node matrix whose first axis points along dir, keeping the node's second axis as near
// as it can.
void AimNode(ActorNode& node, const Vector3& dir, const Vector3& position)
{
    const Vector3 x = IKUnit(dir);
    Vector3 y = IKUnit({node.mWorld.m[1][0], node.mWorld.m[1][1], node.mWorld.m[1][2]});
    const Vector3 z = IKUnit(IKCross(x, y));
    y = IKUnit(IKCross(z, x));
    zelkMatrix m = zelkMatrix::Identity();
    const Vector3 axes[3] = {x * node.mScale.x, y * node.mScale.y, z * node.mScale.z};
    for (int r = 0; r < 3; ++r)
    {
        m.m[r][0] = axes[r].x;
        m.m[r][1] = axes[r].y;
        m.m[r][2] = axes[r].z;
    }
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    node.SetWorldMatrix(m);
}

} // namespace

Vector3 TwoLinkIKSolver::Solve(const Vector3& start, const Vector3& middle, const Vector3& end, const Vector3& goal,
                               const Vector3& bend, bool* reached)
{
    const float upper = IKLength(middle - start);
    const float lower = IKLength(end - middle);
    const Vector3 toGoal = goal - start;
    float distance = IKLength(toGoal);
    const Vector3 axis = distance > 0.0f ? toGoal * (1.0f / distance) : Vector3{1.0f, 0.0f, 0.0f};
    const bool reach = distance <= upper + lower;
    if (reached != nullptr)
        *reached = reach;
    distance = std::min(distance, upper + lower);
    // Law of cosines: how far along the axis the elbow lies, and how far out.
    const float along = distance > 0.0f ? (upper * upper - lower * lower + distance * distance) / (2.0f * distance) : 0.0f;
    const float out = std::sqrt(std::max(0.0f, upper * upper - along * along));
    Vector3 side = bend - axis * Vector3::Dot(bend, axis);
    side = IKUnit(side);
    return start + axis * along + side * out;
}

void TwoLinkIKSolver::Update()
{
    if ((mGoal == nullptr && !mHasGoalPosition) || mUpper == mMiddle || mEnd == mMiddle)
        return;
    const Vector3 s = mUpper->GetWorldPosition();
    const Vector3 g = mGoal != nullptr ? mGoal->GetWorldPosition() : mGoalPosition;
    const Vector3 elbow = Solve(s, mMiddle->GetWorldPosition(), mEnd->GetWorldPosition(), g, mBend, nullptr);
    AimNode(*mUpper, elbow - s, s);
    AimNode(*mMiddle, g - elbow, elbow);
}

std::unique_ptr<Controller> TwoLinkIKSolver::Clone(AnimationActor* owner) const
{
    auto copy = std::make_unique<TwoLinkIKSolver>(owner, mUpper, mMiddle, mEnd);
    copy->mGoal = mGoal;
    copy->mGoalPosition = mGoalPosition;
    copy->mHasGoalPosition = mHasGoalPosition;
    copy->mBend = mBend;
    copy->mEnabled = mEnabled;
    return copy;
}

} // namespace qorv
