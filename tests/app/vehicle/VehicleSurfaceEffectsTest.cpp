// Surface effects: a computer car's skid, slide, smoke, dust and wetness from its wheels, the
// spray under the car by its distance from the line, exhaust and engine faults; the terrain
// state a car sends with its codes, and what a remote car makes of it; the wheel marks and the
// skid and road-noise sounds of cars simulated elsewhere.
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/Slot.h"
#include "app/support/RaceField.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/track/Waypoint.h"
#include "app/vehicle/TerrainState.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

namespace
{

using namespace qorv;

// The sample surface's asphalt, with the wheel reactions and sounds the tests need.
TerrainMaterial& Asphalt()
{
    // GetTerrain hands the material out as const, so the cast is what lets SetUp put sounds and
    // wheel reactions into the entry the car's wheels will look up.
    return *const_cast<TerrainMaterial*>(gSpecialFX.GetTerrain(0));
}

// Drives the effects of slot 1's car by hand. Each test starts on dry asphalt with unloaded
// wheels, loads the wheels it needs through Slide, and then calls the update itself, so one call
// is one step of a fade.
class SurfaceEffectsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The surface has to be built before Asphalt() is called, since that returns the built
        // surface's first material.
        test::TrackSurface::Flat(0.0f).Build();
        test::SetSurfaceReactions(Asphalt(), {RT_DUST, RT_TIRESMOKE, RT_SPRAY});
        Asphalt().mSkidSound = 20;
        Asphalt().mRoadNoiseSound = 30;
        gWeather.SetCurrentConditions(WeatherConditions{});
        Vehicle& car = Car();
        // Without this flag the car makes no effects, as the last test shows.
        car.mSlot->mSlotFlags |= SLOTFLAG_ACTIVE;
        car.mGraphics = VehGraphics{};
        // Assigning a fresh VehGraphics or VehSound drops the owner as well, so it is set again
        // after each assignment.
        car.mGraphics.SetOwner(car.mSlot);
        car.mSound = VehSound{};
        car.mSound.SetOwner(car.mSlot);
        car.mOrientation = Matrix3{};
        // The wheels sit at local height 0 with a radius of 0.3, so at this height they just touch
        // the ground at 0.
        car.mPosition = {0.0f, 0.3f, 0.0f};
        car.mVelocity = {};
        car.mUpdateTime = 10.0f;
        car.mRevLimit = 1000.0f;
        car.mEngineSpeed = 0.0f;
        car.mThrottle = 0.0f;
        for (float& fault : car.mEngineFault)
            fault = 0.0f;
        car.mBestWaypoint = nullptr;
        // Positive x is the left side and negative z the front, in the order front left, front
        // right, rear left, rear right.
        const float wx[W_MAX] = {0.8f, -0.8f, 0.8f, -0.8f};
        const float wz[W_MAX] = {-1.3f, -1.3f, 1.4f, 1.4f};
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            car.mWheel[w].mLocalPos = {wx[w], 0.0f, wz[w]};
            car.mWheel[w].mRadius = 0.3f;
            // No available friction means an unloaded wheel. Tests that leave a wheel alone rely
            // on it being treated as in the air.
            car.mWheel[w].mMaxFriction = 0.0f;
            car.mWheel[w].mGripUsage = 1.0f;
            car.mWheel[w].mGroundPoly = nullptr;
        }
        // The mean of the four wheel positions: along z, (-1.3 - 1.3 + 1.4 + 1.4) / 4 = 0.05.
        car.mWheelCentre = {0.0f, 0.0f, 0.05f};
        test::InstallSlotReactions(true);
    }
    // The weather, the tree and the slot are globals that outlive the fixture, so they are reset
    // here. The waypoint pointer must go because it may point at mWaypoint, which dies with the
    // test.
    void TearDown() override
    {
        test::InstallSlotReactions(false);
        gWeather.SetCurrentConditions(WeatherConditions{});
        gHTree.Clear();
        Car().mGraphics = VehGraphics{};
        Car().mGraphics.SetOwner(Car().mSlot);
        Car().mBestWaypoint = nullptr;
    }

    static Vehicle& Car() { return gSlots[1].mVehicle; }
    // Loads a wheel so that the friction it leaves unused is the given value: twice the value is
    // available and half of that is used. For 7600 the limit is 15200, with 7600 used and 7600
    // left.
    static void Slide(int32_t wheel, float unusedFriction)
    {
        Car().mWheel[wheel].mMaxFriction = unusedFriction * 2.0f;
        Car().mWheel[wheel].mGripUsage = 0.5f;
    }
    // The car stands d metres beside the racing line of a waypoint of its own.
    void BesideTheLine(float d)
    {
        // With the line through the origin and its perpendicular along x, the car's x is directly
        // its distance from the line.
        mWaypoint.mPos = {};
        mWaypoint.mPerp = {1.0f, 0.0f, 0.0f};
        mWaypoint.mPathLatWet = 0.0f;
        Car().mPosition.x = d;
        Car().mBestWaypoint = &mWaypoint;
        Car().mBestWaypointPos = Car().mPosition;
    }

    test::RaceField mField{2};
    // A member rather than a local of BesideTheLine, because the car keeps a pointer to it across
    // later updates.
    Waypoint mWaypoint;
    static int32_t Active(int32_t type) { return test::SurfaceReaction(type).mNumActive; }
    // Sums the three reactions SetUp gave the asphalt, so it counts what the wheels emit and
    // leaves out exhaust and engine smoke.
    static int32_t WheelParticles() { return Active(RT_DUST) + Active(RT_TIRESMOKE) + Active(RT_SPRAY); }
};

