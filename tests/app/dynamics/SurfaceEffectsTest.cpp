// The player's surface effects from the detailed model: each wheel's skid, slide and wetness
// by its grip in use, engine smoke from faults and hot oil, the exhaust by speed, revs and a
// cold engine, sparks where the underside scrapes fast enough, and the brakes' glow.
#include "DetailedCar.h"
#include "app/effects/SpecialFX.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"

#include <gtest/gtest.h>

namespace
{

using namespace qorv;

class DetailedSurfaceEffects : public test::DetailedCar
{
protected:
    void SetUp() override
    {
        DetailedCar::SetUp();
        test::TrackSurface::Flat().Build();
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        HTreeQuery query;
        query.Set(0.0, 1.0, 0.0, 2.0, nullptr);
        mPoly = gHTree.FindPoly(query);
        ASSERT_NE(nullptr, mPoly);
        Car().mGraphics = VehGraphics{};
        Car().mGraphics.SetOwner(mSlot);
        for (Vehicle::UndertrayRequest& request : Car().mUndertray)
            request = {};
        HDVehicle& hd = gHDVehicle;
        for (HDWheel& wheel : hd.mWheel)
        {
            wheel.mMaxFriction = 0.0;
            wheel.mTrackPoly = nullptr;
            wheel.mBrakeTemp = 300.0;
        }
        for (double& clearance : hd.mUndertrayClearance)
            clearance = 0.05;
        hd.mOilTemp = hd.mOilLimit - 10.0;
        hd.mIgnition = false;
        test::InstallSlotReactions(true);
        test::SetSurfaceReactions(*const_cast<TerrainMaterial*>(gSpecialFX.GetTerrain(0)), {RT_DUST, RT_TIRESMOKE});
    }
    void TearDown() override
    {
        test::InstallSlotReactions(false);
        gHTree.Clear();
        Car().mGraphics = VehGraphics{};
        Car().mGraphics.SetOwner(mSlot);
        DetailedCar::TearDown();
    }

    Vehicle& Car() { return mSlot->mVehicle; }
    void Update() { gHDVehicle.UpdateSurfaceEffects(Car()); }

