// Car collisions: contacts between two boxed cars found by the engine's segment tests, their
// impulses, friction and separation; the safety car and a car in pit state 3 that cannot be
// pushed; and the answer to given contacts: sharing, sounds, sparks, wall-skid marks.
#include "app/audio/VehSound.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/TerrainMaterial.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/shell/DrivingSchool.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/slots/ZipLoc.h"
#include "app/support/CollisionScene.h"
#include "app/support/RaceField.h"
#include "app/support/TimingLines.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/vehicle/CollisionContact.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkActor.h"
#include "engine/graphics/zelkInstance.h"
#include "support/BoxProbe.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace qorv;

const Vector3 kHalf{0.9f, 0.5f, 2.2f};

// A car whose body is a box 1.8 m wide and 4.4 m long with its four corner points on the box's
// corners at the height of its centre; the other collision points sit at the origin.
void SetUpCar(Vehicle& car, zelkInstance* body, const Vector3& position)
{
    car.SetControl(CONTROL_AI, false);
    car.mGraphics.mBody.ins = body;
    car.mGraphics.mModelOffset = {};
    car.mGraphics.mBodyBoundsMin = kHalf * -1.0f;
    car.mGraphics.mBodyBoundsMax = kHalf;
    car.mPosition = position;
    car.mAngles = {};
    car.mOrientation = Matrix3{};
    car.mVelocity = {};
    car.mLocalVelocity = {};
    car.mAngularVelocity = {};
    car.mMass = 1000.0f;
    car.mInvMass = 0.001f;
    car.mInvInertia[0] = 1.0f / 1500.0f;
    car.mInvInertia[1] = 1.0f / 1800.0f;
    car.mInvInertia[2] = 1.0f / 500.0f;
    const float wx[W_MAX] = {0.8f, -0.8f, 0.8f, -0.8f};
    const float wz[W_MAX] = {-1.3f, -1.3f, 1.4f, 1.4f};
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        car.mWheel[w].mLocalPos = {wx[w], 0.0f, wz[w]};
        car.mWheel[w].mRadius = 0.32f;
        car.mSourcePoint[w] = {w % 2 == 0 ? kHalf.x : -kHalf.x, 0.0f, w < 2 ? -kHalf.z : kHalf.z};
    }
    for (int32_t i = W_MAX; i < kNumSourcePoints; ++i)
        car.mSourcePoint[i] = {};
    car.mMarkerLocal = {};
    car.mMarkerWorld = position;
    car.mCollisionRadius = car.mSourcePoint[0].Length();
    car.mBodyRadius = car.mCollisionRadius + 0.1f;
    car.mPitModel.mState = 0;
    // Only the contacts move the cars here: the collision step does not run their model.
    car.mSlot->mSlotFlags = (car.mSlot->mSlotFlags | SLOTFLAG_COLLISIONS) & ~SLOTFLAG_MOVING;
    car.UpdateGraphicsTransform();
    gCollisionMan.AddVehicle(car);
}

void SetVelocity(Vehicle& car, const Vector3& velocity)
{
    car.mVelocity = velocity;
    car.mLocalVelocity = velocity; // upright and facing -z
}

// The events posted to the main queue since the last processing.
std::vector<Event> Posted()
{
    std::vector<Event> events;
    Event e;
    while (gMainQueue.NextEvent(e) != 0)
        events.push_back(e);
    return events;
}

bool AnySound(const Vehicle& car)
{
    for (int32_t type = 0; type < VS_MAXIMUM; ++type)
        if (car.mSound.GetRequestedVolume(type) > 0.0f)
            return true;
    return false;
}

class VehicleCollisionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gMainQueue.Process();
        for (int32_t i = 0; i < 3; ++i)
            mSlotFlags[i] = TestSlot(i).mSlotFlags;
        mScene.Build();
        gDynMan.mTickPhase = 0;
        for (int32_t i = 0; i < 3; ++i)
            mBodies[i] = std::make_unique<zelkInstance>("CARBODY", ZELK_INSTANCE_MOVEABLE);
        for (auto& body : mBodies)
            body->AddMesh(test::BoxMesh({}, kHalf));
    }
    void TearDown() override
    {
        gMainQueue.Process();
        for (int32_t i = 0; i < 3; ++i)
        {
            Slot* slot = &TestSlot(i);
            slot->mVehicle.mGraphics = VehGraphics{};
            slot->mVehicle.mGraphics.SetOwner(slot);
            slot->mVehicle.mSound = VehSound{};
            slot->mVehicle.mSound.SetOwner(slot);
            slot->mVehicle.mPitModel.mState = 0;
            slot->mVehicle.mVelocity = {};
            slot->mVehicle.mLocalVelocity = {};
            slot->mVehicle.mAngularVelocity = {};
            slot->mVehicle.mDamage = VehicleDamage{};
            slot->mSlotFlags = mSlotFlags[i];
        }
        gSlots[kMaxRaceVehicles].mVehicle.SetControl(CONTROL_NONE, false);
        gNetComm.mPolators[1].Reset();
        gPlrFile.GRAPHIC_vehicle_sparks.Reset();
        gPlrFile.GAMEOPT_settings_type.Reset();
        gDrivingSchool.mLesson = LessonParameters{};
        gDrivingSchool.mLargestGhostImpulse = gDrivingSchool.mLargestTrackImpulse = 0.0f;
        gNumContacts = 0;
    }

    Vehicle& Car(int32_t id) { return gSlots[id].mVehicle; }
    // The two race cars and the safety car the tests use.
    static Slot& TestSlot(int32_t i) { return gSlots[i < 2 ? i : kMaxRaceVehicles]; }
    // Car 0 at the origin and car 1 beside it on its left, their boxes overlapping 0.1 m.
    void SideBySide(int32_t first = 0, int32_t second = 1)
    {
        SetUpCar(Car(first), mBodies[0].get(), {0.0f, 0.5f, 0.0f});
        SetUpCar(Car(second), mBodies[1].get(), {1.7f, 0.5f, 0.0f});
        gCollisionMan.StepObjects(1.0f); // the cars join the grid's active lists
    }

    test::RaceField mField{2};
    test::CollisionScene mScene;
    std::unique_ptr<zelkInstance> mBodies[3];
    uint32_t mSlotFlags[3] = {};
};

TEST_F(VehicleCollisionTest, ACarAloneMakesNoContactSoundOrEvent)
{
    SetUpCar(Car(0), mBodies[0].get(), {0.0f, 0.5f, 0.0f});
    SetVelocity(Car(0), {5.0f, 0.0f, -20.0f});
    gCollisionMan.StepObjects(1.0f);
    Car(0).UpdateCollisions();
    EXPECT_EQ(gNumContacts, 0);
    EXPECT_FALSE(AnySound(Car(0)));
    EXPECT_TRUE(Posted().empty());
    test::ExpectNear(Car(0).mVelocity, {5.0f, 0.0f, -20.0f});
}

TEST_F(VehicleCollisionTest, TwoEqualCarsTakeOppositeImpulsesAndHalfTheDepthEach)
{
    SideBySide();
    SetVelocity(Car(0), {3.0f, 0.0f, 0.0f});
    Car(0).UpdateCollisions();
    ASSERT_EQ(gNumContacts, 2); // both left corners are inside the other car
    for (int32_t i = 0; i < gNumContacts; ++i)
    {
        EXPECT_EQ(gContacts[i].kind, COT_VEHICLE);
        test::ExpectNear(gContacts[i].normal, {-1.0f, 0.0f, 0.0f});
    }
    const Vector3 a = Car(0).mVelocity - Vector3{3.0f, 0.0f, 0.0f};
    const Vector3 b = Car(1).mVelocity;
    EXPECT_LT(a.x, -0.5f);
    test::ExpectNear(a, b * -1.0f);
    test::ExpectNear(Car(0).mAngularVelocity, Car(1).mAngularVelocity * -1.0f, 1e-5f);
    // The 0.1 m overlap is taken half by each car.
    EXPECT_NEAR(Car(0).mPosition.x, -0.05f, 1e-4f);
    EXPECT_NEAR(Car(1).mPosition.x, 1.75f, 1e-4f);
    // The shown bodies follow.
    EXPECT_NEAR(mBodies[1]->GetPosition().x, 1.75f, 1e-4f);
}

TEST_F(VehicleCollisionTest, TwoComputerCarsAreTestedOnTheTicksOfTheirRate)
{
    // Rate 20: every 20 ticks; rate 3: every 130 ticks, phase 390 of the second included.
    for (int32_t rate : {20, 3})
    {
        gPlrFile.GAMEOPT_ai_to_ai_collision_rate.Set(rate);
        mScene.Build();
        SideBySide();
        const int32_t interval = gCollisionMan.GetAIToAIInterval();
        for (int32_t phase = 0; phase < 400; phase += 10)
        {
            gDynMan.mTickPhase = phase;
            gNumContacts = 0;
            gCollisionMan.GetVehicleObject(1)->TestVehicle(Car(0));
            Car(0).GatherContacts();
            EXPECT_EQ(gNumContacts > 0, phase % interval == 0) << "rate " << rate << " phase " << phase;
        }
    }
    gDynMan.mTickPhase = 390;
    gNumContacts = 0;
    gCollisionMan.GetVehicleObject(1)->TestVehicle(Car(0));
    Car(0).GatherContacts();
    EXPECT_GT(gNumContacts, 0);
    gPlrFile.GAMEOPT_ai_to_ai_collision_rate.Reset();
}