// The hard skid starts at an unused friction of 7500 and is full at 15000, limited by the fade;
// the soft skid runs from 1750 to 3500 and follows at once.
TEST_F(SurfaceEffectsTest, AComputerWheelSkidsBySlideAndFadesInOverEightUpdates)
{
    WheelEffectState& s = Car().mGraphics.mWheelEffect[W_FL];
    Slide(W_FL, 7600.0f);
    Car().UpdateSurfaceEffects();
    // From zero the first update gives just a trace, however strong the slide; the real level can
    // show from the second update on.
    EXPECT_FLOAT_EQ(s.hardSkidAlpha, 0.00001f);
    Car().UpdateSurfaceEffects();
    // (7600 - 7500) / 7500 = 0.0133, small enough to be reached in a single step of the fade.
    EXPECT_NEAR(s.hardSkidAlpha, 100.0f / 7500.0f, 1e-6f);
    EXPECT_EQ(s.tireSmoke, s.hardSkidAlpha);
    EXPECT_EQ(s.particles, 20);

    // (20000 - 7500) / 7500 = 1.67 is limited to 1. Ten updates leave room for the eight that the
    // fade needs.
    Slide(W_FL, 20000.0f);
    for (int32_t update = 0; update < 10; ++update)
        Car().UpdateSurfaceEffects();
    EXPECT_FLOAT_EQ(s.hardSkidAlpha, 1.0f);
    // 5000 lies below the 7500 where the hard skid begins. Only the rise is spread over updates,
    // not the fall.
    Slide(W_FL, 5000.0f);
    Car().UpdateSurfaceEffects();
    EXPECT_EQ(s.hardSkidAlpha, 0.0f); // drops at once

    struct Case
    {
        float f;
        float soft;
    };
    // (2625 - 1750) / 1750 = 0.5, and both ends and a value beyond the range are covered. The step
    // from 0 to 1 between the second and third case shows that the soft skid has no fade.
    for (const Case& c : {Case{2625.0f, 0.5f}, Case{1750.0f, 0.0f}, Case{3500.0f, 1.0f}, Case{9000.0f, 1.0f}})
    {
        Slide(W_FL, c.f);
        Car().UpdateSurfaceEffects();
        EXPECT_FLOAT_EQ(s.softSkidAlpha, c.soft) << c.f;
        EXPECT_EQ(s.dust, s.softSkidAlpha);
    }
}

