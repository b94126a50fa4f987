// The cockpit windscreen: how fast drops gather in rain and how they fade, dirt at speed, the
// wipers' passes over drops and spots, cracks from stones, computer cars' wipers, what each
// view shows, and the stones the cars ahead throw.
#include "app/animation/AnimationLoader.h"
#include "app/audio/VehSound.h"
#include "app/audio/VehSoundType.h"
#include "app/core/SimClock.h"
#include "app/effects/EffectSettings.h"
#include "app/effects/EffectUtil.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Windscreen.h"
#include "app/player/VehData.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/RaceField.h"
#include "app/support/TrackSceneOnDevice.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkParticleSystem.h"
#include "engine/util/RandomTable.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

bool Active(const zelkParticleSystem* system, int32_t n)
{
    return (system->GetParticle(n)->flags & ZELK_PARTICLE_ACTIVE) != 0;
}

uint32_t Alpha(const zelkParticleSystem* system, int32_t n)
{
    return system->GetParticle(n)->color >> 24;
}

void EveryStoneCracks(StoneChipSettings& stones)
{
    stones.percentageBody = 0.0f;
    stones.percentageWindow = 0.0f;
    stones.percentageWindowCrack = 100.0f;
}

// Clears the car's requests of the stone-chip sounds, so the next hit's shows alone.
void ForgetStoneSounds(VehSound& sound)
{
    for (const int32_t type : {VS_STONECHIP_BODY, VS_STONECHIP_WINDOW, VS_STONECHIP_WINDOWCRACK})
        sound.StopSound(type);
}

class WindscreenTest : public test::TrackSceneOnDevice
{
protected:
    void SetUp() override
    {
        TrackSceneOnDevice::SetUp();
        gRandomTable.Init(3u);
        mRain = gRainScreenSettings;
        mDirt = gDirtScreenSettings;
        mCrack = gWindowCrackSettings;
        gRainScreenSettings.maxRaindrops = 64;
        gDirtScreenSettings.maxSpots = 16;
        mField = std::make_unique<test::RaceField>(2);
        gDynMan.SetPlayerSlot(0);
        AnimationLoader::RegisterSkeleton("CARS\\TEST\\ACME_CPITWIPER.FXA",
                                          []
                                          {
                                              auto rig = std::make_unique<AnimationActor>("WIPER");
                                              ActorNode* root = rig->AddNode("Bip01", nullptr, {});
                                              rig->AddNode("ACME_CPITWIPER1", root, {});
                                              return rig;
                                          });
        // The blade's pivot sweeps across the screen, x from -0.5 to 0.5, in one second.
        SkeletalMotion sweep("SWEEP", 1.0f);
        MotionPart& part = sweep.AddPart("ACME_CPITWIPER1");
        part.mPosition.AddKey(0.0f, {-0.5f, 0.0f, -0.6f});
        part.mPosition.AddKey(1.0f, {0.5f, 0.0f, -0.6f});
        AnimationLoader::RegisterMotion("CARS\\TEST\\ACME_CPITWIPER.FXM", sweep);
        mRecord.mFilePath = "CARS\\TEST\\acme.veh";
        std::snprintf(mRecord.mManufacturer, sizeof mRecord.mManufacturer, "%s", "ACME");

        mBody = Create("BODY");
        zelkInstance* screen = Create("RAINSCREEN");
        auto mesh = std::make_unique<zelkMesh>();
        const int32_t a = mesh->AddVertex(-0.5f, 1.0f, -0.5f);
        const int32_t b = mesh->AddVertex(0.5f, 1.0f, -0.5f);
        const int32_t c = mesh->AddVertex(0.5f, 1.0f, 0.5f);
        const int32_t d = mesh->AddVertex(-0.5f, 1.0f, 0.5f);
        mesh->AddTriangle(a, b, c, nullptr);
        mesh->AddTriangle(c, d, a, nullptr);
        screen->AddMesh(std::move(mesh));
        mBody->AttachChild(screen);
        zelkInstance* wiper = Create("CPITWIPER1");
        auto blade = std::make_unique<zelkMesh>();
        blade->AddVertex(0.0f, 1.0f, 0.0f);
        blade->AddVertex(0.0f, 1.0f, 1.2f);
        wiper->AddMesh(std::move(blade));
        mBody->AttachChild(wiper);
        gSimClock.mTime = 10.0;
        gSimClock.mFrameStep = 0.0;
    }
    void TearDown() override
    {
        Car(0).mGraphics.mWindscreen.reset();
        Car(1).mGraphics.mWindscreen.reset();
        gSimClock.mTime = 0.0;
        gSimClock.mFrameStep = 0.0;
        mField.reset();
        gRainScreenSettings = mRain;
        gDirtScreenSettings = mDirt;
        gWindowCrackSettings = mCrack;
        TrackSceneOnDevice::TearDown();
    }

