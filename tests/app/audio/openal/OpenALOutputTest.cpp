// The sound system on OpenAL Soft's own back ends, chosen through its environment: the null
// back end, and the wave writer, whose file shows what reached each channel. OpenAL reads its
// settings once a process, so each test runs in a process of its own (one per shard).
#include "app/audio/Ambience.h"
#include "app/audio/Sound.h"
#include "app/audio/SoundEmitter.h"
#include "app/audio/TonkSound.h"
#include "app/audio/TonkStream.h"
#include "app/audio/TonkSystem.h"
#include "app/audio/VehSound.h"
#include "app/audio/WavFile.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"
#include "framework/GameGlobal.h"
#include "platform/AudioOutput.h"
#include "platform/Window.h"
#include "support/CurrentFolder.h"
#include "support/RecordingDevice.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using qorv::TonkSound;
using qorv::TonkSystem;

std::string ToneWave(float hertz, float seconds)
{
    constexpr int32_t rate = 44100;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(16000.0 * std::sin(2.0 * M_PI * hertz * static_cast<double>(i) / rate));
    const std::vector<uint8_t> image = qorv::MakeWavImage(1, 16, rate, samples);
    return std::string(image.begin(), image.end());
}

// The left and right 16-bit samples of the wave writer's file.
struct Written
{
    std::vector<int16_t> left;
    std::vector<int16_t> right;
};

Written ReadWritten(const std::string& path)
{
    const std::string bytes = test::TempDir::Read(path);
    Written written;
    const size_t fmt = bytes.find("fmt ");
    const size_t data = bytes.find("data", fmt == std::string::npos ? 0 : fmt);
    if (fmt == std::string::npos || data == std::string::npos)
        return written;
    uint16_t channels = 0;
    uint16_t bits = 0;
    std::memcpy(&channels, bytes.data() + fmt + 10, 2);
    std::memcpy(&bits, bytes.data() + fmt + 22, 2);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    for (size_t at = data + 8; at + 4 <= bytes.size(); at += 4)
    {
        int16_t pair[2];
        std::memcpy(pair, bytes.data() + at, 4);
        written.left.push_back(pair[0]);
        written.right.push_back(pair[1]);
    }
    return written;
}

