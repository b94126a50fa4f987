// The track-side sounds over the recording output and a scene on the recording device: the
// crowd level by session, phase and race progress, the emitters made from the scene's tags,
// what each kind plays and when, the pit horn's trigger and the environment zones.
#include "AudioFixture.h"

#include "app/audio/Ambience.h"
#include "app/audio/Sound.h"
#include "app/audio/SoundEmitter.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/render/Presentation.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventDispatch.h"
#include "app/slots/Slot.h"
#include "app/support/TrackSceneOnDevice.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkView.h"
#include "framework/GameGlobal.h"
#include "support/BoxProbe.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>

namespace
{

using qorv::Ambience;
using qorv::gAmbience;
using qorv::gGameState;
using qorv::gSteward;
using qorv::SoundEmitter;

// Runs each test against fresh game globals, a scene on the recording device and a sound system
// that writes to a recorder, so a test can ask which samples were started. The wave files lie in a
// temporary folder, and a test can remove some of them and build the emitters again.
class AmbienceTest : public test::TrackSceneOnDevice
{
protected:
    // The globals are rebuilt first, since every later line writes into them. No emitters are made
    // here: a test adds its objects, sets race control's trigger object if it needs one, and then
    // calls CreateEmitters itself.
    void SetUp() override
    {
        qorv::RebuildGameGlobals();
        TrackSceneOnDevice::SetUp();
        qorv::gConfig.SetFolder(qorv::CONFIG_SOUNDDIR, "Sounds\\");
        for (const char* name :
             {"fans_normal_1", "air_horns_1", "air_horns_2", "air_horns_3", "announcer_1", "pithorn"})
            mDir.Write(std::string("Sounds/Ambient/") + name + ".wav", test::WavBytes(2000));
        auto recorder = std::make_unique<qorv::AudioRecorder>();
        // The plain pointer is taken while the unique_ptr still owns the recorder; UseOutput below
        // receives it by move and leaves the local empty.
        mRecorder = recorder.get();
        mSystem.SetStreamThread(false);
        mSystem.UseOutput(std::move(recorder));
        ASSERT_EQ(mSystem.Startup(nullptr), 0);
        mSystem.SetMasterVolume(1.0f);
        mSystem.SetVoiceCount(16);
        qorv::gSound.mTonk = &mSystem;
        // This 0.8 enters the volume expected of the crowd loop: level 0.5 times 0.8 is 0.4.
        qorv::gPlrFile.SOUND_soundfx_volume.Set(0.8f);
        qorv::gPresentationTable.Init(7);
        ASSERT_EQ(mScene->CreateView(&mView, "MAINVIEW", 0), 0);
    }

    void TearDown() override
    {
        // The emitters go first, while the sound system that made their sounds and the scene
        // holding their objects are both still up.
        gAmbience.DeleteEmitters();
        // A test may have pointed this at an instance of its scene, which the base class's
        // TearDown is about to take down.
        gSteward.mTriggerPolys[0] = nullptr;
        // The global points at a member of this fixture, so it must not keep the address once the
        // test object is gone.
        qorv::gSound.mTonk = nullptr;
        mSystem.Shutdown();
        TrackSceneOnDevice::TearDown();
    }

    // A static object of the scene showing a 2 m box about at, with its second tag (0: none).
    zelkInstance* AddObject(const char* name, uint32_t tag, const Vector3& at)
    {
        zelkInstance* instance = nullptr;
        EXPECT_EQ(mScene->CreateInstance(&instance, name, 0), 0);
        auto mesh = std::make_unique<zelkMesh>();
        // Two opposite corners are enough to span the box. The position goes into the vertices and
        // the instance itself is never moved, so an emitter's expected position has to come from
        // the mesh.
        mesh->AddVertex(at.x - 1.0f, at.y - 1.0f, at.z - 1.0f);
        mesh->AddVertex(at.x + 1.0f, at.y + 1.0f, at.z + 1.0f);
        mesh->ComputeOrientedBox(true);
        instance->AddMesh(std::move(mesh));
        // With tag 0 the has-tag flag stays unset too, so the object counts as untagged, not as
        // tagged with the value 0.
        if (tag != 0)
            instance->SetTag(tag, ZELK_INSTANCE_HAS_TAG_B);
        return instance;
    }

