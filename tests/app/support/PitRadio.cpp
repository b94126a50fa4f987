/*
 * Writes a short silent WAV file for each pit sound code into a temporary folder, starts a sound
 * system on a recording output and loads the global gPitSounds from those files. The static
 * readers ask gPitSounds which codes are busy, so they are meant for use while a PitRadio lives.
 */
#include "app/support/PitRadio.h"

#include "app/audio/TonkSound.h"
#include "app/audio/TonkSystem.h"
#include "app/audio/WavFile.h"
#include "app/core/Config.h"
#include "app/race/PitSounds.h"
#include "platform/AudioRecorder.h"
#include "support/CurrentFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace test
{

PitRadio::PitRadio(uint32_t seed)
{
    const std::vector<int16_t> silence(200, 0);
    const std::vector<uint8_t> image = qorv::MakeWavImage(1, 16, 22050, silence);
    for (int32_t code = 0; code < qorv::PIT_SOUND_MAXIMUM; ++code)
    {
        std::string name = std::string("Sounds/") + qorv::PitSounds::FileName(code);
        std::replace(name.begin(), name.end(), '\\', '/');
        mDir.Write(name, std::string(image.begin(), image.end()));
    }
    auto recorder = std::make_unique<qorv::AudioRecorder>();
    // Kept before the move below empties the local pointer; mRecorder itself owns nothing.
    mRecorder = recorder.get();
    mSystem = std::make_unique<qorv::TonkSystem>();
    mSystem->SetStreamThread(false);
    mSystem->UseOutput(std::move(recorder));
    EXPECT_EQ(mSystem->Startup(nullptr), 0);
    mSystem->SetMasterVolume(1.0f);
    mSystem->SetVoiceCount(32);
    qorv::gConfig.SetFolder(qorv::CONFIG_SOUNDDIR, "Sounds\\");
    {
        // The sound folder is relative, so it leads to the files written above only while this
        // folder is current.
        const CurrentFolder folder(mDir.Path());
        EXPECT_EQ(qorv::gPitSounds.Load(mSystem.get()), 0);
    }
    qorv::gPitSounds.Init();
    qorv::gPitSounds.Random().Seed(seed);
}

PitRadio::~PitRadio()
{
    // Released first, while the system the sounds were loaded with still exists.
    qorv::gPitSounds.Release();
    mSystem.reset();
}

std::vector<int32_t> PitRadio::Playing()
{
    std::vector<int32_t> codes;
    for (int32_t code = 0; code < qorv::PIT_SOUND_MAXIMUM; ++code)
    {
        if (qorv::gPitSounds.IsBusy(code))
            codes.push_back(code);
    }
    return codes;
}

std::vector<int32_t> PitRadio::Take()
{
    std::vector<int32_t> codes = Playing();
    for (int32_t code = 0; code < qorv::PIT_SOUND_MAXIMUM; ++code)
    {
        if (qorv::TonkSound* sample = qorv::gPitSounds.GetSample(code))
            sample->Stop();
    }
    return codes;
}

int32_t PitRadio::TakeOne()
{
    const std::vector<int32_t> codes = Take();
    // The check does not end the call: with codes 4 and 9 busy it fails and 4 is returned.
    EXPECT_LE(codes.size(), 1u);
    return codes.empty() ? -1 : codes.front();
}

} // namespace test
