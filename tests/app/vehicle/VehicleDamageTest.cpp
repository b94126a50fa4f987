// A car's damage: the effective impulse and its radius, aerodynamic losses and their cap, the
// computer cars' exemption before the start, pieces that break off by their reach and
// probability, a lost driven wheel failing the engine, the damage measure and the pit
// services that repair it.
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitSounds.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/EventDispatch.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/support/CollisionScene.h"
#include "app/support/RaceField.h"
#include "app/vehicle/CollisionContact.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/util/LittleEndian.h"
#include "support/BoxProbe.h"
#include "app/support/CarPieces.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

namespace
{

using namespace qorv;

constexpr float kBaseDrag = 0.4f;
constexpr float kIntact = 2000.0f;
constexpr float kDamaged = 800.0f;

class VehicleDamageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gMainQueue.Process();
        gGameState.mPhase = GPHASE_GREEN;
        mScene.Build();
        Vehicle& car = Car();
        car.mDamage = VehicleDamage{};
        car.mGraphics = VehGraphics{};
        car.mGraphics.SetOwner(&gSlots[1]);
        car.mPitModel = PitModel{};
        car.mPosition = {10.0f, 0.5f, 20.0f};
        car.mOrientation = Matrix3{};
        car.mAngles = {};
        car.mVelocity = {};
        car.mUpdateTime = 3.0f;
        car.mDragZ = kBaseDrag;
        car.mBaseDragZ = kBaseDrag;
        car.mDownforce = kIntact;
        car.mIntactDownforce = kIntact;
        car.mDamagedDownforce = kDamaged;
        car.mFailureState = 0;
        car.mFailureTimer[0] = 100.0f;
        car.mDriveType = 0;
        const float wx[W_MAX] = {0.8f, -0.8f, 0.8f, -0.8f};
        const float wz[W_MAX] = {-1.3f, -1.3f, 1.4f, 1.4f};
        for (int32_t w = 0; w < W_MAX; ++w)
            car.mWheel[w].mLocalPos = {wx[w], 0.0f, wz[w]};
        gSlots[1].mScore.mDnfReason = 0;
    }
    void TearDown() override
    {
        gMainQueue.Process();
        Car().mGraphics = VehGraphics{};
        Car().mGraphics.SetOwner(&gSlots[1]);
        Car().mDamage = VehicleDamage{};
        Car().mPitModel = PitModel{};
    }

    static Vehicle& Car() { return gSlots[1].mVehicle; }

    // The front wing shown by an instance of its own, on the car and bound to its object.
    zelkInstance* GiveFrontWing()
    {
        mWing = std::make_unique<zelkInstance>("FRONTWING", ZELK_INSTANCE_MOVEABLE);
        mWing->AddMesh(test::BoxMesh({}, {0.8f, 0.05f, 0.2f}));
        Car().mGraphics.mFrontWing.ins = mWing.get();
        Car().mGraphics.mFrontWing.attached = 1;
        gCollisionMan.BindVehicleParts(1, true);
        return mWing.get();
    }

    // A hit of raw impulse m at a body-frame point.
    static void Hit(const Vector3& point, float m)
    {
        CollisionContact contact;
        contact.impulse = m;
        contact.impulseDir = {0.0f, 0.0f, 1.0f};
        contact.normal = {0.0f, 0.0f, 1.0f};
        contact.kind = COT_VEHICLE;
        Car().ApplyImpactDamage(point, {0.0f, 0.0f, m}, contact);
    }

    test::RaceField mField{2};
    test::CollisionScene mScene;
    std::unique_ptr<zelkInstance> mWing;
};

TEST_F(VehicleDamageTest, EffectiveImpulseScalesTheRawOneByTheDamageMultiplier)
{
    // e = 30 % of 10,000 N s = 3,000; a = e x 0.0001 = 0.3 raises the drag by 0.225 x 0.3.
    Car().mDamage.aeroDiv = 0.0001f;
    Hit({0.0f, 0.0f, 0.0f}, 10000.0f);
    EXPECT_NEAR(Car().mDragZ - kBaseDrag, 0.0675f, 1e-5f);
    EXPECT_EQ(Car().mPitModel.mMod[5].number, 2); // aerodynamics needed

    // The same hit within "aeroMin" or with the multiplier at 0 does nothing.
    Car().mDragZ = kBaseDrag;
    Car().mDamage.aeroMin = 10000.0f;
    Hit({0.0f, 0.0f, 0.0f}, 10000.0f);
    EXPECT_FLOAT_EQ(Car().mDragZ, kBaseDrag);
    Car().mDamage.aeroMin = 0.0f;
    Car().mFailureTimer[0] = 100.0f;
    gPlrFile.GAMEOPT_damage_multiplier.Set(0);
    Hit({0.0f, 0.0f, 0.0f}, 10000.0f);
    EXPECT_FLOAT_EQ(Car().mDragZ, kBaseDrag);
    EXPECT_EQ(Car().mFailureTimer[0], 100.0f);
}