    // Gives null both when the object has no emitter and when its emitter is of another kind, so a
    // non-null result checks the kind as well.
    template <typename Kind> Kind* EmitterOn(const zelkInstance* instance)
    {
        return dynamic_cast<Kind*>(gAmbience.FindEmitter(instance));
    }

    static bool Playing(const std::unique_ptr<qorv::TonkSound>& sound)
    {
        // An empty slot counts as silent, and every status other than done counts as playing.
        return sound != nullptr && sound->GetStatus() != qorv::TONK_STATUS_DONE;
    }

    // Race control's values for a session and phase at elapsed time now.
    static void Session(int32_t session, int32_t phase, float now, float start = 0.0f, float end = 100.0f)
    {
        // Only these five values are set; laps, places and the menu mode stay as the test left
        // them. With the default window of 0 to 100, a time of 50 is halfway and 150 is 50 s past
        // the end.
        gGameState.mSession = session;
        gGameState.mPhase = phase;
        qorv::gSimClock.mTime = now;
        gSteward.mPhaseStart = start;
        gSteward.mPhaseEnd = end;
    }

    // Must stay declared before mFolder, whose initialiser reads this folder's path; members are
    // built in the order of declaration.
    test::TempDir mDir;
    test::CurrentFolder mFolder{mDir.Path()};
    // Not owned: the sound system holds the recorder after UseOutput.
    qorv::AudioRecorder* mRecorder = nullptr;
    qorv::TonkSystem mSystem;
    zelkView* mView = nullptr;
};

TEST_F(AmbienceTest, TheCrowdTargetFollowsTheSessionThePhaseAndTheRace)
{
    // The race of 11 laps is led by slot 0.
    gSteward.mMaxLaps = 11;
    // 255 marks a place nobody holds. Clearing them all before slot 0 takes the first place makes
    // it the only car that can lead.
    std::fill(std::begin(gSteward.mPlaces), std::end(gSteward.mPlaces), uint8_t{255});
    gSteward.mPlaces[0] = 0;
    qorv::Slot& leader = *qorv::gDynMan.PAbsoluteSlot(0);
    struct Case
    {
        int32_t session;
        int32_t phase;
        float now;
        int32_t leaderLaps;
        float target;
    };
    // In a green race of 11 laps the progress runs over 10, so 5 laps are the middle, with the
    // lowest target of the three, 0.5, and 0 or 10 laps give 1.0. After a race's flag the target
    // loses 0.003 a second: 50 s past the end gives 1 - 0.15 = 0.85, while 300 s would give 0.1
    // and is held at 0.25.
    const Case cases[] = {
        {qorv::GSESS_TESTDAY, qorv::GPHASE_GREEN, 50.0f, 0, 0.25f},
        {qorv::GSESS_PRACTICE1, qorv::GPHASE_GREEN, 50.0f, 0, 0.25f},
        {qorv::GSESS_QUALIFY, qorv::GPHASE_GREEN, 50.0f, 0, 0.65f},
        {qorv::GSESS_QUALIFY2, qorv::GPHASE_GREEN, 100.0f, 0, 1.0f},
        {qorv::GSESS_QUALIFY, qorv::GPHASE_CHECKERED, 150.0f, 0, 0.6f},
        {qorv::GSESS_QUALIFY, qorv::GPHASE_BEFORE, 50.0f, 0, 0.34f},
        {qorv::GSESS_WARMUP, qorv::GPHASE_GREEN, 50.0f, 0, 0.32f},
        {qorv::GSESS_RACE1, qorv::GPHASE_WALKTHROUGH, 50.0f, 0, 0.44f},
        {qorv::GSESS_RACE2, qorv::GPHASE_FORMATION, 50.0f, 0, 0.5f},
        // The countdown's window starts at the start signal (0): 10 s before it.
        {qorv::GSESS_RACE1, qorv::GPHASE_COUNTDOWN, -10.0f, 0, 0.55f},
        {qorv::GSESS_RACE1, qorv::GPHASE_GREEN, 50.0f, 0, 1.0f},
        {qorv::GSESS_RACE1, qorv::GPHASE_GREEN, 50.0f, 5, 0.5f},
        {qorv::GSESS_RACE1, qorv::GPHASE_GREEN, 50.0f, 10, 1.0f},
        {qorv::GSESS_RACE1, qorv::GPHASE_CHECKERED, 150.0f, 0, 0.85f},
        {qorv::GSESS_RACE1, qorv::GPHASE_CHECKERED, 400.0f, 0, 0.25f},
        {qorv::GSESS_RACE2, qorv::GPHASE_SAFETY_CAR, 50.0f, 0, 0.38f},
        {qorv::GSESS_REPAIR, qorv::GPHASE_BEFORE, 50.0f, 0, 0.38f},
    };
    for (const Case& c : cases)
    {
        Session(c.session, c.phase, c.now);
        leader.mScore.mLaps = c.leaderLaps;
        EXPECT_NEAR(gAmbience.GetCrowdTarget(), c.target, 1e-5f)
            << c.session << " " << c.phase << " " << c.now << " " << c.leaderLaps;
    }

    // A one-lap race counts as run from the start; a race without a leader as not started.
    Session(qorv::GSESS_RACE1, qorv::GPHASE_GREEN, 50.0f);
    // With one lap the divisor, laps less one, would be 0, so this case needs an answer of its
    // own.
    gSteward.mMaxLaps = 1;
    EXPECT_FLOAT_EQ(gAmbience.GetCrowdTarget(), 1.0f);
    gSteward.mMaxLaps = 11;
    gSteward.mPlaces[0] = 255;
    EXPECT_FLOAT_EQ(gAmbience.GetCrowdTarget(), 1.0f);
}

TEST_F(AmbienceTest, AQualifyingWithoutAWindowOrAClockGoneWrongKeepsTheLevelFinite)
{
    // Stands before the first broken window so that it catches the report.
    test::BoxProbe probe;
    // The level that the steps with a broken clock further down must leave untouched.
    gAmbience.mCrowdLevel = 0.5f;
    // Start and end are equal, so the share of the session already run would be a division by
    // zero; the target falls back to 0.34. The FLT_MAX pair below has no length either.
    Session(qorv::GSESS_QUALIFY, qorv::GPHASE_GREEN, 50.0f, 100.0f, 100.0f);
    EXPECT_FLOAT_EQ(gAmbience.GetCrowdTarget(), 0.34f);
    Session(qorv::GSESS_QUALIFY, qorv::GPHASE_GREEN, 50.0f, FLT_MAX, FLT_MAX);
    EXPECT_FLOAT_EQ(gAmbience.GetCrowdTarget(), 0.34f);
    EXPECT_EQ(probe.Count(), 1U) << "the broken window is reported once";

    // Comparisons with NaN are false, so a plain clamp may let it through, and once in the level
    // it would spread to each later step. The level has to keep its last good value instead.
    Session(qorv::GSESS_QUALIFY, qorv::GPHASE_GREEN, std::numeric_limits<float>::quiet_NaN());
    for (int32_t step = 0; step < 5; ++step)
        gAmbience.UpdateCrowdLevel(Ambience::kCrowdStep);
    EXPECT_FLOAT_EQ(gAmbience.mCrowdLevel, 0.5f);
}

TEST_F(AmbienceTest, TheLevelApproachesItsTargetByAtMostAStepEvery0Point4Seconds)
{
    // The test day tends to 0.25 from silence, 0.05 a step.
    Session(qorv::GSESS_TESTDAY, qorv::GPHASE_GREEN, 0.0f);
    gAmbience.UpdateCrowdLevel(Ambience::kCrowdStep);
    EXPECT_FLOAT_EQ(gAmbience.mCrowdLevel, 0.05f);
    // One step has already given 0.05, so four of these ten reach 0.25 and the other six check
    // that the level rests there.
    for (int32_t step = 0; step < 10; ++step)
        gAmbience.UpdateCrowdLevel(Ambience::kCrowdStep);
    EXPECT_FLOAT_EQ(gAmbience.mCrowdLevel, 0.25f);
    gAmbience.UpdateCrowdLevel(0.08f);
    EXPECT_FLOAT_EQ(gAmbience.mCrowdLevel, 0.25f) << "no overshoot";

    // After a race's flag the level falls by 0.003 a second from 1, limited by the step.
    gAmbience.mCrowdLevel = 1.0f;
    for (float now = 0.0f; now <= 300.0f; now += Ambience::kCrowdStep)
    {
        // The phase ends at 0, so now is also the time since the flag. One step lowers the target
        // by 0.4 * 0.003 = 0.0012, far less than the 0.05 a step allows, so the level keeps up
        // with it. It meets the floor of 0.25 at 250 s, and the last 50 s check that it holds.
        Session(qorv::GSESS_RACE1, qorv::GPHASE_CHECKERED, now, 0.0f, 0.0f);
        gAmbience.UpdateCrowdLevel(Ambience::kCrowdStep);
        const float expected = std::max(0.25f, 1.0f - now * 0.003f);
        ASSERT_NEAR(gAmbience.mCrowdLevel, expected, 1e-4f) << now;
    }

    // The frame's step recomputes the level once every 0.4 s, and a restart recomputes it at
    // once.
    AddObject("STAND", qorv::EMITTER_CROWD, {});
    gAmbience.CreateEmitters();
    gAmbience.mCrowdLevel = 0.0f;
    gAmbience.mCrowdStepTimer = 0.0f;
    Session(qorv::GSESS_TESTDAY, qorv::GPHASE_GREEN, 0.0f);
    // The first frame finds the timer run out and recomputes. Three frames make 0.375 s, still
    // short of 0.4, and the fourth makes 0.5 s, so the level moves again only in levels[3].
    qorv::gVidMan.SetRealFrameTime(0.125);
    float levels[4];
    for (float& level : levels)
    {
        gAmbience.Update();
        level = gAmbience.mCrowdLevel;
    }
    EXPECT_FLOAT_EQ(levels[0], 0.05f);
    EXPECT_FLOAT_EQ(levels[2], 0.05f);
    EXPECT_FLOAT_EQ(levels[3], 0.10f);
    // Any value above 0 serves here, so that the restart can be seen to clear it; a cleared timer
    // makes the next frame recompute.
    gAmbience.mCrowdStepTimer = 0.3f;
    qorv::gSound.Restart();
    EXPECT_EQ(gAmbience.mCrowdStepTimer, 0.0f);
}

TEST_F(AmbienceTest, TaggedObjectsBecomeEmittersAndThoseWithoutTheirSoundAreDropped)
{
    AddObject("STAND", qorv::EMITTER_CROWD, {10.0f, 2.0f, -30.0f});
    AddObject("HORNS", qorv::EMITTER_AIR_HORNS, {});
    AddObject("BRIDGE", qorv::EMITTER_ENVIRONMENT_ZONE, {});
    AddObject("SPEAKER", qorv::EMITTER_ANNOUNCER, {});
    AddObject("OTHER", 3, {});
    AddObject("PLAIN", 0, {});
    // Race control's pit-horn object needs no tag of its own.
    zelkInstance* pitIn = AddObject("XPITIN", 0, {});
    // Set before CreateEmitters, which picks the pit-horn object up from here.
    gSteward.mTriggerPolys[0] = pitIn;
    gAmbience.CreateEmitters();
    // Four tagged objects and the pit horn. Tag 3 names no kind of emitter and PLAIN has no tag,
    // so neither counts.
    EXPECT_EQ(gAmbience.CountEmitters(), 5);
    const SoundEmitter* crowd = gAmbience.FindEmitter(mScene->FindInstance("STAND", nullptr));
    ASSERT_NE(crowd, nullptr);
    EXPECT_FLOAT_EQ(crowd->mPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(crowd->mPosition.y, 2.0f);
    EXPECT_FLOAT_EQ(crowd->mPosition.z, -30.0f);
    EXPECT_FLOAT_EQ(crowd->mInterval, 1.0f);
    // The first wait is checked as a range, from one interval to two and a half, since it is not a
    // fixed value.
    EXPECT_GE(crowd->mTimer, 1.0f);
    EXPECT_LE(crowd->mTimer, 2.5f);
    ASSERT_NE(EmitterOn<qorv::PitHornEmitter>(pitIn), nullptr);
    EXPECT_NE(EmitterOn<qorv::PitHornEmitter>(pitIn)->mSound, nullptr);

    // Without the crowd's and the announcer's loops those two are dropped; missing horns
    // leave their slots empty.
    for (const char* name : {"fans_normal_1", "announcer_1", "air_horns_2"})
        std::filesystem::remove(mDir / (std::string("Sounds/Ambient/") + name + ".wav"));
    // Builds the set anew instead of adding to it: 3 remain, the horns, the zone and the pit horn.
    // The crowd pointer taken above must not be used after this.
    gAmbience.CreateEmitters();
    EXPECT_EQ(gAmbience.CountEmitters(), 3);
    EXPECT_EQ(gAmbience.FindEmitter(mScene->FindInstance("STAND", nullptr)), nullptr);
    const auto* horns = EmitterOn<qorv::AirHornEmitter>(mScene->FindInstance("HORNS", nullptr));
    ASSERT_NE(horns, nullptr);
    EXPECT_NE(horns->mSounds[0], nullptr);
    EXPECT_EQ(horns->mSounds[1], nullptr);

    // Without a sound system every emitter exists and is silent.
    qorv::gSound.mTonk = nullptr;
    // The crowd and the announcer come back although their files are still gone: with no sound
    // system there is no loading that could fail and drop them.
    gAmbience.CreateEmitters();
    EXPECT_EQ(gAmbience.CountEmitters(), 5);
    gAmbience.DeleteEmitters();
    EXPECT_EQ(gAmbience.mEmitters, nullptr);
}

TEST_F(AmbienceTest, TheCrowdPlaysAtItsLevelExceptInTheTestDayAndUnderTheMenus)
{
    zelkInstance* stand = AddObject("STAND", qorv::EMITTER_CROWD, {});
    gAmbience.CreateEmitters();
    auto* crowd = EmitterOn<qorv::CrowdEmitter>(stand);
    ASSERT_NE(crowd, nullptr);
    gAmbience.mCrowdLevel = 0.5f;
    Session(qorv::GSESS_RACE1, qorv::GPHASE_GREEN, 10.0f);
    crowd->Fire();
    ASSERT_TRUE(Playing(crowd->mSounds[0]));
    EXPECT_FLOAT_EQ(crowd->mSounds[0]->GetVolume(), 0.4f);

    // The test day stops the loop; so do the menus.
    for (const bool testDay : {true, false})
    {
        // Each round sets just one of the two causes: the test day without menus, then a race
        // under the menus.
        gGameState.mSession = testDay ? qorv::GSESS_TESTDAY : qorv::GSESS_RACE1;
        gGameState.mMenuMode = !testDay;
        crowd->mCrowdMode = 1;
        crowd->Fire();
        EXPECT_FALSE(Playing(crowd->mSounds[0])) << testDay;
    }
}

TEST_F(AmbienceTest, AirHornsBlowOnAboutASixthOfWakeUpsAtFullLevelAndNeverTogether)
{
    zelkInstance* object = AddObject("HORNS", qorv::EMITTER_AIR_HORNS, {});
    gAmbience.CreateEmitters();
    auto* horns = EmitterOn<qorv::AirHornEmitter>(object);
    ASSERT_NE(horns, nullptr);
    Session(qorv::GSESS_RACE1, qorv::GPHASE_GREEN, 10.0f);
    const auto blasts = [&](float level, bool stopEach)
    {
        gAmbience.mCrowdLevel = level;
        int32_t count = 0;
        for (int32_t wake = 0; wake < 1024; ++wake)
        {
            // The recorder's count runs on through the whole test, so each wake-up is measured by
            // the difference.
            const int32_t before = mRecorder->CountCalls("StartSample");
            horns->Fire();
            count += mRecorder->CountCalls("StartSample") - before;
            int32_t sounding = 0;
            for (std::unique_ptr<qorv::TonkSound>& horn : horns->mSounds)
            {
                // Counted before the horn is stopped, so it sees what this wake-up left sounding.
                sounding += Playing(horn) ? 1 : 0;
                // Silences the horns so that the next wake-up is free to blow; without it the
                // first blast would hold back the rest.
                if (stopEach)
                    horn->Stop();
            }
            EXPECT_LE(sounding, 1);
        }
        return count;
    };
    EXPECT_EQ(blasts(0.0f, true), 0);
    const int32_t full = blasts(1.0f, true);
    // The draw is random, so the count is only bounded: a sixth of 1024 is about 170, between the
    // limits of 102 and 204.
    EXPECT_GT(full, 1024 * 10 / 100);
    EXPECT_LT(full, 1024 * 20 / 100);
    EXPECT_LE(blasts(1.0f, false), 1) << "a horn still sounding holds the others";
    gGameState.mSession = qorv::GSESS_TESTDAY;
    // With the horns silent beforehand, a count of 0 is due to the test day and not to a horn
    // still sounding.
    for (std::unique_ptr<qorv::TonkSound>& horn : horns->mSounds)
        horn->Stop();
    EXPECT_EQ(blasts(1.0f, true), 0);
}

TEST_F(AmbienceTest, AnEmitterOutOfViewStaysSilentAndItsTimerStillRestarts)
{
    zelkInstance* speaker = AddObject("SPEAKER", qorv::EMITTER_ANNOUNCER, {});
    gAmbience.CreateEmitters();
    auto* announcer = EmitterOn<qorv::AnnouncerEmitter>(speaker);
    ASSERT_NE(announcer, nullptr);
    Session(qorv::GSESS_RACE1, qorv::GPHASE_GREEN, 10.0f);
    speaker->SetVisGroups(0x2);
    // The object is in this one group only, so switching the group off in the view hides it.
    mView->SetGroups(0x2, 0);
    // Ten seconds run the timer out. It restarts at the full interval of 5 with nothing carried
    // over, though the emitter made no sound.
    announcer->Tick(10.0f, mView);
    EXPECT_FALSE(Playing(announcer->mSound));
    EXPECT_FLOAT_EQ(announcer->mTimer, 5.0f);
    announcer->Tick(1.0f, nullptr);
    EXPECT_FLOAT_EQ(announcer->mTimer, 4.0f) << "no active view: the timer runs";

    // In view it starts and then keeps playing; in the walk-through it does not start.
    mView->SetGroups(0x2, 1);
    announcer->Tick(5.0f, mView);
    EXPECT_TRUE(Playing(announcer->mSound));
    // Stopped by hand, since a loop still playing from the tick before would hide whether the
    // walk-through keeps it from starting.
    announcer->mSound->Stop();
    gGameState.mPhase = qorv::GPHASE_WALKTHROUGH;
    announcer->Tick(5.0f, mView);
    EXPECT_FALSE(Playing(announcer->mSound));
}

TEST_F(AmbienceTest, TwoPitHornEventsInAFrameGiveOneBlast)
{
    zelkInstance* pitIn = AddObject("XPITIN", 0, {});
    gSteward.mTriggerPolys[0] = pitIn;
    gAmbience.CreateEmitters();
    auto* horn = EmitterOn<qorv::PitHornEmitter>(pitIn);
    ASSERT_NE(horn, nullptr);
    horn->Tick(1000.0f, mView);
    EXPECT_FALSE(Playing(horn->mSound)) << "the horn's own interval never ends";

    qorv::EventHandlers handlers;
    // Both marks arrive before the horn's next tick and share one stored time, where the later
    // replaces the earlier, so a single blast is left to play.
    handlers.MarkSoundTime(12.0f);
    handlers.MarkSoundTime(12.5f);
    EXPECT_EQ(gAmbience.mLastPitHornTime, 12.5f);
    const int32_t before = mRecorder->CountCalls("StartSample");
    // The first tick uses up the mark; the two after it check that the same mark does not sound
    // the horn again.
    for (int32_t frame = 0; frame < 3; ++frame)
        horn->Tick(0.02f, mView);
    EXPECT_EQ(mRecorder->CountCalls("StartSample") - before, 1);
    EXPECT_TRUE(Playing(horn->mSound));
}

TEST_F(AmbienceTest, AZoneSwitchesTheEnvironmentOnOnlyForAFrameWithTheListenerNearIt)
{
    zelkInstance* bridge = AddObject("BRIDGE", qorv::EMITTER_ENVIRONMENT_ZONE, {100.0f, 0.0f, 0.0f});
    gAmbience.CreateEmitters();
    SoundEmitter* zone = gAmbience.FindEmitter(bridge);
    ASSERT_NE(zone, nullptr);
    EXPECT_FLOAT_EQ(zone->mInterval, 0.05f);
    // The box is centred at x = 100, so the listener stands 9 m and then 11 m from it, on either
    // side of a reach of about 10 m.
    for (const float x : {91.0f, 89.0f})
    {
        mSystem.SetListener({x, 0.0f, 0.0f}, {});
        // Switched off before each round, or the 1.0 from the first would still be there in the
        // second.
        mSystem.SetEnvironment(0, 0.0f, 0.0f);
        zone->Fire();
        EXPECT_EQ(mSystem.GetEnvironment()[2], x > 90.0f ? 1.0f : 0.0f) << x;
    }
    // The next frame's step switches it off before the zones are asked again.
    mSystem.SetListener({95.0f, 0.0f, 0.0f}, {});
    zone->Fire();
    // Shorter than the zone's interval of 0.05 s, so the zone is not due again in this Update and
    // cannot switch the environment back on, though the listener is still in reach.
    qorv::gVidMan.SetRealFrameTime(0.01);
    gAmbience.Update();
    EXPECT_EQ(mSystem.GetEnvironment()[2], 0.0f);
}

} // namespace
