// What the engine knows of the machine: the processor's class, name, signature and measured
// clock (which the cycle-counter timers scale by), the memory status and the first adapter.
// Only the clock is read by the engine; the rest describes the machine.
#pragma once

#include <cstdint>

namespace platform
{
struct MemoryStatus;
struct ProcessorId;
} // namespace platform

constexpr int32_t ZELK_SYSTEM_TEXT_SIZE = 256;

// Bits of mCpuFeatures.
enum zelkCpuFeature : uint32_t
{
    ZELK_CPU_MULTIMEDIA = 0x1,
    ZELK_CPU_STREAMING = 0x2,
};

// Clock samples measured in a row, each over a tenth of a second.
constexpr int32_t ZELK_CLOCK_SAMPLES = 5;

struct zelkSystemInfo
{
    // Clears the engine's last error.
    zelkSystemInfo();

    // Identifies the processor, measures its clock (once per process: later records take that
    // measure) and reads the memory status. Adapters are described only once the device has
    // them, which the engine's start-up does not wait for. Without measureClock the clock
    // stays 0, not measured, as for a processor whose clock is not known, until MeasureClock.
    void Fill(bool measureClock = true);
    // A record filled without its clock gets it (Fill again, measuring); the measure busy-waits
    // about four milliseconds, so the engine's start leaves it to the first timer that counts
    // cycles.
    void MeasureClock();
    // The record for a processor of that identification and clock and that memory; Fill's work
    // after the platform has answered.
    void Describe(bool x86, const platform::ProcessorId& id, int32_t megahertz, const platform::MemoryStatus& memory);

    int32_t mCpuClass = 0;
    char mCpuName[ZELK_SYSTEM_TEXT_SIZE] = {};
    uint32_t mCpuSignature = 0;
    int32_t mCpuMHz = 0;
    char mAdapterName[ZELK_SYSTEM_TEXT_SIZE] = {};
    // Bytes; figures of 4 GB and more read 0xFFFFFFFF.
    uint32_t mTotalPhysical = 0;
    uint32_t mAvailablePhysical = 0;
    uint32_t mTotalPageFile = 0;
    uint32_t mAvailablePageFile = 0;
    uint32_t mTotalPhysical2 = 0;
    uint32_t mAvailablePhysical2 = 0;
    uint32_t mAdapterInfo = 0;
    uint32_t mAdapterTextureMemory = 0;
    uint32_t mCpuFeatures = 0;
};

// The clock from samples in MHz: from the first, each later sample within 5 % of the value so
// far is averaged into it (integer mean); the others are ignored.
int32_t ZelkCombineClockSamples(const int32_t* samples, int32_t count);
// Measures the processor clock in MHz over the cycle counter, at high priority.
int32_t ZelkMeasureClock();
