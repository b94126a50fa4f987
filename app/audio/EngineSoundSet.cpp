/*
 * Mixes a car's engine sound from three blocks of looping ranges. Blend first splits the volume by
 * load between coast and free, then moves part of the free share to power by gear and clutch; each
 * block's Play picks the one or two entries that cover the engine speed and pitches them to it.
 * The setters store inverses, so the mixing multiplies instead of dividing, and they check their
 * values before storing them. SetFadeWidths must have run on a block before Play, which is silent
 * while mCount is 0.
 */
#include "app/audio/EngineSoundSet.h"

#include "framework/DataReport.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

constexpr float kDefaultTrannyRPM = 8192.0f;
constexpr float kDefaultTrannyTorque = 1024.0f;

void PlayRevSound(TonkSound* sound, int32_t priority, const float* position, const float* velocity, float volume,
                  float pitch)
{
    if (sound != nullptr)
        sound->Play(priority, position, velocity, volume, pitch, 0);
}

void StopRevSound(TonkSound* sound)
{
    if (sound != nullptr)
        sound->Stop();
}

} // namespace

void EngineRevBlock::SetFadeWidths(const std::unique_ptr<TonkSound>* sounds)
{
    // The count grows entry by entry, so an early return leaves it at the part that climbs, and
    // Play looks no further than that.
    mCount = 0;
    for (int32_t i = 0; i < kEntries && sounds[i] != nullptr; ++i)
    {
        EngineRevEntry& entry = mEngineRevSound[i];
        if (i >= 1)
        {
            const EngineRevEntry& before = mEngineRevSound[i - 1];
            if (entry.mMaxRPS <= before.mMaxRPS || entry.mMinRPS <= before.mMinRPS)
            {
                // Its speeds tell it from another file's: the block does not know its file.
                const auto rpm = [](float rps) { return std::to_string(std::lround(rps / kVehSoundRpmToRps)); };
                SayDataErrorOnce("Engine sound entry " + std::to_string(i) + " (" + rpm(entry.mMinRPS) + " to " +
                                 rpm(entry.mMaxRPS) + " rpm) does not climb above entry " + std::to_string(i - 1) +
                                 " in *.AUD file; it and the entries after it stay silent");
                return;
            }
            // If the entry before ends at 400 rad/s and this one starts at 350, the overlap is 50
            // and the inverse 0.02. A gap between the two gives 0 and no cross-fade.
            const float overlap = before.mMaxRPS - entry.mMinRPS;
            entry.mInvOverlap = overlap > 0.0f ? 1.0f / overlap : 0.0f;
        }
        ++mCount;
    }
}

void EngineRevBlock::Play(const std::unique_ptr<TonkSound>* sounds, int32_t priority, float speed,
                          const float* position, const float* velocity, float volume) const
{
    const int32_t n = std::min(mCount, kEntries);
    if (n < 1)
        return;
    int32_t i = 0;
    // Finds the first entry that covers the speed, stopping those it passes. With ranges 100 to
    // 300 and 350 to 600, a speed of 320 fits neither: both are stopped and the block is silent.
    while (speed > mEngineRevSound[i].mMaxRPS || speed < mEngineRevSound[i].mMinRPS)
    {
        StopRevSound(sounds[i].get());
        if (++i >= n)
            return;
    }
    const EngineRevEntry& lead = mEngineRevSound[i];
    const int32_t j = i + 1;
    // At most two entries sound together; a third that also covers the speed is stopped by the
    // loop at the end.
    int32_t firstStopped = j;
    if (j < n && speed >= mEngineRevSound[j].mMinRPS)
    {
        // Ranges climb (checked at load), so the speed lies within entry j as well; the
        // fraction is held to 0..1 against rounding.
        const EngineRevEntry& next = mEngineRevSound[j];
        // The fraction is 0 where the next entry starts and 1 where the lead ends. With an overlap
        // from 350 to 400, speed 360 gives 0.2: the lead plays at 80% of the volume and the next
        // at 20%, both pitched from the same speed.
        const float f = std::clamp(next.mInvOverlap * (speed - next.mMinRPS), 0.0f, 1.0f);
        PlayRevSound(sounds[i].get(), priority, position, velocity, volume * (1.0f - f), speed * lead.mInvNaturalRPS);
        PlayRevSound(sounds[j].get(), priority, position, velocity, volume * f, speed * next.mInvNaturalRPS);
        firstStopped = j + 1;
    }
    else
    {
        PlayRevSound(sounds[i].get(), priority, position, velocity, volume, speed * lead.mInvNaturalRPS);
    }
    for (int32_t k = firstStopped; k < n; ++k)
        StopRevSound(sounds[k].get());
}