TEST_F(VehicleCollisionTest, TheSafetyCarAndACarInPitState3AreNotPushed)
{
    struct Case
    {
        int32_t mover;
        int32_t fixed;
        bool pitState;
    };
    // The safety car is immovable while it searches; a race car meeting it through its own
    // segments finds no race car there (below).
    for (const Case c : {Case{kMaxRaceVehicles, 1, false}, Case{0, 1, true}})
    {
        SCOPED_TRACE(c.mover);
        SideBySide(c.mover, c.fixed);
        if (c.pitState)
            Car(c.fixed).mPitModel.mState = 3;
        const bool safety = c.mover == kMaxRaceVehicles;
        Vehicle& searching = Car(c.mover);
        Vehicle& other = Car(c.fixed);
        SetVelocity(searching, {3.0f, 0.0f, 0.0f});
        searching.UpdateCollisions();
        ASSERT_EQ(gNumContacts, 2);
        if (safety)
        {
            // The safety car keeps its motion and place; the race car takes all.
            test::ExpectNear(searching.mVelocity, {3.0f, 0.0f, 0.0f});
            EXPECT_NEAR(searching.mPosition.x, 0.0f, 1e-6f);
            EXPECT_GT(other.mVelocity.x, 0.5f);
            EXPECT_NEAR(other.mPosition.x, 1.8f, 1e-4f);
        }
        else
        {
            test::ExpectNear(other.mVelocity, {});
            EXPECT_NEAR(other.mPosition.x, 1.7f, 1e-6f);
            EXPECT_LT(searching.mVelocity.x, 2.5f);
            EXPECT_NEAR(searching.mPosition.x, -0.1f, 1e-4f);
        }
        gCollisionMan.RemoveVehicle(searching);
        gCollisionMan.RemoveVehicle(other);
        Car(c.fixed).mPitModel.mState = 0;
    }
}

TEST_F(VehicleCollisionTest, APointOnTheSafetyCarsBodyMeetsStaticGeometry)
{
    SideBySide(0, kMaxRaceVehicles);
    SetVelocity(Car(0), {3.0f, 0.0f, 0.0f});
    Car(0).UpdateCollisions();
    ASSERT_EQ(gNumContacts, 2);
    EXPECT_EQ(gContacts[0].kind, kContactStatic);
    EXPECT_EQ(gContacts[0].object, nullptr);
    // Like a wall: the car takes the whole depth, the safety car nothing.
    EXPECT_NEAR(Car(0).mPosition.x, -0.1f, 1e-4f);
    EXPECT_NEAR(Car(kMaxRaceVehicles).mPosition.x, 1.7f, 1e-6f);
    test::ExpectNear(Car(kMaxRaceVehicles).mVelocity, {});
}

TEST_F(VehicleCollisionTest, TouchingWheelsRubWithMoreFriction)
{
    struct Case
    {
        float wheelRadius;
        float friction;
    };
    for (const Case c : {Case{0.32f, 0.35f}, Case{0.04f, 0.25f}})
    {
        SCOPED_TRACE(c.wheelRadius);
        SideBySide();
        for (int32_t id : {0, 1})
            for (VehicleWheel& wheel : Car(id).mWheel)
                wheel.mRadius = c.wheelRadius;
        // Closing sideways at 2 m/s while sliding forwards at 4 m/s.
        SetVelocity(Car(0), {2.0f, 0.0f, -4.0f});
        Car(0).UpdateCollisions();
        ASSERT_EQ(gNumContacts, 2);
        const CollisionContact& front = gContacts[0];
        ASSERT_EQ(front.sourcePoint, 0);
        if (c.wheelRadius > 0.1f)
            test::ExpectNear(front.point, {0.85f, 0.5f, -1.3f}); // between the two wheel centres
        else
            test::ExpectNear(front.point, {0.85f, 0.5f, (-1.9556f - 2.2f) / 2.0f}, 1e-3f); // hit and corner
        // The direction is this car's; the magnitude was reversed for the partner.
        const Vector3 p = front.impulseDir;
        const float normal = Vector3::Dot(p, front.normal);
        const float along = (p - front.normal * normal).Length();
        EXPECT_NEAR(along / normal, c.friction, 1e-3f);
        gCollisionMan.RemoveVehicle(Car(0));
        gCollisionMan.RemoveVehicle(Car(1));
    }
}