    static Vehicle& Car(int32_t i = 0) { return gDynMan.PSlot(i)->mVehicle; }
    // The player's car's screen, owned by its graphics.
    Windscreen& Load(bool player = true, int32_t car = 0)
    {
        Car(car).mGraphics.mWindscreen = std::make_unique<Windscreen>(&Car(car));
        Windscreen& screen = *Car(car).mGraphics.mWindscreen;
        EXPECT_TRUE(screen.Init(mRecord, mBody, player));
        return screen;
    }
    static void At(double time, Windscreen& screen, float rain)
    {
        gSimClock.mTime = time;
        screen.Update(rain);
    }
    // One frame: the animation manager moves the wiper rig on (seen or not), then the screen.
    static void Step(Windscreen& screen, float rain)
    {
        gAnimMan.Update(gSimClock.mFrameStep, true);
        screen.Update(rain);
    }

    RainScreenSettings mRain;
    DirtScreenSettings mDirt;
    WindowCrackSettings mCrack;
    std::unique_ptr<test::RaceField> mField;
    VehData mRecord;
    zelkInstance* mBody = nullptr;
};

// A screen system whose texture is missing is drawn in plain quads: the trace says so once for
// that texture, in whatever case it was named, and no dialog interrupts the player.
TEST(WindscreenTextureTest, AMissingTextureIsTracedOnceWithoutADialog)
{
    ASSERT_TRUE(test::TraceCapture::Start());
    test::BoxProbe probe;
    zelkParticleSystem textured;
    textured.mName = "RAINDROPS";
    ReportUntexturedParticles(textured);
    for (const char* name : {"dirtspot.bmp", "DIRTSPOT.BMP", "dirtspot.bmp"})
    {
        zelkParticleSystem untextured;
        untextured.mName = "DIRT";
        untextured.mMissingTexture = name;
        ReportUntexturedParticles(untextured);
    }
    const std::string trace = test::TraceCapture::Take();
    const char* report = "Particle texture dirtspot.bmp not found: particle system DIRT is drawn untextured";
    EXPECT_EQ(1, test::Occurrences(trace, report));
    EXPECT_EQ(1, test::Occurrences(trace, "drawn untextured"));
    EXPECT_EQ(0u, probe.Count());
}

TEST_F(WindscreenTest, DropsComeMoreSlowlyTheHarderItRainsAndAFrameSpawnsAtMostThePool)
{
    Windscreen& screen = Load();
    ASSERT_NE(nullptr, screen.mDrops);
    EXPECT_EQ(1, screen.mNumWipers);
    const struct
    {
        float rain;
        int32_t drops; // in 0.1 s
    } cases[] = {{0.5f, 20}, {1.0f, 10}};
    double t = 10.0;
    for (const auto& c : cases)
    {
        At(t, screen, 0.0f); // no rain: the schedule starts from now
        const int32_t before = screen.mNextDrop;
        t += 0.1;
        At(t, screen, c.rain);
        EXPECT_NEAR(c.drops, screen.mNextDrop - before, 1) << c.rain;
    }
    // A long frame fills the pool once, and the schedule starts again from now.
    At(t + 1000.0, screen, 0.01f);
    EXPECT_EQ(64, screen.mDrops->GetActiveCount());
    EXPECT_FLOAT_EQ(static_cast<float>(t + 1000.0), screen.mNextDropTime);
}