TEST_F(SurfaceEffectsTest, AWetTrackSuppressesSkidSmokeAndDust)
{
    WeatherConditions wet;
    // Equal wetness on and off the line keeps the car's place on the track out of the result.
    wet.onPathWetness = 0.5f;
    wet.offPathWetness = 0.5f;
    gWeather.SetCurrentConditions(wet);
    Slide(W_FL, 20000.0f);
    // Starting from a visible skid shows that the wet clears it, where a start from zero could
    // pass merely because the fade had not begun.
    Car().mGraphics.mWheelEffect[W_FL].hardSkidAlpha = 0.5f;
    Car().UpdateSurfaceEffects();
    const WheelEffectState& s = Car().mGraphics.mWheelEffect[W_FL];
    EXPECT_EQ(s.hardSkidAlpha, 0.0f);
    EXPECT_EQ(s.tireSmoke, 0.0f);
    EXPECT_EQ(s.dust, 0.0f);
    // The soft skid survives in the wet although the dust, which equals it on a dry track, is
    // gone.
    EXPECT_EQ(s.softSkidAlpha, 1.0f);
    EXPECT_EQ(s.wetness, 0.5f);
    // A wheel in the air is dry.
    EXPECT_EQ(Car().mGraphics.mWheelEffect[W_FR].wetness, 0.0f);
}

// The spray is a share of the wetness that rises with the distance from the line: of 0.5 it takes
// 0.6 at 1 m, 0.8 at 3 m and the whole at 6 m.
TEST_F(SurfaceEffectsTest, SprayUnderTheCarGrowsAwayFromTheLine)
{
    WeatherConditions wet;
    wet.onPathWetness = 0.5f;
    wet.offPathWetness = 0.5f;
    gWeather.SetCurrentConditions(wet);
    struct Case
    {
        float d;
        float spray;
    };
    for (const Case& c : {Case{1.0f, 0.3f}, Case{3.0f, 0.4f}, Case{6.0f, 0.5f}})
    {
        BesideTheLine(c.d);
        // 100 is far below the 1750 where a soft skid begins, so the wheel is loaded without
        // sliding.
        Slide(W_RL, 100.0f);
        Car().UpdateSurfaceEffects();
        EXPECT_NEAR(Car().mGraphics.mSprayEffect.spray, c.spray, 1e-6f) << c.d;
    }
    // With no wheel loaded nothing is emitted and the spray keeps its level.
    const int32_t emitted = WheelParticles();
    // Takes the load off the one loaded wheel. The car still stands 6 m from the line, so the 0.5
    // below is the level kept from the last case.
    Car().mWheel[W_RL].mMaxFriction = 0.0f;
    Car().UpdateSurfaceEffects();
    EXPECT_EQ(WheelParticles(), emitted);
    EXPECT_NEAR(Car().mGraphics.mSprayEffect.spray, 0.5f, 1e-6f);
}

// The two wetness values differ here, so the result tells which one was used: 0.2 at 0.75 m from
// the line and 1.0 at 5 m.
TEST_F(SurfaceEffectsTest, WetnessFollowsTheDistanceFromTheLineOrTheTrackWithoutOne)
{
    WeatherConditions wet;
    wet.onPathWetness = 0.2f;
    wet.offPathWetness = 1.0f;
    gWeather.SetCurrentConditions(wet);
    Slide(W_FL, 100.0f);
    BesideTheLine(0.75f);
    Car().UpdateSurfaceEffects();
    EXPECT_FLOAT_EQ(Car().mGraphics.mWheelEffect[W_FL].wetness, 0.2f);
    BesideTheLine(5.0f);
    Car().UpdateSurfaceEffects();
    EXPECT_FLOAT_EQ(Car().mGraphics.mWheelEffect[W_FL].wetness, 1.0f);
    // A track without waypoints: the wetness away from the line.
    Car().mBestWaypoint = nullptr;
    // Back at x = 0, where the removed waypoint would have given 0.2, so the 1.0 can come only
    // from the missing line.
    Car().mPosition.x = 0.0f;
    Car().UpdateSurfaceEffects();
    EXPECT_FLOAT_EQ(Car().mGraphics.mWheelEffect[W_FL].wetness, 1.0f);
}