// Two cars racing side by side at 30 m/s, car 1 a little ahead and car 0 closing on it at 2 m/s,
// touch wheel against wheel, whose spinning rims meet with vertical speeds some 19 m/s apart, or
// at points high on car 0's body: the push between them lies in the ground plane and turns
// neither car about anything but its up axis.
TEST_F(VehicleCollisionTest, CarsTouchingAtRacingSpeedPushEachOtherApartAcrossTheGround)
{
    struct Case
    {
        const char* name;
        float pointHeight; // of car 0's corner points above its centre
        bool wheelsNear;   // car 1 a wheel's width ahead (or 1.5 m ahead, its wheels away)
    };
    for (const Case c : {Case{"wheel to wheel", 0.0f, true}, Case{"high on the body", 0.45f, false}})
    {
        SCOPED_TRACE(c.name);
        SetUpCar(Car(0), mBodies[0].get(), {0.0f, 0.5f, 0.0f});
        SetUpCar(Car(1), mBodies[1].get(), {1.7f, 0.5f, c.wheelsNear ? -0.2f : -1.5f});
        for (int32_t w = 0; w < W_MAX; ++w)
            Car(0).mSourcePoint[w].y = c.pointHeight;
        gCollisionMan.StepObjects(1.0f);
        SetVelocity(Car(0), {2.0f, 0.0f, -30.0f});
        SetVelocity(Car(1), {0.0f, 0.0f, -30.0f});
        for (int32_t id : {0, 1})
            for (int32_t w = 0; w < W_MAX; ++w)
            {
                Car(id).mGraphics.mWheel[w].tire = VehPart::OnCar();
                Car(id).mWheel[w].mSpin = -30.0f / Car(id).mWheel[w].mRadius; // rolling
            }
        Car(0).UpdateCollisions();
        ASSERT_GE(gNumContacts, 1);
        for (int32_t i = 0; i < gNumContacts; ++i)
        {
            EXPECT_EQ(gContacts[i].kind, COT_VEHICLE);
            EXPECT_NEAR(gContacts[i].normal.y, 0.0f, 1e-5f);
            EXPECT_NEAR(gContacts[i].impulseDir.y, 0.0f, 1e-5f);
        }
        // Pushed apart, neither thrown up nor rolled nor pitched.
        EXPECT_LT(Car(0).mVelocity.x - Car(1).mVelocity.x, 1.5f);
        EXPECT_GT(Car(1).mVelocity.x, 0.3f);
        for (int32_t id : {0, 1})
        {
            SCOPED_TRACE(id);
            EXPECT_NEAR(Car(id).mVelocity.y, 0.0f, 1e-4f);
            EXPECT_NEAR(Car(id).mPosition.y, 0.5f, 1e-5f);
            EXPECT_NEAR(Car(id).mAngularVelocity.x, 0.0f, 1e-5f);
            EXPECT_NEAR(Car(id).mAngularVelocity.z, 0.0f, 1e-5f);
        }
        gCollisionMan.RemoveVehicle(Car(0));
        gCollisionMan.RemoveVehicle(Car(1));
    }
}

TEST_F(VehicleCollisionTest, ASeparatingContactHasNoImpulse)
{
    SideBySide();
    SetVelocity(Car(0), {-3.0f, 0.0f, 0.0f});
    Car(0).UpdateCollisions();
    ASSERT_EQ(gNumContacts, 2);
    for (int32_t i = 0; i < gNumContacts; ++i)
    {
        EXPECT_EQ(gContacts[i].impulse, 0.0f);
        EXPECT_EQ(gContacts[i].impulseDir.LengthSquared(), 0.0f);
    }
    test::ExpectNear(Car(0).mVelocity, {-3.0f, 0.0f, 0.0f});
    test::ExpectNear(Car(1).mVelocity, {});
    // The overlap is still taken out.
    EXPECT_NEAR(Car(1).mPosition.x - Car(0).mPosition.x, 1.8f, 1e-4f);
}

