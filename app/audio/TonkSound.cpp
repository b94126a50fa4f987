/*
 * Plays one sample through a voice borrowed from the sound system. Load fetches the sample data,
 * Play stores the requested volume, pitch and place and takes a voice, and Apply turns them into
 * left and right levels and a playback rate on the driver's sample. The sound and its voice point
 * at each other, and Stop clears both links. Play needs a system, and without loaded data it takes
 * a voice but gives the driver nothing to play.
 */
#include "app/audio/TonkSound.h"

#include "app/audio/SampleData.h"
#include "app/audio/TonkSystem.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"
#include "framework/RepeatedFailure.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

TonkSound::TonkSound(const StreamFileEntry& entry, int32_t mode, int32_t flags, TonkSystem* system)
    : mLocator1(entry.mLocator1), mLocator2(entry.mLocator2), mMode(mode), mFlags(flags), mSystem(system)
{
    DIALOG_ASSERT((system != 0) && "Bad pointer to TONK system in sound constructor");
    mName = entry.mName;
}

TonkSound::~TonkSound()
{
    DIALOG_ASSERT((mSystem != 0) && "Bad pointer to TONK sound system interface in sound destructor");
    // The voice must stop before the data is released, or the driver would still be playing from a
    // buffer already given back.
    Stop();
    ReleaseData();
    if (mSystem != nullptr)
        mSystem->RemoveSound(this);
}

int32_t TonkSound::Play(int32_t priority, const float* position, const float* velocity, float volume, float pitch,
                        int32_t immediate)
{
    if (volume < kSilentVolume)
        volume = 0.0f;
    // The request is kept apart from mPitch, which Apply overwrites with the shifted value.
    mRequestedPitch = pitch;
    mPitch = pitch;
    SetPosition(position);
    SetVelocity(velocity);
    float effective = 0.0f;
    if (mSystem->IsEnabled() == 1)
    {
        effective = mSystem->GetMasterVolume() * volume;
        // Set on every frame: shown once a session; a volume that is no number is silence.
        DIALOG_ASSERT_EACH_STEP(effective >= 0.0F && "volume >= 0.0F");
        // Master volume 0.9 with a volume of 1.5 gives 1.35 and is capped at 1. On a disabled
        // system the value stays 0, and the sound is stopped below.
        effective = std::isfinite(effective) ? std::min(effective, 1.0f) : 0.0f;
    }
    mVolume = effective;
    if (mVolume == 0.0f)
    {
        Stop();
        return 1;
    }
    // A 2D sound asks for its voice as if it were at the listener.
    const float distance = (mFlags & TONK_SFX_2D) != 0 ? 0.0f : (mPosition - mSystem->GetListenerPosition()).Length();

    // A voice already held is kept, so calling Play each frame updates a loop without restarting
    // it.
    if (mVoice == nullptr)
    {
        VoiceSlot* voice = mSystem->AllocateVoice(priority, distance, immediate != 0);
        if (voice == nullptr)
            return 1;
        mVoice = voice;
        voice->mOwner = this;
        AudioOutput* output = mSystem->GetDriver();
        if (output != nullptr && voice->mSample != 0 && mData != nullptr)
        {
            // Buffer, loop count and filter are set only when a voice is taken; a looped sound
            // passes count 0, the others 1.
            output->SetSampleBuffer(voice->mSample, mData->mBuffer);
            output->SetSampleLoopCount(voice->mSample, mMode == kModeLooped ? 0 : 1);
            ApplyFilter();
        }
    }
    mVoice->mPriority = priority;
    mVoice->mDistance = distance;
    // Without immediate the mark stays set and the new values wait for a later Apply.
    mVoice->mDirty = 1;
    if (immediate != 0)
    {
        Apply();
        mVoice->mDirty = 0;
    }
    return 0;
}

