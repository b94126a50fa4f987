// The track's swaying trees and its marbles: how far a tree sways, when it holds still, the
// camera's reach, and the marbles' texture over pauses and restarts.
#include "app/core/GameState.h"
#include "app/effects/SpecialFX.h"
#include "app/player/PlayerFile.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/util/RandomTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qorv
{
namespace
{

// A trunk from y = 0 to height at x = z = 0, with a vertex on the ground.
std::unique_ptr<zelkInstance> MakeTree(float height)
{
    auto tree = std::make_unique<zelkInstance>("LPTREE01", ZELK_INSTANCE_MOVEABLE);
    auto mesh = std::make_unique<zelkMesh>();
    // The order matters: vertices 0 and 1 lie on the ground and vertex 2 is the top, which TopSway
    // reads by number. A height of 0 puts all three on the ground.
    mesh->AddVertex(0.5f, 0.0f, 0.0f);
    mesh->AddVertex(-0.5f, 0.0f, 0.0f);
    mesh->AddVertex(0.0f, height, 0.0f);
    // Set here so that a test can see the sway take the flag away again.
    mesh->SetFlags(mesh->GetFlags() | ZELK_MESH_COLOURS_CLEAN);
    tree->AddMesh(std::move(mesh));
    return tree;
}

float TopSway(const zelkInstance& tree)
{
    const zelkVertexPosition top = tree.GetMesh(0)->GetVertex(2);
    // The top starts at x = z = 0, so its horizontal distance from there is the sway.
    return std::sqrt(top.x * top.x + top.z * top.z);
}

class SwayingTreeTest : public testing::Test
{
protected:
    void SetUp() override { gRandomTable.Init(7u); }
};

TEST_F(SwayingTreeTest, ATenMetreTreeSwaysItsTopByAboutATenthOfAMetreInTheDry)
{
    auto owner = MakeTree(10.0f);
    zelkInstance& instance = *owner;
    SwayingTree tree;
    tree.Setup(&instance);
    ASSERT_EQ(1u, tree.mVertices.size()); // the ground vertices stay
    float most = 0.0f;
    // 200 steps of 0.05 s make 10 s, and the largest sway over them is kept because a single frame
    // may catch the top near its rest position. The camera is at the origin, well within the reach
    // of 430.
    for (int i = 0; i < 200; ++i)
    {
        tree.Update(0.05f, {}, 430.0f, 0.0f);
        most = std::max(most, TopSway(instance));
    }
    EXPECT_GT(most, 0.07f);
    EXPECT_LT(most, 0.14f);
    EXPECT_EQ(0u, instance.GetMesh(0)->GetFlags() & ZELK_MESH_COLOURS_CLEAN);
    // The sway moves vertices sideways only; the height must not change.
    EXPECT_FLOAT_EQ(10.0f, instance.GetMesh(0)->GetVertex(2).y);

    // Rain sways it more.
    float wet = 0.0f;
    // Goes on from the phase the dry run ended at, with a maximum of its own, so the two amounts
    // can be compared.
    for (int i = 0; i < 200; ++i)
    {
        tree.Update(0.05f, {}, 430.0f, 1.0f);
        wet = std::max(wet, TopSway(instance));
    }
    EXPECT_GT(wet, 3.0f * most);
}

TEST_F(SwayingTreeTest, AZeroStepAFarCameraAndAFlatTreeHoldStill)
{
    auto owner = MakeTree(10.0f);
    zelkInstance& instance = *owner;
    SwayingTree tree;
    tree.Setup(&instance);
    // Moves the tree out of rest first; otherwise a zero step that put it back to rest would pass
    // unnoticed.
    tree.Update(0.3f, {}, 430.0f, 0.0f);
    const zelkVertexPosition before = instance.GetMesh(0)->GetVertex(2);
    // A paused replay passes 0.
    tree.Update(0.0f, {}, 430.0f, 0.0f);
    EXPECT_FLOAT_EQ(before.x, instance.GetMesh(0)->GetVertex(2).x);
    EXPECT_FLOAT_EQ(before.z, instance.GetMesh(0)->GetVertex(2).z);
    // Beyond reach + radius the tree is skipped, its phase too.
    const float phase = tree.mPhase;
    // The camera is at y = 5, half the tree's height, so its distance is practically all along z.
    // It stands 1 m beyond reach plus radius here, and 1 m inside in the next update.
    tree.Update(0.3f, {0.0f, 5.0f, 100.0f + tree.mRadius + 1.0f}, 100.0f, 0.0f);
    EXPECT_EQ(phase, tree.mPhase);
    tree.Update(0.3f, {0.0f, 5.0f, 100.0f + tree.mRadius - 1.0f}, 100.0f, 0.0f);
    EXPECT_GT(tree.mPhase, phase);

    auto flatOwner = MakeTree(0.0f);
    zelkInstance& flat = *flatOwner;
    SwayingTree still;
    still.Setup(&flat);
    // With no vertex above the ground there is nothing to move and no sway speed to work out, and
    // the update has to cope with the empty list.
    EXPECT_TRUE(still.mVertices.empty());
    EXPECT_EQ(0.0f, still.mAngularSpeed);
    still.Update(1.0f, {}, 430.0f, 1.0f);
    EXPECT_EQ(0.0f, TopSway(flat));
}

TEST_F(SwayingTreeTest, TheReachShrinksWithTheCameraSpeed)
{
    auto owner = MakeTree(10.0f);
    zelkInstance& instance = *owner;
    // The tree keeps a pointer to the instance, which this test owns, so the shared list is
    // cleared before the test ends. The reference taken next stays good because no further tree is
    // added.
    gSpecialFX.mTrees.emplace_back().Setup(&instance);
    SwayingTree& tree = gSpecialFX.mTrees.back();
    const Vector3 centre = tree.mCentre;
    // At 100 m/s the reach is 30 m.
    const struct
    {
        float distance;
        bool sways;
    } cases[] = {{30.0f + tree.mRadius - 0.5f, true}, {30.0f + tree.mRadius + 0.5f, false}};
    // The reach fits 430 - 4 x speed: at 100 m/s that leaves 30, and at 107.5 it is 0. The two
    // distances lie half a metre either side of 30 plus the radius, and the phase shows whether
    // the tree was stepped.
    for (const auto& c : cases)
    {
        const float phase = tree.mPhase;
        gSpecialFX.UpdateTrees(0.1f, centre + Vector3{c.distance, 0.0f, 0.0f}, 100.0f);
        EXPECT_EQ(c.sways, tree.mPhase > phase) << c.distance;
    }
    // At 107.5 m/s and faster only a camera inside the tree's radius reaches it.
    const float phase = tree.mPhase;
    // At 200 m/s the same sum gives -370, which would look like a long reach if it were squared as
    // it is. A camera 0.1 m outside the radius must still miss the tree.
    gSpecialFX.UpdateTrees(0.1f, centre + Vector3{tree.mRadius + 0.1f, 0.0f, 0.0f}, 200.0f);
    EXPECT_EQ(phase, tree.mPhase);
    gSpecialFX.mTrees.clear();
}

TEST_F(SwayingTreeTest, TheMarblesRunOnceASessionHoldWhilePausedAndStartAgainAtARestart)
{
    zelkMaterial* marbles = gMaterialLibrary.GetMaterial("MARBLES");
    zelkTextureStage& stage = *marbles->GetTextureStage(0);
    stage.mFrameCount = 4;
    const int32_t sequence[4] = {0, 1, 2, 3};
    stage.SetSequence(sequence, 4);
    zelkInstance instance("MARBLES00", 0);
    auto mesh = std::make_unique<zelkMesh>();
    mesh->AddSection(marbles);
    mesh->AddVertex(0.0f, 0.0f, 0.0f);
    zelkMeshSection& section = *instance.AddMesh(std::move(mesh))->GetSection(0);
    // Starts on the last frame, so that a reset to 0 can be told from a cursor that was never
    // touched.
    section.frameCursor = 3;
    gSpecialFX.mMarbles = marbles;
    gSpecialFX.mMarbleInstances[0] = &instance;

    // The session and the player's option are globals; they are kept here and put back at the end.
    const int32_t session = gGameState.mSession;
    const int32_t testDay = gPlrFile.GAMEOPT_private_test_day.Get();
    const struct
    {
        int32_t session;
        int32_t privateTestDay;
        int32_t mode;
    } restarts[] = {{GSESS_TESTDAY, 1, 6}, {GSESS_TESTDAY, 0, 2}, {GSESS_PRACTICE1, 1, 2}};
    // Mode 6 is the held texture and 2 the running one, as the pause below shows. A restart holds
    // the marbles only when the session is a test day and the private option is set; the last case
    // has the option set in a practice session and still runs.
    for (const auto& r : restarts)
    {
        gGameState.mSession = r.session;
        gPlrFile.GAMEOPT_private_test_day.Set(r.privateTestDay);
        // The restart before this one left the cursor at 0, so it is moved off again for each
        // case.
        section.frameCursor = 3;
        gSpecialFX.RestartMarbles();
        EXPECT_EQ(r.mode, stage.mAnimType) << r.session << " " << r.privateTestDay;
        // The four frames share 1800 between them, 450 each, so the sequence is spread over that
        // time once.
        EXPECT_FLOAT_EQ(1800.0f, stage.mFramePeriod * 4.0f);
        EXPECT_EQ(0, section.frameCursor);
    }
    // The last restart left the texture running, so the pause has to change the mode and the
    // release has to bring it back.
    gSpecialFX.SetAnimationPaused(true);
    EXPECT_EQ(6, stage.mAnimType);
    gSpecialFX.SetAnimationPaused(false);
    EXPECT_EQ(2, stage.mAnimType);

    gGameState.mSession = session;
    gPlrFile.GAMEOPT_private_test_day.Set(testDay);
    // The instance lives on this test's stack, so the shared pointers to it must be cleared before
    // it goes.
    gSpecialFX.mMarbles = nullptr;
    gSpecialFX.mMarbleInstances[0] = nullptr;
    // The material belongs to the shared library and outlives the test, so its stage goes back to
    // a single still frame.
    stage.mFrameCount = 1;
    stage.mAnimType = 0;
}

} // namespace
} // namespace qorv
