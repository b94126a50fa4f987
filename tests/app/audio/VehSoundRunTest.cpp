// A car's sounds while the session runs, over the recording output: requests and their
// priorities, the engine blend over load, engagement and speed entries, the transmission,
// brake and splutter sounds, the rev limiter, the view switch and the sound events that
// shifts and the rev limiter post for replays.
#include "VehSoundFixture.h"

#include "app/core/SimClock.h"
#include "app/render/Presentation.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "engine/util/RandomTable.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using qorv::EngineSoundSet;
using qorv::TonkSound;
using qorv::VehSound;

constexpr float kRunRps = qorv::kVehSoundRpmToRps;

class VehSoundRunTest : public test::VehSoundFixture
{
protected:
    void SetUp() override
    {
        VehSoundFixture::SetUp();
        for (const char* name : {"c0", "c1", "p0", "f0", "horn", "shift", "whine", "brake", "tc", "chip"})
            WriteSound(name);
        WriteDefaults("VS_OUTSIDE_COAST_ENGINE_1=C0.WAV\nVS_OUTSIDE_COAST_ENGINE_2=C1.WAV\n"
                      "VS_OUTSIDE_POWER_ENGINE_1=P0.WAV\nVS_OUTSIDE_FREE_ENGINE_1=F0.WAV\n"
                      "VS_OUTSIDE_HORN=HORN.WAV\nVS_INSIDE_HORN=HORN.WAV\nVS_OUTSIDE_SHIFT_UP_1=SHIFT.WAV\n"
                      "VS_OUTSIDE_COAST_TRANNY_1=WHINE.WAV\nVS_OUTSIDE_TRACTION_CONTROL=TC.WAV\n"
                      "VS_OUTSIDE_STONECHIP_BODY=CHIP.WAV\nVS_OUTSIDE_STONECHIP_WINDOW=CHIP.WAV\n"
                      "VS_OUTSIDE_STONECHIP_WINDOWCRACK=CHIP.WAV\n"
                      "EngineRPMCoastOutside=0\n{\nMinimumRPM=1000\nMaximumRPM=4000\nNaturalRPM=2000\n}\n"
                      "EngineRPMCoastOutside=1\n{\nMinimumRPM=3500\nMaximumRPM=8000\nNaturalRPM=6000\n}\n"
                      "EngineRPMSoundOutside=0\n{\nMinimumRPM=0\nMaximumRPM=9000\nNaturalRPM=5000\n}\n"
                      "EngineRPMFreeOutside=0\n{\nMinimumRPM=0\nMaximumRPM=9000\nNaturalRPM=5000\n}\n"
                      "EngineLoadBlendOutside=(0,1)\n");
        Sound().Init();
        // Full engine volume at any speed and load.
        Sound().mEngineVolumeMinimum = 1.0f;
        Sound().mThrottleFraction = 0.0f;
        Sound().mRevFraction = 0.0f;
        qorv::gPresentationTable.Init(20261215u);
    }

    TonkSound* Outside(int32_t type) const { return Sound().GetEngineSet(VehSound::kOutside).GetSound(type); }
    // The volume the type's outside sound plays at, 0 when it is stopped.
    float Volume(int32_t type) const
    {
        const TonkSound* sound = Outside(type);
        return sound != nullptr && sound->GetVoice() != nullptr ? sound->GetVolume() : 0.0f;
    }
    void RunEngine(float rpm, float load)
    {
        Sound().SetState({}, Matrix3{}, {}, rpm * kRunRps, load);
        Sound().Update();
    }
};

TEST_F(VehSoundRunTest, ALoopStopsTheFrameAfterItsLastRequestAndAOneShotPlaysOn)
{
    ASSERT_NE(Outside(qorv::VS_HORN), nullptr);
    Sound().PlaySound(qorv::VS_HORN, 1, 0.5f, 1.0f);
    Sound().PlaySound(qorv::VS_SHIFT_UP_1, 1, 0.5f, 1.0f);
    Sound().Update();
    EXPECT_FLOAT_EQ(Volume(qorv::VS_HORN), 0.5f);
    EXPECT_FLOAT_EQ(Volume(qorv::VS_SHIFT_UP_1), 0.5f);
    Sound().Update();
    EXPECT_EQ(Volume(qorv::VS_HORN), 0.0f);
    EXPECT_FLOAT_EQ(Volume(qorv::VS_SHIFT_UP_1), 0.5f);
}

