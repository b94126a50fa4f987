// A driver's foot on a pedal: after the leg's solver has placed it, the foot turns about its
// own vertical axis by the angle its maker keeps up to date (the pedal's press), read at every
// update.
#pragma once

#include "app/animation/Controller.h"

namespace qorv
{

class ActorNode;

class FootController : public Controller
{
public:
    static constexpr uint32_t kType = 0xAAAAAAAA;

    // angle points at the maker's float; rest is the foot's angle at rest, kept for copies.
    FootController(AnimationActor* owner, ActorNode* foot, const float* angle, float rest)
        : Controller(owner), mFoot(foot), mAngle(angle), mRest(rest)
    {
    }
    void Update() override;
    // Bound to the other actor's node of the same number (none when it has no such node).
    std::unique_ptr<Controller> Clone(AnimationActor* owner) const override;
    uint32_t GetType() const override { return kType; }
    const char* GetTypeString() const override { return "FootController"; }
    ActorNode* GetNode() const { return mFoot; }
    float GetRestAngle() const { return mRest; }

private:
    ActorNode* mFoot;
    const float* mAngle;
    float mRest;
};

} // namespace qorv