TEST_F(VehicleCollisionTest, AContactIsHitAndDamagedOnlyWhileItCloses)
{
    // Before each of three updates car 0 stands 0.1 m into car 1 again, as a car does whose
    // braked wheels pull it back to where they stopped it. The impulse is what stops the
    // closing speed at the point, so cars touching at rest are only moved apart, however often
    // their collisions run. Each corner's impulse also turns the car, so the two corners
    // together take about half of a closing speed at one update and the rest at later ones; a
    // car that closes again before every update (the pull-back does that) is hit at every one.
    // A contact damages when its impulse is above "aeroMin" (0.6 N s here): a body hit for each
    // of the two contacts on each car.
    struct Case
    {
        const char* what;
        float closing;     // m/s, car 0 towards car 1 before the first update
        bool keepsClosing; // and again before each later one
        float impulse[3];  // N s, both contacts' together at each update
        int32_t hits[3];   // body hits at each update
        float drag;        // both cars', after the three updates
    };
    const Case cases[] = {
        {"touching at rest", 0.0f, false, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 0.4f},
        {"crawling below the threshold", 0.002f, false, {0.5158f, 0.2497f, 0.1209f}, {0, 0, 0}, 0.4f},
        {"pushed once slowly", 0.1f, false, {25.788f, 12.485f, 6.0458f}, {4, 4, 4}, 0.40029916f},
        {"closing slowly before every update",
         0.1f,
         true,
         {25.788f, 25.785f, 25.784f},
         {4, 4, 4},
         0.4005222f},
        {"a real impact", 3.0f, false, {773.64f, 374.55f, 181.37f}, {4, 4, 4}, 0.40897453f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SideBySide();
        for (int32_t id : {0, 1})
        {
            Car(id).mDamage.aeroMin = 0.6f;
            Car(id).mDamage.aeroDiv = 1e-4f;
            Car(id).mDragZ = 0.4f;
            Car(id).mBaseDragZ = 0.4f;
        }
        SetVelocity(Car(0), {c.closing, 0.0f, 0.0f});
        for (int32_t update = 0; update < 3; ++update)
        {
            if (update > 0)
            {
                Car(0).mPosition.x = Car(1).mPosition.x - 1.7f;
                Car(0).UpdateGraphicsTransform();
                if (c.keepsClosing)
                    SetVelocity(Car(0), Car(1).mVelocity + Vector3{c.closing, 0.0f, 0.0f});
            }
            gCollisionMan.StepObjects(1.0f);
            Car(0).UpdateCollisions();
            ASSERT_EQ(gNumContacts, 2) << update;
            EXPECT_NEAR(std::fabs(gContacts[0].impulse) + std::fabs(gContacts[1].impulse), c.impulse[update],
                        1e-3f * c.impulse[update])
                << update;
            int32_t hits = 0;
            for (const Event& e : Posted())
                hits += e.GetClass() == ECLASS_EFFECT && e.GetType() == ETYPE_BODY_HIT ? 1 : 0;
            gMainQueue.Clear();
            EXPECT_EQ(hits, c.hits[update]) << update;
        }
        EXPECT_FLOAT_EQ(Car(0).mDragZ, c.drag);
        EXPECT_FLOAT_EQ(Car(1).mDragZ, c.drag);
        gCollisionMan.RemoveVehicle(Car(0));
        gCollisionMan.RemoveVehicle(Car(1));
    }
}

TEST_F(VehicleCollisionTest, TheTickResolvesEveryCollisionBeforeAnySurfaceEffect)
{
    // Car 0's own points sit at its centre, so only car 1's collisions find the two cars'
    // overlap and push car 0 aside. Car 0 slides on one wheel: the dust of that wheel must
    // leave from where car 1's collisions put it, though car 0 comes first in the slots.
    test::TrackSurface::Flat(0.0f).Build();
    TerrainMaterial& asphalt = *const_cast<TerrainMaterial*>(gSpecialFX.GetTerrain(0));
    const ReactionSet reactions = asphalt.mReactionSet;
    test::SetSurfaceReactions(asphalt, {RT_DUST});
    SideBySide();
    for (Vector3& point : Car(0).mSourcePoint)
        point = {};
    for (int32_t id : {0, 1})
        Car(id).mSlot->mSlotFlags |= SLOTFLAG_ACTIVE;
    VehicleWheel& sliding = Car(0).mWheel[W_FL];
    HTreeQuery query;
    query.x = sliding.mLocalPos.x;
    query.y = 1.0f;
    query.z = sliding.mLocalPos.z;
    query.maxAbove = 2.0f;
    sliding.mGroundPoly = gHTree.FindPoly(query);
    ASSERT_NE(sliding.mGroundPoly, nullptr);
    sliding.mMaxFriction = 4000.0f;
    sliding.mGripUsage = 0.5f;

    gDynMan.ResolveContactsThenSurfaces();
    EXPECT_NEAR(Car(0).mPosition.x, -0.05f, 1e-4f);
    const Vector3 dust = Car(0).mGraphics.mWheelEffect[W_FL].lastEmitPoint;
    EXPECT_NEAR(dust.x, sliding.mLocalPos.x - 0.05f, 1e-4f);
    EXPECT_NEAR(dust.z, sliding.mLocalPos.z, 1e-4f);

    sliding.mMaxFriction = 0.0f;
    sliding.mGroundPoly = nullptr;
    asphalt.mReactionSet = reactions;
    test::ReleaseSurfaceReactions();
    gHTree.Clear();
}

// A line's handler that takes the crossing, as race control's do: it clears the point's contact
// so that the crossing is reported once.
bool gLineCrossed = false;
void TakeLineCrossing(zelkCollisionContact* report)
{
    gLineCrossed = true;
    report->instance->ClearCollisionContact(report->point);
}

TEST_F(VehicleCollisionTest, ATouchingPointThatAlsoCrossesALineKeepsItsTouch)
{
    // Car 1 stands ahead and to the left of car 0, whose front-left corner alone is 0.1 m into
    // its tail; a timing line crosses the track 1 m ahead of car 0's centre, so that corner's
    // segment meets both car 1 and the line. The line's crossing is taken, and the touch is
    // still answered: car 0 closing at 3 m/s hits car 1 and both are moved apart.
    if (ZelkFindActor("VEHICLE") == nullptr)
        ZelkCreateActor("VEHICLE", nullptr, 0);
    if (ZelkFindResponse("TESTLINE") == nullptr)
        ZelkCreateResponse("TESTLINE", TakeLineCrossing, 0);
    zelkInstance* line = test::AddTriggerQuad(mScene.Scene(), "DSPOLYLINE", {0.0f, 0.5f, -1.0f},
                                              {1.0f, 0.0f, 0.0f}, -15.0f, 15.0f);
    ASSERT_EQ(mScene.Scene().AddInstanceResponse(line, "VEHICLE", "TESTLINE"), 0);
    mScene.Build();
    SetUpCar(Car(0), mBodies[0].get(), {0.0f, 0.5f, 0.0f});
    SetUpCar(Car(1), mBodies[1].get(), {1.7f, 0.5f, -4.3f});
    for (int32_t id : {0, 1})
    {
        ASSERT_EQ(mScene.Scene().SetInstanceActor(mBodies[id].get(), "VEHICLE"), 0);
        gCollisionMan.RefreshVehicle(Car(id)); // its reach, as a session gives it
    }
    gCollisionMan.StepObjects(1.0f);
    SetVelocity(Car(0), {0.0f, 0.0f, -3.0f});
    gLineCrossed = false;

    Car(0).UpdateCollisions();
    EXPECT_TRUE(gLineCrossed);
    ASSERT_EQ(gNumContacts, 1);
    EXPECT_EQ(gContacts[0].sourcePoint, 0);
    EXPECT_EQ(gContacts[0].kind, COT_VEHICLE);
    EXPECT_LT(Car(1).mVelocity.z, -0.5f);
    EXPECT_GT(Car(0).mVelocity.z, -2.5f);
    EXPECT_LT(Car(1).mPosition.z, -4.3f - 0.02f);
    EXPECT_GT(Car(0).mPosition.z, 0.02f);
}

TEST_F(VehicleCollisionTest, BeyondThirtyTwoContactsTheRestAreDropped)
{
    gNumContacts = 0;
    for (int32_t i = 0; i < kMaxContacts + 8; ++i)
        AddContact().sourcePoint = i;
    EXPECT_EQ(gNumContacts, kMaxContacts);
    EXPECT_EQ(gContacts[kMaxContacts - 1].sourcePoint, kMaxContacts - 1);
    EXPECT_EQ(gContacts[kMaxContacts].sourcePoint, kMaxContacts + 7); // the spare
}

// Given contacts, answered by car 0 at rest at the origin.
class ContactResponseTest : public VehicleCollisionTest
{
protected:
    void SetUp() override
    {
        VehicleCollisionTest::SetUp();
        SetUpCar(Car(0), mBodies[0].get(), {0.0f, 0.5f, 0.0f});
        SetUpCar(Car(1), mBodies[1].get(), {1.8f, 0.5f, 0.0f});
        gNumContacts = 0;
        // Damage off: the sounds, sparks and marks stay.
        gPlrFile.GAMEOPT_damage_multiplier.Set(0);
    }

    CollisionContact& Add(int32_t kind, float impulse, const Vector3& direction, float depth = 0.0f)
    {
        CollisionContact& c = AddContact();
        c.kind = kind;
        c.sourcePoint = 0;
        c.impulse = impulse;
        c.impulseDir = direction;
        c.normal = direction;
        c.depth = depth;
        c.point = Car(0).mPosition;
        c.hitPoint = Car(0).mPosition;
        if (kind == COT_VEHICLE)
            c.object = gCollisionMan.GetVehicleObject(1);
        return c;
    }
};

TEST_F(ContactResponseTest, SimultaneousContactsCarryTheStrongestOnesShare)
{
    Add(kContactStatic, 3000.0f, {1.0f, 0.0f, 0.0f}, 0.3f);
    Add(kContactStatic, 1000.0f, {0.0f, 0.0f, 1.0f}, 0.1f);
    Car(0).RespondToContacts();
    EXPECT_FLOAT_EQ(gContacts[0].impulse, -2250.0f);
    EXPECT_FLOAT_EQ(gContacts[1].impulse, -750.0f);
    test::ExpectNear(Car(0).mVelocity, {2.25f, 0.0f, 0.75f});
    test::ExpectNear(Car(0).mPosition, {0.225f, 0.5f, 0.075f});
}

TEST_F(ContactResponseTest, CarHitsSoundFromAbove1000NewtonSeconds)
{
    Add(COT_VEHICLE, 1000.0f, {-1.0f, 0.0f, 0.0f});
    Car(0).RespondToContacts();
    EXPECT_FALSE(AnySound(Car(0)));
    EXPECT_TRUE(Posted().empty());

    gNumContacts = 0;
    Add(COT_VEHICLE, 3000.0f, {-1.0f, 0.0f, 0.0f});
    Car(0).RespondToContacts();
    const float three = Car(0).mSound.GetRequestedVolume(VS_HIT_OTHERCAR_3);
    const float four = Car(0).mSound.GetRequestedVolume(VS_HIT_OTHERCAR_4);
    EXPECT_FLOAT_EQ(three + four, 0.5f);
    const std::vector<Event> events = Posted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetClass(), ECLASS_SOUND);
    EXPECT_EQ(events[0].GetType(), ETYPE_VEHSOUND);
    SoundEvent sound;
    sound.Read(events[0].mPayload);
    int32_t type = 0;
    int32_t priority = 0;
    float volume = 0.0f;
    float frequency = 0.0f;
    sound.Unpack(type, priority, volume, frequency);
    EXPECT_EQ(type, three > 0.0f ? VS_HIT_OTHERCAR_3 : VS_HIT_OTHERCAR_4);
    EXPECT_NEAR(volume, 0.5f, 0.02f); // as the payload packs it
}

