// One sound effect from a wave file, played through a voice of the sound system. The sound
// computes its own distance roll-off, stereo pan, Doppler shift and playback rate from the
// listener, and hands the output only two channel levels and a rate.
#pragma once

#include "app/audio/StreamFileEntry.h"
#include "engine/util/String.h"
#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

class TonkSystem;
struct SampleData;
struct VoiceSlot;

enum TonkSoundPriority : int32_t
{
    TONK_SFX_PRIO_LOW = 0,
    TONK_SFX_PRIO_MEDIUM = 1,
    TONK_SFX_PRIO_HIGH = 2,
    TONK_SFX_PRIO_VERYHIGH = 3,
};

enum TonkSoundFlags : int32_t
{
    TONK_SFX_NO_DOPPLER = 0x01,
    TONK_SFX_CENTRED = 0x04,
    TONK_SFX_2D = 0x08,
    TONK_SFX_RANDOM_START = 0x10,
};

enum TonkSoundStatus : int32_t
{
    TONK_STATUS_PLAYING_ONCE = 0,
    TONK_STATUS_PLAYING = 1,
    TONK_STATUS_DONE = 2,
};

// The sound's file name.
class TonkSoundBase
{
public:
    virtual ~TonkSoundBase() = default;
    virtual int32_t Play(int32_t priority, const float* position, const float* velocity, float volume, float pitch,
                         int32_t immediate) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual int32_t Load() = 0;
    virtual void Unload() = 0;
    virtual int32_t GetStatus() = 0;
    virtual int32_t SetFilter(int32_t type, float value) = 0;

protected:
    String mName;
};

class TonkSound : public TonkSoundBase
{
public:
    // Mode 1 loops until stopped; any other plays once.
    static constexpr int32_t kModeLooped = 1;
    // Volumes below this are silence.
    static constexpr float kSilentVolume = 1.0f / 512.0f;
    static constexpr float kSpeedOfSound = 330.0f;

    // Only TonkSystem::CreateSound makes sounds.
    TonkSound(const StreamFileEntry& entry, int32_t mode, int32_t flags, TonkSystem* system);
    ~TonkSound() override;
    TonkSound(const TonkSound&) = delete;
    TonkSound& operator=(const TonkSound&) = delete;

    // 0 accepted; 1 silent or no voice free.
    int32_t Play(int32_t priority, const float* position, const float* velocity, float volume, float pitch,
                 int32_t immediate) override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    // 0 loaded, 1 file found nowhere.
    int32_t Load() override;
    void Unload() override;
    int32_t GetStatus() override;
    int32_t SetFilter(int32_t type, float value) override;

    // range: metres of the decay's scale; ambient: radius of full volume; shape: blend toward
    // a cubic decay.
    void SetRolloff(float range, float shape, float ambient);
    void SetPosition(const float* p);
    void SetVelocity(const float* v);
    // Pushes level, pan and rate to the voice, starting the sample when it must (re)start.
    void Apply();

    const char* GetName() const { return mName.c_str(); }
    bool HasData() const { return mData != nullptr; }
    SampleData* GetData() const { return mData; }
    int32_t GetMode() const { return mMode; }
    VoiceSlot* GetVoice() const { return mVoice; }
    float GetVolume() const { return mVolume; }
    float GetPitch() const { return mPitch; }
    float GetBaseRate() const { return mBaseRate; }
    float GetDataLength() const { return mDataLength; }
    int32_t GetFilterType() const { return mFilterType; }

private:
    void ReleaseData();
    void ApplyFilter();
    float ComputePan(const Vector3& direction) const;

    int32_t mLocator1;
    int32_t mLocator2;
    int32_t mMode;
    int32_t mFlags;
    float mInverseRange = 0.01f;
    float mRolloffOffset = 0.975f;
    float mRolloffShape = 0.5f;
    Vector3 mPosition;
    Vector3 mVelocity;
    float mVolume = 0.0f;
    float mBaseRate = 44100.0f;
    // The pitch of the last request, and that pitch with the Doppler shift of the last apply.
    float mRequestedPitch = 1.0f;
    float mPitch = 1.0f;
    float mDataLength = 0.0f;
    TonkSystem* mSystem;
    VoiceSlot* mVoice = nullptr;
    SampleData* mData = nullptr;
    int32_t mFilterType = -1;
    float mFilterValue = 0.0f;
};

} // namespace qorv