TEST_F(VehicleDamageTest, ComputerCarsTakeNoDamageBeforeTheStart)
{
    struct Case
    {
        int32_t phase;
        bool damaged;
    };
    Car().mDamage.aeroDiv = 0.0001f;
    for (const Case& c : {Case{GPHASE_RECONNAISSANCE, false}, Case{GPHASE_FORMATION, false},
                          Case{GPHASE_COUNTDOWN, true}, Case{GPHASE_GREEN, true}})
    {
        gGameState.mPhase = c.phase;
        Car().mDragZ = kBaseDrag;
        Hit({0.0f, 0.0f, 0.0f}, 10000.0f);
        EXPECT_EQ(Car().mDragZ > kBaseDrag, c.damaged) << "phase " << c.phase;
    }
}

TEST_F(VehicleDamageTest, BodyHitCarriesThePointTheDentAndTheUpdateTime)
{
    Car().mDamage.aeroDiv = 0.0001f;
    Car().mDamage.vertMult = 1.0f;
    Hit({1.0f, 0.75f, -1.75f}, 10000.0f);
    Event e;
    ASSERT_EQ(gMainQueue.NextEvent(e), 1);
    EXPECT_EQ(e.GetClass(), ECLASS_EFFECT);
    EXPECT_EQ(e.GetType(), ETYPE_BODY_HIT);
    EXPECT_EQ(e.GetSize(), 14);
    EXPECT_EQ(e.GetOwner(), 1);
    EXPECT_EQ(e.GetSendMode(), ESEND_NORMAL);
    BodyHit hit;
    hit.Read(e.mPayload);
    EXPECT_NEAR(hit.mPoint.x, 0.5f, 0.01f);
    EXPECT_NEAR(hit.mPoint.y, 0.5f, 0.01f);
    EXPECT_NEAR(hit.mPoint.z, -0.5f, 0.01f);
    EXPECT_NEAR(hit.mSecond.z, std::sqrt(0.3f), 0.01f); // along the impulse, sqrt(a x vertMult) long
    EXPECT_FLOAT_EQ(GetFloat(hit.mOpaque, 0), 3.0f);
    EXPECT_EQ(hit.mHit, COT_VEHICLE);

    // Without "Vertex Damage" nothing is posted.
    gMainQueue.Process();
    gPlrFile.GAMEOPT_vertex_damage.Set(0);
    Hit({1.0f, 0.75f, -1.75f}, 10000.0f);
    EXPECT_EQ(gMainQueue.NumEvents(), 0);
}

TEST_F(VehicleDamageTest, DragNeverPassesItsCapAndEachBodyRepairHalvesTheExcess)
{
    Car().AddAeroDamage(1.0f);
    EXPECT_NEAR(Car().mDragZ, kBaseDrag + 0.225f, 1e-6f);
    EXPECT_EQ(Car().mFailureState, 1);
    EXPECT_FLOAT_EQ(Car().mDownforce, (kIntact + kDamaged) / 2.0f);
    Car().AddAeroDamage(1.0f);
    Car().AddAeroDamage(1.0f);
    EXPECT_NEAR(Car().mDragZ, kBaseDrag + 0.45f, 1e-6f);
    EXPECT_FLOAT_EQ(Car().mDownforce, kDamaged);
    EXPECT_NEAR(Car().GetBodyDamage(), 0.45f + (kIntact - kDamaged), 1e-3f);

    Car().mDragZ = kBaseDrag + 0.4f;
    Car().RepairBody();
    Car().RepairBody();
    EXPECT_NEAR(Car().mDragZ - kBaseDrag, 0.1f, 1e-6f);
    EXPECT_EQ(Car().mFailureState, 0);
    EXPECT_FLOAT_EQ(Car().mDownforce, kIntact);
}