TEST_F(ContactResponseTest, CarHitSparksNeedTheOptionAndSpeed)
{
    struct Case
    {
        int32_t option;
        float speed;
        bool sparks;
    };
    for (const Case c : {Case{0, 20.0f, false}, Case{1, 6.9f, false}, Case{1, 7.1f, true}})
    {
        gPlrFile.GRAPHIC_vehicle_sparks.Set(c.option);
        SetVelocity(Car(0), {0.0f, 0.0f, -c.speed});
        Car(0).mGraphics.mEffect[0].count = 0;
        gNumContacts = 0;
        // The car's speed after the hit counts: 1.1 m/s across.
        Add(COT_VEHICLE, 1100.0f, {-1.0f, 0.0f, 0.0f});
        Car(0).RespondToContacts();
        EXPECT_EQ(Car(0).mGraphics.mEffect[0].count, c.sparks ? 8 : 0) << c.option << " " << c.speed;
    }
}

TEST_F(ContactResponseTest, WallSkidMarksGrowWithTheImpulseAboveTheThreshold)
{
    TerrainMaterial wall;
    wall.mWallSkids = true;
    wall.mImpactSound = VS_NONE;
    struct Case
    {
        float threshold;
        float impulse;
        int32_t sourcePoint;
        int32_t strength; // -1: no mark
    };
    const Case cases[] = {{1000.0f, 1000.0f, 0, -1},  {1000.0f, 2000.0f, 1, 128}, {1000.0f, 3000.0f, 2, 255},
                          {1000.0f, 9000.0f, 3, 255}, {0.5f, 0.75f, 0, 64},       {1000.0f, 3000.0f, 5, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.impulse);
        Car(0).mDamage.wallSkidThresh = c.threshold;
        gNumContacts = 0;
        CollisionContact& contact = Add(kContactStatic, c.impulse, {-1.0f, 0.0f, 0.0f});
        contact.object = &wall;
        contact.sourcePoint = c.sourcePoint;
        contact.hitPoint = {0.9f, 0.5f, -2.0f};
        Car(0).RespondToContacts();
        const std::vector<Event> events = Posted();
        gMainQueue.Process();
        if (c.strength < 0)
        {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].GetClass(), ECLASS_EFFECT);
        EXPECT_EQ(events[0].GetType(), ETYPE_SCRAPE);
        EXPECT_EQ(events[0].mPayload[11], c.strength);
        Scrape scrape;
        scrape.Read(events[0].mPayload);
        // Laid the overlay height off the wall.
        EXPECT_NEAR(scrape.mPosition.x, 0.86f, 0.01f);
    }
}