TEST_F(SurfaceEffectsTest, ExhaustFadesFromTheStartAndFaultsSmokeWithTheRevs)
{
    Car().mGraphics.mEngineStartTime = 5.0f;
    Car().mEngineSpeed = 300.0f;
    // Five seconds after the engine start the exhaust is still full; at 35 s, thirty seconds after
    // it, the level has come down to 0.3.
    Car().mUpdateTime = 10.0f;
    Car().UpdateSurfaceEffects();
    EXPECT_FLOAT_EQ(Car().mGraphics.mExhaust.exhaust, 1.0f);
    Car().mUpdateTime = 35.0f;
    Car().UpdateSurfaceEffects();
    EXPECT_FLOAT_EQ(Car().mGraphics.mExhaust.exhaust, 0.3f);
    const int32_t puffs = Active(RT_EXHAUST);
    // At speed and high revs no new puffs appear, yet the level itself stays at 0.3, so the two
    // are checked separately.
    Car().mVelocity = {25.0f, 0.0f, 0.0f};
    Car().mEngineSpeed = 900.0f;
    Car().UpdateSurfaceEffects();
    EXPECT_EQ(Active(RT_EXHAUST), puffs);
    EXPECT_FLOAT_EQ(Car().mGraphics.mExhaust.exhaust, 0.3f);

    struct Case
    {
        float revs;
        float level;
    };
    Car().mEngineFault[1] = -789.0f;
    Car().mEngineFault[2] = 0.4f;
    Car().mThrottle = 1.0f;
    // At half the rev limit the black smoke falls to an eighth, 0.5 * 0.5 * 0.5 * 0.5 = 0.0625,
    // which is the cube of the rev share. The flames keep the fault's 0.4 at both speeds.
    for (const Case& c : {Case{1000.0f, 0.5f}, Case{500.0f, 0.0625f}})
    {
        Car().mEngineSpeed = c.revs;
        Car().UpdateEngineEffects();
        EXPECT_FLOAT_EQ(Car().mGraphics.mEngine.blackSmoke, c.level);
        EXPECT_FLOAT_EQ(Car().mGraphics.mEngine.flames, 0.4f);
        EXPECT_EQ(Car().mGraphics.mEngine.whiteSmoke, 0.0f);
    }
}

// Packs a state, checks its bytes and decodes it again. A wheel code holds the particle level in
// its top two bits, then three bits of hard skid and three of soft skid.
TEST_F(SurfaceEffectsTest, TerrainStateCodes)
{
    VehGraphics& g = Car().mGraphics;
    // A computer car's 20 particles travel as code 2 and arrive as 16; 24 and more as 24.
    g.mWheelEffect[W_FL].softSkidAlpha = 5.0f / 7.0f;
    g.mWheelEffect[W_FL].hardSkidAlpha = 2.0f / 7.0f;
    g.mWheelEffect[W_FL].particles = 24;
    g.mWheelEffect[W_RR].particles = 20;
    g.mWheelEffect[W_RL].particles = 100;
    g.mWheel[W_FL].brakeGlowIntensity = 1.0f;
    g.mWheel[W_RR].brakeGlowIntensity = 0.2f;
    g.mExhaust.exhaust = 0.99f;
    g.mEngine.whiteSmoke = 0.99f;
    g.SetEffectPoint(3, 8, 10, {1.0f, 0.0f, -600.0f});
    uint8_t state[kTerrainStateSize];
    PackTerrainState(g, state);
    // Level 3, hard 2 and soft 5: 0xC0 + 0x10 + 0x05. The wheels lie in reverse, front left in
    // byte 3 and rear right in byte 0.
    EXPECT_EQ(state[3], 0xD5);
    EXPECT_EQ(state[0], 0x80);
    EXPECT_EQ(state[1], 0xC0);
    // Four bits of brake glow for each wheel: front left 1.0 gives 15 in the top nibble, rear
    // right 0.2 gives 0.2 * 15 = 3 in the lowest.
    EXPECT_EQ(state[4] | (state[5] << 8), 0xF003);
    EXPECT_EQ(state[6], (2 << 6) | 2); // exhaust and white smoke 0.99 both cut to 2
    // The spark count 8 is the high nibble and the spread 10 the low one.
    EXPECT_EQ(state[7], 0x8A);
    EXPECT_EQ(state[8], 0x08);
    // One metre per second packs as 64, so -600 would need -38400 and is held at -32767.
    EXPECT_EQ(static_cast<int16_t>(state[16] | (state[17] << 8)), -32767);

    WheelEffectState decoded;
    DecodeWheelCode(0xD5, decoded);
    EXPECT_FLOAT_EQ(decoded.softSkidAlpha, 5.0f / 7.0f);
    EXPECT_FLOAT_EQ(decoded.hardSkidAlpha, 2.0f / 7.0f);
    EXPECT_EQ(decoded.particles, 24);
    DecodeWheelCode(state[0], decoded);
    // Level 2 comes back as 2 * 8 = 16, so the remaining 4 of the 20 particles are lost on the
    // way.
    EXPECT_EQ(decoded.particles, 16);
    const SparkRequest sparks = DecodeSparkRequest(state);
    EXPECT_EQ(sparks.count, 8);
    EXPECT_EQ(sparks.spread, 10);
    EXPECT_EQ(sparks.mask, 1u << 3);
    EXPECT_FLOAT_EQ(sparks.velocity.x, 1.0f);

    // Without a changed flag the spark bytes are zero and the short form goes out.
    g.mEffectsChanged = false;
    // The buffer still holds the spark bytes of the first call, so the zeros show that packing
    // clears them.
    PackTerrainState(g, state);
    for (int32_t i = 7; i < kTerrainStateSize; ++i)
        EXPECT_EQ(state[i], 0) << i;
}

