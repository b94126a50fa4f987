// Loose objects: their feelers, the sharing of several contacts, a fall through the world, and
// a knocked cone that comes to rest and is taken off the track or left beside it.
#include "app/slots/LooseBody.h"

#include "app/player/PlayerFile.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/EventQueue.h"
#include "app/support/AIWText.h"
#include "app/support/CollisionScene.h"
#include "app/support/TrackSurface.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/vehicle/CollisionContact.h"
#include "engine/graphics/zelkInstance.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{

using namespace qorv;

// The thickness added to a sampled feeler of a body of that kind.
double Skin(const LooseBody& body)
{
    return body.mBody.mMass / body.mSpring * 1.4142135623730951 + 0.015;
}

Vector3d World(const LooseBody& body, int32_t feeler)
{
    const Vector3& f = body.mFeeler[feeler];
    return body.mBody.mOri.Transform({f.x, f.y, f.z}) + body.mBody.mPos;
}

TEST(LooseBody, FeelersAreTheOriginAndTheFarthestVerticesPushedOut)
{
    test::CollisionScene scene;
    const Vector3 three[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, -0.5f}};
    scene.AddPoints("SHARD1", {0.0f, 5.0f, 0.0f}, three, 3);
    scene.AddPoints("SHARD2", {3.0f, 5.0f, 0.0f}, nullptr, 0);
    scene.Build();

    const LooseBody& body = *gCollisionMan.GetObject(COT_SHARD, 0)->Body();
    const float skin = static_cast<float>(Skin(body));
    ASSERT_EQ(body.mNumFeelers, 4);
    // The farthest vertex first, then the one farthest from it; the first moves behind the
    // origin.
    EXPECT_EQ(body.mFeeler[0].LengthSquared(), 0.0f);
    EXPECT_NEAR(body.mFeeler[1].x, 1.0f + skin, 1e-5f);
    EXPECT_NEAR(body.mFeeler[2].z, -0.5f - skin, 1e-5f);
    EXPECT_NEAR(body.mFeeler[3].y, 2.0f + skin, 1e-5f);
    EXPECT_NEAR(body.mRadius, 2.0f + skin, 1e-5f);
    EXPECT_EQ(body.mInstance->GetCollisionPointCount(), 4);

    const LooseBody& empty = *gCollisionMan.GetObject(COT_SHARD, 1)->Body();
    EXPECT_EQ(empty.mNumFeelers, 1);
    EXPECT_EQ(empty.mFeeler[0].LengthSquared(), 0.0f);
    EXPECT_EQ(empty.mRadius, 0.0f);
}

TEST(LooseBody, WheelOnItsSideFeelsWithFivePointsBelowAndThreeAbove)
{
    test::CollisionScene scene;
    scene.AddLoose("WHEEL1", {0.0f, 1.0f, 0.0f}, {0.12f, 0.3f, 0.3f});
    scene.Build();
    auto& wheel = static_cast<WheelBody&>(*gCollisionMan.GetObject(COT_WHEEL, 420)->Body());
    const double skin = wheel.mBody.mMass / wheel.mSpring;
    EXPECT_NEAR(wheel.mHalfWidth, 0.12 + skin, 1e-6);
    EXPECT_NEAR(wheel.mWheelRadius, 0.3 + skin, 1e-6);
    EXPECT_EQ(wheel.mNumFeelers, 9);

    for (const float roll : {1.5707963f, -1.5707963f})
    {
        LooseState state;
        state.position = {0.0f, 1.0f, 0.0f};
        state.angles = {0.0f, 0.0f, roll};
        wheel.SetState(state);
        // The axle stands upright.
        ASSERT_NEAR(std::fabs(wheel.mBody.mOri.m[3]), 1.0, 1e-6);
        wheel.UpdateFeelers();
        int32_t below = 0;
        int32_t above = 0;
        for (int32_t i = 1; i < 9; ++i)
        {
            const double y = World(wheel, i).y - 1.0;
            if (i <= 5)
            {
                EXPECT_NEAR(y, -wheel.mHalfWidth, 1e-5) << "feeler " << i;
                ++below;
            }
            else
            {
                EXPECT_NEAR(y, wheel.mHalfWidth, 1e-5) << "feeler " << i;
                ++above;
            }
        }
        EXPECT_EQ(below, 5);
        EXPECT_EQ(above, 3);
    }

    // Upright, the lowest rim point is the one below the hub.
    LooseState upright;
    upright.position = {0.0f, 1.0f, 0.0f};
    wheel.SetState(upright);
    wheel.UpdateFeelers();
    EXPECT_NEAR(World(wheel, 1).y, 1.0 - wheel.mWheelRadius, 1e-5);
}

