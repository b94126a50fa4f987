/*
 * Checks the audio system from startup to shutdown: voices are created with the driver, handed to
 * sounds, brought to the output by Update and taken back. A sound asks for a voice through PlayAt,
 * which gives 0 when it got one and 1 when it was refused, and GetVoice then shows who holds one.
 * When the voices are all taken, a request is weighed against their holders, a lower weight being
 * the stronger claim. The recorder stands in for the driver, so the tests can end a sample at a
 * chosen moment and count the calls that reached the output.
 */
#include "AudioFixture.h"

#include <cmath>

namespace
{

using qorv::TonkSound;
using qorv::TonkSystem;

using TonkSystemTest = test::AudioFixture;

TEST_F(TonkSystemTest, QualityPicksTheDriverRate)
{
    // Qualities outside 0 to 2, here 7 and -1, get the highest rate.
    const struct
    {
        int32_t quality;
        int32_t rate;
    } cases[] = {{0, 11025}, {1, 22050}, {2, 44100}, {7, 44100}, {-1, 44100}};
    for (const auto& c : cases)
    {
        mSystem->SetQuality(c.quality);
        ASSERT_EQ(mSystem->Startup(nullptr), 0);
        EXPECT_EQ(mRecorder->DriverRate(), c.rate) << c.quality;
        EXPECT_EQ(mSystem->GetVoiceCount(), TonkSystem::kStartupVoices);
        // The same system is started in each round, so a count of exactly one set shows that the
        // previous round's samples are gone.
        EXPECT_EQ(mRecorder->LiveSamples(), TonkSystem::kStartupVoices);
    }
}

TEST_F(TonkSystemTest, ARefusedDriverLeavesNoVoicesAndNoSounds)
{
    StartSystem(true);
    EXPECT_EQ(mStarted, 1);
    EXPECT_FALSE(mSystem->GetStartupError().empty());
    EXPECT_EQ(mSystem->GetVoiceCount(), 0);
    EXPECT_EQ(mSystem->GetDriver(), nullptr);
    const qorv::StreamFileEntry entry("beep");
    EXPECT_EQ(mSystem->CreateSound(&entry, 0, 0), nullptr);
    EXPECT_EQ(mSystem->CreateStream(), nullptr);
    // Shutting down what never started does nothing.
    EXPECT_EQ(mSystem->Shutdown(), 0);
    EXPECT_EQ(mRecorder->CountCalls("CloseDriver"), 0);
}

TEST_F(TonkSystemTest, ValuesAreClampedAndPathsKeptOnceIgnoringCase)
{
    // Pitch is kept within 0.001 to 10 and volume within 0 to 1, so 20 becomes 10 and 1, and -1
    // becomes 0.001 and 0.
    const struct
    {
        float in;
        float pitch;
        float volume;
    } cases[] = {{0.0f, 0.001f, 0.0f}, {20.0f, 10.0f, 1.0f}, {-1.0f, 0.001f, 0.0f}, {0.5f, 0.5f, 0.5f}};
    for (const auto& c : cases)
    {
        mSystem->SetPitchFactor(c.in);
        mSystem->SetMasterVolume(c.in);
        EXPECT_FLOAT_EQ(mSystem->GetPitchFactor(), c.pitch) << c.in;
        EXPECT_FLOAT_EQ(mSystem->GetMasterVolume(), c.volume) << c.in;
    }
    // The second path differs from the first only in case and the null one is ignored, so one path
    // remains.
    mSystem->AddSearchPath("Sounds\\Cars\\");
    mSystem->AddSearchPath("SOUNDS\\cars\\");
    mSystem->AddSearchPath(nullptr);
    EXPECT_EQ(mSystem->CountSearchPaths(), 1);
}

TEST_F(TonkSystemTest, ListenerRightFollowsTheHeading)
{
    // A quarter turn in the second angle swings the right vector onto z. The first angle, 0.3,
    // must not tilt it, or z would fall below 1.
    mSystem->SetListener(Vector3{1.0f, 2.0f, 3.0f}, Vector3{0.3f, static_cast<float>(M_PI / 2), 0.0f});
    EXPECT_NEAR(mSystem->GetListenerRight().x, 0.0f, 1e-6f);
    EXPECT_NEAR(mSystem->GetListenerRight().z, 1.0f, 1e-6f);
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    mSystem->GetListenerPosition(&x, &y, &z);
    // One sum checks the three coordinates and their order: 1 + 10 * 2 + 100 * 3 = 321.
    EXPECT_EQ(x + 10.0f * y + 100.0f * z, 321.0f);
    EXPECT_EQ(mSystem->GetListenerVelocity().LengthSquared(), 0.0f);
}

// Two voices held at 10 m and 20 m (priority 0, weights 100 and 400).
class VoiceStealingTest : public test::AudioFixture
{
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        // With just two voices both are taken after SetUp, so any further request has to steal or
        // fail.
        mSystem->SetVoiceCount(2);
        mNear = MakeSound(0, 0, "near");
        mFar = MakeSound(0, 0, "far");
        ASSERT_EQ(PlayAt(mNear, Vector3{10.0f, 0.0f, 0.0f}), 0);
        ASSERT_EQ(PlayAt(mFar, Vector3{20.0f, 0.0f, 0.0f}), 0);
    }