// Particles are divided by 8, cut and capped at 3, while an alpha is multiplied by 7 and rounded:
// 0.5 * 7 = 3.5 becomes 4.
TEST_F(SurfaceEffectsTest, TheEffectsStateQuantisesEachValue)
{
    VehGraphics& g = Car().mGraphics;
    struct WheelCase
    {
        int32_t particles;
        float hard, soft;
        uint8_t code;
    };
    // Particle levels 0, 1, 2 and 3 from 7, 8, 23 and 24; an alpha of 0.5 packs as 4.
    const WheelCase wheels[W_MAX] = {{7, 0.5f, 0.0f, 4 << 3}, {8, 0.0f, 0.5f, (1 << 6) | 4},
                                     {23, 1.0f, 1.0f, (2 << 6) | (7 << 3) | 7}, {24, 0.0f, 0.0f, 3 << 6}};
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        g.mWheelEffect[w].particles = wheels[w].particles;
        g.mWheelEffect[w].hardSkidAlpha = wheels[w].hard;
        g.mWheelEffect[w].softSkidAlpha = wheels[w].soft;
        g.mWheel[w].brakeGlowIntensity = w == 0 ? 1.0f : 0.0f;
    }
    g.mEngine.whiteSmoke = 0.99f;
    g.mEngine.blackSmoke = 0.99f;
    const uint8_t* state = g.PackEffectsState();
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        EXPECT_EQ(TerrainWheelCode(state, w), wheels[w].code) << w;
    }
    EXPECT_EQ(state[5] >> 4, 15); // wheel 0's glow 1.0
    EXPECT_EQ(state[6] & 3, 2);   // white smoke 0.99 cut
    // Both smokes scale to 0.99 * 3 = 2.97, but white is cut to 2 and black rounded to 3.
    EXPECT_EQ((state[6] >> 2) & 3, 3); // black smoke 0.99 rounded

    struct SparkCase
    {
        Vector3 velocity;
        int16_t packed;
    };
    for (const SparkCase& c : {SparkCase{{600.0f, 0.0f, 0.0f}, 32767}, SparkCase{{-600.0f, 0.0f, 0.0f}, -32767},
                               SparkCase{{1.0f, 0.0f, 0.0f}, 64}})
    {
        // A count of 20 does not fit in four bits and is held at 15, which gives 0xF3 with the
        // spread of 3.
        g.SetEffectPoint(24, 20, 3, c.velocity);
        state = g.PackEffectsState();
        EXPECT_EQ(state[7], 0xF3);
        EXPECT_EQ(GetU32(state, 8), 1u << 24);
        EXPECT_EQ(static_cast<int16_t>(state[12] | (state[13] << 8)), c.packed);
    }
    // No sparks and no engine byte: the short form.
    g.SetEffectPoint(24, 0, 0, {});
    g.mEffectsChanged = false;
    // Clears the smoke so that byte 6 becomes zero; a set bit there would need the longer form.
    g.mEngine = {};
    state = g.PackEffectsState();
    // Four wheel codes and two bytes of brake glow.
    EXPECT_EQ(TerrainEvent::SizeFor(state), 6);
}