double Rms(const std::vector<int16_t>& samples, size_t first, size_t end)
{
    double sum = 0.0;
    for (size_t i = first; i < end && i < samples.size(); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return end > first ? std::sqrt(sum / static_cast<double>(end - first)) : 0.0;
}

// Where the first 10 ms window louder than the threshold begins, or the end when none is.
// The wave writer starts its file when the device opens; a loaded machine may start a sound
// some way into it, so what follows a sound is measured from where it was first heard.
size_t FirstHeard(const std::vector<int16_t>& samples, double threshold)
{
    for (size_t at = 0; at + 441 <= samples.size(); at += 441)
    {
        if (Rms(samples, at, at + 441) > threshold)
            return at;
    }
    return samples.size();
}

// The tests run headless, with no window open: the program's settings, in a temporary folder,
// ask for the sound device all the same.
struct HeadlessSoundAsked
{
    HeadlessSoundAsked() { config.Write("chicane/settings", std::string(qorv::kHeadlessSoundSetting) + " = 1\n"); }
    test::TempDir config;
    test::ScopedEnv home{"XDG_CONFIG_HOME", config.Path().c_str()};
};

// A temporary folder made the current one, with OpenAL's wave writer set to write the
// stereo 16-bit file out.wav in it.
struct WaveWriterFolder
{
    WaveWriterFolder()
    {
        dir.Write("alsoft.conf", "[general]\nchannels=stereo\nsample-type=int16\nhrtf=false\noutput-limiter=false\n"
                                 "dither=false\n[wave]\nfile=" + output + "\n");
    }
    const HeadlessSoundAsked asked;
    test::TempDir dir;
    test::CurrentFolder folder{dir.Path()};
    const std::string output = dir / "out.wav";
    test::ScopedEnv drivers{"ALSOFT_DRIVERS", "wave"};
    test::ScopedEnv conf{"ALSOFT_CONF", (dir / "alsoft.conf").c_str()};
};

void RunFrames(TonkSystem& system, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        system.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A headless run (no window open, as on the null graphics device) was heard whenever the
// environment named OpenAL's back end or any display, SDL's dummy video driver too: it now
// stays silent unless the settings ask for sound, and a window opened brings the device back.
TEST(OpenALOutput, AHeadlessRunIsSilentUnlessTheSettingsAskForSound)
{
    test::TempDir config;
    const test::ScopedEnv home("XDG_CONFIG_HOME", config.Path().c_str());
    const test::ScopedEnv drivers("ALSOFT_DRIVERS", "null");
    const test::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    const std::unique_ptr<qorv::AudioOutput> output = qorv::CreateDeviceAudioOutput();
    ASSERT_TRUE(platform::RunsHeadless());
    for (const char* settings : {"", "HeadlessSound = 0\n", "HeadlessSound = yes\n"})
    {
        config.Write("chicane/settings", settings);
        EXPECT_FALSE(output->OpenDriver(44100)) << settings;
        EXPECT_NE(std::string::npos, output->LastError().find("headless")) << output->LastError();
    }
    config.Write("chicane/settings", "HeadlessSound = 1\n");
    EXPECT_TRUE(output->OpenDriver(44100)) << output->LastError();
    output->CloseDriver();

    config.Write("chicane/settings", "");
    platform::HeadlessWindowSystem window;
    platform::SetWindowSystem(&window);
    EXPECT_FALSE(platform::RunsHeadless());
    EXPECT_TRUE(output->OpenDriver(44100)) << "a window is open: " << output->LastError();
    output->CloseDriver();
    platform::SetWindowSystem(nullptr);
    EXPECT_TRUE(platform::RunsHeadless());
}

TEST(OpenALOutput, StartsAndShutsDownWithAFullVoicePoolOnTheNullBackEnd)
{
    const HeadlessSoundAsked asked;
    test::ScopedEnv drivers("ALSOFT_DRIVERS", "null");
    TonkSystem system;
    ASSERT_EQ(system.Startup(nullptr), 0) << system.GetStartupError();
    system.SetVoiceCount(64);
    for (int32_t i = 0; i < 64; ++i)
        EXPECT_NE(system.GetVoice(i)->mSample, 0) << i;
    EXPECT_EQ(system.Shutdown(), 0);
    EXPECT_EQ(system.GetDriver(), nullptr);
}

TEST(OpenALOutput, TheWaveWriterHearsPanSilenceAndAStreamEndToEnd)
{
    const WaveWriterFolder wave;
    const test::TempDir& dir = wave.dir;
    const std::string& output = wave.output;
    dir.Write("tone.wav", ToneWave(1000.0f, 0.5f));
    dir.Write("low.wav", ToneWave(500.0f, 0.25f));
    dir.Write("high.wav", ToneWave(1500.0f, 0.25f));
    TonkSystem system;
    system.SetQuality(2);

    // A 1 kHz tone 2 m to the listener's right, within full volume: right 0.8, left 0.2.
    ASSERT_EQ(system.Startup(nullptr), 0) << system.GetStartupError();
    system.SetMasterVolume(1.0f);
    system.SetListener(Vector3{}, Vector3{});
    const qorv::StreamFileEntry tone("tone");
    std::unique_ptr<TonkSound> sound(system.CreateSound(&tone, TonkSound::kModeLooped, 0));
    ASSERT_EQ(sound->Load(), 0);
    const float right[3] = {2.0f, 0.0f, 0.0f};
    const float still[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_EQ(sound->Play(0, right, still, 1.0f, 1.0f, 1), 0);
    RunFrames(system, 0.6);
    system.Shutdown();
    Written written = ReadWritten(output);
    ASSERT_GT(written.left.size(), 22050u);
    const double leftRms = Rms(written.left, 4410, written.left.size() - 4410);
    const double rightRms = Rms(written.right, 4410, written.right.size() - 4410);
    ASSERT_GT(leftRms, 100.0);
    EXPECT_NEAR(rightRms / leftRms, 4.0, 0.4);

    // Below the threshold the sound stops: silence.
    ASSERT_EQ(system.Startup(nullptr), 0);
    system.SetMasterVolume(1.0f);
    ASSERT_EQ(sound->Load(), 0);
    sound->Play(0, right, still, 0.001f, 1.0f, 1);
    RunFrames(system, 0.3);
    system.Shutdown();
    written = ReadWritten(output);
    ASSERT_GT(written.left.size(), 4410u);
    EXPECT_EQ(Rms(written.left, 0, written.left.size()) + Rms(written.right, 0, written.right.size()), 0.0);

    // Two files streamed one after the other, heard whole: about half a second of tone.
    ASSERT_EQ(system.Startup(nullptr), 0);
    std::unique_ptr<qorv::TonkStream> stream(system.CreateStream());
    const qorv::StreamFileEntry files[2] = {qorv::StreamFileEntry("low.wav"), qorv::StreamFileEntry("high.wav")};
    stream->Play(files, 2, false);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (stream->IsPlaying() != 0 && std::chrono::steady_clock::now() < give_up)
        RunFrames(system, 0.01);
    EXPECT_EQ(stream->IsPlaying(), 0);
    stream.reset();
    system.Shutdown();
    written = ReadWritten(output);
    // 10 ms windows with tone in them.
    int32_t sounding = 0;
    for (size_t at = 0; at + 441 <= written.left.size(); at += 441)
        sounding += Rms(written.left, at, at + 441) > 1000.0 ? 1 : 0;
    EXPECT_GE(sounding, 47);
    EXPECT_LE(sounding, 52);

    // A quarter-second tone falls silent at its end; through the reverb it still sounds
    // (a 2 s decay) well after it.
    for (const bool reverb : {false, true})
    {
        SCOPED_TRACE(reverb ? "reverb" : "dry");
        ASSERT_EQ(system.Startup(nullptr), 0);
        system.SetMasterVolume(1.0f);
        const qorv::StreamFileEntry shortTone("low");
        std::unique_ptr<TonkSound> shot(system.CreateSound(&shortTone, 0, 0));
        ASSERT_EQ(shot->Load(), 0);
        if (reverb)
            shot->SetFilter(qorv::AUDIO_FILTER_REVERB, 2.0f);
        ASSERT_EQ(shot->Play(0, still, still, 1.0f, 1.0f, 1), 0);
        RunFrames(system, 1.2);
        shot.reset();
        system.Shutdown();
        written = ReadWritten(output);
        const size_t onset = FirstHeard(written.left, 1000.0);
        ASSERT_GT(written.left.size(), onset + 30870u);
        const double tail = Rms(written.left, onset + 22050, onset + 30870);
        if (reverb)
            EXPECT_GT(tail, 30.0);
        else
            EXPECT_LT(tail, 1.0);
    }
}

TEST(OpenALOutput, ACarIdlingNearTheListenerIsHeardUntilItsSoundsStop)
{
    qorv::RebuildGameGlobals();
    const WaveWriterFolder wave;
    const test::TempDir& dir = wave.dir;
    const std::string& output = wave.output;
    dir.Write("GameData/Sounds/idle.wav", ToneWave(100.0f, 0.2f));
    dir.Write("GameData/Teams/default.aud", "VS_OUTSIDE_COAST_ENGINE_1=IDLE.WAV\n"
                                            "EngineRPM=0\n{\nMinimumRPM=0\nMaximumRPM=9000\nNaturalRPM=1000\n}\n");
    TonkSystem system;
    ASSERT_EQ(system.Startup(nullptr), 0) << system.GetStartupError();
    system.SetMasterVolume(1.0f);
    system.SetListener(Vector3{}, Vector3{});
    qorv::gSound.mTonk = &system;
    qorv::gPlrFile.SOUND_engine_volume.Set(1.0f);
    qorv::gPlrFile.SOUND_other_volume_ratio.Set(1.0f);
    qorv::gDynMan.mLocalPlayer = false;
    qorv::Slot& car = qorv::gSlots[0];
    car.mVehicle.mControl = qorv::CONTROL_AI;
    car.mSlotFlags |= qorv::SLOTFLAG_ACTIVE;
    qorv::VehSound& sound = car.mVehicle.mSound;
    sound.Init();
    sound.mEngineVolumeMinimum = 1.0f;
    sound.mThrottleFraction = 0.0f;
    // Idling 3 m ahead, coasting: the coast loop at its natural speed.
    sound.SetState({0.0f, 0.0f, 3.0f}, Matrix3{}, {}, 1000.0f * qorv::kVehSoundRpmToRps, -1.0f);
    const auto frames = [&](double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            sound.Update();
            system.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    frames(0.5);
    sound.StopAllSounds();
    // The car is no longer updated: nothing requests its sounds again.
    RunFrames(system, 0.6);
    sound.Unload();
    qorv::gSound.mTonk = nullptr;
    system.Shutdown();
    const Written written = ReadWritten(output);
    ASSERT_GT(written.left.size(), 30000u);
    const size_t onset = FirstHeard(written.left, 300.0);
    ASSERT_LT(onset, written.left.size());
    EXPECT_GT(Rms(written.left, onset, onset + 4410), 300.0);
    EXPECT_EQ(Rms(written.left, written.left.size() - 8820, written.left.size()) +
                  Rms(written.right, written.right.size() - 8820, written.right.size()),
              0.0);
}

// A crowd stand 3 m ahead, visible in the scene's view, plays its loop at the crowd level.
TEST(OpenALOutput, ACrowdStandInViewIsHeard)
{
    qorv::RebuildGameGlobals();
    const WaveWriterFolder wave;
    const test::TempDir& dir = wave.dir;
    const std::string& output = wave.output;
    dir.Write("Sounds/Ambient/fans_normal_1.wav", ToneWave(300.0f, 0.3f));
    qorv::gConfig.SetFolder(qorv::CONFIG_SOUNDDIR, "Sounds\\");

    ZelkSetDeviceFactory(&test::RecordingDevice::Make);
    zelkEngineParams params;
    params.Init();
    zelkEngine* engine = nullptr;
    ASSERT_EQ(ZelkCreateEngine(&engine, &params), 0);
    zelkScene* scene = nullptr;
    ASSERT_EQ(ZelkCreateScene(&scene), 0);
    zelkView* view = nullptr;
    ASSERT_EQ(scene->CreateView(&view, "MAINVIEW", 0), 0);
    zelkInstance* stand = nullptr;
    ASSERT_EQ(scene->CreateInstance(&stand, "STAND", 0), 0);
    auto mesh = std::make_unique<zelkMesh>();
    mesh->AddVertex(-1.0f, -1.0f, 2.0f);
    mesh->AddVertex(1.0f, 1.0f, 4.0f);
    mesh->ComputeOrientedBox(true);
    stand->AddMesh(std::move(mesh));

    TonkSystem system;
    ASSERT_EQ(system.Startup(nullptr), 0) << system.GetStartupError();
    system.SetMasterVolume(1.0f);
    system.SetListener(Vector3{}, Vector3{});
    qorv::gSound.mTonk = &system;
    qorv::gPlrFile.SOUND_soundfx_volume.Set(1.0f);
    qorv::gGameState.mSession = qorv::GSESS_RACE1;
    qorv::gAmbience.mCrowdLevel = 1.0f;
    {
        qorv::CrowdEmitter crowd;
        ASSERT_EQ(crowd.Bind(stand), 0);
        crowd.mTimer = 0.0f;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(0.6);
        while (std::chrono::steady_clock::now() < end)
        {
            crowd.Tick(0.01f, view);
            system.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    qorv::gSound.mTonk = nullptr;
    system.Shutdown();
    ZelkDestroyEngine(&engine);
    ZelkSetDeviceFactory(nullptr);
    const Written written = ReadWritten(output);
    const size_t onset = FirstHeard(written.left, 300.0);
    ASSERT_LT(onset + 4410, written.left.size());
    EXPECT_GT(Rms(written.left, onset, onset + 4410), 300.0);
    EXPECT_GT(Rms(written.right, onset, onset + 4410), 300.0);
}

} // namespace
