/*
 * Checks what a playing sound asks of the output: starts and loops, left and right levels, rate,
 * start position and filter. A sound is loaded and then played at once, which gives it a voice,
 * and the voice's mSample finds the matching sample in the recorder. Update on the system carries
 * playing sounds through further frames. Tests that depend on direction or distance place the
 * listener before they play.
 */
#include "AudioFixture.h"

#include "app/audio/SampleData.h"

#include <cmath>

namespace
{

using qorv::TonkSound;

using TonkSoundTest = test::AudioFixture;

// Returns a copy of the sample as it is now, so it has to be called again after each step. A sound
// without a voice is looked up as sample 0.
qorv::RecordedSample VoiceOf(const qorv::AudioRecorder& recorder, const TonkSound* sound)
{
    return recorder.Sample(sound->GetVoice() != nullptr ? sound->GetVoice()->mSample : 0);
}

TEST_F(TonkSoundTest, AVolumeBelowTheThresholdStopsThePlayingSound)
{
    TonkSound* sound = MakeSound(TonkSound::kModeLooped, 0);
    ASSERT_EQ(PlayAt(sound, Vector3{}), 0);
    ASSERT_NE(sound->GetVoice(), nullptr);
    // A request that is too quiet returns 1 instead of 0 and gives the voice back, even though the
    // loop was already playing.
    EXPECT_EQ(PlayAt(sound, Vector3{}, 0.001f), 1);
    EXPECT_EQ(sound->GetVoice(), nullptr);
    EXPECT_EQ(mRecorder->CountCalls("EndSample"), 1);
}

TEST_F(TonkSoundTest, ALoopedRequestPlaysOnAndAOneShotRestarts)
{
    TonkSound* looped = MakeSound(TonkSound::kModeLooped, 0, "looped");
    TonkSound* once = MakeSound(0, 0, "once");
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        ASSERT_EQ(PlayAt(looped, Vector3{}), 0);
        ASSERT_EQ(PlayAt(once, Vector3{}), 0);
        mSystem->Update();
    }
    EXPECT_EQ(VoiceOf(*mRecorder, looped).starts, 1);
    // A loop count of 0 repeats without end, and 1 plays the sample once.
    EXPECT_EQ(VoiceOf(*mRecorder, looped).loopCount, 0);
    EXPECT_EQ(looped->GetStatus(), qorv::TONK_STATUS_PLAYING);
    EXPECT_EQ(VoiceOf(*mRecorder, once).starts, 3);
    EXPECT_EQ(VoiceOf(*mRecorder, once).loopCount, 1);
    EXPECT_EQ(once->GetStatus(), qorv::TONK_STATUS_PLAYING_ONCE);
}

TEST_F(TonkSoundTest, LevelsFollowRolloffAndPan)
{
    // The listener at the origin facing -z: its right is +x.
    mSystem->SetListener(Vector3{}, Vector3{});
    // The volume of 0.8 is split by shares that add up to one: half each gives 0.4 in the centre,
    // and 0.2 and 0.8 give 0.16 and 0.64 for a source fully to the right. The 2D flag removes the
    // rolloff but not the pan; only the centred flag does that.
    const struct
    {
        const char* what;
        int32_t flags;
        Vector3 at;
        float left;
        float right;
    } cases[] = {
        {"2D and centred", qorv::TONK_SFX_2D | qorv::TONK_SFX_CENTRED, Vector3{50.0f, 0.0f, 0.0f}, 0.4f, 0.4f},
        {"2D alone is panned", qorv::TONK_SFX_2D, Vector3{50.0f, 0.0f, 0.0f}, 0.16f, 0.64f},
        {"inside the ambient radius", 0, Vector3{0.0f, 0.0f, -2.0f}, 0.4f, 0.4f},
        {"at 102.5 m ahead", 0, Vector3{0.0f, 0.0f, -102.5f}, 0.4f * 0.3125f, 0.4f * 0.3125f},
        {"2 m to the right", 0, Vector3{2.0f, 0.0f, 0.0f}, 0.2f * 0.8f, 0.8f * 0.8f},
        {"at the listener", 0, Vector3{}, 0.4f, 0.4f},
    };
    for (const auto& c : cases)
    {
        TonkSound* sound = MakeSound(0, c.flags, "level");
        ASSERT_EQ(PlayAt(sound, c.at, 0.8f), 0) << c.what;
        EXPECT_NEAR(VoiceOf(*mRecorder, sound).left, c.left, 1e-5f) << c.what;
        EXPECT_NEAR(VoiceOf(*mRecorder, sound).right, c.right, 1e-5f) << c.what;
        sound->Stop();
    }
}

