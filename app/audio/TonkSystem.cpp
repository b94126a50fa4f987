/*
 * Runs the sound system: it holds the output, an array of voice slots, the lists of sounds and
 * streams, and the streamer. Startup opens the driver, allocates the voices and starts the
 * streamer, and Shutdown takes them down again. Sounds get a slot through AllocateVoice; Update
 * re-applies or ends the sounds in the slots and moves the streams on. mStreams is shared with the
 * streaming thread under mStreamMutex, while mSounds and the voices have no lock here and must be
 * used from one thread.
 */
#include "app/audio/TonkSystem.h"

#include "app/audio/SampleData.h"
#include "app/audio/TonkFile.h"
#include "app/audio/TonkSound.h"
#include "app/audio/TonkStream.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

namespace qorv
{

namespace
{

int32_t TonkOutputRate(int32_t quality)
{
    if (quality == 0)
        return 11025;
    if (quality == 1)
        return 22050;
    return 44100;
}

} // namespace

bool TonkNameStaysBelow(const char* name)
{
    // name[1] is read only once name[0] is known not to be the terminator. "sfx/hit" passes;
    // "/hit", "c:hit" and "../hit" do not, nor does "hit..wav", as two dots are refused anywhere
    // in the name.
    if (name[0] == '\\' || name[0] == '/' || (name[0] != '\0' && name[1] == ':'))
        return false;
    return std::strstr(name, "..") == nullptr;
}

TonkSystem& TonkSystem::Instance()
{
    static TonkSystem system;
    return system;
}

TonkSystem::TonkSystem() = default;

TonkSystem::~TonkSystem()
{
    // Shutdown returns at once when the system is not started, so the lists are cleared here as
    // well.
    Shutdown();
    mSearchPaths.Clear();
    {
        std::lock_guard lock(mStreamMutex);
        mStreams.Clear();
    }
    mSounds.Clear();
}

void TonkSystem::UseOutput(std::unique_ptr<AudioOutput> output)
{
    // The old output has to close its driver before the assignment below destroys it. After a null
    // output, the next Startup creates the device output.
    Shutdown();
    mOutput = std::move(output);
}

int32_t TonkSystem::Startup(void*)
{
    Shutdown();
    if (mOutput == nullptr)
        mOutput = CreateDeviceAudioOutput();
    if (!mOutput->OpenDriver(TonkOutputRate(mQuality)))
    {
        mStartupError = mOutput->LastError();
        mDriverOpen = false;
        SetVoiceCount(0);
        mStarted = 0;
        return 1;
    }
    mStartupError.clear();
    // Set before SetVoiceCount, which allocates samples only with an open driver.
    mDriverOpen = true;
    SetVoiceCount(kStartupVoices);
    mListenerPosition = Vector3{};
    mListenerRight = Vector3{};
    mListenerVelocity = Vector3{};
    mStreamer.Attach(mOutput.get(), [this](AudioHandle stream) { OnStreamFinished(stream); });
    if (mRunStreamThread)
        mStreamer.Start();
    mStarted = 1;
    return 0;
}

int32_t TonkSystem::Shutdown()
{
    if (mStarted == 0)
        return 0;
    // Joined before mStreamMutex is taken: the thread's report locks the same mutex, so joining
    // under it could deadlock.
    mStreamer.Stop();
    // The loop ends only if Unload takes the sound off mSounds.
    while (mSounds.Count() > 0)
        mSounds.PeekAt(0)->Unload();
    {
        std::lock_guard lock(mStreamMutex);
        mStreams.Clear();
    }
    mSearchPaths.Clear();
    // Must run while mDriverOpen is still true, or the samples would not be released.
    SetVoiceCount(0);
    mStreamer.Detach();
    if (mDriverOpen)
        mOutput->CloseDriver();
    mDriverOpen = false;
    mStarted = 0;
    return 0;
}

void TonkSystem::SetVoiceCount(int32_t count)
{
    for (int32_t i = 0; i < mVoiceCount; ++i)
    {
        VoiceSlot& slot = mVoices[i];
        // Owners are stopped while their slots and samples still exist, since a sound keeps a
        // pointer to its slot.
        if (slot.mOwner != nullptr)
            slot.mOwner->Stop();
        if (slot.mSample != 0 && mDriverOpen)
            mOutput->ReleaseSample(slot.mSample);
    }
    mVoices.reset();
    mVoiceCount = count;
    if (count < 1)
    {
        mVoiceCount = 0;
        return;
    }
    mVoices.reset(new (std::nothrow) VoiceSlot[static_cast<size_t>(count)]);
    if (mVoices == nullptr)
    {
        DIALOG_ASSERT(!"Unable to allocate new sound queue.");
        mVoiceCount = 0;
        return;
    }
    if (!mDriverOpen)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        mVoices[i].mSample = mOutput->AllocateSample();
        if (mVoices[i].mSample != 0)
            mOutput->InitSample(mVoices[i].mSample);
    }
}

