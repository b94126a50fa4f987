// A driver's foot on a pedal: after the leg's solver has placed it, the foot pitches down about
// its own x axis by its angle times the press amount it is given (0 resting, up to 1).
#pragma once

#include "app/animation/AnimationActor.h"

namespace qorv
{

class FootController : public Controller
{
public:
    static constexpr uint32_t kTypeID = 0x1F007;

    // press points at the amount the owner keeps up to date.
    FootController(AnimationActor* owner, ActorNode* foot, const float* press, float angle)
        : Controller(owner), mFoot(foot), mPress(press), mAngle(angle)
    {
    }
    void Update() override;
    std::unique_ptr<Controller> Clone(AnimationActor* owner) const override;
    uint32_t GetTypeID() const override { return kTypeID; }
    const char* GetTypeName() const override { return "FootController"; }
    float GetAngle() const { return mAngle; }

private:
    ActorNode* mFoot;
    const float* mPress;
    float mAngle;
};

} // namespace qorv