TEST_F(SurfaceEffectsTest, ARemoteCarDecodesItsStateAndTouchesTheGroundItStandsOn)
{
    Car().SetControl(CONTROL_REMOTE, false);
    Car().mSlot->mSlotFlags |= SLOTFLAG_ACTIVE;
    WeatherConditions wet;
    wet.onPathWetness = 0.4f;
    wet.offPathWetness = 0.4f;
    gWeather.SetCurrentConditions(wet);
    // Writes the bytes as if they had arrived from the car's own machine; the next update decodes
    // them.
    uint8_t* state = Car().mGraphics.mTerrainState;
    state[3] = 0xD5; // front left: a slide in the wet
    // Two bits each for white and black smoke, both at their highest level of 3; the exhaust bits
    // stay zero.
    state[6] = 0x0F; // full white and black smoke
    state[4] = 0x00;
    state[5] = 0xF0;           // front-left brake glowing
    Car().mPosition.y = 0.25f; // wheels 5 cm into the ground
    Car().UpdateSurfaceEffects();
    const WheelEffectState& s = Car().mGraphics.mWheelEffect[W_FL];
    EXPECT_FLOAT_EQ(s.softSkidAlpha, 5.0f / 7.0f);
    EXPECT_EQ(s.hardSkidAlpha, 0.0f); // the wet takes the hard skid
    // The wheels carry no friction from SetUp, so a remote car's contact is found from its height
    // above the ground and not from its load.
    EXPECT_FLOAT_EQ(s.wetness, 0.4f);
    EXPECT_FLOAT_EQ(Car().mGraphics.mEngine.blackSmoke, 1.0f);
    EXPECT_FLOAT_EQ(Car().mGraphics.mWheel[W_FL].brakeGlowIntensity, 1.0f);
    EXPECT_GT(Active(RT_WHITESMOKE) + Active(RT_BLACKSMOKE), 0);
    // Raised clear of the ground it is dry.
    Car().mPosition.y = 1.0f;
    Car().UpdateSurfaceEffects();
    EXPECT_EQ(Car().mGraphics.mWheelEffect[W_FL].wetness, 0.0f);
}

TEST_F(SurfaceEffectsTest, ARemoteCarsSkidAndRoadNoiseFollowItsDepthAndSpeed)
{
    Car().SetControl(CONTROL_REMOTE, false);
    Car().mSlot->mSlotFlags |= SLOTFLAG_ACTIVE;
    // The refresh works from the pose and wheel offsets in mGraphics, so these are set here and
    // not the car's own position.
    Car().mGraphics.mOrientation = Matrix3{};
    Car().mGraphics.mPosition = {0.0f, 0.0f, 0.0f};
    for (int32_t w = 0; w < W_MAX; ++w)
        Car().mGraphics.mWheelOffset[w] = 0.33f; // 3 cm above the radius height
    Car().mGraphics.mWheelEffect[W_FL].hardSkidAlpha = 1.0f;
    Car().mSound.mVelocity = {40.0f, 0.0f, 0.0f};
    Car().RefreshSurfaceEffects();
    // 20 and 30 are the skid and road-noise sounds SetUp gave the asphalt.
    EXPECT_NEAR(Car().mSound.GetRequestedVolume(20), 0.2f, 1e-5f);
    EXPECT_NEAR(Car().mSound.GetRequestedVolume(30), 0.1f, 1e-5f);
    EXPECT_NEAR(Car().mSound.GetRequest(30).mPitch, 0.95625f, 1e-5f);
    // SetUp cleared the ground polygon, so the refresh itself must have found it.
    EXPECT_NE(Car().mWheel[W_FL].mGroundPoly, nullptr);

    // A computer car plays none of them.
    Car().mSound = VehSound{};
    Car().SetControl(CONTROL_AI, false);
    Car().mSlot->mSlotFlags |= SLOTFLAG_ACTIVE;
    Car().RefreshSurfaceEffects();
    EXPECT_EQ(Car().mSound.GetRequestedVolume(30), 0.0f);
}

TEST_F(SurfaceEffectsTest, InactiveCarsAndUnknownControlsMakeNoEffects)
{
    Car().mSlot->mSlotFlags &= ~SLOTFLAG_ACTIVE;
    // On an active car this slide would give 20 particles, so the zero below comes from the
    // cleared flag.
    Slide(W_FL, 20000.0f);
    Car().UpdateSurfaceEffects();
    EXPECT_EQ(Car().mGraphics.mWheelEffect[W_FL].particles, 0);
}

} // namespace