// Calling this without a voice does nothing, so Play, Unload and the destructor need no test of
// their own.
void TonkSound::Stop()
{
    if (mVoice == nullptr)
        return;
    AudioOutput* output = mSystem->GetDriver();
    if (output != nullptr && mVoice->mSample != 0)
    {
        output->EndSample(mVoice->mSample);
        output->InitSample(mVoice->mSample);
    }
    mVoice->mOwner = nullptr;
    mVoice = nullptr;
}

void TonkSound::Pause()
{
    AudioOutput* output = mSystem->GetDriver();
    if (mVoice != nullptr && output != nullptr && mVoice->mSample != 0)
        output->StopSample(mVoice->mSample);
}

void TonkSound::Resume()
{
    AudioOutput* output = mSystem->GetDriver();
    if (mVoice != nullptr && output != nullptr && mVoice->mSample != 0)
        output->ResumeSample(mVoice->mSample);
}

int32_t TonkSound::Load()
{
    DIALOG_ASSERT((mSystem != 0) && "Bad pointer to TONK sound system interface");
    if (mSystem == nullptr)
        return 1;
    mData = mSystem->LoadSampleData(mName.c_str(), mLocator1, mLocator2);
    if (mData == nullptr)
        return 1;
    // Data without a rate leaves the earlier base rate and length in place, and the load still
    // succeeds.
    if (mData->mFormat.rate > 0)
    {
        mBaseRate = static_cast<float>(mData->mFormat.rate);
        mDataLength = static_cast<float>(mData->mFormat.dataBytes);
    }
    return 0;
}

void TonkSound::Unload()
{
    Stop();
    ReleaseData();
    mSystem->RemoveSound(this);
}

void TonkSound::ReleaseData()
{
    if (mData != nullptr && mSystem != nullptr)
        mSystem->ReleaseSampleData(mData);
    // Clearing the pointer lets the destructor run after Unload without releasing the data twice.
    mData = nullptr;
}

int32_t TonkSound::GetStatus()
{
    AudioOutput* output = mSystem->GetDriver();
    if (mVoice == nullptr || output == nullptr || mVoice->mSample == 0)
        return TONK_STATUS_DONE;
    const int32_t status = output->SampleStatus(mVoice->mSample);
    // A paused or ended sample both count as done.
    if (status != AUDIO_SAMPLE_PLAYING)
        return TONK_STATUS_DONE;
    return mMode != 0 ? TONK_STATUS_PLAYING : TONK_STATUS_PLAYING_ONCE;
}

int32_t TonkSound::SetFilter(int32_t type, float value)
{
    if (type < AUDIO_FILTER_LOWPASS || type > AUDIO_FILTER_REVERB || mSystem->GetDriver() == nullptr)
        return 0;
    // The filter is only stored here; it reaches the driver when Play next takes a voice.
    mFilterType = type;
    mFilterValue = value;
    return 0;
}

void TonkSound::ApplyFilter()
{
    AudioOutput* output = mSystem->GetDriver();
    if (output != nullptr && mVoice != nullptr && mVoice->mSample != 0)
        output->SetSampleFilter(mVoice->mSample, mFilterType, mFilterValue);
}

// Prepares e = distance / range + 1 - ambient / range, which reaches 1 exactly at the distance
// ambient. Range 50 and ambient 10 give e = 1 at 10 and e = 2 at 60. A range of 0 or less counts
// as 1, which avoids the division by zero.
void TonkSound::SetRolloff(float range, float shape, float ambient)
{
    mInverseRange = range > 0.0f ? 1.0f / range : 1.0f;
    mRolloffOffset = 1.0f - mInverseRange * ambient;
    mRolloffShape = shape;
}

void TonkSound::SetPosition(const float* p)
{
    DIALOG_ASSERT(p);
    if (p != nullptr)
        mPosition = Vector3{p[0], p[1], p[2]};
}

void TonkSound::SetVelocity(const float* v)
{
    DIALOG_ASSERT(v);
    if (v != nullptr)
        mVelocity = Vector3{v[0], v[1], v[2]};
}

