// The controllers that make a pit crew's canned motions meet the actual car: the fuel man's
// cap node pulled to the filler, his hands kept on the rig by two-bone solves, carried actors
// following the carrier's attach node, and the fuel hose hung from the rig to the filler.
// They run on the actor's skeleton after its motions.
#pragma once

#include "app/animation/AnimationActor.h"
#include "app/animation/TwoLinkIKSolver.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>

namespace qorv
{

class HandIKSolver;
class MotionInstance;
class PitCrewActor;

class FuelController : public Controller
{
public:
    static constexpr uint32_t kTypeID = 0xBBBBBBBB;
    // Modes: off, blending in, blending out, fully on.
    enum : int32_t
    {
        MODE_OFF = 0,
        MODE_BLEND_IN = 1,
        MODE_BLEND_OUT = 2,
        MODE_ON = 3,
    };

    FuelController(AnimationActor* owner, ActorNode* cap, PitCrewActor* actor, HandIKSolver* left,
                   HandIKSolver* right);
    void Update() override;
    std::unique_ptr<Controller> Clone(AnimationActor* owner) const override;
    uint32_t GetType() const override { return kTypeID; }
    const char* GetTypeString() const override { return "FuelController"; }
    // The blend towards the filler from the bound instance's progress.
    void UpdateBlend();
    void SetHands(bool on) const;

    ActorNode* mCap;
    PitCrewActor* mActor;
    float mBlend = 0.0f;
    int32_t mMode = MODE_OFF;
    MotionInstance* mBound = nullptr;
    HandIKSolver* mLeft;
    HandIKSolver* mRight;
    // The filler in the car's body frame, and its angle in radians.
    Vector3 mTarget;
    float mTargetAngle = 0.0f;
    float mRoll = 0.0f;
};

class HandIKSolver : public TwoLinkIKSolver
{
public:
    using TwoLinkIKSolver::TwoLinkIKSolver;
    void Update() override;
    std::unique_ptr<Controller> Clone(AnimationActor* owner) const override;

    FuelController* mFuel = nullptr;
};

class AttachController : public Controller
{
public:
    static constexpr uint32_t kTypeID = 0xCCCCCCCD;

    AttachController(AnimationActor* owner, PitCrewActor* carrier, ActorNode* node)
        : Controller(owner), mCarrier(carrier), mNode(node)
    {
    }
    void Update() override;
    std::unique_ptr<Controller> Clone(AnimationActor* owner) const override;
    uint32_t GetType() const override { return kTypeID; }
    const char* GetTypeString() const override { return "AttachController"; }
    void Attach(PitCrewActor* target)
    {
        mTarget = target;
        SetEnabled(true);
    }

    PitCrewActor* mCarrier;
    ActorNode* mNode;
    PitCrewActor* mTarget = nullptr;
};

class HoseController : public Controller
{
public:
    static constexpr uint32_t kTypeID = 0xCCCCCCCC;

    // Shortens the second bone by 0.1 along x and puts the skeleton into hose mode (2).
    HoseController(AnimationActor* owner, PitCrewActor* hose);
    void Update() override;
    std::unique_ptr<Controller> Clone(AnimationActor* owner) const override;
    uint32_t GetType() const override { return kTypeID; }
    const char* GetTypeString() const override { return "HoseController"; }
    // The filler end (crew-local); the first bone sits 0.5 m below the given point.
    void SetEnd(const Vector3& point);

    PitCrewActor* mHose;
    Vector3 mEnd;

private:
    HoseController(AnimationActor* owner, PitCrewActor* hose, const Vector3& end)
        : Controller(owner), mHose(hose), mEnd(end)
    {
    }
};

// The controllers of the actor's type, its stretched walks and its livery texture.
void BuildCrewControllers(PitCrewActor& actor, const char* liveryPart);

// "SCALEZTRANS": stretches the root's z keys of a motion over the window so that its walk
// covers the car's wheelbase dz. Nothing without a root track, or over a window without z
// travel.
void StretchRootZ(SkeletalMotion& motion, int32_t kind, float windowStart, float windowEnd, float dz);

} // namespace qorv