class LooseMotion : public testing::Test
{
protected:
    void SetUp() override { mScene.AddFloor(0.0f, 60.0f); }
    void TearDown() override
    {
        gMainQueue.Process(); // the last locations of the objects that stopped
        gPlrFile.GAMEOPT_debris_removal.Reset();
        gAIDatabase.Post();
    }

    // A straight track along z through x = 0, 6 m wide on each side.
    static void LoadTrack()
    {
        test::LoadAIW(test::WaypointBlocks(test::StraightChain(11, 10.0f, {0.0f, 0.0f, -50.0f}, 0, 0)));
        gAIDatabase.Restart();
    }

    test::CollisionScene mScene;
};

TEST_F(LooseMotion, OneContactActsWholeAndTwoEqualContactsHalfEach)
{
    const Vector3 one[] = {{0.0f, -0.2f, 0.0f}};
    const Vector3 two[] = {{0.2f, -0.1f, 0.0f}, {-0.2f, -0.1f, 0.0f}};
    mScene.AddPoints("SHARD1", {-5.0f, 1.0f, 0.0f}, one, 1);
    mScene.AddPoints("SHARD2", {5.0f, 1.0f, 0.0f}, two, 2);
    mScene.Build();
    const double depth = 0.03;
    double rise[2] = {};
    for (int32_t k = 0; k < 2; ++k)
    {
        LooseBody& body = *gCollisionMan.GetObject(COT_SHARD, k)->Body();
        ASSERT_EQ(body.mNumFeelers, k + 2);
        // Set so deep into the floor that each tip is depth below it.
        LooseState state;
        state.position = {k == 0 ? -5.0f : 5.0f, 0.0f, 0.0f};
        body.SetState(state);
        state.position.y = static_cast<float>(-World(body, 1).y - depth);
        body.SetState(state);
        float at[3];
        ASSERT_TRUE(body.Step(0.025f, false, at));
        rise[k] = body.mBody.mVel.y;
    }
    // Pushed up against gravity, equally: the pair shares the force of one contact.
    EXPECT_GT(rise[0], 0.0);
    EXPECT_NEAR(rise[1], rise[0], 0.02 * rise[0]);
}

TEST_F(LooseMotion, AFallFasterThan100MetresASecondIsStoppedWhereItIs)
{
    mScene.AddLoose("SHARD1", {0.0f, 400.0f, 0.0f}, {0.1f, 0.1f, 0.1f});
    mScene.Build();
    LooseBody& body = *gCollisionMan.GetObject(COT_SHARD, 0)->Body();
    LooseState state;
    state.time = 2.0f;
    state.position = {0.0f, 400.0f, 0.0f};
    state.velocity = {1.0f, -120.0f, 0.0f};
    body.SetState(state);
    float at[3];
    EXPECT_TRUE(body.Step(2.025f, false, at));
    EXPECT_EQ(body.mBody.mVel.LengthSquared(), 0.0);
    EXPECT_EQ(body.mStopET, 2.025f);
    EXPECT_LT(at[1], 400.0f);
    EXPECT_GT(at[1], 390.0f);
}

// Knocks the cone sideways at time 1 s and steps the manager at 40 Hz until the cone leaves
// the active list; returns that time, or 0 when it never does.
float KnockAndRun(CollisionObject& cone, float& restedAt)
{
    CollisionContact contact;
    contact.impulse = 2.0f;
    contact.impulseDir = {1.0f, 0.0f, 0.0f};
    contact.point = {cone.mCentre[0], cone.mCentre[1], cone.mCentre[2]};
    cone.ApplyImpulse(contact, 1.0f);
    EXPECT_GE(cone.mActiveIndex, 0);
    restedAt = 0.0f;
    for (int32_t tick = 1; tick < 40 * 40; ++tick)
    {
        const float t = 1.0f + static_cast<float>(tick) / 40.0f;
        gCollisionMan.StepObjects(t);
        if (restedAt == 0.0f && cone.Body()->mStopET <= t)
            restedAt = t;
        if (cone.mActiveIndex < 0)
            return t;
    }
    return 0.0f;
}

