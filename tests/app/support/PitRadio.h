// The pit radio on a started sound system over the recording output, with a short recording
// for every sound code, so that a test can read which codes the radio plays.
#pragma once

#include "support/TempDir.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qorv
{
class AudioRecorder;
class TonkSystem;
} // namespace qorv

namespace test
{

class PitRadio
{
public:
    // Loads gPitSounds; the radio's own generator starts from seed.
    explicit PitRadio(uint32_t seed = 1);
    ~PitRadio();
    PitRadio(const PitRadio&) = delete;
    PitRadio& operator=(const PitRadio&) = delete;

    // The codes playing or asked to start, in code order.
    static std::vector<int32_t> Playing();
    // Playing(), after which every sample stops, so the radio is free again.
    static std::vector<int32_t> Take();
    // The one code playing, -1 for none (and a failure for more than one).
    static int32_t TakeOne();

    std::unique_ptr<qorv::TonkSystem> mSystem;
    qorv::AudioRecorder* mRecorder = nullptr;

private:
    TempDir mDir;
};

} // namespace test
