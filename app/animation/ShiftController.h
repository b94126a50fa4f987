// A driver's arm reaching for the gear stick: while the shift motion it watches plays, it keeps
// the arm's solver reaching for its goal, the stick's place in skeleton space.
#pragma once

#include "app/animation/TwoLinkIKSolver.h"

namespace qorv
{

class MotionInstance;

class ShiftController : public Controller
{
public:
    static constexpr uint32_t kTypeID = 0x5C1F7;

    // shift points at the owner's pointer to the shift motion's playing instance.
    ShiftController(AnimationActor* owner, ActorNode* elbow, MotionInstance* const* shift, TwoLinkIKSolver* solver)
        : Controller(owner), mElbow(elbow), mShift(shift), mSolver(solver)
    {
    }
    void SetGoal(const Vector3& goal) { mGoal = goal; }
    const Vector3& GetGoal() const { return mGoal; }
    void Update() override;
    std::unique_ptr<Controller> Clone(AnimationActor* owner) const override;
    uint32_t GetTypeID() const override { return kTypeID; }
    const char* GetTypeName() const override { return "ShiftController"; }

private:
    ActorNode* mElbow;
    MotionInstance* const* mShift;
    TwoLinkIKSolver* mSolver;
    Vector3 mGoal;
};

} // namespace qorv
