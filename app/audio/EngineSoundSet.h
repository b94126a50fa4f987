// One view's engine and transmission sound set of a car: the load blend between the coast,
// power and free blocks of engine sounds, each block up to five sounds over engine-speed
// ranges that cross-fade where they overlap, the transmission whine's cross-fades and pitch
// references, and the 73 sound objects of the view (null where a type has no sound).
#pragma once

#include "app/audio/TonkSound.h"
#include "app/audio/VehSoundType.h"

#include <cstdint>
#include <memory>

namespace qorv
{

// rpm to rad/s.
inline constexpr float kVehSoundRpmToRps = 0.10471975511965977f;

// The sounds of one view, by type.
using VehSoundArray = std::unique_ptr<std::unique_ptr<TonkSound>[]>;

struct EngineRevEntry
{
    // rad/s.
    float mMinRPS = 0.0f;
    float mMaxRPS = 0.0f;
    // 1 / (previous entry's maximum - this minimum); 0 without an overlap and for entry 0.
    float mInvOverlap = 0.0f;
    // 1 / natural speed (rad/s): the pitch is the engine speed times this.
    float mInvNaturalRPS = 0.0f;
};

struct EngineRevBlock
{
    static constexpr int32_t kEntries = 5;

    void Clear() { *this = EngineRevBlock{}; }
    // Counts the block's sounds up to the first missing one and sets the overlaps. An entry
    // whose range ends at or below the one before, or starts at or below its start, is reported
    // (once per call) and ends the count: the cross-fade needs ranges that climb.
    void SetFadeWidths(const std::unique_ptr<TonkSound>* sounds);
    // Plays the entries covering speed at volume, cross-fading two that overlap, and stops the
    // others.
    void Play(const std::unique_ptr<TonkSound>* sounds, int32_t priority, float speed, const float* position,
              const float* velocity, float volume) const;
    void StopAll(const std::unique_ptr<TonkSound>* sounds) const;

    int32_t mCount = 0;
    EngineRevEntry mEngineRevSound[kEntries];
};

// A cross-fade between two speeds (rad/s).
struct SoundSpeedBlend
{
    float mLow = 4096.0f * kVehSoundRpmToRps;
    float mHigh = 8192.0f * kVehSoundRpmToRps;
    float mInvWidth = 1.0f / ((8192.0f - 4096.0f) * kVehSoundRpmToRps);
};

struct EngineSoundSet
{
    static constexpr int32_t kTrannyPairs = 4;

    EngineSoundSet() { Reset(); }

    // Empties the blocks and the sounds and puts the blends and transmission pairs back; the
    // power/free blend and the engagement stay.
    void Reset();
    // Each setter answers null when it took the values, else what is wrong with them, for the
    // sound file's reader to say.
    // Load below low plays the coast block, above high the free block. low must lie below high:
    // otherwise low := the midpoint, high := midpoint + 0.001.
    const char* SetLoadBlend(float low, float high);
    // The transmission cross-fades in rpm. max must exceed min and both must be positive:
    // otherwise refused, keeping what was there.
    const char* SetCoastBlendRPM(float min, float max);
    const char* SetPowerBlendRPM(float min, float max);
    // type 15..18; rpm and maxTorque positive: otherwise refused.
    const char* SetTrannyRPMTorque(int32_t type, float rpm, float maxTorque);

    // The engine's sounds for one frame at engine speed (rad/s), load and volume.
    void Blend(int32_t priority, float speed, float load, const float* position, const float* velocity,
               float volume) const;
    void StopEngine() const;

    TonkSound* GetSound(int32_t type) const { return mSounds != nullptr && IsVehSoundType(type) ? mSounds[type].get() : nullptr; }
    const std::unique_ptr<TonkSound>* BlockSounds(int32_t first) const { return &mSounds[first]; }

    float mLoadLow = -1.0f;
    float mLoadHigh = 0.0f;
    float mInvLoadWidth = 1.0f;
    EngineRevBlock mCoast;
    EngineRevBlock mPower;
    EngineRevBlock mFree;
    SoundSpeedBlend mCoastBlend;
    SoundSpeedBlend mPowerBlend;
    // Per type 15..18: 1 / pitch reference speed (rad/s), 1 / maximum torque.
    float mTrannyInvRPS[kTrannyPairs] = {};
    float mTrannyInvTorque[kTrannyPairs] = {};
    float mPowerFreeBlend = 2.0f;
    // The clutch (0 engaged .. 1 free) and whether a gear is in, set by the vehicle.
    float mEngagement = 0.0f;
    uint8_t mEngaged = 0;
    VehSoundArray mSounds;

private:
    bool SetSpeedBlend(SoundSpeedBlend& blend, float min, float max);
};

} // namespace qorv