TEST_F(WindscreenTest, TheRingReusesTheOldestDropAndDropsStayThenFade)
{
    Windscreen& screen = Load();
    At(10.0, screen, 0.0f);
    At(10.0 + 35 * 0.01, screen, 1.0f);
    At(10.0 + 70 * 0.01, screen, 1.0f); // 70 drops into a pool of 64
    EXPECT_NEAR(6, screen.mNextDrop, 1);
    EXPECT_EQ(64, screen.mDrops->GetActiveCount());
    EXPECT_FLOAT_EQ(10.7f, screen.mDropBirth[0]);
    At(10.7 + 3.9, screen, 0.0f); // 0.9 s into a 1.8 s fade
    EXPECT_NEAR(127, Alpha(screen.mDrops, 0), 2);
    At(10.7 + 4.9, screen, 0.0f);
    EXPECT_EQ(0, screen.mDrops->GetActiveCount());
}

TEST_F(WindscreenTest, DirtBuildsOnlyAboveTheMinimumSpeedAtTheFileRates)
{
    // A computer car's speed is its velocity's length.
    Windscreen& screen = Load(true, 1);
    screen.mDirtTimer = 0.01f;
    gSimClock.mFrameStep = 0.02;
    Car(1).mVelocity = {0.0f, 0.0f, 5.0f};
    screen.Update(0.0f);
    EXPECT_EQ(0, screen.mDirt->GetActiveCount());
    Car(1).mVelocity = {0.0f, 0.0f, 20.0f};
    screen.Update(0.0f);
    EXPECT_EQ(1, screen.mDirt->GetActiveCount());
    EXPECT_GE(screen.mDirtTimer, 1.0f / 0.02f - 0.01f);
    EXPECT_LE(screen.mDirtTimer, 1.0f / 0.01f + 0.01f);
    Car(1).mVelocity = {};
}

TEST_F(WindscreenTest, WipersClearDropsAndThinSpotsOverThreeToTenPasses)
{
    Windscreen& screen = Load();
    // The sweep's lists come from the blade's path; the particles under it are listed.
    int32_t listed = 0;
    for (const Windscreen::WipeList& list : screen.mWipes[0])
        listed += static_cast<int32_t>(list.drops.size());
    EXPECT_GT(listed, 0);
    EXPECT_TRUE(screen.mWipes[1][0].drops.empty());
    for (auto& list : screen.mWipes[0])
        list = {};
    screen.mWipes[0][3] = {{1}, {0}};
    screen.mWipes[0][4] = {{}, {0}}; // the spot lies under two steps
    screen.StartWipers();
    ASSERT_TRUE(screen.AreWipersRunning());
    MotionInstance* sweep = screen.mWiperPlayback;
    int32_t passes = 0;
    screen.mDirt->ActivateParticle(0);
    screen.mDirtOpacity[0] = 1.0f;
    screen.mDrops->ActivateParticle(1);
    while (Active(screen.mDirt, 0) && passes < 20)
    {
        screen.mWiperStep = 2;
        sweep->mCurrentTime = 0.26; // step 5
        screen.ApplyWipes();
        ++passes;
        EXPECT_FALSE(Active(screen.mDrops, 1));
    }
    // Two thinnings a pass: between 3 and 10 thinnings clear it.
    EXPECT_GE(passes, 2);
    EXPECT_LE(passes, 5);

    // A list takes fewer than 200 entries; the overflow of any list is reported once, in the
    // log.
    ASSERT_TRUE(test::TraceCapture::Start());
    test::BoxProbe probe;
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        std::vector<int32_t> list;
        int32_t taken = 0;
        for (int32_t i = 0; i < 250; ++i)
            taken += Windscreen::AddWipeEntry(list, i) ? 1 : 0;
        EXPECT_EQ(199, taken);
        EXPECT_LT(list.size(), 200u);
    }
    EXPECT_EQ(0u, probe.Count());
    EXPECT_EQ(1, test::Occurrences(test::TraceCapture::Take(), "Too small buffer for the wipers"));
}

// A step's list holds its particles in the order of their numbers; one with more under it
// than a list takes keeps the lowest numbers.
TEST_F(WindscreenTest, AWipeListKeepsTheOrderOfTheParticlesNumbers)
{
    gRainScreenSettings.maxRaindrops = 16000;
    Windscreen& screen = Load();
    size_t longest = 0;
    for (const Windscreen::WipeList& list : screen.mWipes[0])
    {
        for (size_t i = 1; i < list.drops.size(); ++i)
            EXPECT_LT(list.drops[i - 1], list.drops[i]);
        longest = std::max(longest, list.drops.size());
        if (list.drops.size() == Windscreen::kMaxWipeEntries - 1)
        {
            EXPECT_LT(list.drops.back(), 12000) << "the lowest numbers are kept";
        }
    }
    EXPECT_EQ(static_cast<size_t>(Windscreen::kMaxWipeEntries - 1), longest);
}

