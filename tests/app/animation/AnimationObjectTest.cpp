// Animated objects: placed on the surface under them (or left where they are without one),
// turned towards or along the track by the nearest waypoint, their motion states, and the root
// of a figure without one.
#include "app/animation/AnimationLoader.h"
#include "app/animation/CharacterObject.h"
#include "app/animation/ObjectMotion.h"
#include "app/support/SkinnedActors.h"
#include "app/support/TrackSurface.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/Waypoint.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/util/RandomTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace qorv
{
namespace
{

constexpr float kPi = 3.14159265f;

// The difference of two headings within half a turn either way (the instance keeps its angles
// within one turn).
float HeadingDifference(float a, float b)
{
    // The remainder lands within half a turn of zero, so headings on either side of the wrap
    // compare as near: 0.1 against 2 pi - 0.1 gives 0.2, not about -6.08.
    return std::remainder(a - b, 2.0f * kPi);
}

// A figure 1.8 m tall whose mesh reaches 0.1 m below its origin.
std::vector<Vector3> FigureCorners()
{
    std::vector<Vector3> corners;
    // Bits 0, 1 and 2 of i pick the high or low x, y and z, so the eight values give each corner
    // of the box once: i = 3 is (0.2, 1.7, -0.1).
    for (int32_t i = 0; i < 8; ++i)
        corners.push_back(
            {(i & 1) != 0 ? 0.2f : -0.2f, (i & 2) != 0 ? 1.7f : -0.1f, (i & 4) != 0 ? 0.1f : -0.1f});
    return corners;
}

// Both variants carry the same nodes at the same offsets. The first node's name alone decides
// whether a root is found.
std::unique_ptr<AnimationActor> Figure(bool withRoot)
{
    auto actor = std::make_unique<AnimationActor>("FIGURE");
    actor->AddNode(withRoot ? kRootNodeName : "Hips", nullptr, {0.0f, 0.9f, 0.3f});
    // The mesh on a node at the origin.
    test::GiveSkinnedMesh(*actor->AddNode("Body", nullptr, {}), FigureCorners());
    return actor;
}

// Gives each test two registered figures, two registered motions and an instance whose mesh has
// the figures' own corners, which is what lets Load connect the actor to it.
class AnimationObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skeletons and motions are registered under their file names, so loading them here needs
        // no files on disk.
        AnimationLoader::RegisterSkeleton("FIGURE.FXA", [] { return Figure(true); });
        AnimationLoader::RegisterSkeleton("ROOTLESS.FXA", [] { return Figure(false); });
        for (const char* name : {"ONE.FXM", "TWO.FXM"})
            AnimationLoader::RegisterMotion(name, SkeletalMotion(name, 1.0f));
        for (const Vector3& corner : FigureCorners())
            mMesh.push_back(corner);
        mInstance.AddMesh(MeshOf(mMesh));
    }
    // The waypoints belong to the global database. One left behind would reach the test that
    // expects none.
    void TearDown() override { gAIDatabase.Post(); }

    static std::unique_ptr<zelkMesh> MeshOf(const std::vector<Vector3>& points)
    {
        auto mesh = std::make_unique<zelkMesh>();
        for (const Vector3& p : points)
            mesh->AddVertex(p.x, p.y, p.z);
        return mesh;
    }

    // A straight path along +x: waypoints 10 m apart, their lateral vectors along +z.
    static void StraightPath()
    {
        gAIDatabase.mWaypoints = std::make_unique<Waypoint[]>(3);
        gAIDatabase.mNumWaypoints = 3;
        Waypoint* w = gAIDatabase.mWaypoints.get();
        for (int32_t i = 0; i < 3; ++i)
        {
            w[i].mBranchID = BID_MAIN;
            w[i].mPos = {10.0f * static_cast<float>(i), 0.0f, 0.0f};
            w[i].mPathPoint = w[i].mPos;
            w[i].mPerp = {0.0f, 0.0f, 1.0f};
            // The links close into a ring, so the ends have neighbours too: waypoint 0 has 2
            // before it, and waypoint 2 is followed by 0.
            w[i].next = &w[(i + 1) % 3];
            w[i].prev = &w[(i + 2) % 3];
        }
    }

    std::vector<Vector3> mMesh;
    zelkInstance mInstance{"FIGURE", 0x10};
};

