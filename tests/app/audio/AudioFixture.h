// A started sound system on the recording output, without the streaming thread (the tests
// feed the streams themselves), and a temporary folder for wave files.
#pragma once

#include "app/audio/TonkSound.h"
#include "app/audio/TonkSystem.h"
#include "app/audio/WavFile.h"
#include "platform/AudioRecorder.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test
{

// frames of a stereo or mono 16-bit ramp.
inline std::string WavBytes(int32_t frames, int32_t channels = 1, int32_t bits = 16, int32_t rate = 22050)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i * 97);
    const std::vector<uint8_t> image = qorv::MakeWavImage(channels, bits, rate, samples);
    return std::string(image.begin(), image.end());
}

class AudioFixture : public ::testing::Test
{
protected:
    void SetUp() override { StartSystem(); }

    void StartSystem(bool refuse = false)
    {
        auto recorder = std::make_unique<qorv::AudioRecorder>();
        recorder->SetRefuseDriver(refuse);
        mRecorder = recorder.get();
        mSystem = std::make_unique<qorv::TonkSystem>();
        mSystem->SetStreamThread(false);
        mSystem->UseOutput(std::move(recorder));
        mStarted = mSystem->Startup(nullptr);
        mSystem->SetMasterVolume(1.0f);
    }

    // A sound of the 100-frame mono file name (in the temporary folder, the current one),
    // loaded; owned by the fixture.
    qorv::TonkSound* MakeSound(int32_t mode, int32_t flags, const std::string& name = "beep")
    {
        mDir.Write(name + ".wav", WavBytes(100));
        const qorv::StreamFileEntry entry(name.c_str());
        qorv::TonkSound* sound = mSystem->CreateSound(&entry, mode, flags);
        mSounds.emplace_back(sound);
        EXPECT_EQ(sound->Load(), 0);
        return sound;
    }

    // Plays with a zero velocity.
    static int32_t PlayAt(qorv::TonkSound* sound, const Vector3& at, float volume = 1.0f,
                          int32_t priority = 0, int32_t immediate = 1, float pitch = 1.0f)
    {
        const float position[3] = {at.x, at.y, at.z};
        const float velocity[3] = {0.0f, 0.0f, 0.0f};
        return sound->Play(priority, position, velocity, volume, pitch, immediate);
    }

    TempDir mDir;
    CurrentFolder mFolder{mDir.Path()};
    qorv::AudioRecorder* mRecorder = nullptr;
    std::unique_ptr<qorv::TonkSystem> mSystem;
    std::vector<std::unique_ptr<qorv::TonkSound>> mSounds;
    int32_t mStarted = -1;

    void TearDown() override
    {
        mSounds.clear();
        mSystem.reset();
    }
};

} // namespace test