TEST_F(VehSoundRunTest, ACarThatAskedForNothingHasNoRequestUntilItAsks)
{
    // A request taken before the car asked for anything is the one its asking fills.
    const qorv::SoundRequest& horn = Sound().GetRequest(qorv::VS_HORN);
    EXPECT_EQ(horn.mRequested, 0);
    for (int32_t type : {qorv::VS_HORN, qorv::VS_WIND_NOISE})
        EXPECT_EQ(Sound().GetRequestedVolume(type), 0.0f);
    Sound().StopSound(qorv::VS_HORN);
    Sound().StopAllSounds();
    Sound().Update();
    EXPECT_EQ(Volume(qorv::VS_HORN), 0.0f);
    Sound().PlaySoundAt(qorv::VS_HORN, 1, 0.5f, 1.0f, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(horn.mHasPosition, 1);
    EXPECT_FLOAT_EQ(Sound().GetRequestedVolume(qorv::VS_HORN), 0.5f * Sound().mCarVolume);
    Sound().Update();
    EXPECT_GT(Volume(qorv::VS_HORN), 0.0f);
}

TEST_F(VehSoundRunTest, PrioritiesAndTypesOfRequests)
{
    struct Case
    {
        int32_t control;
        int32_t asked;
        int32_t stored;
        size_t reports;
    };
    const Case cases[] = {
        {qorv::CONTROL_PLAYER, 1, 2, 0},
        {qorv::CONTROL_AI, 1, 1, 0},
        {qorv::CONTROL_PLAYER, 3, 3, 1},
        {qorv::CONTROL_AI, -1, 0, 1},
    };
    for (const Case& c : cases)
    {
        test::BoxProbe boxes;
        Car().mVehicle.mControl = c.control;
        Sound().PlaySound(qorv::VS_WIND_NOISE, c.asked, 1.0f, 1.0f);
        EXPECT_EQ(Sound().GetRequest(qorv::VS_WIND_NOISE).mPriority, c.stored) << c.control << " " << c.asked;
        EXPECT_EQ(boxes.Count(), c.reports) << c.control << " " << c.asked;
    }
    // A type outside the set is reported and requests nothing.
    test::BoxProbe boxes;
    for (int32_t type : {-1, 73, 1000})
    {
        Sound().PlaySound(type, 1, 1.0f, 1.0f);
        Sound().PlaySoundAt(type, 1, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f});
        Sound().StopSound(type);
        EXPECT_EQ(Sound().GetRequestedVolume(type), 0.0f);
    }
    EXPECT_EQ(boxes.Count(), 12u);
}