TEST_F(ContactResponseTest, AContactOfAnUnknownKindIsSkippedWithAReport)
{
    for (const int32_t kind : {int32_t{COT_SCORING}, int32_t{COT_TRACK}, 12, -3})
    {
        gNumContacts = 0;
        Add(kind, 3000.0f, {1.0f, 0.0f, 0.0f}, 0.2f);
        test::BoxProbe probe;
        Car(0).RespondToContacts();
        EXPECT_EQ(probe.Count(), 1u) << kind;
        test::ExpectNear(Car(0).mVelocity, {});
        test::ExpectNear(Car(0).mPosition, {0.0f, 0.5f, 0.0f});
    }
}

TEST_F(ContactResponseTest, TheDrivingSchoolKeepsThePupilsLargestHitsWhileItsLimitsWatchThem)
{
    gDrivingSchool.mLesson.mMaxGhostImpulse = 500.0f;
    gDrivingSchool.mLesson.mMaxTrackImpulse = 500.0f;
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_DRIVINGSCHOOL);
    Add(COT_VEHICLE, 1200.0f, {-1.0f, 0.0f, 0.0f});
    Add(kContactStatic, 400.0f, {0.0f, 0.0f, 1.0f});
    Car(0).RespondToContacts();
    gNumContacts = 0;
    Add(kContactStatic, 100.0f, {0.0f, 0.0f, 1.0f});
    Car(0).RespondToContacts();
    // Shared out: 1200 and 400 of 1600 become 900 and 300.
    EXPECT_FLOAT_EQ(gDrivingSchool.GetLargestGhostImpulse(), 900.0f);
    EXPECT_FLOAT_EQ(gDrivingSchool.GetLargestTrackImpulse(), 300.0f);

    // Another car's hits, a limit of 0 and another game mode are not watched.
    const struct
    {
        int32_t car;
        float limit;
        int32_t mode;
    } cases[] = {
        {1, 500.0f, SETTING_DRIVINGSCHOOL}, {0, 0.0f, SETTING_DRIVINGSCHOOL}, {0, 500.0f, SETTING_TESTDAY}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.car);
        gDrivingSchool.mLesson.mMaxGhostImpulse = c.limit;
        gDrivingSchool.mLargestGhostImpulse = 0.0f;
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gNumContacts = 0;
        Add(COT_VEHICLE, 1200.0f, {-1.0f, 0.0f, 0.0f});
        Car(c.car).RespondToContacts();
        EXPECT_EQ(gDrivingSchool.GetLargestGhostImpulse(), 0.0f);
    }
}

