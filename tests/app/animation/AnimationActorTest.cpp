// The animation actor bound to engine meshes: the LOD meshes it connects and in which order, the
// offset and size check and the vertex maps, the engine vertices skinned from the actor's mesh
// (64- and 88-byte vertices), the instances that follow a node or the actor, and what counts
// as seen.
#include "app/animation/AnimationActor.h"
#include "app/animation/AnimationLoader.h"
#include "app/animation/AnimationObject.h"
#include "app/animation/NodeTransform.h"
#include "app/support/CameraFixture.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/SkinnedActors.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace qorv
{
namespace
{

// The actor's mesh: a box of eight corners 2 x 1 x 1 above the origin.
std::vector<Vector3> BoxCorners(const Vector3& offset = {}, float grow = 1.0f)
{
    // The bits of i pick the corner: bit 0 the far x, bit 1 the far y, bit 2 the far z, so corner
    // 3 is (2, 1, 0) and corner 4 is (0, 0, 1). The tests below rely on this numbering. Growth
    // comes before the offset, so the offset itself is not scaled.
    std::vector<Vector3> corners;
    for (int32_t i = 0; i < 8; ++i)
        corners.push_back(
            Vector3{(i & 1) != 0 ? 2.0f : 0.0f, (i & 2) != 0 ? 1.0f : 0.0f, (i & 4) != 0 ? 1.0f : 0.0f} *
                grow +
            offset);
    return corners;
}

// An engine mesh of the points in one section of 64- or 88-byte vertices, drawn out to distance.
std::unique_ptr<zelkMesh> EngineMesh(const std::vector<Vector3>& points, bool wide = false,
                                     float lodOut = 100.0f)
{
    auto mesh = std::make_unique<zelkMesh>();
    zelkMeshSection* section = mesh->AddSection(nullptr);
    // The stride is chosen while the section is still empty, before the first AddVertex.
    if (wide)
        section->flags = ZELK_SECTION_STRIDE_88;
    for (const Vector3& p : points)
        mesh->AddVertex(p.x, p.y, p.z);
    mesh->mLodOut = lodOut;
    return mesh;
}

// The root node carries the only skinned mesh, with the same corners as EngineMesh(BoxCorners()),
// so the two match exactly. Taking no arguments, it also serves as the factory that one test
// registers for a skeleton file.
std::unique_ptr<AnimationActor> BoxActor()
{
    auto actor = std::make_unique<AnimationActor>("BOX");
    test::GiveSkinnedMesh(*actor->AddNode(kRootNodeName, nullptr, {}), BoxCorners());
    return actor;
}

Vector3 VertexAt(const zelkMesh& mesh, int32_t section, int32_t vertex)
{
    return mesh.GetSection(section)->Position(vertex);
}

// Each case gives levels, meshes and the expected order. Meshes are added with draw-out distances
// 100, 70 and 40, so a higher index is nearer. With 3 levels and 2 meshes the order is 1, 0, 0:
// the nearest, the farthest, then the farthest again for the third level. With 2 levels and 3
// meshes all three still connect.
TEST(AnimationActorTest, AnInstancesMeshesConnectNearestFirstAndTheLastOnceMoreForEachExtraLevel)
{
    struct Case
    {
        int32_t levels;
        int32_t meshes;
        // The engine meshes connected in order, by their place in the instance (listed farthest
        // first).
        std::vector<int32_t> connected;
    };
    for (const Case& c : {Case{1, 2, {1, 0}}, Case{3, 2, {1, 0, 0}}, Case{3, 1, {0}}, Case{2, 3, {2, 1, 0}}})
    {
        std::unique_ptr<AnimationActor> actor = BoxActor();
        actor->SetNumLODs(c.levels);
        zelkInstance instance("FIGURE", 0x10);
        std::vector<zelkMesh*> meshes;
        for (int32_t m = 0; m < c.meshes; ++m)
            meshes.push_back(
                instance.AddMesh(EngineMesh(BoxCorners(), false, 100.0f - 30.0f * static_cast<float>(m))));
        ASSERT_TRUE(actor->ConnectInstance(&instance)) << c.levels << " " << c.meshes;
        // A wrong count stops the test here, since the loop below would index past the
        // connections.
        ASSERT_EQ(static_cast<int32_t>(c.connected.size()), actor->GetNumConnections());
        for (size_t i = 0; i < c.connected.size(); ++i)
        {
            EXPECT_EQ(meshes[static_cast<size_t>(c.connected[i])],
                      actor->GetConnection(static_cast<int32_t>(i)).mesh)
                << c.levels << " " << c.meshes << " " << i;
            EXPECT_EQ(0, actor->GetConnection(static_cast<int32_t>(i)).lod);
        }
    }
    // No mesh, no connection.
    std::unique_ptr<AnimationActor> actor = BoxActor();
    zelkInstance bare("BARE", 0x10);
    EXPECT_FALSE(actor->ConnectInstance(&bare));
}

TEST(AnimationActorTest, FewerMeshesThanLevelsIsOnlyAWarning)
{
    // The capture must run before ConnectInstance, whose warning is what gets counted.
    ASSERT_TRUE(test::TraceCapture::Start());
    std::unique_ptr<AnimationActor> actor = BoxActor();
    actor->SetNumLODs(3);
    zelkInstance instance("FIGURE", 0x10);
    instance.AddMesh(EngineMesh(BoxCorners()));
    EXPECT_TRUE(actor->ConnectInstance(&instance));
    EXPECT_EQ(1, test::Occurrences(test::TraceCapture::Take(),
                                   "Animation actor have 3 LOD levels, but instance FIGURE only have 1"));
}

// An offset moves the whole box and leaves its size alone, so even 10 units connect. Growth
// changes the size: 1.01 makes the 2-unit side 2.02 and 1.002 makes it 2.004. Both are refused,
// the latter together with an offset that passes by itself.
TEST(AnimationActorTest, MeshesOfOneSizeConnectAcrossAnOffsetAndOthersAreRefused)
{
    ASSERT_TRUE(test::TraceCapture::Start());
    struct Case
    {
        Vector3 offset;
        float grow;
        bool connects;
    };
    for (const Case& c : {Case{{10.0f, 0.0f, 0.0f}, 1.0f, true}, Case{{0.0f, -3.0f, 0.5f}, 1.0f, true},
                          Case{{0.0005f, 0.0f, 0.0f}, 1.0f, true}, Case{{}, 1.01f, false},
                          Case{{10.0f, 0.0f, 0.0f}, 1.002f, false}})
    {
        std::unique_ptr<AnimationActor> actor = BoxActor();
        zelkInstance instance("FIGURE", 0x10);
        // The engine's corners in reverse order.
        std::vector<Vector3> corners = BoxCorners(c.offset, c.grow);
        // Engine vertex v is now actor corner 7 - v. The map is indexed by engine vertex and holds
        // actor vertices, so one that merely counted up would fail the check below.
        std::reverse(corners.begin(), corners.end());
        instance.AddMesh(EngineMesh(corners));
        ASSERT_EQ(c.connects, actor->ConnectInstance(&instance)) << c.offset.x << " " << c.grow;
        if (!c.connects)
        {
            // Both refused cases expect exactly one message, which holds only if Take leaves
            // nothing of the earlier case behind.
            EXPECT_EQ(1,
                      test::Occurrences(test::TraceCapture::Take(), "HVX and actor meshes differ too much."));
            continue;
        }
        const std::vector<int32_t>& map = actor->GetConnection(0).vertexMaps[0];
        for (int32_t v = 0; v < 8; ++v)
            EXPECT_EQ(7 - v, map[static_cast<size_t>(v)]) << c.offset.x << " " << v;
    }
}

TEST(AnimationActorTest, AnEngineVertexWithoutItsTwinTakesTheNearestActorVertex)
{
    std::unique_ptr<AnimationActor> actor = BoxActor();
    zelkInstance instance("FIGURE", 0x10);
    // The eight true corners stay in and the two extra points lie inside them, so the box keeps
    // its size and the size check still passes.
    std::vector<Vector3> corners = BoxCorners();
    // Within the box: nearest to corner 3 (2, 1, 0), then to corner 4 (0, 0, 1).
    corners.push_back({1.8f, 0.9f, 0.1f});
    corners.push_back({0.1f, 0.05f, 0.9f});
    instance.AddMesh(EngineMesh(corners));
    ASSERT_TRUE(actor->ConnectInstance(&instance));
    const std::vector<int32_t>& map = actor->GetConnection(0).vertexMaps[0];
    // The squared distance from (1.8, 0.9, 0.1) to corner 3 is 0.04 + 0.01 + 0.01 = 0.06, against
    // 0.86 to corners 1 and 7. The other point is 0.0225 from corner 4.
    EXPECT_EQ(3, map[8]);
    EXPECT_EQ(4, map[9]);
}

TEST(AnimationActorTest, TwoOrMoreSkinnedMeshesOrNoneConnectNothing)
{
    ASSERT_TRUE(test::TraceCapture::Start());
    zelkInstance instance("FIGURE", 0x10);
    instance.AddMesh(EngineMesh(BoxCorners()));
    // A node without a mesh leaves the actor nothing to skin from.
    AnimationActor none("NONE");
    none.AddNode(kRootNodeName, nullptr, {});
    EXPECT_FALSE(none.ConnectInstance(&instance));
    EXPECT_EQ(1, test::Occurrences(test::TraceCapture::Take(), "No skinned mesh found in actor file."));
    std::unique_ptr<AnimationActor> two = BoxActor();
    // The root's mesh alone would match the instance; the second skinned mesh on a child node is
    // what makes the actor refuse.
    test::GiveSkinnedMesh(*two->AddNode("Other", two->GetNode(0), {}), BoxCorners());
    EXPECT_FALSE(two->ConnectInstance(&instance));
    EXPECT_EQ(1,
              test::Occurrences(test::TraceCapture::Take(), "Multiple skinned meshes in same actor file."));
}

// Two bones: the root at the origin and an arm 1 up; the mesh on the root, its lower corners held
// by the root, its upper ones by the arm or by both halves and halves.
std::unique_ptr<AnimationActor> TwoBoneActor()
{
    auto actor = std::make_unique<AnimationActor>("ARM");
    ActorNode* root = actor->AddNode(kRootNodeName, nullptr, {0.0f, 0.0f, 0.0f});
    actor->AddNode("Arm", root, {0.0f, 1.0f, 0.0f});
    auto weights = std::make_shared<SkinWeights>();
    weights->bones = {0, 1};
    // The inverse of a bone's bind placement takes a corner from bind space into that bone's own
    // space, from where the bone's current pose carries it out again. The entries stand in the
    // order of bones.
    weights->bindToBone = {AffineInverse(root->mBindWorld), AffineInverse(actor->GetNode(1)->mBindWorld)};
    for (int32_t i = 0; i < 8; ++i)
    {
        const bool upper = (i & 2) != 0;
        if (!upper)
        {
            weights->bone.push_back(0);
            weights->weight.push_back(1.0f);
        }
        else if ((i & 1) != 0)
        {
            weights->bone.push_back(1);
            weights->weight.push_back(1.0f);
        }
        else
        {
            // Corners 2 and 6, at x = 0 and y = 1, have two entries each, and their weights add up
            // to 1.
            weights->bone.insert(weights->bone.end(), {0, 1});
            weights->weight.insert(weights->weight.end(), {0.5f, 0.5f});
        }
        // The running count of entries closes each corner's run and so marks where the next one
        // begins. Over the eight corners it is 1, 2, 4, 5, 6, 7, 9, 10, with the steps of two at
        // corners 2 and 6.
        weights->first.push_back(static_cast<int32_t>(weights->bone.size()));
    }
    root->SetMesh(0, std::make_unique<ActorMesh>(BoxCorners()));
    root->AddDeformer(0, std::make_unique<SkinningDeformer>(weights));
    return actor;
}

// Checks each skinned engine vertex in two ways: against the actor's own deformed vertex put
// through the mesh node's matrix, and against a position worked out here from the bones alone. The
// second would catch a deformer and a vertex copy that agree with each other but are both wrong.
// Both vertex strides must give the same places.
TEST(AnimationActorTest, SkinnedEngineVerticesAreTheActorsDeformedVerticesInTheMeshNodesPlace)
{
    for (const bool wide : {false, true})
    {
        std::unique_ptr<AnimationActor> actor = TwoBoneActor();
        zelkInstance instance("ARM", 0x10);
        // The engine mesh lies 5 units along x from the actor's. The offset matters only for
        // matching: the expected positions below do not contain it, since skinning writes the
        // actor's places.
        zelkMesh* mesh = instance.AddMesh(EngineMesh(BoxCorners({5.0f, 0.0f, 0.0f}), wide));
        ASSERT_TRUE(actor->ConnectInstance(&instance));
        // The arm turns a quarter about z and the root moves up and turns about y.
        SkeletalMotion motion("BEND", 2.0f);
        MotionPart& arm = motion.AddPart("Arm");
        arm.mPosition.AddKey(0.0f, {0.0f, 1.0f, 0.0f});
        arm.mRotation.AddKey(0.0f, EulerToQuaternion({0.0f, 0.0f, 1.5707964f}));
        MotionPart& root = motion.AddPart(kRootNodeName);
        root.mPosition.AddKey(0.0f, {0.0f, 0.3f, 0.0f});
        root.mRotation.AddKey(0.0f, EulerToQuaternion({0.0f, 0.4f, 0.0f}));
        PlaybackInfo info;
        // Without a blend-in the pose has its full weight at the first update, so the bones stand
        // exactly where the keys put them.
        info.mBlendIn = 0.0f;
        actor->PlayMotion(&motion, info);
        // Forced, because this test sets up no view that could see the actor. Each track has a
        // single key, so the pose does not depend on the time chosen.
        actor->Update(0.5, true);
        const ActorNode& node = *actor->GetNode(0);
        const ActorNode& bone = *actor->GetNode(1);
        const Vector3* deformed = actor->GetNode(0)->GetMesh(0)->GetPositions();
        for (int32_t v = 0; v < 8; ++v)
        {
            Vector3 expected;
            zelkMath::TransformPoint(deformed[v], expected, node.mWorld);
            const Vector3 at = VertexAt(*mesh, 0, v);
            EXPECT_NEAR(expected.x, at.x, 1e-5f) << wide << " " << v;
            EXPECT_NEAR(expected.y, at.y, 1e-5f) << wide << " " << v;
            EXPECT_NEAR(expected.z, at.z, 1e-5f) << wide << " " << v;
            // The corner where its bones put it: bind space into each bone, out by its pose.
            const Vector3 bind = BoxCorners()[static_cast<size_t>(v)];
            Vector3 byRoot;
            Vector3 byArm;
            // The root's bind placement is the origin without a turn, so bind space is already its
            // own space and no inverse is needed, unlike for the arm.
            zelkMath::TransformPoint(bind, byRoot, node.mWorld);
            Vector3 inArm;
            zelkMath::TransformPoint(bind, inArm, AffineInverse(bone.mBindWorld));
            zelkMath::TransformPoint(inArm, byArm, bone.mWorld);
            // Follows the weights of TwoBoneActor: corner 0 goes with the root, corner 3 with the
            // arm, and corner 2 lands midway between the two results.
            const Vector3 want = (v & 2) == 0 ? byRoot : (v & 1) != 0 ? byArm : (byRoot + byArm) * 0.5f;
            EXPECT_NEAR(want.x, at.x, 1e-5f) << wide << " " << v;
            EXPECT_NEAR(want.y, at.y, 1e-5f) << wide << " " << v;
            EXPECT_NEAR(want.z, at.z, 1e-5f) << wide << " " << v;
        }
        EXPECT_FALSE(mesh->HasFlag(ZELK_MESH_COLOURS_CLEAN));
    }
}

TEST(AnimationActorTest, AttachedInstancesTakeTheirNodesMatrixAndARecentredActorsInstanceItsPlacement)
{
    ASSERT_TRUE(test::TraceCapture::Start());
    std::unique_ptr<AnimationActor> actor = TwoBoneActor();
    zelkInstance helmet("HELMET", 0x10);
    // The node was added as "Arm", so the lookup must ignore case.
    EXPECT_TRUE(actor->AttachNode(&helmet, "ARM"));
    EXPECT_FALSE(actor->AttachNode(&helmet, "Nobody"));
    EXPECT_EQ(1, test::Occurrences(test::TraceCapture::Take(), "Node named Nobody not found in actor."));
    // Recentring makes the root the repositioning node, and the actor's placement then goes to the
    // connected instance.
    actor->SetRecentre(true);
    EXPECT_EQ(actor->GetNode(0), actor->GetRepositioningNode());
    zelkInstance body("BODY", 0x10);
    body.AddMesh(EngineMesh(BoxCorners()));
    ASSERT_TRUE(actor->ConnectInstance(&body));
    actor->mRootPosition = {3.0f, 0.0f, -2.0f};
    actor->SetRootRotation(EulerToQuaternion({0.0f, 0.5f, 0.0f}));
    actor->Update(0.0, true);
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    helmet.GetPositionAndOrientation(&x, &y, &z, &a, &b, &c);
    // The arm's bind position is 1 above the root and no motion plays yet, so the helmet stands at
    // y = 1.
    EXPECT_NEAR(1.0f, y, 1e-6f);
    body.GetPositionAndOrientation(&x, &y, &z, &a, &b, &c);
    EXPECT_NEAR(3.0f, x, 1e-5f);
    EXPECT_NEAR(-2.0f, z, 1e-5f);
    // The turn of 0.5 about y comes back as the second of the three angles.
    EXPECT_NEAR(0.5f, b, 1e-5f);
    EXPECT_TRUE((body.GetFlags() & ZELK_INSTANCE_TRANSFORM_CHANGED) != 0);

    // The root's travel of a recentred actor moves its placement, not the root.
    SkeletalMotion walk("WALK", 1.0f);
    MotionPart& root = walk.AddPart(kRootNodeName);
    root.mPosition.AddKey(0.0f, {0.0f, 0.0f, 0.0f});
    root.mPosition.AddKey(1.0f, {0.0f, 0.1f, 2.0f});
    PlaybackInfo info;
    info.mBlendIn = 0.0f;
    // The earlier turn is taken off so that the walk's travel runs straight along z and can be
    // checked as a plain sum.
    actor->SetRootRotation({});
    actor->PlayMotion(&walk, info);
    actor->UpdateSkeleton(0.5f);
    // Halfway through the motion the root has travelled 1 of its 2 units along z, so the placement
    // goes from -2 to -1 while the node stays at z = 0. Height is not moved over: the node keeps
    // its 0.05.
    EXPECT_NEAR(-1.0f, actor->mRootPosition.z, 1e-5f);
    EXPECT_NEAR(0.0f, actor->GetNode(0)->GetWorldPosition().z, 1e-6f);
    EXPECT_NEAR(0.05f, actor->GetNode(0)->GetWorldPosition().y, 1e-6f);
}

TEST(AnimationActorTest, TheRootRecentresAcrossAndItsDisplacementIsTheWholeTravel)
{
    SkeletalMotion walk("WALK", 2.0f);
    MotionPart& root = walk.AddPart("BIP01");
    root.mPosition.AddKey(0.0f, {1.0f, 0.5f, 3.0f});
    root.mPosition.AddKey(2.0f, {2.0f, 0.7f, 6.0f});
    // The travel is the last key less the first: 2 - 1, 0.7 - 0.5 and 6 - 3.
    const Vector3 travel = AnimationActor::GetRootDisplacement(&walk);
    EXPECT_FLOAT_EQ(1.0f, travel.x);
    EXPECT_FLOAT_EQ(0.2f, travel.y);
    EXPECT_FLOAT_EQ(3.0f, travel.z);
    AnimationActor actor;
    // Edits the keys of the motion itself, so whoever plays it later gets the recentred ones. The
    // first key's x and z are taken from every key and y is kept: key 0 starts at x = 0 with its
    // height of 0.5, and key 1 has z = 6 - 3 = 3.
    actor.RecentreOnRoot(&walk);
    EXPECT_FLOAT_EQ(0.0f, root.mPosition.GetKey(0).mValue.x);
    EXPECT_FLOAT_EQ(0.5f, root.mPosition.GetKey(0).mValue.y);
    EXPECT_FLOAT_EQ(3.0f, root.mPosition.GetKey(1).mValue.z);
    EXPECT_EQ(0.0f, AnimationActor::GetRootDisplacement(nullptr).x);
}

TEST(AnimationActorTest, StoppingAMotionTheSystemHasDroppedChangesNothing)
{
    AnimationActor actor;
    actor.AddNode(kRootNodeName, nullptr, {});
    SkeletalMotion once("ONCE", 0.5f);
    PlaybackInfo info;
    info.mNumLoops = 1;
    info.mBlendOut = 0.0f;
    MotionInstance* playing = actor.PlayMotion(&once, info);
    ASSERT_EQ(playing, actor.GetCurrentMotion());
    // One second outlasts the single half-second loop, and with no blend-out the system drops the
    // motion at once. From here on playing is only compared as an address, never read through.
    actor.UpdateSkeleton(1.0f);
    EXPECT_FALSE(actor.GetMotionSystem().IsPlaying(playing));
    actor.StopMotion(0.2f);
    // The actor keeps its old pointer, since stopping looks first at whether the system still
    // plays the motion.
    EXPECT_EQ(playing, actor.GetCurrentMotion());
    // A playing one fades out and is forgotten.
    SkeletalMotion loop("LOOP", 1.0f);
    MotionInstance* looping = actor.PlayMotion(&loop, PlaybackInfo{});
    actor.UpdateSkeleton(0.3f);
    actor.StopMotion(0.2f);
    // The actor forgets the motion as soon as it is stopped, while the system goes on playing it
    // through the 0.2-second fade. The next update of 0.25 outlasts the fade and ends it.
    EXPECT_EQ(nullptr, actor.GetCurrentMotion());
    EXPECT_TRUE(actor.GetMotionSystem().IsPlaying(looping));
    EXPECT_TRUE(looping->IsStopping());
    actor.UpdateSkeleton(0.25f);
    EXPECT_FALSE(actor.GetMotionSystem().IsPlaying(looping));
}

// A view at the origin looking along +z, and an instance of a small mesh where it is seen.
class AnimationActorSightTest : public test::CameraFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first, because it provides the view used on the next lines.
        CameraFixture::SetUp();
        mView->SetPositionAndOrientation(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        mView->Apply(0x6);
        mActor = BoxActor();
        mFigure.AddMesh(EngineMesh(BoxCorners()));
        ASSERT_TRUE(mActor->ConnectInstance(&mFigure));
    }
    void Place(float z)
    {
        mFigure.SetPosition(0.0f, 0.0f, z);
        // No frame runs between placing the figure and asking whether it is seen, so the world
        // transform is brought up to date by hand.
        mFigure.UpdateWorldTransform();
    }

    std::unique_ptr<AnimationActor> mActor;
    zelkInstance mFigure{"FIGURE", 0x10};
};

TEST_F(AnimationActorSightTest, WithinEightyUnitsAndInViewTheActorIsSeen)
{
    ASSERT_EQ(mView, qorv::gCamMan.GetActiveView());
    // The first two distances lie on either side of the 80-unit limit; the third is well within it
    // but behind the view.
    for (const auto& [z, seen] : {std::pair{79.0f, true}, std::pair{81.0f, false}, std::pair{-20.0f, false}})
    {
        Place(z);
        EXPECT_EQ(seen, mActor->IsVisible()) << z;
    }
    // An actor switched off is not seen; a forced update runs all the same.
    Place(10.0f);
    SkeletalMotion loop("LOOP", 1.0f);
    MotionInstance* playing = mActor->PlayMotion(&loop, PlaybackInfo{});
    mActor->mActive = false;
    mActor->Update(0.25, false);
    // The motion's time shows which updates ran: 0 while switched off, 0.25 after the forced one,
    // 0.5 once active again, 0.75 out of sight but always updated. Steps of 0.25 are exact in
    // binary, so the times can be compared for equality, and they stay below the loop's length of
    // 1.
    EXPECT_EQ(0.0, playing->mCurrentTime);
    mActor->Update(0.25, true);
    EXPECT_EQ(0.25, playing->mCurrentTime);
    mActor->mActive = true;
    mActor->Update(0.25, false);
    EXPECT_EQ(0.5, playing->mCurrentTime);
    // Out of sight but always updated.
    Place(-20.0f);
    mActor->SetAlwaysUpdate(true);
    mActor->Update(0.25, false);
    EXPECT_EQ(0.75, playing->mCurrentTime);
}

TEST_F(AnimationActorSightTest, OnTheNullDeviceNobodySeesTheActor)
{
    Place(10.0f);
    SkeletalMotion loop("LOOP", 1.0f);
    MotionInstance* playing = mActor->PlayMotion(&loop, PlaybackInfo{});
    // Seen before the flag is set, so the change below can only come from the device.
    ASSERT_TRUE(mActor->IsVisible());
    // The device marked as the engine marks its null device (no window), whose scene is not
    // drawn: the actor is not seen and stands still unless it is always updated.
    const uint32_t flags = Device().mFlags;
    Device().mFlags |= ZELK_DEVICE_NULL;
    EXPECT_FALSE(mActor->IsVisible());
    mActor->Update(0.25, false);
    EXPECT_EQ(0.0, playing->mCurrentTime);
    mActor->SetAlwaysUpdate(true);
    mActor->Update(0.25, false);
    EXPECT_EQ(0.25, playing->mCurrentTime);
    // The checks since the flag was set are EXPECTs, which carry on after a failure, so this line
    // is reached. An ASSERT among them would return early and leave the device marked as null.
    Device().mFlags = flags;
    EXPECT_TRUE(mActor->IsVisible());
}

TEST_F(AnimationActorSightTest, AHiddenObjectStopsCountingAsSeen)
{
    // Lets Load build its actor from BoxActor under this name instead of reading a skeleton file.
    // The object gets an actor of its own, bound to the same figure as the fixture's.
    AnimationLoader::RegisterSkeleton("SEEN.FXA", &BoxActor);
    AnimationObject object;
    ASSERT_TRUE(object.Load("SEEN.FXA", &mFigure, nullptr));
    Place(10.0f);
    EXPECT_TRUE(object.mActor->IsVisible());
    // Hiding acts on both sides: the figure is no longer visible and the actor is switched off, so
    // an unforced update leaves the motion at 0. Showing it again undoes both, and the next update
    // counts.
    object.SetHidden(true);
    EXPECT_TRUE(object.IsHidden());
    EXPECT_FALSE(mFigure.IsVisible());
    EXPECT_FALSE(object.mActor->mActive);
    SkeletalMotion loop("LOOP", 1.0f);
    MotionInstance* playing = object.mActor->PlayMotion(&loop, PlaybackInfo{});
    object.mActor->Update(0.25, false);
    EXPECT_EQ(0.0, playing->mCurrentTime);
    object.SetHidden(false);
    object.mActor->Update(0.25, false);
    EXPECT_EQ(0.25, playing->mCurrentTime);
}

TEST(AnimationActorTest, WithoutACameraNothingIsSeenAndForcedUpdatesStillRun)
{
    std::unique_ptr<AnimationActor> actor = BoxActor();
    zelkInstance instance("FIGURE", 0x10);
    zelkMesh* mesh = instance.AddMesh(EngineMesh(BoxCorners()));
    ASSERT_TRUE(actor->ConnectInstance(&instance));
    // Guards the premise: a view left active by another test would make the checks below
    // meaningless.
    ASSERT_EQ(nullptr, gCamMan.GetActiveView());
    EXPECT_FALSE(actor->IsVisible());
    // The flag is set by hand as a marker. An update that skins the vertices clears it, so finding
    // it still set proves that the unforced update did no skinning.
    mesh->SetFlags(mesh->GetFlags() | ZELK_MESH_COLOURS_CLEAN);
    actor->Update(0.1, false);
    EXPECT_TRUE(mesh->HasFlag(ZELK_MESH_COLOURS_CLEAN));
    actor->Update(0.1, true);
    EXPECT_FALSE(mesh->HasFlag(ZELK_MESH_COLOURS_CLEAN));
}

} // namespace
} // namespace qorv