TEST_F(WindscreenTest, CracksStopAtTheLimitAndTheFourthStoneHitsTheWindowOnly)
{
    Windscreen& screen = Load();
    StoneChipSettings& stones = gSpecialFX.mStoneChips;
    const StoneChipSettings saved = stones;
    EveryStoneCracks(stones);
    // Each hit asks the car's sounds for the crack's sound; the fourth, over the limit of
    // three cracks, for the window's.
    VehSound& sound = Car().mSound;
    for (int32_t hit = 0; hit < 4; ++hit)
    {
        ForgetStoneSounds(sound);
        gSpecialFX.StoneChipHit(Car());
        EXPECT_EQ(hit < 3 ? 1 : 0, sound.GetRequest(VS_STONECHIP_WINDOWCRACK).mRequested) << hit;
        EXPECT_EQ(hit < 3 ? 0 : 1, sound.GetRequest(VS_STONECHIP_WINDOW).mRequested) << hit;
        EXPECT_EQ(0, sound.GetRequest(VS_STONECHIP_BODY).mRequested) << hit;
    }
    EXPECT_EQ(3, screen.mNumCracks);
    EXPECT_EQ(3, screen.mCracks->GetActiveCount());
    EXPECT_FALSE(screen.AddCrack());
    screen.Reset();
    EXPECT_EQ(0, screen.mCracks->GetActiveCount());
    EXPECT_EQ(0, screen.mNumCracks);
    EXPECT_TRUE(screen.AddCrack());
    // A stone all of whose share is the body's or the window's asks for that sound alone.
    struct
    {
        float body;
        float window;
        int32_t type;
    } const shares[] = {{100.0f, 0.0f, VS_STONECHIP_BODY}, {0.0f, 100.0f, VS_STONECHIP_WINDOW}};
    for (const auto& share : shares)
    {
        stones.percentageBody = share.body;
        stones.percentageWindow = share.window;
        stones.percentageWindowCrack = 0.0f;
        ForgetStoneSounds(sound);
        gSpecialFX.StoneChipHit(Car());
        for (const int32_t type : {VS_STONECHIP_BODY, VS_STONECHIP_WINDOW, VS_STONECHIP_WINDOWCRACK})
            EXPECT_EQ(type == share.type ? 1 : 0, sound.GetRequest(type).mRequested) << share.type << " " << type;
    }
    // Percentages off 100 are reported once, in the log, not once a hit nor in a box.
    stones.percentageBody = 50.0f;
    ASSERT_TRUE(test::TraceCapture::Start());
    test::BoxProbe probe;
    for (int32_t hit = 0; hit < 3; ++hit)
        gSpecialFX.StoneChipHit(Car());
    EXPECT_EQ(0u, probe.Count());
    EXPECT_EQ(1, test::Occurrences(test::TraceCapture::Take(), "Sum of percentages must be 100"));
    stones = saved;
}

TEST_F(WindscreenTest, ComputerCarsRunTheirWipersInRainAndFinishTheSweepWhenItStops)
{
    Windscreen& screen = Load(false);
    EXPECT_EQ(nullptr, screen.mDrops);
    Step(screen, 0.05f);
    EXPECT_FALSE(screen.AreWipersRunning());
    Step(screen, 0.2f);
    ASSERT_TRUE(screen.AreWipersRunning());
    gSimClock.mFrameStep = 0.6;
    Step(screen, 0.2f);
    Step(screen, 0.05f); // 1.2 s in: the second sweep is the last
    EXPECT_TRUE(screen.AreWipersRunning());
    Step(screen, 0.05f); // 0.8 s into it
    EXPECT_TRUE(screen.AreWipersRunning());
    Step(screen, 0.05f);
    EXPECT_FALSE(screen.AreWipersRunning());
    // Rain again starts them anew.
    Step(screen, 0.2f);
    EXPECT_TRUE(screen.AreWipersRunning());
}