TEST_F(VehicleDamageTest, AnUndamagedComputerCarHasNoBodyDamage)
{
    EXPECT_EQ(Car().GetBodyDamage(), 0.0f);
}

TEST_F(VehicleDamageTest, AWingTakesTheWholeImpulseAtItsPositionAndNoneAtTheRadius)
{
    // e = 3,000 and R = 3 m; the wing sits 2 m ahead, its threshold just under e.
    VehicleDamage& d = Car().mDamage;
    d.radiusMult = 0.001f;
    d.radiusMax = 10.0f;
    d.frontWingPos[2] = -2.0f;
    d.frontWingDetach = 2999.0f;
    d.frontWingRandom = 1.0f;
    GiveFrontWing();

    // At the edge of the radius the wing gets nothing: it stays on.
    Hit({5.0f, 0.0f, 1.0f}, 10000.0f); // across the car does not count: 3 m along z
    EXPECT_TRUE(Car().mGraphics.IsWingAttached(0));
    // Right at it the whole effective impulse passes the threshold: it breaks off.
    Hit({5.0f, 0.0f, -2.0f}, 10000.0f);
    EXPECT_FALSE(Car().mGraphics.IsWingAttached(0));
    EXPECT_EQ(Car().mPitModel.mMod[6].number, 2); // splitter needed
    EXPECT_EQ(Car().mFailureState, 1);
    EXPECT_FLOAT_EQ(Car().mDownforce, kDamaged);

    // The loose wing flies from the car's pose and reports itself as broken off.
    CollisionObject& wing = *gCollisionMan.GetObject(COT_WING, 2);
    EXPECT_GE(wing.mActiveIndex, 0);
    EXPECT_EQ(wing.mReportState, 2);
    EXPECT_NEAR(wing.mCentre[2], 18.0f, 0.21f);
    EXPECT_FLOAT_EQ(wing.Body()->mExpiryET, 3.0f + gPlrFile.GAMEOPT_parts_duration.Get());
    gMainQueue.Process();
    gCollisionMan.Update(3.01f);
    Event e;
    bool found = false;
    while (gMainQueue.NextEvent(e) != 0)
        if (e.GetClass() == ECLASS_LOC && e.GetType() == ETYPE_WINGLOC)
        {
            found = true;
            EXPECT_EQ(e.GetSendMode(), ESEND_BROKEN_PIECE);
        }
    EXPECT_TRUE(found);

    // A new wing from the pit crew takes the loose one out of play.
    DispatchEvent(
        []
        {
            Event pit;
            pit.Set(ECLASS_PIT, ETYPE_PIT_FRONT_WING, 0, 1, 4.0f, ESEND_GUARANTEED);
            return pit;
        }());
    EXPECT_TRUE(Car().mGraphics.IsWingAttached(0));
    EXPECT_EQ(wing.mActiveIndex, -1);
    EXPECT_EQ(Car().mPitModel.mMod[6].number, 1);
    EXPECT_FLOAT_EQ(Car().mDownforce, kIntact);
}

TEST_F(VehicleDamageTest, ALooseDrivenWheelFailsTheEngineUnlessFailuresAreOff)
{
    struct Case
    {
        int32_t wheel;
        int32_t failureRate;
        bool failed;
    };
    // R = 1 m: only the wheel hit is within reach.
    VehicleDamage& d = Car().mDamage;
    d.radiusMult = 0.001f;
    d.radiusMax = 1.0f;
    d.engine = FLT_MAX;
    d.wheelDetach = 100.0f;
    d.wheelRandom = 1.0f;
    for (const Case& c : {Case{W_RL, 1, true}, Case{W_FL, 1, false}, Case{W_RL, 0, false}})
    {
        gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(c.failureRate);
        for (WheelGraphics& wheel : Car().mGraphics.mWheel)
            wheel.tire.attached = 1;
        Car().mFailureTimer[0] = 100.0f;
        Car().mFailureState = 0;
        gSlots[1].mScore.mDnfReason = 0;
        Hit(Car().mWheel[c.wheel].mLocalPos, 10000.0f);
        EXPECT_EQ(Car().mGraphics.mWheel[c.wheel].tire.attached, 0) << c.wheel;
        EXPECT_EQ(Car().mFailureState, 2);
        EXPECT_EQ(gSlots[1].mScore.mDnfReason, 6);
        EXPECT_EQ(Car().mFailureTimer[0] == FLT_MIN, c.failed) << c.wheel << " rate " << c.failureRate;
    }
}