TEST_F(ContactResponseTest, ARemoteCarTakesTheHitInItsNextLocationEvent)
{
    Event next;
    next.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, 1, 2.0f, ESEND_NORMAL);
    ZipLoc location(next);
    location.SetExpandedPose({1.8f, 0.5f, -5.0f}, {});
    location.SetVelocityAndRotation({0.0f, 0.0f, -10.0f}, {});
    ASSERT_TRUE(gNetComm.UpdateSlot(1, next, 1.5f));
    Car(1).SetControl(CONTROL_REMOTE, false);

    // 2000 N s pushes the remote car 2 m/s to +x; 0.2 m of depth moves it 0.1 m.
    CollisionContact& contact = Add(COT_VEHICLE, 2000.0f, {-1.0f, 0.0f, 0.0f}, 0.2f);
    contact.normal = {-1.0f, 0.0f, 0.0f};
    Car(0).RespondToContacts();
    Event* held = gNetComm.GetNextExtrapolationEvent(1);
    ASSERT_NE(held, nullptr);
    ZipLoc changed(*held);
    test::ExpectNear(changed.GetVelocity(), {2.0f, 0.0f, -10.0f}, 0.02f);
    test::ExpectNear(changed.GetExpandedPosition(), {1.9f, 0.5f, -5.0f});

    // Without a pending event the hit is lost, quietly.
    gNetComm.mPolators[1].Reset();
    gNumContacts = 0;
    Add(COT_VEHICLE, 2000.0f, {-1.0f, 0.0f, 0.0f}, 0.2f);
    Car(0).RespondToContacts();
    EXPECT_EQ(gNetComm.GetNextExtrapolationEvent(1), nullptr);
}

} // namespace