TEST_F(LooseMotion, AConeAtRestOnTheTrackIsRemovedAfterTheDebrisTime)
{
    LoadTrack();
    mScene.AddLoose("CONE1", {1.0f, 0.3f, 0.0f}, {0.15f, 0.3f, 0.15f});
    mScene.AddLoose("CONE2", {14.0f, 0.3f, 0.0f}, {0.15f, 0.3f, 0.15f});
    mScene.Build();
    gPlrFile.GAMEOPT_debris_removal.Set(2.0f);

    CollisionObject& onTrack = *gCollisionMan.GetObject(COT_CONE, 0);
    float rested = 0.0f;
    const float done = KnockAndRun(onTrack, rested);
    ASSERT_GT(rested, 0.0f) << "never came to rest";
    EXPECT_NEAR(done, rested + 2.0f, 0.03f);
    EXPECT_FALSE(onTrack.Instance()->IsVisible());
    EXPECT_GT(onTrack.Instance()->GetPosition().x, 1e8f);
    EXPECT_GT(onTrack.mCentre[0], 1e8f);

    // Beyond the edge (6 m) by more than its reach and a metre: it stays where it lies.
    CollisionObject& beside = *gCollisionMan.GetObject(COT_CONE, 1);
    const float besideDone = KnockAndRun(beside, rested);
    ASSERT_GT(besideDone, 0.0f);
    EXPECT_TRUE(beside.Instance()->IsVisible());
    EXPECT_NEAR(beside.Instance()->GetPosition().x, 14.0f, 2.0f);
    EXPECT_NEAR(beside.Instance()->GetPosition().y, 0.3f, 0.1f);
    EXPECT_EQ(gCollisionMan.NumActive(), 0);
}

TEST_F(LooseMotion, NoDebrisTimeRemovesAConeAtTheFirstStepAtRest)
{
    LoadTrack();
    mScene.AddLoose("CONE1", {-1.0f, 0.3f, 5.0f}, {0.15f, 0.3f, 0.15f});
    mScene.Build();
    gPlrFile.GAMEOPT_debris_removal.Set(0.0f);
    CollisionObject& cone = *gCollisionMan.GetObject(COT_CONE, 0);
    float rested = 0.0f;
    const float done = KnockAndRun(cone, rested);
    ASSERT_GT(rested, 0.0f);
    EXPECT_NEAR(done, rested + 0.025f, 1e-4f);
    EXPECT_FALSE(cone.Instance()->IsVisible());
}

TEST_F(LooseMotion, TheSimpleModeLiftsAPieceOntoTheSurfaceAndKeepsItsInertia)
{
    test::TrackSurface::Flat(0.0f).Build();
    mScene.AddLoose("PART1", {0.0f, 1.0f, 0.0f}, {0.5f, 0.1f, 0.3f});
    mScene.Build();
    LooseBody& part = *gCollisionMan.GetObject(COT_PART, 840)->Body();
    const PrincipalInertia inertia = part.mBody.mInertia;
    // Sunk 20 cm into the track and spinning.
    LooseState state;
    state.time = 1.0f;
    state.position = {0.0f, 0.0f, 0.0f};
    state.velocity = {4.0f, -1.0f, 0.0f};
    state.angularVelocity = {0.0f, 3.0f, 0.0f};
    part.SetState(state);
    float at[3];
    EXPECT_TRUE(part.Step(1.025f, true, at));
    gHTree.Clear();
    // On the surface, no longer falling or spinning, slowed.
    double lowest = 1e9;
    for (int32_t i = 1; i < part.mNumFeelers; ++i)
        lowest = std::min(lowest, World(part, i).y);
    EXPECT_NEAR(lowest, 0.0, 1e-3);
    EXPECT_EQ(part.mBody.mVel.y, 0.0);
    EXPECT_LT(part.mBody.mVel.x, 4.0);
    EXPECT_EQ(part.mBody.mAngVel.LengthSquared(), 0.0);
    EXPECT_EQ(part.mBody.mAngMom.LengthSquared(), 0.0);
    // Its inertia stays, so a later state's spin is taken whole and nothing turns to NaN.
    EXPECT_EQ(part.mBody.mInertia.p, inertia.p);
    EXPECT_EQ(part.mBody.mInertia.r, inertia.r);
    state.time = 1.05f;
    state.position = {0.0f, 2.0f, 0.0f};
    part.SetState(state);
    EXPECT_NEAR(part.mBody.mAngVel.y, 3.0, 1e-9);
    EXPECT_TRUE(part.Step(1.075f, true, at));
    EXPECT_TRUE(std::isfinite(part.mBody.mPos.y));
    EXPECT_TRUE(std::isfinite(part.mBody.mAngVel.y));
}

} // namespace
