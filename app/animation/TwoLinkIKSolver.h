// The runtime's two-bone inverse-kinematics controller: an upper, a middle and an end node
// pulled towards a goal (a goal node, else a goal position in the actor's space, at first where
// the end node stands), the middle bending towards a direction.
#pragma once

#include "app/animation/Controller.h"
#include "engine/util/Vector3.h"

#include <memory>

namespace qorv
{

class ActorNode;

class TwoLinkIKSolver : public Controller
{
public:
    static constexpr uint32_t kType = 0x123001;

    TwoLinkIKSolver(AnimationActor* owner, ActorNode* upper, ActorNode* middle, ActorNode* end);
    void SetBendDirection(const Vector3& bend) { mBend = bend; }
    void SetGoalNode(ActorNode* goal) { mGoal = goal; }
    // The goal while no goal node is set.
    void SetGoal(const Vector3& goal) { mGoalPosition = goal; }
    const Vector3& GetGoal() const { return mGoalPosition; }
    ActorNode* GetUpperNode() const { return mUpper; }
    ActorNode* GetMiddleNode() const { return mMiddle; }
    ActorNode* GetEndNode() const { return mEnd; }
    ActorNode* GetGoalNode() const { return mGoal; }
    const Vector3& GetBendDirection() const { return mBend; }

    // The elbow for bones start-middle and middle-end (lengths from the pose) reaching for
    // goal, bent towards bend (law of cosines); reached is false when the goal lies out of
    // reach (the arm then points straight at it).
    static Vector3 Solve(const Vector3& start, const Vector3& middle, const Vector3& end, const Vector3& goal,
                         const Vector3& bend, bool* reached);

    void Update() override;
    // The same nodes (by number) of the other actor; null when it lacks one of them.
    std::unique_ptr<Controller> Clone(AnimationActor* owner) const override;
    uint32_t GetType() const override { return kType; }
    const char* GetTypeString() const override { return "TwoLinkIKSolver"; }

protected:
    ActorNode* mUpper;
    ActorNode* mMiddle;
    ActorNode* mEnd;
    ActorNode* mGoal = nullptr;
    Vector3 mGoalPosition;
    Vector3 mBend{0.0f, -1.0f, 0.0f};
};

} // namespace qorv
