// A driver's arm reaching for the gear lever: while the shift motion it watches plays, the
// arm's solver reaches for the lever by the motion's weight (the hand where the motions put it
// otherwise), bent the way the elbow points.
#pragma once

#include "app/animation/Controller.h"
#include "engine/util/Vector3.h"

namespace qorv
{

class ActorNode;
class MotionInstance;
class TwoLinkIKSolver;

class ShiftController : public Controller
{
public:
    static constexpr uint32_t kType = 0x99999999;

    // shift points at the maker's pointer to the shift motion's playing instance.
    ShiftController(AnimationActor* owner, ActorNode* elbow, MotionInstance* const* shift,
                    TwoLinkIKSolver* solver)
        : Controller(owner), mElbow(elbow), mShift(shift), mSolver(solver)
    {
    }
    // The lever in the actor's space.
    void SetTarget(const Vector3& target) { mTarget = target; }
    const Vector3& GetTarget() const { return mTarget; }
    void Update() override;
    // Bound to the other actor: its elbow node of the same number and its solver at the same
    // place among its controllers; null when it has either not.
    std::unique_ptr<Controller> Clone(AnimationActor* owner) const override;
    uint32_t GetType() const override { return kType; }
    const char* GetTypeString() const override { return "ShiftController"; }
    ActorNode* GetElbowNode() const { return mElbow; }
    TwoLinkIKSolver* GetSolver() const { return mSolver; }

private:
    ActorNode* mElbow;
    MotionInstance* const* mShift;
    TwoLinkIKSolver* mSolver;
    Vector3 mTarget;
};

} // namespace qorv
