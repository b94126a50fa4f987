// A high-resolution counter that a test steps by hand, at 1,000,000 ticks per second. Other
// threads may read it while the test steps it.
#pragma once

#include "engine/util/HiResTimer.h"

#include <atomic>
#include <cstdint>

namespace test
{

class SteppedCounter : public HiResCounter
{
public:
    static constexpr uint64_t kFrequency = 1000000;

    uint64_t Frequency() override { return kFrequency; }
    uint64_t Read() override { return now; }
    void AdvanceSeconds(double seconds) { now += static_cast<uint64_t>(seconds * kFrequency); }

    std::atomic<uint64_t> now{0};
};

} // namespace test