void EngineRevBlock::StopAll(const std::unique_ptr<TonkSound>* sounds) const
{
    // Goes over all five slots rather than mCount, so entries left out of the count are stopped
    // too; empty slots are skipped in StopRevSound.
    for (int32_t i = 0; i < kEntries; ++i)
        StopRevSound(sounds[i].get());
}

void EngineSoundSet::Reset()
{
    mCoast.Clear();
    mPower.Clear();
    mFree.Clear();
    mSounds.reset();
    mLoadLow = -1.0f;
    mLoadHigh = 0.0f;
    mInvLoadWidth = 1.0f;
    mCoastBlend = SoundSpeedBlend{};
    mPowerBlend = SoundSpeedBlend{};
    for (int32_t k = 0; k < kTrannyPairs; ++k)
    {
        mTrannyInvRPS[k] = 1.0f / (kDefaultTrannyRPM * kVehSoundRpmToRps);
        mTrannyInvTorque[k] = 1.0f / kDefaultTrannyTorque;
    }
}

const char* EngineSoundSet::SetLoadBlend(float low, float high)
{
    const char* fault = nullptr;
    // Written as a negation so that NaN lands here too; its midpoint is NaN again and the finite
    // check below refuses it.
    if (!(low < high))
    {
        fault = "Bad engine load range in *.AUD file, power minimum should be less than coast maximum";
        // Low 0.2 and high 0.1 become 0.15 and 0.151, an inverse width of about 1000: in effect a
        // hard switch between the blocks.
        low = 0.5f * (low + high);
        high = low + 0.001f;
    }
    const float inverse = 1.0f / (high - low);
    // Values so large that the width is lost or overflows blend nothing: the range stays.
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low) || !std::isfinite(inverse))
        return "Engine load range in *.AUD file out of reach; the range stays";
    mLoadLow = low;
    mLoadHigh = high;
    mInvLoadWidth = inverse;
    // A repaired range has been stored by now, yet its message is still returned, so an answer
    // other than null does not mean the old range was kept.
    return fault;
}

bool EngineSoundSet::SetSpeedBlend(SoundSpeedBlend& blend, float min, float max)
{
    const float low = min * kVehSoundRpmToRps;
    const float high = max * kVehSoundRpmToRps;
    // Worked out in locals, so a refused pair leaves the blend untouched. Equal speeds divide by
    // zero and an infinite width gives an inverse of 0; the test below refuses both.
    const float inverse = 1.0f / (high - low);
    if (!(max > min) || !(high > low) || !std::isfinite(inverse) || !(inverse > 0.0f))
        return false;
    blend.mLow = low;
    blend.mHigh = high;
    blend.mInvWidth = inverse;
    return true;
}

const char* EngineSoundSet::SetCoastBlendRPM(float min, float max)
{
    return SetSpeedBlend(mCoastBlend, min, max) ? nullptr : "maxRPM > minRPM";
}

const char* EngineSoundSet::SetPowerBlendRPM(float min, float max)
{
    return SetSpeedBlend(mPowerBlend, min, max) ? nullptr : "maxRPM > minRPM";
}