float TonkSound::ComputePan(const Vector3& direction) const
{
    if ((mFlags & TONK_SFX_CENTRED) != 0 && (mFlags & TONK_SFX_2D) != 0)
        return 0.5f;
    // The factor 0.6 keeps the pan between 0.2 and 0.8, so a sound directly to the right still has
    // a fifth of its level on the left. Straight ahead gives 0.5.
    return (Vector3::Dot(mSystem->GetListenerRight(), direction) * 0.6f + 1.0f) * 0.5f;
}

void TonkSound::Apply()
{
    if (mVoice == nullptr)
        return;
    // Only a loop that is already playing is updated in place; a sound that is not looped starts
    // from the beginning on each apply.
    const bool restart = !(mMode == kModeLooped && GetStatus() == TONK_STATUS_PLAYING);
    const Vector3 relative = mPosition - mSystem->GetListenerPosition();
    const float distance = relative.Length();

    float level = mVolume;
    if ((mFlags & TONK_SFX_2D) == 0)
    {
        const float e = distance * mInverseRange + mRolloffOffset;
        if (e >= 1.0f)
        {
            // Shape blends from 1/e at 0 to its cube at 1: with e = 2, g is 0.5, and shape 0.5
            // gives 0.5 + (0.125 - 0.5) * 0.5 = 0.3125 of the volume. Below e = 1 the volume is
            // unchanged.
            const float g = 1.0f / e;
            level = (g + (g * g * g - g) * mRolloffShape) * mVolume;
        }
    }
    // At the listener's own place the direction is zero, which avoids a division by zero and pans
    // to the middle.
    const Vector3 direction = distance > 0.0f ? relative * (1.0f / distance) : Vector3{};

    // The shift applies to the requested pitch afresh on every apply, so that it follows the
    // motion without compounding between two requests.
    mPitch = mRequestedPitch;
    if (mMode == kModeLooped && !restart && (mFlags & TONK_SFX_NO_DOPPLER) == 0)
    {
        // The direction points from listener to sound, so a listener closing in at a tenth of the
        // speed of sound hears 1.1 times the pitch, and a sound moving away lowers it. The clamp
        // bounds the result when the divisor nears zero or turns negative.
        const float shift = (Vector3::Dot(mSystem->GetListenerVelocity(), direction) + kSpeedOfSound) /
                            (Vector3::Dot(mVelocity, direction) + kSpeedOfSound);
        mPitch = std::clamp(mRequestedPitch * shift, 1.0f / 64.0f, 64.0f);
    }

    AudioOutput* output = mSystem->GetDriver();
    if (output == nullptr || mVoice->mSample == 0 || mData == nullptr || mData->mBuffer == 0)
        return;
    const AudioHandle sample = mVoice->mSample;
    const float pan = ComputePan(direction);
    output->SetSampleVolumeLevels(sample, (1.0f - pan) * level, pan * level);
    // Pitch factor 1, pitch 1.5 and a base rate of 22050 give 33075.
    output->SetSamplePlaybackRate(sample,
                                  static_cast<int32_t>(std::lround(mSystem->GetPitchFactor() * mPitch * mBaseRate)));
    if (!restart)
        return;
    if ((mFlags & TONK_SFX_RANDOM_START) != 0)
    {
        // A random point of the data, on a frame's first byte.
        const int32_t frameBytes = std::max(mData->mFormat.FrameBytes(), 1);
        int32_t offset = static_cast<int32_t>(gRandomTable.NextUniform() * mDataLength);
        // Starting inside a frame would mix up its bytes: with 4-byte frames offset 1003 becomes
        // 1000. The minimum of 1 above avoids a remainder by zero.
        offset -= offset % frameBytes;
        output->SetSamplePosition(sample, offset);
        // ResumeSample plays on from the position just set, where StartSample would begin at the
        // start of the data.
        output->ResumeSample(sample);
    }
    else
    {
        output->StartSample(sample);
    }
}

} // namespace qorv