    TonkSound* mNear = nullptr;
    TonkSound* mFar = nullptr;
};

TEST_F(VoiceStealingTest, OnlyAStrictlyLighterRequestSteals)
{
    TonkSound* request = MakeSound(0, 0, "request");
    // 40 m at priority 2 weighs 1600 / 4 = 400, as much as the far voice: no steal.
    EXPECT_EQ(PlayAt(request, Vector3{40.0f, 0.0f, 0.0f}, 1.0f, 2), 1);
    EXPECT_EQ(request->GetVoice(), nullptr);
    EXPECT_NE(mFar->GetVoice(), nullptr);
    // At 39 m it weighs less: the far voice, the heavier of the two, is taken.
    EXPECT_EQ(PlayAt(request, Vector3{39.0f, 0.0f, 0.0f}, 1.0f, 2), 0);
    EXPECT_EQ(mFar->GetVoice(), nullptr);
    EXPECT_NE(mNear->GetVoice(), nullptr);
}

TEST_F(VoiceStealingTest, AnImmediateRequestTakesTheFirstFinishedVoice)
{
    // The sample is done, but without an Update the near sound still holds its voice.
    mRecorder->FinishSample(mNear->GetVoice()->mSample);
    TonkSound* request = MakeSound(0, 0, "request");
    // Not immediate: the finished near voice is lighter than the request at 15 m, so the far
    // one is stolen.
    EXPECT_EQ(PlayAt(request, Vector3{15.0f, 0.0f, 0.0f}, 1.0f, 0, 0), 0);
    EXPECT_EQ(mFar->GetVoice(), nullptr);
    EXPECT_NE(mNear->GetVoice(), nullptr);
    // Stopping the request gives its voice back, so the far sound can play again without taking
    // the near one's.
    request->Stop();
    ASSERT_EQ(PlayAt(mFar, Vector3{20.0f, 0.0f, 0.0f}), 0);
    // Immediate: the finished voice goes first, whatever the weights.
    EXPECT_EQ(PlayAt(request, Vector3{50.0f, 0.0f, 0.0f}, 1.0f, 0, 1), 0);
    EXPECT_EQ(mNear->GetVoice(), nullptr);
    EXPECT_NE(mFar->GetVoice(), nullptr);
}

TEST_F(VoiceStealingTest, NoVoicesStopsEverythingAndRefusesLaterRequests)
{
    // The handle is read first, because the sound has no voice to ask once the count is zero.
    const qorv::AudioHandle nearSample = mNear->GetVoice()->mSample;
    mSystem->SetVoiceCount(0);
    EXPECT_EQ(mNear->GetVoice(), nullptr);
    EXPECT_EQ(mFar->GetVoice(), nullptr);
    EXPECT_EQ(mRecorder->LiveSamples(), 0);
    EXPECT_EQ(mRecorder->Sample(nearSample).status, qorv::AUDIO_SAMPLE_DONE);
    EXPECT_EQ(PlayAt(mNear, Vector3{}), 1);
}

TEST_F(TonkSystemTest, UpdateAppliesDirtyAndLoopedVoicesAndFreesFinishedOnes)
{
    TonkSound* once = MakeSound(0, 0, "once");
    TonkSound* looped = MakeSound(TonkSound::kModeLooped, 0, "looped");
    ASSERT_EQ(PlayAt(once, Vector3{}, 1.0f, 0, 0), 0);
    ASSERT_EQ(PlayAt(looped, Vector3{}, 1.0f, 0, 0), 0);
    // Not immediate: nothing reaches the output before the update.
    EXPECT_EQ(mRecorder->CountCalls("StartSample"), 0);
    mSystem->Update();
    EXPECT_EQ(mRecorder->CountCalls("StartSample"), 2);
    // Taken after the first update, so the next one is measured on its own.
    const int32_t levels = mRecorder->CountCalls("SetSampleVolumeLevels");
    mSystem->Update();
    // Only the looped voice follows the listener every frame.
    EXPECT_EQ(mRecorder->CountCalls("SetSampleVolumeLevels"), levels + 1);
    // Only the plain sound ends; the looped one must keep its voice through the same update.
    mRecorder->FinishSample(once->GetVoice()->mSample);
    mSystem->Update();
    EXPECT_EQ(once->GetVoice(), nullptr);
    EXPECT_NE(looped->GetVoice(), nullptr);
}

TEST_F(TonkSystemTest, ShutdownLeavesOwnedSoundsWithoutDataAndUnlisted)
{
    TonkSound* sound = MakeSound(0, 0);
    ASSERT_EQ(PlayAt(sound, Vector3{}), 0);
    EXPECT_EQ(mSystem->Shutdown(), 0);
    // The sound object outlives the shutdown, because the fixture owns it; it only loses its data,
    // its voice and its place in the list.
    EXPECT_FALSE(sound->HasData());
    EXPECT_EQ(sound->GetVoice(), nullptr);
    EXPECT_EQ(mSystem->CountSounds(), 0);
    EXPECT_EQ(mRecorder->CountCalls("CloseDriver"), 1);
    // Destroying the sounds after the shutdown must cope with their no longer being listed.
    mSounds.clear();
    EXPECT_EQ(mSystem->CountSounds(), 0);
}

} // namespace