TEST_F(VehSoundRunTest, TheEngineBlendsOverLoadAndEngagement)
{
    struct Case
    {
        const char* what;
        float load;
        int32_t gear;
        float clutch;
        float coast;
        float power;
        float free;
    };
    const Case cases[] = {
        {"load at the low end", 0.0f, 0, 0.0f, 1.0f, 0.0f, 0.0f},
        {"halfway", 0.5f, 0, 0.0f, 0.5f, 0.0f, 0.5f},
        {"full load out of gear", 1.0f, 0, 0.0f, 0.0f, 0.0f, 1.0f},
        {"in gear, clutch in", 1.0f, 2, 0.0f, 0.0f, 1.0f, 0.0f},
        {"in gear, clutch slipping", 1.0f, 2, 0.75f, 0.0f, 0.5f, 0.5f},
        {"in gear, clutch out", 1.0f, 2, 1.0f, 0.0f, 0.0f, 1.0f},
        {"halfway in gear", 0.5f, 2, 0.0f, 0.5f, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Sound().SetGear(c.gear);
        Sound().SetClutch(c.clutch);
        RunEngine(2000.0f, c.load);
        EXPECT_NEAR(Volume(qorv::VS_COAST_ENGINE_1), c.coast, 1e-5f) << c.what;
        EXPECT_NEAR(Volume(qorv::VS_POWER_ENGINE_1), c.power, 1e-5f) << c.what;
        EXPECT_NEAR(Volume(qorv::VS_FREE_ENGINE_1), c.free, 1e-5f) << c.what;
    }
}

TEST_F(VehSoundRunTest, SpeedEntriesCrossFadeWhereTheyOverlap)
{
    struct Case
    {
        float rpm;
        float first;
        float second;
    };
    const Case cases[] = {{3750.0f, 0.5f, 0.5f}, {2000.0f, 1.0f, 0.0f}, {6000.0f, 0.0f, 1.0f}, {8500.0f, 0.0f, 0.0f},
                          {500.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        RunEngine(c.rpm, 0.0f);
        EXPECT_NEAR(Volume(qorv::VS_COAST_ENGINE_1), c.first, 1e-4f) << c.rpm;
        EXPECT_NEAR(Volume(qorv::VS_COAST_ENGINE_2), c.second, 1e-4f) << c.rpm;
        if (c.first > 0.0f)
        {
            EXPECT_NEAR(Outside(qorv::VS_COAST_ENGINE_1)->GetPitch(), c.rpm / 2000.0f, 1e-4f) << c.rpm;
        }
        if (c.second > 0.0f)
        {
            EXPECT_NEAR(Outside(qorv::VS_COAST_ENGINE_2)->GetPitch(), c.rpm / 6000.0f, 1e-4f) << c.rpm;
        }
    }
}

TEST_F(VehSoundRunTest, TheEngineVolumeFollowsLoadRevsAndOptions)
{
    Sound().mEngineVolumeMinimum = 0.35f;
    Sound().mThrottleFraction = 0.4f;
    Sound().mRevFraction = 0.25f;
    Sound().SetRevRange(8000.0f * kRunRps, 0.0f);
    Sound().mCarVolume = 0.8f;
    qorv::gPlrFile.SOUND_engine_volume.Set(0.5f);
    // Coast only (load at the low end), at the top of entry 0's range where entry 1 has faded
    // in fully: E = (0 + 0.5 * 0.25 + 0.35) * 0.8 * 0.5.
    RunEngine(4000.0f, 0.0f);
    EXPECT_NEAR(Volume(qorv::VS_COAST_ENGINE_2), 0.19f, 1e-4f);
    EXPECT_EQ(Volume(qorv::VS_COAST_ENGINE_1), 0.0f);
    // An engine that stands is silent.
    RunEngine(0.0f, 0.0f);
    EXPECT_EQ(Volume(qorv::VS_COAST_ENGINE_1), 0.0f);

    // Traction control: "Traction Control" x E x the request, held to 0..1, times the effects volume.
    qorv::gPlrFile.SOUND_traction_control.Set(2.0f);
    qorv::gPlrFile.SOUND_soundfx_volume.Set(0.5f);
    struct Case
    {
        float request;
        float heard;
    };
    for (const Case& c : {Case{0.5f, 0.19f * 0.8f * 0.5f}, Case{10.0f, 0.5f}})
    {
        Sound().PlaySound(qorv::VS_TRACTION_CONTROL, 1, c.request, 1.0f);
        RunEngine(4000.0f, 0.0f);
        EXPECT_NEAR(Volume(qorv::VS_TRACTION_CONTROL), c.heard, 1e-4f) << c.request;
    }
}

TEST_F(VehSoundRunTest, TransmissionWhineBySpeedAndTorque)
{
    // Coast pair below the cross-fade: type 15 at ramp x torque share, pitch by its reference.
    Sound().mDriveLineSpeed = 2000.0f * kRunRps;
    Sound().mDriveLineTorque = 512.0f;
    Sound().Update();
    EXPECT_NEAR(Volume(qorv::VS_COAST_TRANNY_1), 0.5f, 1e-5f);
    EXPECT_NEAR(Outside(qorv::VS_COAST_TRANNY_1)->GetPitch(), 2000.0f / 8192.0f, 1e-5f);
    EXPECT_EQ(Sound().mDriveLineSpeed, 0.0f);
    // Slow: ramped in from standstill.
    Sound().mDriveLineSpeed = 600.0f * kRunRps;
    Sound().mDriveLineTorque = 2048.0f;
    Sound().Update();
    EXPECT_NEAR(Volume(qorv::VS_COAST_TRANNY_1), 0.5f, 1e-5f);
    // No torque: the power pair at volume 0.
    Sound().mDriveLineSpeed = 2000.0f * kRunRps;
    Sound().mDriveLineTorque = 0.0f;
    Sound().Update();
    EXPECT_TRUE(Sound().IsActive(qorv::VS_POWER_TRANNY_1));
    EXPECT_EQ(Volume(qorv::VS_COAST_TRANNY_1), 0.0f);
    Sound().mDriveLineSpeed = 6000.0f * kRunRps;
    Sound().mDriveLineTorque = 0.0f;
    Sound().SetState({}, Matrix3{}, {}, 0.0f, 0.0f);
    Sound().UpdateBrakes(0.0f, 0.0f);
    Sound().Update();
    EXPECT_EQ(Volume(qorv::VS_COAST_TRANNY_1), 0.0f);
}

TEST_F(VehSoundRunTest, BrakeSoundsBySpinAndPressure)
{
    const float level = 0.63661975f * std::atan(1.0f * 8.0f);
    struct Case
    {
        float speed;
        float low;
        float high;
        bool lowRequested;
        bool highRequested;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, true, false},      {5.0f, level * 0.5f, 0.0f, true, false},
        {30.0f, level, 0.0f, true, false},     {65.0f, level * 0.5f, level * 0.5f, true, true},
        {100.0f, 0.0f, level, false, true},    {130.0f, 0.0f, level * 0.5f, false, true},
        {140.0f, 0.0f, 0.0f, false, false},
    };
    for (const Case& c : cases)
    {
        Sound().StopAllSounds();
        Sound().UpdateBrakes(c.speed, 1.0f);
        EXPECT_EQ(Sound().GetRequest(qorv::VS_BRAKES_LOW).mRequested != 0, c.lowRequested) << c.speed;
        EXPECT_EQ(Sound().GetRequest(qorv::VS_BRAKES_HIGH).mRequested != 0, c.highRequested) << c.speed;
        EXPECT_NEAR(Sound().GetRequestedVolume(qorv::VS_BRAKES_LOW), c.low, 1e-5f) << c.speed;
        EXPECT_NEAR(Sound().GetRequestedVolume(qorv::VS_BRAKES_HIGH), c.high, 1e-5f) << c.speed;
    }
}

TEST_F(VehSoundRunTest, RevLimitSoundsAtMostOncePerLength)
{
    struct Case
    {
        double gap;
        int32_t events;
    };
    for (const Case& c : {Case{0.1, 1}, Case{0.25, 2}})
    {
        qorv::gMainQueue.Clear();
        Sound().mLastRevLimitTime = 0.0f;
        qorv::gSimClock.mTime = 10.0;
        Sound().PlayRevLimit(1.0f);
        qorv::gSimClock.mTime = 10.0 + c.gap;
        Sound().PlayRevLimit(1.0f);
        EXPECT_EQ(qorv::gMainQueue.NumEvents(), c.events) << c.gap;
        EXPECT_FLOAT_EQ(Sound().mLastRevLimitTime, static_cast<float>(c.events == 2 ? 10.0 + c.gap : 10.0));
    }
    qorv::gMainQueue.Clear();
}

TEST_F(VehSoundRunTest, SplutterStartsAfterAThirdOfASecondOfLightThrottle)
{
    Sound().mSplutterAmount = 1.0f;
    // Find a table position whose draw starts a splutter and one whose draw does not.
    for (bool starts : {true, false})
    {
        int32_t index = 0;
        while ((qorv::gPresentationTable.UniformAt(index) < 0.8f) != starts)
            ++index;
        qorv::gPresentationTable.SetIndex(index);
        Sound().mSplutterTimer = 0.0f;
        Sound().mSplutterTimeLeft = 0.0f;
        Sound().StopSound(qorv::VS_SPLUTTER);
        Sound().SetState({}, Matrix3{}, {}, 500.0f, 0.1f);
        for (int32_t step = 0; step < 7; ++step)
            Sound().UpdateSplutter(0.05f);
        EXPECT_FLOAT_EQ(Sound().mSplutterTimer, -0.5f) << starts;
        if (starts)
        {
            const float length = 0.5f + 0.2f * qorv::gPresentationTable.SignedAt(index + 2);
            EXPECT_GE(length, 0.3f);
            EXPECT_LE(length, 0.7f);
            EXPECT_NEAR(Sound().mSplutterTimeLeft, length - 0.05f, 1e-5f);
            EXPECT_EQ(Sound().GetRequest(qorv::VS_SPLUTTER).mRequested, 1);
            EXPECT_NEAR(Sound().GetRequest(qorv::VS_SPLUTTER).mPitch,
                        1.0f + 0.1f * qorv::gPresentationTable.SignedAt(index + 1), 1e-6f);
        }
        else
        {
            EXPECT_EQ(Sound().GetRequest(qorv::VS_SPLUTTER).mRequested, 0);
        }
    }
    // Opening the throttle ends a splutter at once.
    Sound().mSplutterTimeLeft = 0.4f;
    Sound().SetState({}, Matrix3{}, {}, 500.0f, 0.6f);
    Sound().UpdateSplutter(0.05f);
    EXPECT_EQ(Sound().GetRequest(qorv::VS_SPLUTTER).mRequested, 0);
}

// A backfire is an event of the race, recorded with it and sent to the other machines: a race
// run again from its seed (its tables filled from it) backfires again at the same moments,
// whatever the presentation drew meanwhile (the cameras, the other sounds), and the race's own
// sequence does not move for it.
TEST_F(VehSoundRunTest, BackfiresRepeatWithTheRacesSeedWhateverElseIsPresented)
{
    Sound().mBackfireAmount = 0.3f;
    const auto race = [](int32_t presentedEachFrame)
    {
        ::gRandomTable.Init(1234u);
        qorv::gMainQueue.Clear();
        Sound().mBackfireDraws = 0;
        Sound().mSplutterTimer = 0.0f;
        Car().mVehicle.mLastBackfireTime = -100.0f;
        const int32_t raceIndex = ::gRandomTable.Index();
        std::vector<double> backfires;
        for (int32_t frame = 0; frame < 2000; ++frame)
        {
            qorv::gSimClock.mTime = frame * 0.025;
            // Off the throttle at middling revs, where a car splutters and backfires.
            Sound().SetState({}, Matrix3{}, {}, 500.0f, 0.1f);
            for (int32_t draw = 0; draw < presentedEachFrame; ++draw)
                qorv::gPresentationTable.NextUniform();
            const int32_t before = qorv::gMainQueue.NumEvents();
            Sound().UpdateSplutter(0.025f);
            if (qorv::gMainQueue.NumEvents() > before)
                backfires.push_back(qorv::gSimClock.mTime);
        }
        EXPECT_EQ(::gRandomTable.Index(), raceIndex) << "the race's sequence moved";
        return backfires;
    };
    const std::vector<double> first = race(0);
    EXPECT_GE(first.size(), 5u);
    EXPECT_EQ(race(3), first);
    EXPECT_EQ(race(0), first);
    qorv::gMainQueue.Clear();
    qorv::gSimClock.mTime = 0.0;
}

// A stone's hit on the body, the window or a new crack plays that sound of the car's set on
// the output, between the set's volumes and within its pitch variation.
TEST_F(VehSoundRunTest, StoneChipsPlayTheirSoundsOnTheOutput)
{
    Sound().mStoneChipMinVolume = 0.4f;
    Sound().mStoneChipMaxVolume = 0.6f;
    Sound().mStoneChipPitchVariation = 0.1f;
    for (const int32_t type : {qorv::VS_STONECHIP_BODY, qorv::VS_STONECHIP_WINDOW, qorv::VS_STONECHIP_WINDOWCRACK})
    {
        Sound().PlayStoneChip(type);
        const qorv::SoundRequest& request = Sound().GetRequest(type);
        EXPECT_GE(request.mVolume, 0.4f - 1e-6f) << type;
        EXPECT_LE(request.mVolume, 0.6f + 1e-6f) << type;
        EXPECT_NEAR(request.mPitch, 1.0f, 0.1f + 1e-6f) << type;
        Sound().Update();
        ASSERT_NE(Outside(type), nullptr) << type;
        EXPECT_NE(Outside(type)->GetVoice(), nullptr) << type;
    }
}

TEST_F(VehSoundRunTest, SwitchingTheViewStopsTheOldViewsLoops)
{
    Sound().PlaySound(qorv::VS_HORN, 1, 1.0f, 1.0f);
    Sound().Update();
    const TonkSound* outsideHorn = Outside(qorv::VS_HORN);
    ASSERT_NE(outsideHorn->GetVoice(), nullptr);
    Sound().SetInside();
    EXPECT_EQ(Sound().mInsideFlag, 1);
    EXPECT_EQ(outsideHorn->GetVoice(), nullptr);
    // Switching to the view in use is refused by the setters and reported by the flag's rule.
    const int32_t stops = Sound().mStops;
    Sound().SetInside();
    EXPECT_EQ(Sound().mStops, stops);
    test::BoxProbe boxes;
    Sound().SetInsideFlag(1);
    EXPECT_EQ(boxes.Count(), 1u);
    Sound().PlaySound(qorv::VS_HORN, 1, 1.0f, 1.0f);
    Sound().Update();
    EXPECT_NE(Sound().GetEngineSet(VehSound::kInside).GetSound(qorv::VS_HORN)->GetVoice(), nullptr);
    EXPECT_EQ(outsideHorn->GetVoice(), nullptr);
}

TEST_F(VehSoundRunTest, ShiftsAndRevLimitsPostSoundEventsThatPlaybackReplays)
{
    qorv::gMainQueue.Clear();
    qorv::gSimClock.mTime = 20.0;
    Car().mSlotID = 0;
    Sound().PlayShiftUp();
    ASSERT_EQ(qorv::gMainQueue.NumEvents(), 1);
    qorv::Event event;
    ASSERT_EQ(qorv::gMainQueue.NextEvent(event), 1);
    EXPECT_EQ(event.GetClass(), qorv::ECLASS_SOUND);
    EXPECT_EQ(event.GetType(), qorv::ETYPE_VEHSOUND);
    EXPECT_EQ(event.GetSize(), 3);
    EXPECT_EQ(event.GetSendMode(), qorv::ESEND_LOCAL);
    EXPECT_EQ(event.GetOwner(), 0);
    int32_t shifted = -1;
    for (int32_t t = qorv::VS_SHIFT_UP_1; t <= qorv::VS_SHIFT_UP_3; ++t)
        if (Sound().GetRequest(t).mRequested != 0)
            shifted = t;
    ASSERT_NE(shifted, -1);
    const qorv::SoundRequest played = Sound().GetRequest(shifted);

    // The same event applied to the car under playback plays the same sound again.
    Sound().StopAllSounds();
    Car().mVehicle.mControl = qorv::CONTROL_PLAYBACK;
    qorv::gMainQueue.Process();
    const qorv::SoundRequest& replayed = Sound().GetRequest(shifted);
    EXPECT_EQ(replayed.mRequested, 1);
    EXPECT_NEAR(replayed.mVolume, played.mVolume, 0.5f / 31.0f);
    EXPECT_NEAR(replayed.mPitch, played.mPitch, 0.0074f);

    // A car under playback plays its own shifts but posts nothing.
    Sound().PlayShiftDown();
    EXPECT_EQ(qorv::gMainQueue.NumEvents(), 0);

    // The rev limiter's event travels to the other machines.
    Car().mVehicle.mControl = qorv::CONTROL_AI;
    Sound().PlayRevLimit(1.0f);
    ASSERT_EQ(qorv::gMainQueue.NumEvents(), 1);
    qorv::gMainQueue.RewindIteration();
    ASSERT_EQ(qorv::gMainQueue.NextEvent(event), 1);
    EXPECT_EQ(event.GetSendMode(), qorv::ESEND_NORMAL);
    qorv::gMainQueue.Clear();
}

TEST_F(VehSoundRunTest, SoundEventsOfATypeTheSetLacksAreDropped)
{
    Car().mVehicle.mControl = qorv::CONTROL_PLAYBACK;
    qorv::gMainQueue.Clear();
    qorv::Event* event = qorv::gMainQueue.Alloc();
    event->Set(qorv::ECLASS_SOUND, qorv::ETYPE_VEHSOUND, qorv::SoundEvent::kSize, 0, 1.0f, qorv::ESEND_NORMAL);
    qorv::SoundEvent payload;
    payload.Pack(200, 1, 1.0f, 1.0f);
    payload.Write(event->mPayload);
    qorv::gMainQueue.Process();
    for (int32_t t = 0; t < qorv::VS_MAXIMUM; ++t)
        EXPECT_EQ(Sound().GetRequest(t).mRequested, 0) << t;
}

} // namespace
