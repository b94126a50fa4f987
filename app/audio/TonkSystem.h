// The one sound system of the program: the output driver, a fixed pool of voices given to
// sounds by distance and priority, the listener every 3D sound is computed against, the
// master volume and pitch factor, the folders sample files are sought in, and the sounds and
// streams it created. Everything runs on the main thread except OnStreamFinished, which the
// streaming thread calls when a stream's file has played to its end.
#pragma once

#include "app/audio/TonkStreamer.h"
#include "app/audio/TonkSystemBase.h"
#include "engine/util/PtrList.h"
#include "engine/util/String.h"
#include "platform/AudioOutput.h"

#include <memory>
#include <mutex>

namespace qorv
{

struct SampleData;

// A sound name from data must stay below the folders it is sought in: no "..", no leading
// separator, no drive.
bool TonkNameStaysBelow(const char* name);

// One voice of the pool.
struct VoiceSlot
{
    TonkSound* mOwner = nullptr;
    int32_t mPriority = 0;
    float mDistance = 0.0f;
    uint8_t mDirty = 0;
    // 0 when the output gave no voice: it then plays nothing.
    AudioHandle mSample = 0;
};

class TonkSystem : public TonkSystemBase
{
public:
    // Voices from start-up until the sound manager sets its own count.
    static constexpr int32_t kStartupVoices = 12;
    // Longest file name with its extension or folder, terminator included.
    static constexpr int32_t kNameBufferSize = 512;

    static TonkSystem& Instance();

    TonkSystem();
    ~TonkSystem() override;
    TonkSystem(const TonkSystem&) = delete;
    TonkSystem& operator=(const TonkSystem&) = delete;

    // The output the next Startup opens (by default the sound device).
    void UseOutput(std::unique_ptr<AudioOutput> output);
    // Without the streaming thread, ServiceStreams feeds the streams (tests).
    void SetStreamThread(bool run) { mRunStreamThread = run; }
    void ServiceStreams() { mStreamer.Service(); }
    // Why the last Startup failed.
    const std::string& GetStartupError() const { return mStartupError; }

    int32_t Startup(void* window) override;
    void Update() override;
    int32_t Shutdown() override;
    void StopAll() override;
    void PauseAll() override;
    void ResumeAll() override;
    void SetListener(const Vector3& position, const Vector3& orientation) override;
    void SetListener(const Vector3& position, const Vector3& orientation, const Vector3& velocity) override;
    void GetListenerPosition(float* x, float* y, float* z) const override;
    void SetEnvironment(int32_t on, float a, float b) override;
    void SetMasterVolume(float volume) override;
    float GetMasterVolume() const override { return mMasterVolume; }
    void SetVoiceCount(int32_t count) override;
    void SetQuality(int32_t quality) override { mQuality = quality; }
    // Stored: the output needs no service.
    void SetServiceMode(int32_t mode) override;
    int32_t GetQuality() const override { return mQuality; }
    void AddSearchPath(const char* folder) override;
    void SetPitchFactor(float factor) override;
    TonkSound* CreateSound(const StreamFileEntry* entry, int32_t mode, int32_t flags) override;
    TonkStream* CreateStream() override;

    // The open output, or null when not started.
    AudioOutput* GetDriver() const { return mDriverOpen ? mOutput.get() : nullptr; }
    VoiceSlot* AllocateVoice(int32_t priority, float distance, bool takeFinished);
    SampleData* LoadSampleData(const char* name, int32_t locator1, int32_t locator2);
    void ReleaseSampleData(SampleData* data);
    void RemoveSound(TonkSound* sound);
    void RemoveStream(TonkStream* stream);
    int32_t OnStreamFinished(AudioHandle stream);

    // Opens a stream's file; 0 when it cannot be played.
    AudioHandle OpenStreamFile(const char* name) { return mStreamer.Open(name); }
    void CloseStreamFile(AudioHandle stream) { mStreamer.Close(stream); }
    // Held while a stream's handle changes, so that a finished report is matched against one
    // handle or the other, never a torn one.
    std::recursive_mutex& StreamListMutex() { return mStreamMutex; }

    int32_t GetVoiceCount() const { return mVoiceCount; }
    VoiceSlot* GetVoice(int32_t i) { return i >= 0 && i < mVoiceCount ? &mVoices[i] : nullptr; }
    const Vector3& GetListenerPosition() const { return mListenerPosition; }
    const Vector3& GetListenerRight() const { return mListenerRight; }
    const Vector3& GetListenerVelocity() const { return mListenerVelocity; }
    float GetPitchFactor() const { return mPitchFactor; }
    bool IsStarted() const { return mStarted != 0; }
    int32_t GetServiceMode() const { return mServiceMode; }
    const float* GetEnvironment() const { return mEnvironment; }
    int32_t CountSounds() const { return mSounds.Count(); }
    int32_t CountStreams();
    int32_t CountSearchPaths() const { return mSearchPaths.Count(); }
    // Voices taken from a sound still playing, since start-up.
    int64_t GetStealCount() const { return mSteals; }

private:
    // The image of name, or of the first search path's prefix joined to it; false when found
    // nowhere or when a joined name does not fit.
    bool ReadSampleImage(const char* fileName, SampleData& data);

    PtrList<TonkSound> mSounds;
    PtrList<TonkStream> mStreams;
    PtrList<String> mSearchPaths;
    std::unique_ptr<VoiceSlot[]> mVoices;
    int32_t mVoiceCount = 0;
    float mMasterVolume = 0.0f;
    int32_t mQuality = 2;
    Vector3 mListenerPosition;
    Vector3 mListenerOrientation;
    Vector3 mListenerRight;
    Vector3 mListenerVelocity;
    int32_t mStarted = 0;
    float mPitchFactor = 1.0f;
    float mEnvironment[3] = {0.0f, 0.0f, 0.0f};
    int32_t mServiceMode = 0;
    int64_t mSteals = 0;
    std::unique_ptr<AudioOutput> mOutput;
    bool mDriverOpen = false;
    bool mRunStreamThread = true;
    std::string mStartupError;
    // Guards the stream list against the streaming thread's finished reports.
    std::recursive_mutex mStreamMutex;
    TonkStreamer mStreamer;
};

} // namespace qorv