TEST_F(AnimationObjectTest, OnTheGroundTheLowestPointStandsOnTheSurfaceAndWithoutSurfaceNothingMoves)
{
    AnimationObject object;
    ASSERT_TRUE(object.Load("FIGURE.FXA", &mInstance, nullptr));
    // No surface in the height tree: the position stays.
    object.PlaceOnGround({3.0f, 7.0f, -2.0f}, 0.5f);
    // Without a surface the height is kept, but the heading passed in is still taken.
    EXPECT_FLOAT_EQ(7.0f, object.GetPosition().y);
    EXPECT_FLOAT_EQ(0.5f, object.GetHeading());
    const test::TrackSurface ground = test::TrackSurface::Flat(1.5f);
    ground.Build();
    object.PlaceOnGround({3.0f, 7.0f, -2.0f}, 0.5f);
    // The lowest corner is 0.1 m below the origin, so the origin must stand at 1.5 + 0.1 = 1.6 for
    // that corner to touch the surface.
    EXPECT_NEAR(1.6f, object.GetPosition().y, 1e-5f);
    EXPECT_FLOAT_EQ(3.0f, object.GetPosition().x);
    EXPECT_FLOAT_EQ(-2.0f, object.GetPosition().z);
    // The height tree is global; the surface has to go before a test that counts on having none.
    gHTree.Clear();
}

TEST_F(AnimationObjectTest,
       AlongTheTrackTheSideDecidesTheQuarterTurnAndTheRandomPartIsAtMostAHundredthOfARadian)
{
    StraightPath();
    struct Case
    {
        float z;
        float quarter;
    };
    // Left of travel (against the lateral vector) and right of it.
    for (const Case& c : {Case{-5.0f, 0.5f * kPi}, Case{5.0f, -0.5f * kPi}})
    {
        for (uint32_t seed : {1u, 2u, 3u})
        {
            gRandomTable.Init(seed);
            const float r = gRandomTable.SignedAt(0);
            AnimationObject object;
            ASSERT_TRUE(object.Load("FIGURE.FXA", &mInstance, nullptr));
            object.SetPosition({12.0f, 0.0f, c.z}, 0.0f);
            // Rewound right before the call, so the value drawn is the one held in r, whatever was
            // drawn while loading.
            gRandomTable.SetIndex(0);
            object.FaceAlongTrack();
            // The direction is +x, turned about on the lateral vector's side.
            const float direction = c.z > 0.0f ? -std::atan2(0.0f, -1.0f) : 0.0f;
            // Both sides end at the same heading. On the left it is 0 + pi/2; on the right -pi -
            // pi/2, which is pi/2 again after a full turn. The random value counts for only 0.05
            // of its size here.
            EXPECT_NEAR(0.0f, HeadingDifference(0.05f * r + direction + c.quarter, object.GetHeading()),
                        1e-5f)
                << c.z << " " << seed;
            EXPECT_LE(std::fabs(HeadingDifference(object.GetHeading(), direction + c.quarter)), 0.05f);
            EXPECT_EQ(c.z < 0.0f, object.IsLeftOfTrack());
        }
    }
}

TEST_F(AnimationObjectTest, TowardsTheTrackTheRandomPartReachesAWholeRadian)
{
    StraightPath();
    float spread = 0.0f;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        gRandomTable.Init(seed);
        const float r = gRandomTable.SignedAt(0);
        AnimationObject object;
        ASSERT_TRUE(object.Load("FIGURE.FXA", &mInstance, nullptr));
        object.SetPosition({12.0f, 0.0f, -5.0f}, 0.0f);
        gRandomTable.SetIndex(0);
        object.FaceTowardsTrack();
        // The random value enters at full size, unlike the 0.05 share it has in FaceAlongTrack.
        EXPECT_NEAR(0.0f, HeadingDifference(r, object.GetHeading()), 1e-5f) << seed;
        spread = std::max(spread, std::fabs(HeadingDifference(object.GetHeading(), 0.0f)));
    }
    // The lower bound over 40 seeds shows that the random part is not scaled down; a share of 0.05
    // could never pass it.
    EXPECT_GT(spread, 0.5f);
    EXPECT_LE(spread, 1.0f);
}