TEST_F(WindscreenTest, TheViewModeDecidesWhatShows)
{
    Windscreen& screen = Load();
    const struct
    {
        int32_t mode;
        bool screenShown;
        bool wipersShown;
    } modes[] = {{0, false, true}, {1, true, true}, {2, false, false}, {3, false, false}};
    for (const auto& m : modes)
    {
        screen.SetViewMode(m.mode);
        EXPECT_EQ(m.screenShown, screen.mScreen->IsVisible()) << m.mode;
        EXPECT_EQ(m.wipersShown, screen.mWiper[0]->IsVisible()) << m.mode;
        EXPECT_EQ(!m.screenShown, (screen.mDrops->mFlags & ZELK_PARTICLE_HIDDEN) != 0) << m.mode;
    }
}

TEST_F(WindscreenTest, ASurfacePointIsFoundOnTheScreenElseTheOriginIsTaken)
{
    Windscreen& screen = Load();
    Windscreen::CrackSpot spot;
    ASSERT_TRUE(screen.FindSurfacePoint(0.1f, spot));
    EXPECT_FLOAT_EQ(1.0f, spot.position.y);
    EXPECT_LE(std::fabs(spot.position.x), 0.4f);
    EXPECT_NEAR(3.14159265f / 2.0f, std::fabs(spot.pitch), 1e-4f);
    // A screen mesh without triangles is missed every time.
    zelkInstance bare("RAINSCREEN", ZELK_INSTANCE_MOVEABLE);
    auto points = std::make_unique<zelkMesh>();
    points->AddVertex(0.0f, 1.0f, 0.0f);
    bare.AddMesh(std::move(points));
    zelkInstance* real = screen.mScreen;
    screen.mScreen = &bare;
    test::BoxProbe probe;
    EXPECT_FALSE(screen.FindSurfacePoint(0.0f, spot));
    screen.mScreen = real;
    EXPECT_EQ(0.0f, spot.position.x);
    EXPECT_EQ(0.0f, spot.position.y);
    EXPECT_EQ(0.0f, spot.yaw);
}

TEST_F(WindscreenTest, StonesComeFromCarsAheadAtSpeedAndNeverInAPausedFrame)
{
    Windscreen& screen = Load();
    StoneChipSettings& stones = gSpecialFX.mStoneChips;
    const StoneChipSettings saved = stones;
    EveryStoneCracks(stones);
    stones.probabilityMultiplier = 1e6f;
    Vehicle& other = Car(1);
    other.mPosition = {0.0f, 0.0f, -10.0f};
    other.mOrientation = Matrix3{};
    other.mVelocity = {0.0f, 0.0f, -30.0f};
    Slot& player = *gDynMan.PSlot(0);

    // The alignment: 1 straight ahead, 0 at the maximum angle.
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(1.0f, gSpecialFX.GetStoneChipAlignment({0.0f, 0.0f, -1.0f}, Matrix3{}), 1e-5f);
    EXPECT_NEAR(0.0f, gSpecialFX.GetStoneChipAlignment({s, 0.0f, -s}, Matrix3{}), 1e-5f);
    const struct
    {
        float speed;
        float factor;
    } speeds[] = {{25.0f, 0.5f}, {50.0f, 1.0f}, {80.0f, 1.0f}};
    for (const auto& c : speeds)
        EXPECT_FLOAT_EQ(c.factor, SpecialFX::GetStoneChipSpeedFactor({0.0f, 0.0f, c.speed})) << c.speed;

    other.SetControl(CONTROL_AI, false);
    gSpecialFX.UpdateStoneChips(player, 0.0f);
    EXPECT_EQ(0, screen.mNumCracks);
    other.SetControl(CONTROL_TIMETRIAL, false);
    gSpecialFX.UpdateStoneChips(player, 0.02f);
    EXPECT_EQ(0, screen.mNumCracks);
    other.SetControl(CONTROL_AI, false);
    gSpecialFX.UpdateStoneChips(player, 0.02f);
    EXPECT_EQ(3, screen.mNumCracks);
    stones = saved;
    other.mPosition = {};
    other.mVelocity = {};
}

} // namespace
} // namespace qorv