    const HTreePoly* mPoly = nullptr;
    static int32_t Active(int32_t type) { return test::SurfaceReaction(type).mNumActive; }
};

TEST_F(DetailedSurfaceEffects, EachWheelSkidsAndSlidesByTheGripItUses)
{
    struct Case
    {
        bool contact;
        double adhesion;
        double wetness;
        float skid;
        float slide;
        int32_t steps;
    };
    const Case cases[] = {
        {true, 0.04, 0.0, 0.41176f, 0.67213f, 10}, // a third of the grip unused: both
        {true, 0.04, 0.5, 0.0f, 0.67213f, 10},     // wet: the slide alone
        {true, 0.25, 0.0, 0.0f, 0.18033f, 2},      // half unused: a slide
        {true, 1.0, 0.0, 0.0f, 0.0f, 0},           // all the grip in use
        {false, 0.04, 0.5, 0.0f, 0.0f, 0},         // in the air
    };
    Car().mGraphics.mWheelEffect[W_RL].lastEmitTime = -1.0f;
    for (const Case& c : cases)
    {
        HDWheel& wheel = gHDVehicle.mWheel[W_RL];
        wheel.mMaxFriction = c.contact ? 4000.0 : 0.0;
        wheel.mAdhesion = c.adhesion;
        wheel.mSurfaceWetness = c.wetness;
        wheel.mTrackPoly = mPoly;
        Update();
        const WheelEffectState& s = Car().mGraphics.mWheelEffect[W_RL];
        EXPECT_NEAR(c.skid, s.hardSkidAlpha, 1e-4) << c.adhesion << " " << c.wetness;
        EXPECT_EQ(s.hardSkidAlpha, s.tireSmoke);
        EXPECT_NEAR(c.slide, s.softSkidAlpha, 1e-4);
        EXPECT_NEAR(c.wetness > 0.0 ? 0.0f : c.slide, s.dust, 1e-4);
        EXPECT_EQ(c.steps, s.particles);
        EXPECT_FLOAT_EQ(c.contact ? static_cast<float>(c.wetness) : 0.0f, s.wetness);
        EXPECT_EQ(0.0f, s.spray);
    }
    // The wheel's dust rose at its body, flowing over every car; the tyre smoke of the same
    // moment waits for the wheel's next emission (they share its throttle).
    const Reaction& dust = test::SurfaceReaction(RT_DUST);
    ASSERT_EQ(1, dust.mNumActive);
    EXPECT_EQ(0, Active(RT_TIRESMOKE));
    EXPECT_NEAR(static_cast<float>(gHDVehicle.mWheel[W_RL].mWheel->mPos.z), dust.mActive[0]->position.z, 0.25f);
    EXPECT_EQ(104, dust.mActive[0]->emitterID);
}

TEST_F(DetailedSurfaceEffects, ExhaustFollowsSpeedRevsAndACold)
{
    HDVehicle& hd = gHDVehicle;
    hd.mRevLimit = 800.0;
    hd.mMaxTableSpeed = 1000.0;
    struct Case
    {
        double speed;
        double revs; // share of the rev limit
        double oilCelsius;
        bool ignition;
        double life;
        float exhaust; // -1: not updated, nothing emitted
    };
    const Case cases[] = {
        {20.0, 0.5, 90.0, true, 1.0, 0.25f}, {0.0, 0.5, 90.0, true, 1.0, 0.5f},
        {0.0, 0.3, 30.0, true, 1.0, 1.0f},   {0.0, 0.0, 30.0, true, 1.0, 0.0f}, // cold, not turning
        {0.0, 0.3, 40.0, true, 1.0, 0.8f},   {30.0, 0.5, 90.0, true, 1.0, -1.0f},
        {0.0, 0.5, 90.0, false, 1.0, -1.0f}, {0.0, 0.5, 90.0, true, 0.0, -1.0f},
    };
    for (const Case& c : cases)
    {
        Car().mGraphics.mExhaust.exhaust = -1.0f;
        hd.mBody->mVel = {c.speed, 0.0, 0.0};
        hd.mEngineSpeed = c.revs * hd.mRevLimit;
        hd.mOilTemp = c.oilCelsius + 273.16;
        hd.mOilLimit = 500.0;
        hd.mIgnition = c.ignition;
        hd.mEngineLife = c.life;
        Car().mGraphics.mExhaust.lastTime = -1.0f;
        const int32_t before = Active(RT_EXHAUST);
        Update();
        EXPECT_NEAR(c.exhaust, Car().mGraphics.mExhaust.exhaust, 1e-6) << c.speed << " " << c.revs;
        EXPECT_EQ(before + (c.exhaust > 0.0f ? 1 : 0), Active(RT_EXHAUST)) << c.speed << " " << c.revs;
    }
}

TEST_F(DetailedSurfaceEffects, EngineSmokeComesFromFaultsUnderLoadAndFromHotOil)
{
    HDVehicle& hd = gHDVehicle;
    EngineEffects& engine = Car().mGraphics.mEngine;
    // No fault, cool oil: nothing, and nothing emitted.
    engine.whiteSmoke = engine.blackSmoke = engine.flames = 0.7f;
    for (float& last : engine.lastTime)
        last = -1.0f;
    Update();
    EXPECT_EQ(0.0f, engine.whiteSmoke);
    EXPECT_EQ(0.0f, engine.flames);
    EXPECT_EQ(0, Active(RT_WHITESMOKE) + Active(RT_BLACKSMOKE) + Active(RT_FLAMES));

    // A positive level smokes as it is; a negative one only under load: at half the rev limit
    // and full throttle k = -0.5.
    hd.mRevLimit = 800.0;
    hd.mEngineSpeed = 400.0;
    hd.mThrottle = 1.0;
    hd.mFailureSmoke[0] = 0.3f;
    hd.mFailureSmoke[1] = -0.8f;
    hd.mFailureSmoke[2] = 0.0f;
    Update();
    EXPECT_FLOAT_EQ(0.3f, engine.whiteSmoke);
    EXPECT_FLOAT_EQ(0.4f, engine.blackSmoke);
    EXPECT_EQ(0.0f, engine.flames);
    EXPECT_EQ(1, Active(RT_WHITESMOKE));
    EXPECT_EQ(1, Active(RT_BLACKSMOKE));
    // At the engine's emission point.
    Vector3d point;
    Matrix3d::TransformPoint(hd.mBody->mOri, hd.mBody->mPos, hd.mEmissionPoint, point);
    EXPECT_NEAR(static_cast<float>(point.z), test::SurfaceReaction(RT_BLACKSMOKE).mActive[0]->position.z, 0.25f);
    hd.mThrottle = 0.0;
    Update();
    EXPECT_EQ(0.0f, engine.blackSmoke);

    // Oil over its limit: white smoke of at least -k x 0.2, whatever the random draw.
    hd.mFailureSmoke[0] = hd.mFailureSmoke[1] = 0.0f;
    hd.mThrottle = 1.0;
    hd.mOilTemp = hd.mOilLimit + 2.0;
    Update();
    EXPECT_GE(engine.whiteSmoke, 0.1f - 1e-6f);
    EXPECT_LE(engine.whiteSmoke, 0.2f + 1e-6f);
    // Within the throttle's 0.15 s the smoke waits; later it rises again.
    EXPECT_EQ(1, Active(RT_WHITESMOKE));
    Car().mGraphics.mEngine.lastTime[0] = -1.0f;
    Update();
    EXPECT_EQ(2, Active(RT_WHITESMOKE));
}

TEST_F(DetailedSurfaceEffects, TheUndersideSparksWhereItScrapesFasterThanFiveMetresASecond)
{
    HDVehicle& hd = gHDVehicle;
    TerrainMaterial& asphalt = *const_cast<TerrainMaterial*>(mPoly->mTerrain);
    const bool sparks = asphalt.mSparks;
    asphalt.mSparks = true;
    hd.mContactPoly[2] = mPoly;
    hd.mUndertrayClearance[2] = -0.01;
    struct Case
    {
        double speed;
        bool poly;
        bool terrainSparks;
        uint8_t count;
    };
    const Case cases[] = {
        {6.0, true, true, 15},
        {4.0, true, true, 0},
        {6.0, false, true, 0},
        {6.0, true, false, 0},
    };
    for (const Case& c : cases)
    {
        Car().mUndertray[2] = {};
        hd.mBody->mVel = {0.0, 0.0, -c.speed};
        hd.mContactPoly[2] = c.poly ? mPoly : nullptr;
        asphalt.mSparks = c.terrainSparks;
        Update();
        const Vehicle::UndertrayRequest& request = Car().mUndertray[2];
        EXPECT_EQ(c.count, request.count) << c.speed;
        if (c.count == 0)
            continue;
        EXPECT_EQ(10, request.spread);
        EXPECT_FLOAT_EQ(0.0f, request.vector.x);
        EXPECT_FLOAT_EQ(3.0f, request.vector.y);
        EXPECT_FLOAT_EQ(static_cast<float>(-c.speed / 2.0), request.vector.z);
    }
    asphalt.mSparks = sparks;
    // Points above the ground never spark.
    for (int32_t i = 0; i < HDVehicle::kNumUndertray; ++i)
    {
        if (i != 2)
        {
            EXPECT_EQ(0, Car().mUndertray[i].count) << i;
        }
    }
}

TEST_F(DetailedSurfaceEffects, BrakesGlowFromFourHundredToSixHundredDegrees)
{
    const double temps[W_MAX] = {873.16, 700.0, 673.16, 1200.0};
    const float glow[W_MAX] = {1.0f, 0.1342f, 0.0f, 1.0f};
    for (int32_t w = 0; w < W_MAX; ++w)
        gHDVehicle.mWheel[w].mBrakeTemp = temps[w];
    Update();
    for (int32_t w = 0; w < W_MAX; ++w)
        EXPECT_NEAR(glow[w], Car().mGraphics.mWheel[w].brakeGlowIntensity, 1e-4) << w;
}

TEST_F(DetailedSurfaceEffects, ThePlayersCarHandsItsEffectsToTheDetailedModel)
{
    Vehicle& car = Car();
    const int32_t control = car.mControl;
    const uint32_t flags = mSlot->mSlotFlags;
    car.mControl = CONTROL_PLAYER;
    mSlot->mSlotFlags |= SLOTFLAG_ACTIVE;
    gHDVehicle.mWheel[W_FR].mBrakeTemp = 873.16;
    car.UpdateSurfaceEffects();
    EXPECT_EQ(1.0f, car.mGraphics.mWheel[W_FR].brakeGlowIntensity);
    car.mControl = control;
    mSlot->mSlotFlags = flags;
}

} // namespace
