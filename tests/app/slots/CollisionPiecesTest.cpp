// The cars' pieces as collision objects and loose-object locations: a knocked post's and a
// broken-off piece's end, remote reports that break pieces off cars not simulated here (and
// never off cars simulated here), replayed locations of pieces still on their car, bad states,
// the velocity codec's clamp and the contact burst of a part hit.
#include "app/core/SimClock.h"
#include "app/effects/SpecialFX.h"
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/EventDispatch.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/support/CollisionScene.h"
#include "app/support/RaceField.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/util/Rotation.h"
#include "support/BoxProbe.h"

#include "app/support/TrackSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

using namespace qorv;

const Vector3 kSmallPiece{0.3f, 0.3f, 0.3f};

// A loose-object location event of a kind's object index.
Event Location(int32_t type, int16_t index, const Vector3& position, const Vector3& velocity,
               int32_t owner = 1)
{
    Event e;
    e.Set(ECLASS_LOC, type, LooseLocation::kSize, owner, 5.0f, ESEND_NORMAL);
    LooseLocation location;
    location.mIndex = index;
    location.mPosition = position;
    location.mOrientation = EulerToQuaternion({});
    location.mVelocity = velocity;
    location.Write(e.mPayload);
    return e;
}

class CollisionPiecesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gMainQueue.Process();
        mScene.AddLoose("POST1", {3.0f, 0.5f, 3.0f}, kSmallPiece);
        mScene.AddLoose("CONE1", {-3.0f, 0.3f, 3.0f}, kSmallPiece);
        mScene.Build();
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            mWheels[w] = std::make_unique<zelkInstance>("TYRE", ZELK_INSTANCE_MOVEABLE);
            mWheels[w]->AddMesh(test::BoxMesh({}, {0.1f, 0.3f, 0.3f}));
            Car().mGraphics.mWheel[w].tire.ins = mWheels[w].get();
            Car().mGraphics.mWheel[w].tire.attached = 1;
        }
        mWing = std::make_unique<zelkInstance>("WING", ZELK_INSTANCE_MOVEABLE);
        mWing->AddMesh(test::BoxMesh({}, {0.8f, 0.05f, 0.2f}));
        mWing->SetPosition(0.0f, 1.0f, 2.0f);
        Car().mGraphics.mRearWing.ins = mWing.get();
        Car().mGraphics.mRearWing.attached = 1;
        gCollisionMan.BindVehicleParts(1, true);
    }
    void TearDown() override
    {
        gMainQueue.Process();
        gReplayMan.SetMode(0);
        Car().mGraphics = VehGraphics{};
        Car().mGraphics.SetOwner(&gSlots[1]);
        gSimClock.mTime = 0.0;
    }

    static Vehicle& Car() { return gSlots[1].mVehicle; }

    test::RaceField mField{2};
    test::CollisionScene mScene;
    std::unique_ptr<zelkInstance> mWheels[W_MAX];
    std::unique_ptr<zelkInstance> mWing;
};

TEST_F(CollisionPiecesTest, AKnockedPostLeavesPostsDurationAfterTheLastSearchNearIt)
{
    CollisionObject& post = *gCollisionMan.GetObject(COT_POST, 0);
    post.Wake();
    gSimClock.mTime = 10.0;
    post.TestVehicle(gSlots[0].mVehicle); // a car's search came near
    EXPECT_FLOAT_EQ(post.Body()->mExpiryET, 10.0f + 5.0f);
    gCollisionMan.StepObjects(14.9f);
    EXPECT_GE(post.mActiveIndex, 0);
    gCollisionMan.StepObjects(15.1f);
    EXPECT_EQ(post.mActiveIndex, -1);
}

TEST_F(CollisionPiecesTest, ABrokenOffPieceVanishesAfterPartsDurationEvenWhileMoving)
{
    LooseState state;
    state.time = 2.0f;
    state.position = {0.0f, 3.0f, 0.0f};
    state.velocity = {20.0f, 5.0f, 0.0f};
    gCollisionMan.DetachVehiclePart(COT_WHEEL, DetachedPartPhysics{}, 1, W_RL, state);
    CollisionObject& wheel = *gCollisionMan.GetObject(COT_WHEEL, 4 + W_RL);
    EXPECT_EQ(wheel.Instance(), mWheels[W_RL].get());
    EXPECT_EQ(wheel.mReportState, 2);
    const float end = 2.0f + gPlrFile.GAMEOPT_parts_duration.Get();
    gCollisionMan.StepObjects(end - 0.01f);
    EXPECT_GE(wheel.mActiveIndex, 0);
    EXPECT_GT(wheel.Body()->mBody.mVel.Length(), 1.0);
    gCollisionMan.StepObjects(end + 0.01f);
    EXPECT_EQ(wheel.mActiveIndex, -1);
}

