// Reaction particles: what the emitters lay down, how the frame steps move, fade and expire
// them, and how they meet the cars (flow over the smoke and spray, bodies stopping drops,
// sparks and shards).
#include "app/camera/CamMan.h"
#include "app/camera/LocalCam.h"
#include "app/core/SimClock.h"
#include "app/effects/EffectUtil.h"
#include "app/effects/Reaction.h"
#include "app/effects/ReactionType.h"
#include "app/effects/SpecialFX.h"
#include "app/player/PlayerFile.h"
#include "app/render/VehGraphics.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/RaceField.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/support/TrackSceneOnDevice.h"
#include "engine/util/FileLine.h"
#include "engine/util/RandomTable.h"
#include "support/BoxProbe.h"
#include "support/NullDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace
{

using namespace qorv;

class ReactionParticlesTest : public test::TrackSceneOnDevice
{
protected:
    void SetUp() override
    {
        TrackSceneOnDevice::SetUp();
        test::TrackSurface::Flat(0.0f).Build();
        mField = std::make_unique<test::RaceField>(2);
        gDynMan.SetCurrentSlot(0);
        for (int32_t id = 0; id < 2; ++id)
        {
            Vehicle& car = gSlots[id].mVehicle;
            car.mOrientation = Matrix3{};
            car.mPosition = {id * 30.0f, 0.0f, 0.0f};
            car.mFlowOffset = {};
            car.mGraphics.mBoundsMin = {-1.0f, 0.0f, -2.0f};
            car.mGraphics.mBoundsMax = {1.0f, 1.5f, 2.0f};
        }
        gSortedFlowKeys.Build();
        gCamMan.SetOverrideCamera(&mCamera);
        gSimClock.mTime = 1.0;
        gSimClock.mFrameStep = 1.0 / 60.0;
        gRandomTable.SetIndex(0);
    }
    void TearDown() override
    {
        mReactions.clear();
        gCamMan.Post();
        gReplayMan.SetMode(0);
        gReplayMan.mFile.Impl().mPlaybackState = 0;
        gSimClock.mTime = 0.0;
        gSimClock.mFrameStep = 0.0;
        for (const char* option : {"Special FX", "Raindrop Flow", "Smoke Flow"})
            gPlrFile.mMasterList.Find(option)->Reset();
        mField.reset();
        gHTree.Clear();
        TrackSceneOnDevice::TearDown();
    }

    // A reaction of the line with its particle system, unscaled.
    Reaction& Make(const std::string& text, bool scaled = false)
    {
        FileLine line;
        line.mStrict = false;
        line.SetLine(text);
        line.ProcessStr();
        auto reaction = std::make_unique<Reaction>();
        EXPECT_TRUE(reaction->Parse(line)) << text;
        reaction->mIndex = static_cast<int32_t>(mReactions.size());
        reaction->CreateParticleSystem(scaled, false);
        EXPECT_NE(nullptr, reaction->mParticleSystem) << text;
        mReactions.push_back(std::move(reaction));
        return *mReactions.back();
    }
    static Vector3 PositionOf(const Reaction& reaction, const SpecialEffect& effect)
    {
        Vector3 p;
        reaction.mParticleSystem->GetParticlePosition(effect.index, &p.x, &p.y, &p.z);
        return p;
    }
    static uint32_t ColourOf(const Reaction& reaction, const SpecialEffect& effect)
    {
        return reaction.mParticleSystem->GetParticle(effect.index)->color;
    }

    std::vector<std::unique_ptr<Reaction>> mReactions;
    std::unique_ptr<test::RaceField> mField;
    LocalCam mCamera;
};

TEST_F(ReactionParticlesTest, SprayStartsOnTheGroundAheadAndFadesInBelowTheRampSpeed)
{
    Reaction& spray = Make("REACTION=SPRAY MAX=8 RAMPSPEED=16 OFFSETVEL=0.5");
    spray.EmitSpray(1.0f, {0.0f, 1.0f, 0.0f}, {0.99f, 0.0f, 0.0f}, 1.0f, nullptr, -1);
    EXPECT_EQ(0, spray.mNumActive);

    const float u = gRandomTable.UniformAt(gRandomTable.Index());
    spray.EmitSpray(1.0f, {0.0f, 1.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, 1.0f, nullptr, -1);
    ASSERT_EQ(1, spray.mNumActive);
    const SpecialEffect& drop = *spray.mActive[0];
    EXPECT_FLOAT_EQ((190.0f + 64.0f * u) * 0.5f, drop.alpha);
    EXPECT_FLOAT_EQ(0.5f, drop.position.x);
    EXPECT_NEAR(0.0f, drop.position.y, 1e-5f);
    EXPECT_FLOAT_EQ(0.8f, drop.velocity.x);
    EXPECT_FLOAT_EQ(8.0f, drop.sizeFactor);
    EXPECT_EQ(0xFFFFFFu, ColourOf(spray, drop));

    // A reaction of another type chosen by a peer emits nothing and raises no box.
    Reaction& dust = Make("REACTION=DUST MAX=4");
    dust.EmitSpray(1.0f, {}, {8.0f, 0.0f, 0.0f}, 1.0f, nullptr, -1);
    dust.EmitSparksOrRain({}, 4, {}, 1, nullptr);
    EXPECT_EQ(0, dust.mNumActive);
}

TEST_F(ReactionParticlesTest, SmokeFlowsOverTheCarsItsEmitterNames)
{
    // Car 0 stands at the origin: its flow sphere (radius 3) lies 2.5 m below its centre.
    Reaction& smoke = Make("REACTION=WHITESMOKE MAX=4 SCALE=(1,1,1) ASDENVELOPE=(1,1,1)");
    struct Case
    {
        int32_t emitterID;
        bool smokeFlow;
        float y;
        float amount;
    };
    // The particle's foot at 0.2 - 0.5 lies 2.2 m above the sphere's centre: pushed up by 0.8,
    // half of it taken by shrinking to half the height.
    const Case cases[] = {
        {-1, true, 0.2f, 0.0f},    // no flow at all
        {104, true, 0.75f, 0.8f},  // every car
        {1, true, 0.75f, 0.8f},    // the other cars
        {0, true, 0.2f, 0.0f},     // not its own emitter
        {0, false, 0.75f, 0.8f},   // only its own emitter
        {1, false, 0.2f, 0.0f},    // car 1 is far away
    };
    for (const Case& c : cases)
    {
        gPlrFile.GRAPHIC_smoke_flow.Set(c.smokeFlow ? 1 : 0);
        smoke.EmitParticle(1.0f, {0.0f, 0.2f, 0.0f}, {}, 1.0f, nullptr, false, c.emitterID);
        SpecialEffect& effect = *smoke.mActive[static_cast<size_t>(smoke.mNumActive - 1)];
        float amount = 0.0f;
        smoke.Update(&amount);
        EXPECT_NEAR(c.y, PositionOf(smoke, effect).y, 1e-4f) << c.emitterID << " " << c.smokeFlow;
        EXPECT_NEAR(c.amount, amount, 1e-4f) << c.emitterID << " " << c.smokeFlow;
        smoke.ClearMarks();
    }
}

TEST_F(ReactionParticlesTest, TheEnvelopeRisesHoldsAndFalls)
{
    Reaction& smoke = Make("REACTION=EXHAUST MAX=1 ASDENVELOPE=(1,2,1)");
    // The pool is made on its first activation; the ring comes back to its one record.
    smoke.DeactivateEffect(smoke.ActivateEffect());
    SpecialEffect& effect = smoke.mEffect[0];
    effect.attackEnd = 1.0f;
    effect.sustainEnd = 3.0f;
    effect.total = 4.0f;
    effect.inverseAttack = 1.0f;
    effect.inverseDecay = 1.0f;
    smoke.EmitParticle(1.0f, {50.0f, 1.0f, 50.0f}, {}, 1.0f, nullptr, false, -1);
    effect.alpha = 200.0f;
    struct Case
    {
        double now;
        uint32_t opacity;
    };
    const Case cases[] = {{1.5, 100}, {3.0, 200}, {4.5, 100}, {0.5, 0}};
    for (const Case& c : cases)
    {
        gSimClock.mTime = c.now;
        smoke.Update(nullptr);
        if (c.now < 1.0)
        {
            // Before its start the particle is gone.
            EXPECT_EQ(0, smoke.mNumActive);
            continue;
        }
        EXPECT_EQ(c.opacity << 24 | 0xFFFFFFu, ColourOf(smoke, effect)) << c.now;
    }
}

TEST_F(ReactionParticlesTest, ShardsStopOrBounceOnTheGround)
{
    Reaction& shards = Make("REACTION=SHARDS1 MAX=2");
    gSimClock.mFrameStep = 0.0;
    struct Case
    {
        float fall;
        float after;
    };
    const Case cases[] = {{-1.4f, 0.0f}, {-2.0f, 0.8f}};
    for (const Case& c : cases)
    {
        shards.EmitShards(1.0f, {10.0f, 0.5f, 10.0f}, {}, {1.0f, 0.0f, 0.0f}, 1.0f, 1, 0x123456u);
        SpecialEffect& shard = *shards.mActive[0];
        EXPECT_EQ(0xFF123456u, ColourOf(shards, shard));
        shard.position = {10.0f, -0.01f, 10.0f};
        shard.velocity = {0.0f, c.fall, 0.0f};
        shards.Update(nullptr);
        EXPECT_NEAR(c.after, shard.velocity.y, 1e-5f) << c.fall;
        EXPECT_NEAR(0.0f, shard.position.y, 1e-5f) << c.fall;
        shards.ClearMarks();
    }
}

TEST_F(ReactionParticlesTest, APausedReplayMovesAndExpiresNothing)
{
    Reaction& shards = Make("REACTION=SHARDS2 MAX=4");
    Reaction& smoke = Make("REACTION=SHARDSMOKE MAX=4");
    shards.EmitShards(1.0f, {10.0f, 0.5f, 10.0f}, {}, {1.0f, 0.0f, 0.0f}, 1.0f, 2, 0);
    smoke.EmitParticles(1.0f, {10.0f, 0.5f, 10.0f}, {1.0f, 0.0f, 0.0f}, 0.1f, nullptr, 2, true);
    const Vector3 before = shards.mActive[0]->position;
    const Vector3 smokeBefore = smoke.mActive[0]->position;
    gReplayMan.SetMode(kReplayPlayback);
    gReplayMan.mFile.SetTimeWindow(1.5f, 1.0f);
    gReplayMan.mFile.Impl().mPlaybackState = PLAYBACK_PAUSED;
    shards.Update(nullptr);
    smoke.Update(nullptr);
    EXPECT_EQ(2, shards.mNumActive);
    EXPECT_EQ(2, smoke.mNumActive);
    EXPECT_FLOAT_EQ(before.y, shards.mActive[0]->position.y);
    EXPECT_FLOAT_EQ(smokeBefore.x, smoke.mActive[0]->position.x);
    // Rewound to before their start they are gone.
    gReplayMan.mFile.Impl().mPlaybackState = 0;
    gReplayMan.mFile.SetTimeWindow(0.5f, 1.5f);
    shards.Update(nullptr);
    EXPECT_EQ(0, shards.mNumActive);
}

TEST_F(ReactionParticlesTest, RainFallsAroundTheCameraAtItsRate)
{
    Reaction& rain = Make("REACTION=RAIN MAX=2000 SCALE=(0.02,1,1)");
    Vector3 centre{0.0f, 0.0f, 0.0f};
    rain.EmitRain(centre, 0.25f);
    // round(2000 x 1/60 x sqrt(0.25) x 2.5263157) drops.
    EXPECT_EQ(42, rain.mNumActive);
    EXPECT_LE(std::fabs(centre.x), 2.0f);
    for (int32_t i = 0; i < rain.mNumActive; ++i)
    {
        const SpecialEffect& drop = *rain.mActive[static_cast<size_t>(i)];
        EXPECT_NEAR(8.0f, drop.position.y, 1e-5f);
        EXPECT_LT(std::hypot(drop.position.x - centre.x, drop.position.z - centre.z), 20.0f);
        EXPECT_LE(drop.velocity.y, -24.0f);
        EXPECT_GE(drop.velocity.y, -27.0f);
    }
    gSimClock.mFrameStep = 0.0;
    rain.EmitRain(centre, 1.0f);
    EXPECT_EQ(42, rain.mNumActive);
}

TEST_F(ReactionParticlesTest, RaindropFlowChoosesWhichBodiesStopTheDrops)
{
    Reaction& rain = Make("REACTION=RAIN MAX=400");
    struct Case
    {
        int32_t flow;
        bool stopped;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (const Case& c : cases)
    {
        gPlrFile.GRAPHIC_raindrop_flow.Set(c.flow);
        Vector3 centre;
        gSimClock.mFrameStep = 1.0 / 60.0;
        rain.EmitRain(centre, 0.25f);
        ASSERT_GT(rain.mNumActive, 0);
        SpecialEffect& drop = *rain.mActive[0];
        drop.position = {0.5f, 1.0f, 0.0f};
        rain.Update(nullptr);
        // Stopped drops are pushed out of the current car's side.
        EXPECT_EQ(c.stopped, std::fabs(drop.position.x) >= 1.0f) << c.flow;
        rain.ClearMarks();
    }
}

TEST_F(ReactionParticlesTest, SparksAreThinnedByTheEffectsLevel)
{
    gPlrFile.GRAPHIC_special_fx.Set(2);
    Reaction& sparks = Make("REACTION=SPARK MAX=64", true);
    EXPECT_EQ(16, sparks.mNumEffects);
    sparks.EmitSparksOrRain({50.0f, 0.5f, 50.0f}, 12, {10.0f, 0.0f, 0.0f}, 8, nullptr);
    EXPECT_EQ(3, sparks.mNumActive);
    // Without a camera no spark is made.
    gCamMan.Post();
    sparks.EmitSparksOrRain({50.0f, 0.5f, 50.0f}, 12, {10.0f, 0.0f, 0.0f}, 8, nullptr);
    EXPECT_EQ(3, sparks.mNumActive);
}

// A pool's records are made as the ring reaches them, but with the draws they would have taken
// when the system was made: the shared table and integer generator move on at once, and the
// records hold what a pool drawn then would hold.
TEST_F(ReactionParticlesTest, APoolMadeOnFirstUseHoldsWhatItsCreationWouldHaveDrawn)
{
    gRandomTable.Init(11);
    gRandomTable.SetIndex(40);
    GameSrand(5);
    RandomTable table = gRandomTable;
    GameRandSequence integers = GameRandNow();
    Reaction& smoke = Make("REACTION=TIRESMOKE MAX=6 DISTRIB=(0.5,2)");
    EXPECT_TRUE(smoke.mEffect.empty());
    EXPECT_EQ(40 + 6 * SpecialEffect::kTableDraws, gRandomTable.Index());
    GameRandSequence after = integers;
    for (int32_t i = 0; i < 6 * SpecialEffect::kIntegerDraws; ++i)
        after.Next();
    EXPECT_EQ(after.Next(), GameRandNow().Next());

    // Whatever the shared ones draw meanwhile, the records are the creation's.
    gRandomTable.Init(12);
    GameSrand(99);
    ASSERT_NE(nullptr, smoke.ActivateEffect());
    EXPECT_EQ(1u, smoke.mEffect.size());
    const SpecialEffect* first = &smoke.mEffect[0];
    for (int32_t i = 1; i < 6; ++i)
        ASSERT_NE(nullptr, smoke.ActivateEffect());
    ASSERT_EQ(6u, smoke.mEffect.size());
    EXPECT_EQ(first, &smoke.mEffect[0]);
    EXPECT_EQ(first, smoke.ActivateEffect()); // the ring comes round to the oldest
    for (int32_t i = 0; i < 6; ++i)
    {
        SpecialEffect expected;
        expected.Init(smoke.mDuration, smoke.mAttack, smoke.mSustain, smoke.mDecay, smoke.mDistribProbability,
                      smoke.mDistribFactor, table, integers);
        const SpecialEffect& made = smoke.mEffect[static_cast<size_t>(i)];
        EXPECT_EQ(i, made.index);
        EXPECT_EQ(expected.life, made.life) << i;
        EXPECT_EQ(expected.total, made.total) << i;
        EXPECT_EQ(expected.color, made.color) << i;
        EXPECT_EQ(expected.sizeFactor, made.sizeFactor) << i;
        EXPECT_EQ(expected.direction.x, made.direction.x) << i;
        EXPECT_EQ(expected.blurIndex, made.blurIndex) << i;
    }
    // Without a system there is no pool to make.
    Reaction bare;
    bare.mNumEffects = 4;
    EXPECT_EQ(nullptr, bare.ActivateEffect());
    EXPECT_TRUE(bare.mEffect.empty());
}

// A shared table whose running index is about to pass 2^31 moves on past it as drawing would,
// and the records still take what drawing from it would have given.
TEST_F(ReactionParticlesTest, APoolMadeAsTheTableIndexWrapsDrawsAsDrawingWould)
{
    gRandomTable.Init(11);
    gRandomTable.SetIndex(INT32_MAX - 5);
    RandomTable table = gRandomTable;
    GameRandSequence integers = GameRandNow();
    Reaction& smoke = Make("REACTION=TIRESMOKE MAX=6 DISTRIB=(0.5,2)");
    RandomTable drawn = table;
    for (int32_t i = 0; i < 6 * SpecialEffect::kTableDraws; ++i)
        drawn.NextSigned();
    EXPECT_EQ(drawn.Index(), gRandomTable.Index());
    ASSERT_NE(nullptr, smoke.ActivateEffect());
    SpecialEffect expected;
    expected.Init(smoke.mDuration, smoke.mAttack, smoke.mSustain, smoke.mDecay, smoke.mDistribProbability,
                  smoke.mDistribFactor, table, integers);
    EXPECT_EQ(expected.life, smoke.mEffect[0].life);
    EXPECT_EQ(expected.direction.x, smoke.mEffect[0].direction.x);
}

TEST(FlowPush, ASphereUnderACarLiftsAndShrinksAParticle)
{
    struct Case
    {
        Vector3 position;
        float push;
        float y;
        float scaleY;
    };
    // The sphere (radius 3) lies 2.5 m below the centre at the origin.
    const Case cases[] = {
        {{0.0f, 0.2f, 0.0f}, 0.8f, 0.75f, 0.5f},
        {{0.0f, 2.0f, 0.0f}, 0.0f, 2.0f, 1.0f},
        {{4.0f, 0.2f, 0.0f}, 0.0f, 0.2f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Vector3 p = c.position;
        float scaleY = 1.0f;
        EXPECT_NEAR(c.push, FlowPush(p, scaleY, {0.0f, 1.0f, 0.0f}, {}, false), 1e-5f) << c.position.y;
        EXPECT_NEAR(c.y, p.y, 1e-5f) << c.position.y;
        EXPECT_NEAR(c.scaleY, scaleY, 1e-5f) << c.position.y;
    }
}

TEST(FlowKeys, TheCarsAreSortedByXPlusZOfTheirFlowCentres)
{
    test::RaceField field(3);
    const Vector3 places[3] = {{10.0f, 0.0f, 5.0f}, {-3.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 4.0f}};
    for (int32_t id = 0; id < 3; ++id)
    {
        gSlots[id].mVehicle.mPosition = places[id];
        gSlots[id].mVehicle.mOrientation = Matrix3{};
        gSlots[id].mVehicle.mFlowOffset = {0.0f, 1.0f, 0.0f};
    }
    gSortedFlowKeys.Build();
    ASSERT_EQ(3, gSortedFlowKeys.mCount);
    EXPECT_EQ(&gSlots[1].mVehicle, gSortedFlowKeys.mVehicles[0]);
    EXPECT_EQ(&gSlots[2].mVehicle, gSortedFlowKeys.mVehicles[1]);
    EXPECT_EQ(&gSlots[0].mVehicle, gSortedFlowKeys.mVehicles[2]);
    EXPECT_FLOAT_EQ(-2.0f, gSortedFlowKeys.mKeys[0]);
    EXPECT_FLOAT_EQ(15.0f, gSortedFlowKeys.mKeys[2]);
    EXPECT_FLOAT_EQ(1.0f, gSlots[0].mVehicle.mFlowCentre.y);
    gSortedFlowKeys.mCount = 0;
}

} // namespace

// The car's emitters, their throttles and their detail gate.
class VehicleEmittersTest : public ReactionParticlesTest
{
protected:
    void TearDown() override
    {
        for (Reaction*& slot : gSpecialFX.mReactionSlot)
            slot = nullptr;
        gDynMan.mTickPhase = 0;
        gSlots[1].mSprayTrail = SpraySlotState{};
        gDistBetweenParticles = mSpacing;
        for (const char* option : {"Engine Emitter Flow", "Tire Emitter Flow"})
            gPlrFile.mMasterList.Find(option)->Reset();
        ReactionParticlesTest::TearDown();
    }
    static ReactionSet SetOf(Reaction& reaction)
    {
        ReactionSet set;
        set.AddReaction(&reaction);
        return set;
    }
    float mSpacing = gDistBetweenParticles;
};

// A wheel puffs dust when 0.15 s have passed or it has moved a metre across the ground, the
// time and place shared by the set; a car's exhaust every 0.05 s or 0.3 m, from each of at most
// four pipes; its flames every 0.06 s or 0.4 m, with a second from level 3.
TEST_F(VehicleEmittersTest, EachEmitterIsThrottledByTimeAndDistance)
{
    // At level 2 every emitter runs on tick 0 of a second, and one flame at a time.
    gPlrFile.GRAPHIC_special_fx.Set(2);
    Reaction& dust = Make("REACTION=DUST MAX=32");
    const ReactionSet set = SetOf(dust);
    WheelEffectState wheel;
    wheel.dust = 1.0f;
    Reaction& exhaust = Make("REACTION=EXHAUST MAX=64");
    gSpecialFX.mReactionSlot[RS_EXHAUST] = &exhaust;
    ExhaustEffects pipes;
    pipes.exhaust = 1.0f;
    pipes.numExhausts = 2;
    Reaction& flames = Make("REACTION=FLAMES MAX=32");
    gSpecialFX.mReactionSlot[RS_FLAMES] = &flames;
    EngineEffects engine;
    engine.flames = 1.0f;
    const struct
    {
        float time;
        float x;
        int32_t puffs;
        int32_t smoke;
        int32_t flames;
    } steps[] = {
        {1.0f, 0.0f, 1, 2, 1},   // all due
        {1.04f, 0.2f, 1, 2, 1},  // none: 0.04 s, 0.2 m
        {1.055f, 0.2f, 1, 4, 1}, // the exhaust's 0.05 s
        {1.065f, 0.2f, 1, 4, 2}, // the flames' 0.06 s
        {1.07f, 0.65f, 1, 6, 3}, // the exhaust's 0.3 m and the flames' 0.4 m
        {1.16f, 0.65f, 2, 8, 4}, // the puffs' 0.15 s
        {1.17f, 1.7f, 3, 10, 5}, // the puffs' metre
    };
    for (const auto& s : steps)
    {
        const Vector3 at{s.x, 0.0f, 0.0f};
        set.EmitWheelEffects(wheel, s.time, at, {}, nullptr, 1);
        gSpecialFX.EmitExhaust(pipes, s.time, at, Matrix3{}, {}, 1);
        gSpecialFX.EmitVehicleReactions(engine, s.time, at, {}, 1);
        EXPECT_EQ(s.puffs, dust.mNumActive) << s.time;
        EXPECT_EQ(s.smoke, exhaust.mNumActive) << s.time;
        EXPECT_EQ(s.flames, flames.mNumActive) << s.time;
    }

    // From "Special FX" 3 a second flame trails the first.
    gPlrFile.GRAPHIC_special_fx.Set(3);
    gSpecialFX.EmitVehicleReactions(engine, 2.0f, {}, {}, 1);
    EXPECT_EQ(7, flames.mNumActive);
    // No pipe emits nothing and reports nothing; more than four count as four.
    test::BoxProbe probe;
    pipes.numExhausts = 0;
    gSpecialFX.EmitExhaust(pipes, 3.0f, {}, Matrix3{}, {}, 1);
    EXPECT_EQ(10, exhaust.mNumActive);
    pipes.numExhausts = 6;
    gSpecialFX.EmitExhaust(pipes, 4.0f, {}, Matrix3{}, {}, 1);
    EXPECT_EQ(14, exhaust.mNumActive);
    EXPECT_EQ("", probe.LastText());
}

// Below their levels the emitters run only on every 20th tick of a second, unless a replay
// plays back.
TEST_F(VehicleEmittersTest, LowDetailEmitsOnlyOnEveryTwentiethTick)
{
    Reaction& dust = Make("REACTION=DUST MAX=32");
    const ReactionSet set = SetOf(dust);
    const struct
    {
        int32_t level;
        int32_t tick;
        bool playback;
        bool emits;
    } cases[] = {{2, 5, false, false}, {2, 20, false, true}, {3, 5, false, true}, {2, 5, true, true}};
    float time = 1.0f;
    for (const auto& c : cases)
    {
        gPlrFile.GRAPHIC_special_fx.Set(c.level);
        gDynMan.mTickPhase = c.tick;
        gReplayMan.SetMode(c.playback ? kReplayPlayback : 0);
        gReplayMan.mFile.Impl().mPlaybackState = PLAYBACK_PLAY;
        WheelEffectState wheel;
        wheel.dust = 1.0f;
        const int32_t before = dust.mNumActive;
        set.EmitWheelEffects(wheel, time += 1.0f, {}, {}, nullptr, 1);
        EXPECT_EQ(c.emits ? before + 1 : before, dust.mNumActive) << c.level << " " << c.tick << c.playback;
    }
}

// The flow value of the engine's smoke: every car with both options, the emitting car with
// one, none with neither.
TEST_F(VehicleEmittersTest, TheFlowValueFollowsTheTwoOptions)
{
    Reaction& smoke = Make("REACTION=WHITESMOKE MAX=8");
    gSpecialFX.mReactionSlot[RS_WHITESMOKE] = &smoke;
    const struct
    {
        int32_t emitterFlow;
        int32_t smokeFlow;
        int32_t value;
    } cases[] = {{1, 1, 104}, {1, 0, 1}, {0, 1, 1}, {0, 0, -1}};
    float time = 1.0f;
    for (const auto& c : cases)
    {
        gPlrFile.GRAPHIC_engine_emitter_flow.Set(c.emitterFlow);
        gPlrFile.GRAPHIC_smoke_flow.Set(c.smokeFlow);
        EngineEffects engine;
        engine.whiteSmoke = 1.0f;
        gSpecialFX.EmitVehicleReactions(engine, time += 1.0f, {}, {}, 1);
        ASSERT_GT(smoke.mNumActive, 0);
        EXPECT_EQ(c.value, smoke.mActive[static_cast<size_t>(smoke.mNumActive - 1)]->emitterID)
            << c.emitterFlow << c.smokeFlow;
    }
}

// The spray trail lays its drops DISTBETWEENPARTICLES apart and carries what is left over to
// the next call; a spacing below 1 cm counts as 1 cm.
TEST_F(VehicleEmittersTest, TheSprayTrailIsEvenlySpacedAcrossCalls)
{
    Reaction& trail = Make("REACTION=SPRAY2 MAX=64");
    const ReactionSet set = SetOf(trail);
    gDistBetweenParticles = 0.5f;
    gSlots[1].mSprayTrail = SpraySlotState{};
    gSlots[1].mTrailSuppressed = 0;
    const struct
    {
        float x;
        int32_t drops;
        float carried;
        float lastX;
    } steps[] = {{2.0f, 1, -0.5f, 2.5f}, {4.0f, 2, 0.5f, 3.0f}, {6.0f, 8, 0.5f, 6.0f}};
    WheelEffectState wheel;
    wheel.spray = 1.0f;
    for (const auto& s : steps)
    {
        set.EmitWheelEffects(wheel, 1.0f, {s.x, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, nullptr, 1);
        const SpraySlotState& state = gSlots[1].mSprayTrail;
        EXPECT_EQ(s.drops, trail.mNumActive) << s.x;
        EXPECT_FLOAT_EQ(s.carried, state.carried) << s.x;
        EXPECT_FLOAT_EQ(s.lastX, state.lastPoint.x) << s.x;
    }
    // A spacing of nothing: one call lays at most the pool, never without end.
    gDistBetweenParticles = 0.0f;
    gSlots[1].mSprayTrail = SpraySlotState{};
    trail.ClearMarks();
    set.EmitWheelEffects(wheel, 2.0f, {1.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, nullptr, 1);
    set.EmitWheelEffects(wheel, 2.0f, {5.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, nullptr, 1);
    EXPECT_EQ(64, trail.mNumEffects);
    EXPECT_EQ(64, trail.mNumActive);
}

// A wheel's skid: a segment from the last mark point to the new one carrying both colours; a
// jump of 20 m lays none but starts afresh; a skid fading out ends with a transparent end,
// and the next segment, transparent at both ends, is not laid.
TEST_F(VehicleEmittersTest, SkidMarksFollowTheWheelFadeOutAndRestartAfterAJump)
{
    Reaction& skid = Make("REACTION=SKID MAX=16");
    const ReactionSet set = SetOf(skid);
    WheelEffectState wheel;
    const Vector3 up{0.0f, 1.0f, 0.0f};
    const struct
    {
        float z;
        float alpha;
        int32_t segments;
    } steps[] = {{0.0f, 1.0f, 0}, {1.0f, 1.0f, 1}, {1.05f, 1.0f, 1}, {2.0f, 0.0f, 2}, {3.0f, 0.0f, 2},
                 {4.0f, 1.0f, 3}, {30.0f, 1.0f, 3}, {31.0f, 1.0f, 4}};
    for (const auto& s : steps)
    {
        wheel.hardSkidAlpha = s.alpha;
        set.EmitWheelMarks(wheel, {0.0f, 0.0f, s.z}, up);
        EXPECT_EQ(s.segments, skid.mNumActive) << s.z;
    }
    EXPECT_EQ(0xFEFFFFFFu, wheel.lastSkidColour);
}

// A wheel's state drives a set's dust, tyre smoke or spray only where the set has that reaction
// and the state's level of it is not zero; a mark reaction drives no wheel effect.
TEST_F(VehicleEmittersTest, AWheelDrivesOnlyTheEffectsItsSetHas)
{
    ReactionSet set;
    set.AddReaction(&Make("REACTION=SKID MAX=16"));
    set.AddReaction(&Make("REACTION=DUST MAX=16"));
    set.AddReaction(&Make("REACTION=SPRAY MAX=16"));
    const struct
    {
        float dust, smoke, spray, skid;
        bool drives;
    } cases[] = {{0.0f, 0.0f, 0.0f, 1.0f, false}, {0.5f, 0.0f, 0.0f, 0.0f, true}, {0.0f, 0.5f, 0.0f, 0.0f, false},
                 {0.0f, 0.0f, 0.5f, 0.0f, true}, {0.0f, 0.5f, 0.5f, 0.0f, true}};
    for (const auto& c : cases)
    {
        WheelEffectState wheel;
        wheel.dust = c.dust;
        wheel.tireSmoke = c.smoke;
        wheel.spray = c.spray;
        wheel.hardSkidAlpha = c.skid;
        EXPECT_EQ(set.HasWheelEffects(wheel), c.drives) << c.dust << " " << c.smoke << " " << c.spray;
    }
}

// On the null device (no window) no mark is laid, nobody would see it; once pictures are drawn
// the wheel's marks start afresh where it is, not from where it was before.
TEST_F(VehicleEmittersTest, NoSkidMarksOnTheNullDeviceAndAFreshStartAfterIt)
{
    Reaction& skid = Make("REACTION=SKID MAX=16");
    const ReactionSet set = SetOf(skid);
    WheelEffectState wheel;
    wheel.hardSkidAlpha = 1.0f;
    const Vector3 up{0.0f, 1.0f, 0.0f};
    set.EmitWheelMarks(wheel, {0.0f, 0.0f, 0.0f}, up);
    test::NullDevice device;
    // The cars' surface effects leave the normal out where no mark is laid.
    EXPECT_FALSE(ReactionSet::LaysWheelMarks());
    for (float z : {1.0f, 2.0f})
    {
        set.EmitWheelMarks(wheel, {0.0f, 0.0f, z}, up);
        EXPECT_EQ(0, skid.mNumActive) << z;
    }
    device.Draws(true);
    EXPECT_TRUE(ReactionSet::LaysWheelMarks());
    const struct
    {
        float z;
        int32_t segments;
    } drawn[] = {{3.0f, 0}, {4.0f, 1}};
    for (const auto& s : drawn)
    {
        set.EmitWheelMarks(wheel, {0.0f, 0.0f, s.z}, up);
        EXPECT_EQ(s.segments, skid.mNumActive) << s.z;
    }
}

// Shards by the effects level: 8 smoke puffs and 24 shards per unit of the root of the
// strength, scaled 0.4 at level 0 to 1 at 4; counts stop at the pool and a negative strength
// throws none.
TEST_F(VehicleEmittersTest, ShardCountsFollowTheStrengthAndTheLevel)
{
    Reaction& smoke = Make("REACTION=SHARDSMOKE MAX=64");
    Reaction& shards = Make("REACTION=SHARDS1 MAX=40");
    gSpecialFX.mReactionSlot[RS_SHARDSMOKE] = &smoke;
    gSpecialFX.mReactionSlot[RS_SHARDS1] = &shards;
    const struct
    {
        int32_t level;
        float strength;
        int32_t puffs;
        int32_t thrown;
    } cases[] = {{0, 4.0f, 6, 19}, {2, 4.0f, 9, 28}, {4, 4.0f, 16, 40}, {4, -4.0f, 0, 0}};
    for (const auto& c : cases)
    {
        gPlrFile.GRAPHIC_special_fx.Set(c.level);
        smoke.ClearMarks();
        shards.ClearMarks();
        gSpecialFX.EmitCollisionShards({10.0f, 0.5f, 10.0f}, {}, {1.0f, 0.0f, 0.0f}, 1.0f, c.strength, 0);
        EXPECT_EQ(c.puffs, smoke.mNumActive) << c.level << " " << c.strength;
        EXPECT_EQ(c.thrown, shards.mNumActive) << c.level << " " << c.strength;
    }
}