TEST_F(VehicleDamageTest, PitServiceEventsRunTheRepairs)
{
    const test::CarPieces pieces(Car().mGraphics, 0x3FEu);
    for (int32_t part = 1; part < 10; ++part)
        Car().mGraphics.Piece(part).attached = 0;
    Car().mPitModel.SetItemNeeded(true, 5);
    Car().mPitModel.SetItemNeeded(true, 7);
    Car().mPitModel.SetItemNeeded(true, 9);
    Car().mDragZ = kBaseDrag + 0.2f;
    Car().mDownforce = kDamaged;
    Car().mFailureState = 1;
    auto pit = [](int32_t type)
    {
        Event e;
        e.Set(ECLASS_PIT, type, type == ETYPE_PIT_REPAIR_BODY ? 4 : 0, 1, 1.0f, ESEND_GUARANTEED);
        DispatchEvent(e);
    };
    pit(ETYPE_PIT_REPAIR_BODY);
    EXPECT_NEAR(Car().mDragZ, kBaseDrag + 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(Car().mDownforce, kDamaged); // the rear wing is still off
    EXPECT_EQ(Car().mFailureState, 0);
    EXPECT_EQ(Car().mPitModel.mMod[5].number, 1);
    for (int32_t part = 0; part < 8; ++part)
        EXPECT_EQ(Car().mGraphics.IsBodyPartAttached(part), part < 5) << part;
    pit(ETYPE_PIT_REAR_WING);
    EXPECT_TRUE(Car().mGraphics.IsWingAttached(1));
    EXPECT_FLOAT_EQ(Car().mDownforce, kIntact);
    EXPECT_EQ(Car().mPitModel.mMod[7].number, 1);
    Car().mFailureState = 1;
    pit(ETYPE_PIT_REPAIR_AERO);
    EXPECT_EQ(Car().mFailureState, 0);
    pit(ETYPE_PIT_REPAIR_BRAKES);
    EXPECT_EQ(Car().mPitModel.mMod[9].number, 1);
    // A lost wheel is not repaired by any service.
    Car().ApplyDamage(W_FR);
    pit(ETYPE_PIT_REPAIR_AERO);
    EXPECT_EQ(Car().mFailureState, 2);
}

TEST_F(VehicleDamageTest, ThePitRadioReportsThePlayersLostPieces)
{
    Vehicle& player = gSlots[0].mVehicle;
    player.ApplyDamage(13);
    EXPECT_EQ(gPitSounds.mLostWingTime, PitSounds::kNotPending); // body parts are not announced
    EXPECT_EQ(gPitSounds.mLostSplitterTime, PitSounds::kNotPending);
    player.ApplyDamage(5);
    EXPECT_NE(gPitSounds.mLostWingTime, PitSounds::kNotPending);
    Car().ApplyDamage(4); // a computer car's are not reported
    EXPECT_EQ(gPitSounds.mLostSplitterTime, PitSounds::kNotPending);
    player.mGraphics = VehGraphics{};
    player.mGraphics.SetOwner(&gSlots[0]);
}

TEST_F(VehicleDamageTest, TheLocalPlayersDetailedModelTakesItsShareAndItsRepairs)
{
    Vehicle& player = gSlots[0].mVehicle;
    player.mDamage = VehicleDamage{};
    player.mDamage.aeroDiv = 0.0001f;
    player.mDamage.radiusMult = 0.001f;
    player.mDamage.radiusMax = 1.0f;
    player.mDamage.engine = FLT_MAX;
    player.mDamage.wheelBend = 1000.0f;
    player.mDamage.wheelDetach = 5000.0f;
    player.mDamage.tireCutDull[0] = player.mDamage.tireCutSharp[0] = FLT_MAX;
    player.mPitModel = PitModel{};
    player.mOrientation = Matrix3{};
    player.mDragZ = player.mBaseDragZ = kBaseDrag;
    player.mDownforce = player.mIntactDownforce = kIntact;
    player.mDamagedDownforce = kDamaged;
    for (int32_t w = 0; w < W_MAX; ++w)
        player.mWheel[w].mLocalPos = Car().mWheel[w].mLocalPos;
    gSlots[0].mScore.mDnfReason = 0;
    // The detailed model's damageable parts, without building the whole car.
    HDVehicle& hd = gHDVehicle;
    hd.Clear();
    hd.mSlot = &gSlots[0];
    const double wingDrag[3] = {0.1, 0.0, 0.0};
    const double wingLift[3] = {-0.5, 0.0, 0.0};
    const double none[3] = {};
    hd.mFrontWingPart.Init(wingDrag, wingLift);
    hd.mRearWingPart.Init(wingDrag, wingLift);
    hd.mRadiatorPart.Init(none, none);
    for (HDWheel& wheel : hd.mWheel)
    {
        wheel.mBrakeNewThickness = 0.03;
        wheel.mBrakeThickness = 0.01;
    }

    // e = 30 % of 10,000 = 3,000, so a = 0.3: a quarter to the front wing, the rest to the
    // radiator.
    auto hit = [](float x, float z)
    {
        CollisionContact contact;
        contact.impulse = 10000.0f;
        contact.normal = {0.0f, 0.0f, 1.0f};
        contact.kind = COT_VEHICLE;
        gSlots[0].mVehicle.ApplyImpactDamage({x, 0.0f, z}, {0.0f, 0.0f, 10000.0f}, contact);
    };
    hit(0.0f, -2.0f);
    EXPECT_NEAR(0.1 + 0.23 * 0.075, hd.mFrontWingPart.mDragParams[0], 1e-6);
    EXPECT_NEAR(0.23 * 0.225, hd.mRadiatorPart.mDragParams[0], 1e-6);
    EXPECT_GT(player.GetBodyDamage(), 0.0f);
    EXPECT_EQ(hd.GetBodyDamage(), player.GetBodyDamage());
    hit(0.0f, 2.0f);
    EXPECT_NEAR(0.1 + 0.23 * 0.075, hd.mRearWingPart.mDragParams[0], 1e-6);
    EXPECT_NEAR(0.37 * 0.225, hd.mBodyDragBase, 1e-6);
    const float before = hd.GetAeroCondition();
    hit(0.0f, 0.0f);
    EXPECT_LT(hd.GetAeroCondition(), before);

    // The front-left wheel hit with x = 3,000 between "wheelBend" and "wheelDetach": its
    // suspension bends by half a unit, 2.5 degrees, which retires the car.
    hit(0.8f, -1.3f);
    EXPECT_NEAR(0.5 * 0.0872664625997164739, hd.mWheel[W_FL].mBendAmount, 1e-6);
    EXPECT_EQ(gSlots[0].mScore.mDnfReason, HDVehicle::kRetiredSuspension);
    EXPECT_EQ(player.mPitModel.mMod[HDVehicle::kPitItemSuspension].number, 2);

    auto pit = [](int32_t type)
    {
        Event e;
        e.Set(ECLASS_PIT, type, type == ETYPE_PIT_REPAIR_BODY ? 4 : 0, 0, 1.0f, ESEND_GUARANTEED);
        DispatchEvent(e);
    };
    pit(ETYPE_PIT_REPAIR_BODY);
    EXPECT_EQ(0.0f, player.GetBodyDamage());
    EXPECT_EQ(0.0, hd.mBodyDragBase);
    pit(ETYPE_PIT_FRONT_WING);
    EXPECT_EQ(0.1, hd.mFrontWingPart.mDragParams[0]);
    EXPECT_GT(hd.mRearWingPart.mDragParams[0], 0.1);
    pit(ETYPE_PIT_REAR_WING);
    EXPECT_EQ(0.1, hd.mRearWingPart.mDragParams[0]);
    // The suspension service straightens the detailed model's suspensions.
    pit(ETYPE_PIT_REPAIR_AERO);
    EXPECT_EQ(0.0, hd.GetMaxSuspensionBend());
    EXPECT_EQ(gSlots[0].mScore.mDnfReason, 0);
    EXPECT_EQ(player.mPitModel.mMod[HDVehicle::kPitItemSuspension].number, 1);
    pit(ETYPE_PIT_REPAIR_BRAKES);
    for (const HDWheel& wheel : hd.mWheel)
        EXPECT_EQ(0.03, wheel.mBrakeThickness);

    hd.Clear();
    player.mDamage = VehicleDamage{};
    player.mPitModel = PitModel{};
    player.mGraphics = VehGraphics{};
    player.mGraphics.SetOwner(&gSlots[0]);
}

} // namespace