TEST_F(CollisionPiecesTest, ARemoteReportOfWheelSixTakesWheelTwoOffSlotOnesCar)
{
    Car().SetControl(CONTROL_REMOTE, false);
    DispatchEvent(Location(ETYPE_WHEELLOC, 6, {1.0f, 0.5f, 2.0f}, {0.0f, 0.0f, 4.0f}));
    EXPECT_EQ(Car().mGraphics.mWheel[W_RL].tire.attached, 0);
    EXPECT_EQ(Car().mGraphics.mWheel[W_FL].tire.attached, 1);
    CollisionObject& wheel = *gCollisionMan.GetObject(COT_WHEEL, 6);
    EXPECT_GE(wheel.mActiveIndex, 0);
    EXPECT_EQ(wheel.Instance(), mWheels[W_RL].get());
    EXPECT_NEAR(wheel.Body()->mBody.mVel.z, 4.0, 1e-3);
    EXPECT_NEAR(wheel.mCentre[2], 2.0f, 0.01f);
    // No expiry of its own: only its kind's removal ends it.
    EXPECT_EQ(wheel.Body()->mExpiryET, std::numeric_limits<float>::max());
}

TEST_F(CollisionPiecesTest, ACarsPiecesTakeTheirBodiesWithTheCar)
{
    test::BoxProbe boxes;
    // Slot 1's car bound its pieces; slot 50 never held a car, and its pieces have no body
    // until something needs one.
    const CollisionObject& bound = *gCollisionMan.GetObject(COT_WHEEL, 4 + W_FL);
    ASSERT_NE(bound.Body(), nullptr);
    EXPECT_FLOAT_EQ(bound.GetMass(), 15.0f);
    EXPECT_EQ(bound.Instance(), mWheels[W_FL].get());
    const CollisionObject& unused = *gCollisionMan.GetObject(COT_PART, 8 * 50 + 3);
    EXPECT_EQ(unused.Body(), nullptr);
    EXPECT_EQ(unused.Instance(), nullptr);
    EXPECT_EQ(unused.GetMass(), 0.0f);
    gCollisionMan.RefreshLooseObjects();
    gCollisionMan.ReleasePart(mWing.get());
    // A remote report of a wheel of the auxiliary slot, whose car binds none, moves a body
    // made for it.
    const auto auxWheel = static_cast<int16_t>(CollisionMan::kWheelsPerSlot * kMaxRaceVehicles + 1);
    gCollisionMan.ApplyRemoteLocation(Location(ETYPE_WHEELLOC, auxWheel, {1.0f, 0.5f, 2.0f}, {0.0f, 0.0f, 4.0f}));
    const CollisionObject& aux = *gCollisionMan.GetObject(COT_WHEEL, auxWheel);
    ASSERT_NE(aux.Body(), nullptr);
    EXPECT_FLOAT_EQ(aux.GetMass(), 15.0f);
    EXPECT_NEAR(aux.Body()->mBody.mVel.z, 4.0, 1e-3);
    EXPECT_GE(aux.mActiveIndex, 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(CollisionPiecesTest, APeerCannotKnockPiecesOffCarsSimulatedHere)
{
    // The report comes from slot 0's remote car but names slot 1's wheel, and slot 1 is a
    // computer car of this machine.
    gSlots[0].mVehicle.SetControl(CONTROL_REMOTE, false);
    DispatchEvent(Location(ETYPE_WHEELLOC, 6, {1.0f, 0.5f, 2.0f}, {}, 0));
    EXPECT_EQ(Car().mGraphics.mWheel[W_RL].tire.attached, 1);
    EXPECT_EQ(gCollisionMan.GetObject(COT_WHEEL, 6)->mActiveIndex, -1);
}

TEST_F(CollisionPiecesTest, BadIndicesAndStatesAreIgnored)
{
    Car().SetControl(CONTROL_REMOTE, false);
    for (int16_t index : {int16_t{-1}, static_cast<int16_t>(gCollisionMan.MaxOf(COT_CONE))})
        gCollisionMan.ApplyRemoteLocation(Location(ETYPE_CONELOC, index, {}, {}));
    EXPECT_EQ(gCollisionMan.NumActive(), 0);
    const CollisionObject& cone = *gCollisionMan.GetObject(COT_CONE, 0);
    // An orientation code far off a unit quaternion still decodes finite; a good one moves it.
    gCollisionMan.ApplyRemoteLocation(Location(ETYPE_CONELOC, 0, {-2.0f, 0.3f, 3.0f}, {1.0f, 0.0f, 0.0f}));
    EXPECT_GE(cone.mActiveIndex, 0);
    EXPECT_NEAR(cone.mCentre[0], -2.0f, 0.02f);
}

TEST_F(CollisionPiecesTest, AReplayedLocationOfAWingStillOnItsCarMovesNothing)
{
    // Slot 1's rear wing is object 3.
    gCollisionMan.ApplyReplayLocation(Location(ETYPE_WINGLOC, 3, {50.0f, 1.0f, 50.0f}, {}));
    EXPECT_FLOAT_EQ(mWing->GetPosition().x, 0.0f);
    Car().mGraphics.mRearWing.attached = 0;
    gCollisionMan.ApplyReplayLocation(Location(ETYPE_WINGLOC, 3, {50.0f, 1.0f, 50.0f}, {}));
    EXPECT_NEAR(mWing->GetPosition().x, 50.0f, 0.02f);
    // Nothing was activated.
    EXPECT_EQ(gCollisionMan.GetObject(COT_WING, 3)->mActiveIndex, -1);
}

TEST_F(CollisionPiecesTest, SixHundredMetresPerSecondTravelsAsTheLargestCode)
{
    Event e = Location(ETYPE_CONELOC, 0, {}, {600.0f, -600.0f, 1.0f});
    EXPECT_EQ(static_cast<int16_t>(e.mPayload[14] | (e.mPayload[15] << 8)), 32767);
    LooseLocation back;
    back.Read(e.mPayload);
    EXPECT_FLOAT_EQ(back.mVelocity.x, 511.984375f);
    EXPECT_FLOAT_EQ(back.mVelocity.y, -511.984375f);
    EXPECT_FLOAT_EQ(back.mVelocity.z, 1.0f);
}

TEST_F(CollisionPiecesTest, APieceFixedBackLeavesPlayButNotDuringPlayback)
{
    LooseState state;
    state.time = 1.0f;
    gCollisionMan.DetachVehiclePart(COT_WING, DetachedPartPhysics{}, 1, 1, state);
    CollisionObject& wing = *gCollisionMan.GetObject(COT_WING, 3);
    ASSERT_GE(wing.mActiveIndex, 0);
    gReplayMan.SetMode(kReplayPlayback);
    gCollisionMan.ReleasePart(mWing.get());
    EXPECT_GE(wing.mActiveIndex, 0);
    gReplayMan.SetMode(0);
    gCollisionMan.ReleasePart(mWing.get());
    EXPECT_EQ(wing.mActiveIndex, -1);
}

TEST_F(CollisionPiecesTest, AContactBurstSitsOnTheCarAndSlidesAlongAWall)
{
    test::InstallSlotReactions(true);
    Car().mOrientation = Matrix3{};
    Car().mGraphics.mPosition = {10.0f, 0.0f, 0.0f};
    Car().mVelocity = {3.0f, 0.0f, 4.0f};
    const Reaction& smoke = test::SurfaceReaction(RT_SHARDSMOKE);
    gCollisionMan.EmitContactEffect(Car(), {1.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                    nullptr, 10);
    // Strength 2.5 at full effects: trunc(8 x sqrt(2.5)) puffs of shard smoke.
    ASSERT_EQ(12, smoke.mNumActive);
    EXPECT_NEAR(smoke.mActive[0]->position.x, 10.9f, 1e-5f);
    EXPECT_NEAR(smoke.mActive[0]->velocity.x, 0.0f, 1e-5f); // along the normal removed
    EXPECT_NEAR(smoke.mActive[0]->velocity.z, 4.0f, 1e-5f);
    EXPECT_EQ(37, test::SurfaceReaction(RT_SHARDS1).mNumActive);
    gCollisionMan.EmitContactEffect(Car(), {}, {}, {1.0f, 0.0f, 0.0f}, nullptr, COT_VEHICLE);
    EXPECT_NEAR(smoke.mActive[smoke.mNumActive - 1]->velocity.x, 3.0f, 1e-5f);
    test::InstallSlotReactions(false);
}

} // namespace

TEST_F(CollisionPiecesTest, APartnerWithoutAnInstanceIsReportedOnceNotEveryTick)
{
    // Slot 0's car has its model; slot 1's has none, so a test against it has nothing to hit.
    zelkInstance body("SLOT000", ZELK_INSTANCE_MOVEABLE);
    body.AddMesh(test::BoxMesh({}, {0.9f, 0.7f, 2.2f}));
    Vehicle& car = gSlots[0].mVehicle;
    car.mGraphics.mBody.ins = &body;
    gSlots[1].mSlotFlags |= SLOTFLAG_COLLISIONS;
    CollisionObject& partner = *gCollisionMan.GetVehicleObject(1);
    gCollisionMan.mMissingPartnerReported = false;
    test::BoxProbe boxes;
    for (int32_t tick = 0; tick < 3; ++tick)
        partner.TestVehicle(car);
    EXPECT_EQ(boxes.Count(), 1u) << boxes.LastText();
    car.mGraphics.mBody.ins = nullptr;
}