TEST_F(TonkSoundTest, AMovingLoopedSourceKeepsItsShiftedPitchWithoutDrift)
{
    mSystem->SetListener(Vector3{}, Vector3{});
    TonkSound* sound = MakeSound(TonkSound::kModeLooped, 0);
    // 100 m to the right, coming closer at 33 m/s: the pitch rises by 330 / 297.
    const float position[3] = {100.0f, 0.0f, 0.0f};
    const float velocity[3] = {-33.0f, 0.0f, 0.0f};
    ASSERT_EQ(sound->Play(0, position, velocity, 1.0f, 1.5f, 1), 0);
    // 1.5 times 330 / 297 times 22050 gives a rate of 36750.
    const int32_t expected = static_cast<int32_t>(std::lround(1.5 * 330.0 / 297.0 * 22050.0));
    // The shift has to be worked out from the requested pitch each frame. Applied to the last
    // rate, it would grow by a ninth with every update.
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        mSystem->Update();
        EXPECT_EQ(VoiceOf(*mRecorder, sound).rate, expected) << frame;
    }
    // The pitch factor scales the rate.
    mSystem->SetPitchFactor(2.0f);
    mSystem->Update();
    EXPECT_EQ(VoiceOf(*mRecorder, sound).rate, static_cast<int32_t>(std::lround(3.0 * 330.0 / 297.0 * 22050.0)));
}

TEST_F(TonkSoundTest, ARandomStartBeginsOnAFrame)
{
    // 16-bit stereo: four bytes a frame.
    mDir.Write("stereo.wav", test::WavBytes(1001, 2));
    const qorv::StreamFileEntry entry("stereo");
    std::unique_ptr<TonkSound> sound(mSystem->CreateSound(&entry, TonkSound::kModeLooped, qorv::TONK_SFX_RANDOM_START));
    ASSERT_EQ(sound->Load(), 0);
    // 1001 frames of four bytes each.
    EXPECT_EQ(sound->GetDataLength(), 4004.0f);
    for (int32_t start = 0; start < 20; ++start)
    {
        ASSERT_EQ(PlayAt(sound.get(), Vector3{}), 0);
        // A start inside a frame would split a sample or swap the two channels.
        EXPECT_EQ(VoiceOf(*mRecorder, sound.get()).position % 4, 0);
        sound->Stop();
    }
    // A random start resumes the sample from the chosen position, so StartSample is not used.
    EXPECT_EQ(mRecorder->CountCalls("StartSample"), 0);
    EXPECT_EQ(mRecorder->CountCalls("ResumeSample"), 20);
}

TEST_F(TonkSoundTest, FiltersOutsideTheTableChangeNothing)
{
    TonkSound* sound = MakeSound(0, 0);
    // A refused type leaves the filter at -1, which means none.
    for (int32_t type : {4, -1})
    {
        EXPECT_EQ(sound->SetFilter(type, 1000.0f), 0);
        EXPECT_EQ(sound->GetFilterType(), -1);
    }
    // Set before there is a voice, the filter is kept by the sound and reaches the sample when it
    // plays.
    sound->SetFilter(qorv::AUDIO_FILTER_LOWPASS, 2000.0f);
    ASSERT_EQ(PlayAt(sound, Vector3{}), 0);
    EXPECT_EQ(VoiceOf(*mRecorder, sound).filter, qorv::AUDIO_FILTER_LOWPASS);
    EXPECT_EQ(VoiceOf(*mRecorder, sound).filterValue, 2000.0f);
}

TEST_F(TonkSoundTest, LoadTakesTheWavesRateOrKeepsTheDefaultForAnUnreadableFile)
{
    TonkSound* wave = MakeSound(0, 0);
    EXPECT_EQ(wave->GetBaseRate(), 22050.0f);
    // The length is in bytes: 100 mono frames of 16 bits.
    EXPECT_EQ(wave->GetDataLength(), 200.0f);
    mDir.Write("junk.wav", "not a wave at all");
    const qorv::StreamFileEntry entry("junk");
    std::unique_ptr<TonkSound> junk(mSystem->CreateSound(&entry, 0, 0));
    // Load reports success for an unreadable file as well; the length of 0 is what shows that
    // there is no data. Play then returns 0 too, but no sample is started.
    EXPECT_EQ(junk->Load(), 0);
    EXPECT_EQ(junk->GetBaseRate(), 44100.0f);
    EXPECT_EQ(junk->GetDataLength(), 0.0f);
    EXPECT_EQ(PlayAt(junk.get(), Vector3{}), 0);
    EXPECT_EQ(VoiceOf(*mRecorder, junk.get()).starts, 0);
}

} // namespace