// Prefers a free slot, or with takeFinished one whose sound is done, to stealing. The request
// itself is the starting best, so a tie keeps the playing voice, and the result is null when no
// voice weighs more than the request.
VoiceSlot* TonkSystem::AllocateVoice(int32_t priority, float distance, bool takeFinished)
{
    if (mVoiceCount < 1)
        return nullptr;
    VoiceSlot* chosen = nullptr;
    VoiceSlot* best = nullptr;
    int32_t bestPriority = priority;
    float bestDistanceSquared = distance * distance;
    for (int32_t i = 0; i < mVoiceCount; ++i)
    {
        VoiceSlot& slot = mVoices[i];
        if (slot.mOwner == nullptr || (takeFinished && slot.mOwner->GetStatus() == TONK_STATUS_DONE))
        {
            chosen = &slot;
            break;
        }
        // Weights distance² / 2^priority compared crosswise: the least important voice goes.
        const float slotSquared = slot.mDistance * slot.mDistance;
        // A request of priority 1 at distance 10 weighs 100 / 2 = 50. A priority 0 voice at
        // distance 8 weighs 64 and can be taken: 64 * 2 = 128 > 100 * 1. A priority 3 voice at
        // distance 20 weighs 400 / 8 = 50 and stays.
        if (std::ldexp(slotSquared, bestPriority) > std::ldexp(bestDistanceSquared, slot.mPriority))
        {
            best = &slot;
            bestPriority = slot.mPriority;
            bestDistanceSquared = slotSquared;
        }
    }
    if (chosen == nullptr)
    {
        chosen = best;
        if (chosen != nullptr)
            ++mSteals;
    }
    if (chosen != nullptr && chosen->mOwner != nullptr)
        chosen->mOwner->Stop();
    return chosen;
}

void TonkSystem::Update()
{
    for (int32_t i = 0; i < mVoiceCount; ++i)
    {
        VoiceSlot& slot = mVoices[i];
        TonkSound* owner = slot.mOwner;
        if (owner == nullptr)
            continue;
        // Looped sounds are applied on each update, one-shots only when marked dirty. A dirty slot
        // is applied before its status is considered, because Apply may be what starts the sample.
        if (owner->GetMode() == TonkSound::kModeLooped || slot.mDirty != 0)
        {
            owner->Apply();
            slot.mDirty = 0;
        }
        else if (owner->GetStatus() == TONK_STATUS_DONE)
        {
            owner->Stop();
        }
    }
    // Held across the streams' updates, which lock it again when they change their handle.
    std::lock_guard lock(mStreamMutex);
    for (int32_t i = 0; i < mStreams.Count(); ++i)
        mStreams.PeekAt(i)->Update();
}

