// The runtime's controllers and motion playing: the two-link solver's reach and bend, the foot
// turned by its angle, the shift arm's goal between hand and lever by the shift's weight, their
// types and copies bound to another actor; the playback defaults, blending in and fading out.
#include "app/animation/AnimationActor.h"
#include "app/animation/FootController.h"
#include "app/animation/MeshDeformer.h"
#include "app/animation/ShiftController.h"
#include "app/animation/TwoLinkIKSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace qorv
{
namespace
{

// A shoulder at the origin, an elbow 0.3 below it, a hand 0.3 below that and a foot below it.
std::unique_ptr<AnimationActor> Arm()
{
    auto actor = std::make_unique<AnimationActor>("ARM");
    ActorNode* shoulder = actor->AddNode("Shoulder", nullptr, {});
    ActorNode* elbow = actor->AddNode("Elbow", shoulder, {0.0f, -0.3f, 0.0f});
    ActorNode* hand = actor->AddNode("Hand", elbow, {0.0f, -0.3f, 0.0f});
    actor->AddNode("Finger", hand, {0.1f, 0.0f, 0.0f});
    return actor;
}

float Distance(const Vector3& a, const Vector3& b)
{
    return (a - b).Length();
}

TEST(AnimationControllersTest, TheSolverReachesItsGoalBentAsAskedAndStartsWhereTheHandIs)
{
    std::unique_ptr<AnimationActor> actor = Arm();
    ActorNode* shoulder = actor->GetNode(0);
    ActorNode* elbow = actor->GetNode(1);
    ActorNode* hand = actor->GetNode(2);
    auto owned = std::make_unique<TwoLinkIKSolver>(actor.get(), shoulder, elbow, hand);
    TwoLinkIKSolver* solver = owned.get();
    EXPECT_EQ(0x123001u, solver->GetType());
    EXPECT_STREQ("TwoLinkIKSolver", solver->GetTypeString());
    EXPECT_FLOAT_EQ(-1.0f, solver->GetBendDirection().y);
    EXPECT_FLOAT_EQ(-0.6f, solver->GetGoal().y);
    actor->AddController(std::move(owned));
    solver->SetBendDirection({0.0f, 0.0f, 1.0f});
    solver->SetGoal({0.3f, -0.3f, 0.0f});
    actor->UpdateSkeleton(0.0f);
    EXPECT_NEAR(0.0f, Distance(hand->GetWorldPosition(), {0.3f, -0.3f, 0.0f}), 1e-4f);
    // The bones keep their lengths; the elbow bends out towards +z; the finger goes along.
    EXPECT_NEAR(0.3f, Distance(elbow->GetWorldPosition(), shoulder->GetWorldPosition()), 1e-4f);
    EXPECT_NEAR(0.3f, Distance(hand->GetWorldPosition(), elbow->GetWorldPosition()), 1e-4f);
    EXPECT_GT(elbow->GetWorldPosition().z, 0.1f);
    EXPECT_NEAR(0.1f, Distance(actor->GetNode(3)->GetWorldPosition(), hand->GetWorldPosition()), 1e-4f);
    // Out of reach, the arm points straight at the goal.
    solver->SetGoal({0.0f, -2.0f, 0.0f});
    actor->UpdateSkeleton(0.0f);
    EXPECT_NEAR(-0.6f, hand->GetWorldPosition().y, 1e-4f);
}

TEST(AnimationControllersTest, TheFootTurnsAboutItsVerticalByItsAngleAndNotAtAll)
{
    std::unique_ptr<AnimationActor> actor = Arm();
    ActorNode* foot = actor->GetNode(2);
    float angle = 0.0f;
    FootController* controller = static_cast<FootController*>(
        actor->AddController(std::make_unique<FootController>(actor.get(), foot, &angle, -0.0872665f)));
    EXPECT_EQ(0xAAAAAAAAu, controller->GetType());
    EXPECT_STREQ("FootController", controller->GetTypeString());
    actor->UpdateSkeleton(0.0f);
    const zelkMatrix still = foot->mWorld;
    const Vector3 finger = actor->GetNode(3)->GetWorldPosition();
    actor->UpdateSkeleton(0.0f);
    EXPECT_EQ(0, std::memcmp(&still, &foot->mWorld, sizeof still));
    angle = 1.5707964f;
    actor->UpdateSkeleton(0.0f);
    // A quarter turn about y takes the finger's +x offset to -z, the foot in place.
    EXPECT_NEAR(0.0f, Distance(foot->GetWorldPosition(), {0.0f, -0.6f, 0.0f}), 1e-5f);
    const Vector3 turned = actor->GetNode(3)->GetWorldPosition() - foot->GetWorldPosition();
    EXPECT_NEAR(0.0f, turned.x, 1e-5f);
    EXPECT_NEAR(-0.1f, turned.z, 1e-5f);
    EXPECT_NEAR(0.1f, (finger - still.m[3][0] * Vector3{1.0f, 0.0f, 0.0f}).x, 1e-5f);
    // Another frame of the same angle turns it no further.
    actor->UpdateSkeleton(0.0f);
    EXPECT_NEAR(-0.1f, (actor->GetNode(3)->GetWorldPosition() - foot->GetWorldPosition()).z, 1e-5f);
    // A copy holds the other actor's foot.
    std::unique_ptr<AnimationActor> other = Arm();
    std::unique_ptr<Controller> copy = controller->Clone(other.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(other->GetNode(2), static_cast<FootController*>(copy.get())->GetNode());
    EXPECT_FLOAT_EQ(-0.0872665f, static_cast<FootController*>(copy.get())->GetRestAngle());
}

TEST(AnimationControllersTest, WhileTheShiftPlaysTheGoalLiesBetweenHandAndLeverByItsWeight)
{
    std::unique_ptr<AnimationActor> actor = Arm();
    ActorNode* hand = actor->GetNode(2);
    MotionInstance* shift = nullptr;
    auto ownedSolver =
        std::make_unique<TwoLinkIKSolver>(actor.get(), actor->GetNode(0), actor->GetNode(1), hand);
    TwoLinkIKSolver* solver = ownedSolver.get();
    auto ownedShift = std::make_unique<ShiftController>(actor.get(), actor->GetNode(1), &shift, solver);
    ShiftController* controller = ownedShift.get();
    EXPECT_EQ(0x99999999u, controller->GetType());
    EXPECT_STREQ("ShiftController", controller->GetTypeString());
    actor->AddController(std::move(ownedShift));
    actor->AddController(std::move(ownedSolver));
    controller->SetTarget({0.4f, -0.2f, 0.0f});
    // Not playing: the hand stays where it is.
    controller->Update();
    EXPECT_NEAR(0.0f, Distance(solver->GetGoal(), hand->GetWorldPosition()), 1e-6f);
    SkeletalMotion motion("SHIFT", 1.0f);
    PlaybackInfo info;
    info.mMix = true;
    info.mBlendIn = 0.4f;
    shift = actor->PlayMotion(&motion, info);
    actor->GetMotionSystem().Update(0.2f);
    ASSERT_FLOAT_EQ(0.5f, shift->mWeight);
    controller->Update();
    const Vector3 halfway = (Vector3{0.4f, -0.2f, 0.0f} + hand->GetWorldPosition()) * 0.5f;
    EXPECT_NEAR(0.0f, Distance(solver->GetGoal(), halfway), 1e-6f);
    // The bend follows the elbow's x axis, reversed.
    EXPECT_NEAR(-actor->GetNode(1)->mWorld.m[0][0], solver->GetBendDirection().x, 1e-6f);
    // A disabled solver is left alone.
    solver->SetEnabled(false);
    controller->SetTarget({9.0f, 9.0f, 9.0f});
    controller->Update();
    EXPECT_NEAR(0.0f, Distance(solver->GetGoal(), halfway), 1e-6f);
}

TEST(AnimationControllersTest, AShiftControllersCopyHoldsTheOtherActorsElbowAndSolverOrIsNotMade)
{
    std::unique_ptr<AnimationActor> actor = Arm();
    MotionInstance* shift = nullptr;
    auto solver = std::make_unique<TwoLinkIKSolver>(actor.get(), actor->GetNode(0), actor->GetNode(1),
                                                    actor->GetNode(2));
    auto controller = std::make_unique<ShiftController>(actor.get(), actor->GetNode(1), &shift, solver.get());
    ShiftController* original = static_cast<ShiftController*>(actor->AddController(std::move(controller)));
    TwoLinkIKSolver* ownSolver = static_cast<TwoLinkIKSolver*>(actor->AddController(std::move(solver)));
    original->SetTarget({1.0f, 2.0f, 3.0f});
    // An actor with the same controllers: the copy is bound to its elbow and its solver.
    std::unique_ptr<AnimationActor> other = Arm();
    other->AddController(std::make_unique<FootController>(other.get(), other->GetNode(2), nullptr, 0.0f));
    std::unique_ptr<Controller> theirSolver = ownSolver->Clone(other.get());
    ASSERT_NE(nullptr, theirSolver);
    EXPECT_EQ(other->GetNode(2), static_cast<TwoLinkIKSolver*>(theirSolver.get())->GetEndNode());
    TwoLinkIKSolver* bound = static_cast<TwoLinkIKSolver*>(other->AddController(std::move(theirSolver)));
    std::unique_ptr<Controller> copy = original->Clone(other.get());
    ASSERT_NE(nullptr, copy);
    const auto* shiftCopy = static_cast<const ShiftController*>(copy.get());
    EXPECT_EQ(other->GetNode(1), shiftCopy->GetElbowNode());
    EXPECT_EQ(bound, shiftCopy->GetSolver());
    EXPECT_FLOAT_EQ(2.0f, shiftCopy->GetTarget().y);
    // An actor without a solver in that place, or without the elbow, gets no copy.
    std::unique_ptr<AnimationActor> bare = Arm();
    EXPECT_EQ(nullptr, original->Clone(bare.get()));
    AnimationActor stump("STUMP");
    stump.AddNode("Shoulder", nullptr, {});
    EXPECT_EQ(nullptr, ownSolver->Clone(&stump));
    EXPECT_EQ(nullptr, original->Clone(&stump));
}

TEST(AnimationControllersTest, PlaybackDefaultsAndABlendInThenAFadeOutOverTheirTimes)
{
    const PlaybackInfo defaults;
    EXPECT_FLOAT_EQ(0.3f, defaults.mBlendIn);
    EXPECT_FLOAT_EQ(0.3f, defaults.mBlendOut);
    EXPECT_FLOAT_EQ(1.0f, defaults.mSpeed);
    EXPECT_FLOAT_EQ(1.0f, defaults.mWeight);
    EXPECT_EQ(-1, defaults.mNumLoops);
    EXPECT_EQ(6, defaults.mPriority);
    EXPECT_FALSE(defaults.mMix);
    EXPECT_TRUE(defaults.mPlayNow);
    EXPECT_FALSE(defaults.mReposition);

    // A node moved by two motions: the first at x 1, the second, played later, at x 3.
    AnimationActor actor("MOVER");
    ActorNode* node = actor.AddNode("Node", nullptr, {});
    SkeletalMotion first("FIRST", 1.0f);
    first.AddPart("Node").mPosition.AddKey(0.0f, {1.0f, 0.0f, 0.0f});
    SkeletalMotion second("SECOND", 1.0f);
    second.AddPart("Node").mPosition.AddKey(0.0f, {3.0f, 0.0f, 0.0f});
    MotionInstance* one = actor.PlayMotion(&first);
    actor.UpdateSkeleton(0.15f);
    EXPECT_NEAR(0.5f, node->GetWorldPosition().x, 1e-5f);
    actor.UpdateSkeleton(0.15f);
    EXPECT_NEAR(1.0f, node->GetWorldPosition().x, 1e-5f);
    // Played now, the second blends in over 0.3 s while the first fades out from under it.
    MotionInstance* two = actor.PlayMotion(&second);
    EXPECT_TRUE(actor.GetMotionSystem().IsPlaying(one));
    EXPECT_TRUE(one->IsStopping());
    EXPECT_EQ(two, actor.GetMotionSystem().GetCurrent());
    actor.UpdateSkeleton(0.15f);
    EXPECT_NEAR(0.5f, one->mWeight, 1e-5f);
    EXPECT_NEAR(0.5f, two->mWeight, 1e-5f);
    // The fading first (weight 0.5 over the bind pose) under the second at half weight.
    EXPECT_NEAR(0.5f + (3.0f - 0.5f) * 0.5f, node->GetWorldPosition().x, 1e-5f);
    actor.UpdateSkeleton(0.15f);
    EXPECT_FALSE(actor.GetMotionSystem().IsPlaying(one));
    EXPECT_NEAR(3.0f, node->GetWorldPosition().x, 1e-5f);
    // Stopped, the second fades back to the bind pose; ended, a motion is no longer playing.
    actor.StopMotion(two, 0.3f);
    actor.UpdateSkeleton(0.15f);
    EXPECT_NEAR(1.5f, node->GetWorldPosition().x, 1e-5f);
    actor.UpdateSkeleton(0.15f);
    EXPECT_NEAR(0.0f, node->GetWorldPosition().x, 1e-5f);
    EXPECT_EQ(0, actor.GetMotionSystem().GetNumFading());
    PlaybackInfo once;
    once.mNumLoops = 1;
    MotionInstance* short_ = actor.PlayMotion(&first, once);
    actor.UpdateSkeleton(1.5f);
    EXPECT_FALSE(actor.GetMotionSystem().IsPlaying(short_));
    EXPECT_EQ(1, actor.GetMotionSystem().GetNumFading());
}

} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

TEST(AnimationMorphTest, AnExpressionsWeightFromTheMotionMovesItsVerticesBeforeTheSkinning)
{
    AnimationActor actor("FACE");
    ActorNode* head = actor.AddNode(kRootNodeName, nullptr, {0.0f, 2.0f, 0.0f});
    ExpressionPart smile;
    smile.mName = "SMILE";
    smile.mRangeMinimum = 0.0f;
    smile.mRangeMaximum = 0.5f;
    const int32_t part = actor.AddExpressionPart(smile);
    auto offsets = std::make_shared<MorphOffsets>();
    offsets->vertices = {1};
    offsets->offsets = {{0.0f, 0.2f, 0.0f}};
    head->SetMesh(0,
                  std::make_unique<ActorMesh>(std::vector<Vector3>{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}));
    head->AddDeformer(0, std::make_unique<MorphDeformer>(part, offsets));
    auto weights = std::make_shared<SkinWeights>();
    weights->bones = {0};
    weights->bindToBone = {zelkMatrix::Identity()};
    weights->bone = {0, 0};
    weights->weight = {1.0f, 1.0f};
    weights->first = {0, 1, 2};
    head->AddDeformer(0, std::make_unique<SkinningDeformer>(weights));
    // The weight track rises from 0 to 1 over 2 s; the curve passes through its keys.
    SkeletalMotion motion("TALK", 2.0f);
    WeightTrack& track = motion.mExpressions.emplace_back();
    track.mName = "SMILE";
    track.mKeys = {{0.0f, 0.0f}, {1.0f, 0.5f}, {2.0f, 1.0f}};
    EXPECT_FLOAT_EQ(0.5f, track.SampleAt(1.0f));
    EXPECT_FLOAT_EQ(1.0f, track.SampleAt(5.0f));
    EXPECT_EQ(0.0f, WeightTrack{}.SampleAt(1.0f));
    PlaybackInfo info;
    info.mBlendIn = 0.0f;
    actor.PlayMotion(&motion, info);
    actor.UpdateSkeleton(1.0f);
    // Half the control value in a range of 0 to 0.5: a quarter of the offset.
    EXPECT_FLOAT_EQ(0.25f, actor.GetExpressionWeight(part));
    const Vector3* positions = head->GetMesh(0)->GetPositions();
    EXPECT_NEAR(0.05f, positions[1].y, 1e-6f);
    EXPECT_NEAR(0.0f, positions[0].y, 1e-6f);
    // The original positions stay as they were.
    EXPECT_EQ(0.0f, head->GetMesh(0)->GetOriginalPositions()[1].y);
    EXPECT_EQ(0.0f, actor.GetExpressionWeight(7));
}

} // namespace
} // namespace qorv
