// What the sample sounds are made of: the output rate, a fixed noise source and the wave
// image of a signal.
#pragma once

#include "app/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen
{

constexpr int32_t kSoundRate = 22050;
constexpr double kSoundTau = 6.283185307179586;

// A fixed noise source, the same on every machine.
class SoundNoise
{
public:
    explicit SoundNoise(uint32_t seed) : mState(seed) {}
    // -1..1.
    double Next()
    {
        mState = mState * 1664525u + 1013904223u;
        return static_cast<double>(mState >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t mState;
};

// 16-bit mono at kSoundRate; the signal is held to -1..1.
inline std::vector<uint8_t> Wave(const std::vector<double>& signal)
{
    std::vector<int16_t> samples(signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(signal[i], -1.0, 1.0) * 32000.0));
    return qorv::MakeWavImage(1, 16, kSoundRate, samples);
}

} // namespace soundgen