void TonkSystem::StopAll()
{
    for (int32_t i = 0; i < mVoiceCount; ++i)
    {
        if (mVoices[i].mOwner != nullptr)
            mVoices[i].mOwner->Stop();
    }
    std::lock_guard lock(mStreamMutex);
    for (int32_t i = 0; i < mStreams.Count(); ++i)
        mStreams.PeekAt(i)->Stop();
}

void TonkSystem::PauseAll()
{
    for (int32_t i = 0; i < mVoiceCount; ++i)
    {
        if (mVoices[i].mOwner != nullptr)
            mVoices[i].mOwner->Pause();
    }
    std::lock_guard lock(mStreamMutex);
    for (int32_t i = 0; i < mStreams.Count(); ++i)
        mStreams.PeekAt(i)->Pause();
}

void TonkSystem::ResumeAll()
{
    for (int32_t i = 0; i < mVoiceCount; ++i)
    {
        if (mVoices[i].mOwner != nullptr)
            mVoices[i].mOwner->Resume();
    }
    std::lock_guard lock(mStreamMutex);
    for (int32_t i = 0; i < mStreams.Count(); ++i)
        mStreams.PeekAt(i)->Resume();
}

void TonkSystem::SetListener(const Vector3& position, const Vector3& orientation)
{
    SetListener(position, orientation, Vector3{});
}

// Derives the right vector from orientation.y alone, in radians: 0 gives (1, 0, 0) and a quarter
// turn gives (0, 0, 1).
void TonkSystem::SetListener(const Vector3& position, const Vector3& orientation, const Vector3& velocity)
{
    mListenerPosition = position;
    mListenerOrientation = orientation;
    mListenerVelocity = velocity;
    // forward × up with forward (sin h, -sin p, -cos h) and up (0, 1, 0).
    mListenerRight = Vector3{std::cos(orientation.y), 0.0f, std::sin(orientation.y)};
}

void TonkSystem::GetListenerPosition(float* x, float* y, float* z) const
{
    if (x != nullptr)
        *x = mListenerPosition.x;
    if (y != nullptr)
        *y = mListenerPosition.y;
    if (z != nullptr)
        *z = mListenerPosition.z;
}

void TonkSystem::SetEnvironment(int32_t on, float a, float b)
{
    mEnvironment[0] = on != 0 ? b : 0.0f;
    mEnvironment[1] = on != 0 ? 0.01f : 0.0f;
    mEnvironment[2] = on != 0 ? a : 0.0f;
}

void TonkSystem::SetMasterVolume(float volume)
{
    mMasterVolume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
}

void TonkSystem::SetServiceMode(int32_t mode)
{
    if (mode == 0 || mode == 1)
        mServiceMode = mode;
}

void TonkSystem::AddSearchPath(const char* folder)
{
    if (folder == nullptr)
        return;
    // Duplicates are matched without regard to case. The folder is later put straight before the
    // file name, so it needs its own trailing separator: "audio/" and "hit.wav" give
    // "audio/hit.wav".
    if (mSearchPaths.Find([folder](const String& path) { return strcasecmp(path.c_str(), folder) == 0; }) != nullptr)
        return;
    mSearchPaths.Append(new String(folder), true);
}

void TonkSystem::SetPitchFactor(float factor)
{
    mPitchFactor = factor < 0.001f ? 0.001f : (factor > 10.0f ? 10.0f : factor);
}

TonkSound* TonkSystem::CreateSound(const StreamFileEntry* entry, int32_t mode, int32_t flags)
{
    if (mStarted == 0 || entry == nullptr)
        return nullptr;
    auto* sound = new TonkSound(*entry, mode, flags, this);
    mSounds.Append(sound, false);
    return sound;
}

TonkStream* TonkSystem::CreateStream()
{
    if (mStarted == 0)
        return nullptr;
    auto* stream = new TonkStream(this);
    std::lock_guard lock(mStreamMutex);
    mStreams.Append(stream, false);
    return stream;
}

int32_t TonkSystem::CountStreams()
{
    std::lock_guard lock(mStreamMutex);
    return mStreams.Count();
}