const char* EngineSoundSet::SetTrannyRPMTorque(int32_t type, float rpm, float maxTorque)
{
    if (type < VS_COAST_TRANNY_1 || type > VS_POWER_TRANNY_2)
        return "(type >= (VS_COAST_TRANNY_1)) && (type <= (VS_POWER_TRANNY_2))";
    // Both inverses are tested before either is stored, so a pair is taken whole or not at all.
    // The finite test also catches positive values too small to invert.
    const float inverseRPS = 1.0f / (rpm * kVehSoundRpmToRps);
    const float inverseTorque = 1.0f / maxTorque;
    if (!(rpm > 0.0F) || !std::isfinite(inverseRPS))
        return "rpm > 0.0F && std::isfinite(inverseRPS)";
    if (!(maxTorque > 0.0F) || !std::isfinite(inverseTorque))
        return "maxTorque > 0.0F && std::isfinite(inverseTorque)";
    mTrannyInvRPS[type - VS_COAST_TRANNY_1] = inverseRPS;
    mTrannyInvTorque[type - VS_COAST_TRANNY_1] = inverseTorque;
    return nullptr;
}

void EngineSoundSet::Blend(int32_t priority, float speed, float load, const float* position, const float* velocity,
                           float volume) const
{
    // Has to precede BlockSounds, which indexes the array without a check of its own.
    if (mSounds == nullptr)
        return;
    const auto* coast = BlockSounds(VS_COAST_ENGINE_1);
    const auto* power = BlockSounds(VS_POWER_ENGINE_1);
    const auto* free = BlockSounds(VS_FREE_ENGINE_1);
    float coastVolume = 0.0f;
    float freeVolume = 0.0f;
    if (load <= mLoadLow)
        coastVolume = volume;
    else if (load >= mLoadHigh)
        freeVolume = volume;
    else
    {
        // With the default range of -1 to 0, load -0.5 gives 0.5: a volume of 0.8 splits into 0.4
        // for coast and 0.4 for free.
        const float f = std::clamp((load - mLoadLow) * mInvLoadWidth, 0.0f, 1.0f);
        coastVolume = volume * (1.0f - f);
        freeVolume = volume * f;
    }
    // In gear the power block takes the free block's share: all of it with the clutch in, a
    // part while it slips.
    float powerShare = 0.0f;
    // With the default blend of 2, an engagement of 0.75 gives power half of the free share, and
    // 0.5 or less gives it all. Out of gear, or at 1, the share stays 0.
    if (mEngaged != 0)
    {
        if (mEngagement <= 0.0f)
            powerShare = 1.0f;
        else if (mEngagement < 1.0f)
            powerShare = std::clamp((1.0f - mEngagement) * mPowerFreeBlend, 0.0f, 1.0f);
    }
    // A block without volume is stopped outright: its Play is not called, so nothing else here
    // would end what it started in an earlier frame.
    if (coastVolume > 0.0f)
        mCoast.Play(coast, priority, speed, position, velocity, coastVolume);
    else
        mCoast.StopAll(coast);
    const float powerVolume = freeVolume * powerShare;
    freeVolume -= powerVolume;
    if (powerVolume > 0.0f)
        mPower.Play(power, priority, speed, position, velocity, powerVolume);
    else
        mPower.StopAll(power);
    if (freeVolume > 0.0f)
        mFree.Play(free, priority, speed, position, velocity, freeVolume);
    else
        mFree.StopAll(free);
}

void EngineSoundSet::StopEngine() const
{
    if (mSounds == nullptr)
        return;
    // Relies on the types of the three blocks being consecutive. The transmission sounds lie
    // outside this range and keep playing.
    for (int32_t t = VS_COAST_ENGINE_1; t <= VS_FREE_ENGINE_5; ++t)
        StopRevSound(mSounds[t].get());
}

} // namespace qorv