TEST_F(AnimationObjectTest, WithoutWaypointsTheObjectStaysAsItIs)
{
    AnimationObject object;
    ASSERT_TRUE(object.Load("FIGURE.FXA", &mInstance, nullptr));
    object.SetPosition({1.0f, 2.0f, 3.0f}, 0.25f);
    object.FaceAlongTrack();
    object.FaceTowardsTrack();
    EXPECT_FLOAT_EQ(0.25f, object.GetHeading());
    // With no waypoint to measure against, the answer is left.
    EXPECT_TRUE(object.IsLeftOfTrack());
}

TEST_F(AnimationObjectTest, LoadingAStateTwiceReleasesTheFirstMotion)
{
    AnimationActor* actor = gAnimMan.LoadActor("FIGURE.FXA", false);
    ObjectMotion state;
    ASSERT_TRUE(state.Load(actor, "ONE.FXM", false));
    // The last argument of Load decides whether the state gets settings of its own; without them
    // the pointer stays null.
    EXPECT_EQ(nullptr, state.mSettings);
    EXPECT_EQ(1, gAnimMan.NumMotions());
    ASSERT_TRUE(state.Load(actor, "TWO.FXM", true));
    // Still one: the first motion was given back when the second took its place.
    EXPECT_EQ(1, gAnimMan.NumMotions());
    EXPECT_EQ("TWO.FXM", state.mMotion->mName);
    ASSERT_NE(nullptr, state.mSettings);
    EXPECT_FLOAT_EQ(0.3f, state.mSettings->mBlendIn);
    EXPECT_EQ(-1, state.mSettings->mNumLoops);
    state.Enter(nullptr);
    EXPECT_EQ(state.mMotion, actor->GetMotionSystem().GetCurrent()->mMotion);
    // A load that fails still releases the motion held before, so the state does not fall back to
    // the old one.
    EXPECT_FALSE(state.Load(actor, "NONE.FXM", false));
    EXPECT_EQ(0, gAnimMan.NumMotions());
}

TEST_F(AnimationObjectTest, AFigureWithoutItsRootStandsAtTheOriginOfItsActor)
{
    CharacterObject rootless;
    ASSERT_TRUE(rootless.Load("ROOTLESS.FXA", &mInstance, nullptr));
    EXPECT_EQ(nullptr, rootless.mRoot);
    // The missing root is answered with zeros, even though the Hips node has an offset of its own.
    EXPECT_EQ(0.0f, rootless.GetRootPosition().x);
    EXPECT_EQ(0.0f, rootless.GetRootPosition().y);
    EXPECT_EQ(0.0f, rootless.GetRootPosition().z);
    // The rootless figure is still connected to the fixture's instance, so the second figure gets
    // a separate one.
    zelkInstance other("FIGURE", 0x10);
    other.AddMesh(MeshOf(mMesh));
    CharacterObject figure;
    ASSERT_TRUE(figure.Load("FIGURE.FXA", &other, nullptr));
    ASSERT_NE(nullptr, figure.mRoot);
    EXPECT_FLOAT_EQ(0.9f, figure.GetRootPosition().y);
    // On the ground under the root, turned a half turn: the root stands 0.3 m behind.
    const test::TrackSurface ground = test::TrackSurface::Flat(0.5f);
    ground.Build();
    // The half turn carries the root's offset from z = 0.3 to z = -0.3. The surface is flat, so
    // the height found there is still 0.5, and the 0.1 m below the origin makes 0.6.
    figure.SetPosition({0.0f, 3.0f, 0.0f}, kPi);
    figure.PlaceOnGroundAtRoot();
    EXPECT_NEAR(0.6f, figure.GetPosition().y, 1e-5f);
    gHTree.Clear();
}

TEST_F(AnimationObjectTest, ALoadThatCannotConnectReleasesItsActor)
{
    zelkInstance wrong("WRONG", 0x10);
    // Two vertices, neither of them a corner of the figure, so the actor's mesh finds no match in
    // this instance.
    wrong.AddMesh(MeshOf({{0.0f, 0.0f, 0.0f}, {5.0f, 5.0f, 5.0f}}));
    AnimationObject object;
    EXPECT_FALSE(object.Load("FIGURE.FXA", &wrong, nullptr));
    EXPECT_EQ(nullptr, object.mActor);
    // The actor was already loaded when connecting failed, so the count shows that it was handed
    // back and not just forgotten by the object.
    EXPECT_EQ(0, gAnimMan.NumActors());
    // The instance is a fitting one this time; the unregistered name alone makes the load fail.
    EXPECT_FALSE(object.Load("NOBODY.FXA", &mInstance, nullptr));
}

} // namespace
} // namespace qorv