void TonkSystem::RemoveSound(TonkSound* sound)
{
    mSounds.Remove(sound, false);
}

void TonkSystem::RemoveStream(TonkStream* stream)
{
    std::lock_guard lock(mStreamMutex);
    mStreams.Remove(stream, false);
}

// Reached from the streamer's Service. It only marks the status; closing the handle and starting
// the next file are left to the stream's own Update. A handle closed in the meantime matches
// nothing.
int32_t TonkSystem::OnStreamFinished(AudioHandle stream)
{
    std::lock_guard lock(mStreamMutex);
    for (int32_t i = 0; i < mStreams.Count(); ++i)
    {
        TonkStream* listed = mStreams.PeekAt(i);
        if (listed->GetHandle() == stream)
            listed->SetStatus(TONK_STREAM_FINISHED);
    }
    return 0;
}

// Sounds of the same name, compared without case, share one SampleData and count references, so
// each successful call needs its own ReleaseSampleData. The result is null when the name is empty,
// refused, too long or found nowhere.
SampleData* TonkSystem::LoadSampleData(const char* name, int32_t locator1, int32_t locator2)
{
    const bool named = name != nullptr && name[0] != '\0';
    if (!named)
    {
        if (locator1 != -1 || locator2 != -1)
            DIALOG_ASSERT(!"Packed files not supported");
        return nullptr;
    }
    TonkSound* sharing = mSounds.Find(
        [name](const TonkSound& sound) { return sound.HasData() && strcasecmp(sound.GetName(), name) == 0; });
    if (sharing != nullptr)
    {
        ++sharing->GetData()->mReferences;
        return sharing->GetData();
    }
    if (!TonkNameStaysBelow(name))
        return nullptr;
    char fileName[kNameBufferSize];
    // "hit" becomes "hit.wav"; a name with ".wav" anywhere in it, in either case, is used as it
    // stands.
    const char* extension = strcasestr(name, ".wav") != nullptr ? "" : ".wav";
    const int32_t length = std::snprintf(fileName, sizeof(fileName), "%s%s", name, extension);
    if (length < 0 || length >= kNameBufferSize)
        return nullptr;
    auto* data = new SampleData();
    if (!ReadSampleImage(fileName, *data))
    {
        delete data;
        return nullptr;
    }
    // The data is returned even if the image is no readable wave or the driver is closed; no
    // buffer is created then.
    if (ReadWavFormat(data->mImage.data(), data->mImage.size(), data->mFormat) && mDriverOpen)
    {
        const WavFormat& format = data->mFormat;
        data->mBuffer = mOutput->CreateBuffer(
            AudioPcm{data->mImage.data() + format.dataOffset, format.dataBytes, format.channels, format.bits,
                     format.rate});
    }
    return data;
}

bool TonkSystem::ReadSampleImage(const char* fileName, SampleData& data)
{
    if (TonkReadFileImage(fileName, data.mImage))
        return true;
    for (int32_t i = 0; i < mSearchPaths.Count(); ++i)
    {
        char joined[kNameBufferSize];
        const int32_t length = std::snprintf(joined, sizeof(joined), "%s%s", mSearchPaths.PeekAt(i)->c_str(), fileName);
        // A path that does not fit is skipped, since a cut one could name another file.
        if (length < 0 || length >= kNameBufferSize)
            continue;
        if (TonkReadFileImage(joined, data.mImage))
            return true;
    }
    return false;
}

void TonkSystem::ReleaseSampleData(SampleData* data)
{
    if (data == nullptr)
        return;
    // Other sounds still use the data while the count is above zero; the last release frees the
    // output buffer and then the data.
    if (--data->mReferences > 0)
        return;
    if (data->mBuffer != 0 && mDriverOpen)
        mOutput->DeleteBuffer(data->mBuffer);
    delete data;
}

} // namespace qorv
