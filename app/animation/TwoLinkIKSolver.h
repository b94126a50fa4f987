// The runtime's two-bone inverse-kinematics controller: an upper, a middle and an end node
// pulled towards a goal node, the middle bending towards a direction.
#pragma once

#include "app/animation/AnimationActor.h"

#include <memory>

namespace qorv
{

class TwoLinkIKSolver : public Controller
{
public:
    static constexpr uint32_t kTypeID = 0x1C0DE;

    TwoLinkIKSolver(AnimationActor* owner, ActorNode* upper, ActorNode* middle, ActorNode* end)
        : Controller(owner), mUpper(upper), mMiddle(middle), mEnd(end)
    {
    }
    void SetBendDirection(const Vector3& bend) { mBend = bend; }
    void SetGoalNode(ActorNode* goal) { mGoal = goal; }
    // A goal position in skeleton space, used while no goal node is set.
    void SetGoal(const Vector3& goal)
    {
        mGoalPosition = goal;
        mHasGoalPosition = true;
    }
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
    std::unique_ptr<Controller> Clone(AnimationActor* owner) const override;
    uint32_t GetTypeID() const override { return kTypeID; }
    const char* GetTypeName() const override { return "TwoLinkIKSolver"; }

protected:
    ActorNode* mUpper;
    ActorNode* mMiddle;
    ActorNode* mEnd;
    ActorNode* mGoal = nullptr;
    Vector3 mGoalPosition;
    bool mHasGoalPosition = false;
    Vector3 mBend{0.0f, 0.0f, 1.0f};
};

} // namespace qorv
