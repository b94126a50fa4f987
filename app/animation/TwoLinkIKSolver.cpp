/*
 * Bends a chain of two links so that its end node reaches for a goal. Solve works out where the
 * elbow belongs from the link lengths alone, without touching a node; Update then turns the upper
 * node to put the elbow there and the middle node to aim the end at the goal. Nodes are only
 * turned about their own positions, so the links keep their lengths.
 */
#include "app/animation/TwoLinkIKSolver.h"

#include "app/animation/AnimationActor.h"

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
    // A zero vector comes back as zero, which TurnNodeTowards tests for.
    return length > 0.0f ? v * (1.0f / length) : v;
}

Vector3 IKCross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Turns the node about its own position by the least rotation that takes the direction from
// towards to; its children follow.
void TurnNodeTowards(ActorNode& node, const Vector3& from, const Vector3& to)
{
    const Vector3 a = IKUnit(from);
    const Vector3 b = IKUnit(to);
    if (IKLength(a) == 0.0f || IKLength(b) == 0.0f)
        return;
    Vector3 axis = IKCross(a, b);
    const float c = Vector3::Dot(a, b);
    float sine = IKLength(axis);
    // The cross product vanishes both when the directions agree and when they are opposite; the
    // sign of the cosine tells which.
    if (sine < 1e-6f)
    {
        if (c > 0.0f)
            return;
        // Half a turn about any axis across a.
        axis =
            IKUnit(IKCross(a, std::fabs(a.x) < 0.9f ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{0.0f, 1.0f, 0.0f}));
        sine = 0.0f;
    }
    else
    {
        axis = axis * (1.0f / sine);
    }
    const float k = 1.0f - c;
    // Rodrigues: v' = v c + (axis x v) s + axis (axis . v)(1 - c).
    const auto turn = [&](const Vector3& v)
    { return v * c + IKCross(axis, v) * sine + axis * (Vector3::Dot(axis, v) * k); };
    zelkMatrix m = node.mWorld;
    // The first three rows are the node's axes in world space. The translation row is left alone,
    // which keeps the node in place.
    for (int r = 0; r < 3; ++r)
    {
        const Vector3 row = turn({m.m[r][0], m.m[r][1], m.m[r][2]});
        m.m[r][0] = row.x;
        m.m[r][1] = row.y;
        m.m[r][2] = row.z;
    }
    node.SetWorldMatrix(m);
}

} // namespace

TwoLinkIKSolver::TwoLinkIKSolver(AnimationActor* owner, ActorNode* upper, ActorNode* middle, ActorNode* end)
    : Controller(owner), mUpper(upper), mMiddle(middle), mEnd(end)
{
    // Until a goal is set, the end node reaches for where it already stands.
    if (end != nullptr)
        mGoalPosition = end->GetWorldPosition();
}

Vector3 TwoLinkIKSolver::Solve(const Vector3& start, const Vector3& middle, const Vector3& end,
                               const Vector3& goal, const Vector3& bend, bool* reached)
{
    const float upper = IKLength(middle - start);
    const float lower = IKLength(end - middle);
    const Vector3 toGoal = goal - start;
    float distance = IKLength(toGoal);
    const Vector3 axis = distance > 0.0f ? toGoal * (1.0f / distance) : Vector3{1.0f, 0.0f, 0.0f};
    const bool reach = distance <= upper + lower;
    if (reached != nullptr)
        *reached = reach;
    // A goal out of reach is pulled in to the full length, which puts the elbow on the straight
    // line to it.
    distance = std::min(distance, upper + lower);
    // Law of cosines: how far along the axis the elbow lies, and how far out.
    const float along =
        distance > 0.0f ? (upper * upper - lower * lower + distance * distance) / (2.0f * distance) : 0.0f;
    // Links of 3 and 4 with the goal at 5 give along = (9 - 16 + 25) / 10 = 1.8 and out = 2.4. The
    // lower bound of 0 keeps rounding at full stretch from taking the root of a negative number.
    const float out = std::sqrt(std::max(0.0f, upper * upper - along * along));
    // Only the part of bend across the axis counts, so bend need not be a unit vector or square to
    // the arm.
    Vector3 side = bend - axis * Vector3::Dot(bend, axis);
    side = IKUnit(side);
    return start + axis * along + side * out;
}

void TwoLinkIKSolver::Update()
{
    if (mUpper == nullptr || mMiddle == nullptr || mEnd == nullptr || mUpper == mMiddle || mEnd == mMiddle)
        return;
    const Vector3 s = mUpper->GetWorldPosition();
    const Vector3 g = mGoal != nullptr ? mGoal->GetWorldPosition() : mGoalPosition;
    const Vector3 elbow = Solve(s, mMiddle->GetWorldPosition(), mEnd->GetWorldPosition(), g, mBend, nullptr);
    TurnNodeTowards(*mUpper, mMiddle->GetWorldPosition() - s, elbow - s);
    // Read again because turning the upper node has carried the middle node along; the first
    // position would aim the lower link wrongly.
    const Vector3 m = mMiddle->GetWorldPosition();
    TurnNodeTowards(*mMiddle, mEnd->GetWorldPosition() - m, g - m);
}

std::unique_ptr<Controller> TwoLinkIKSolver::Clone(AnimationActor* owner) const
{
    if (owner == nullptr)
        return nullptr;
    const auto same = [owner](const ActorNode* node)
    { return node != nullptr ? owner->GetNode(node->mID) : nullptr; };
    ActorNode* upper = same(mUpper);
    ActorNode* middle = same(mMiddle);
    ActorNode* end = same(mEnd);
    // A node that is null here may stay null in the copy, but one that is set must have its
    // counterpart in the other actor.
    if ((mUpper != nullptr && upper == nullptr) || (mMiddle != nullptr && middle == nullptr) ||
        (mEnd != nullptr && end == nullptr) || (mGoal != nullptr && same(mGoal) == nullptr))
        return nullptr;
    auto copy = std::make_unique<TwoLinkIKSolver>(owner, upper, middle, end);
    copy->mGoal = same(mGoal);
    // Replaces the goal the constructor took from the other actor's end node.
    copy->mGoalPosition = mGoalPosition;
    copy->mBend = mBend;
    copy->mEnabled = mEnabled;
    return copy;
}

} // namespace qorv
