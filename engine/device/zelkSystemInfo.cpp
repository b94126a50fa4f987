#include "engine/device/zelkSystemInfo.h"

#include "engine/device/zelkLastError.h"
#include "engine/util/HiResTimer.h"
#include "platform/CycleCounter.h"
#include "platform/MemoryStatus.h"
#include "platform/ProcessPriority.h"
#include "platform/ProcessorId.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace
{

// A model row: vendor, family, models (a bit per model number; 0xFFFF any), the class, the
// speed at or below which the class is one lower (0 never), and the features.
struct ProcessorModelRow
{
    const char* vendor;
    uint32_t family;
    uint32_t models;
    int32_t cpuClass;
    int32_t lowerAtOrBelow;
    uint32_t features;
};

constexpr uint32_t ModelBits(std::initializer_list<uint32_t> models)
{
    uint32_t bits = 0;
    for (uint32_t model : models)
        bits |= 1u << model;
    return bits;
}

constexpr uint32_t kAnyModel = 0xFFFF;
constexpr uint32_t kBothFeatures = ZELK_CPU_MULTIMEDIA | ZELK_CPU_STREAMING;

// The processors known by family and model; they are named by vendor, family and model.
const ProcessorModelRow kProcessorModels[] = {
    {"GenuineIntel", 5, ModelBits({1, 2}), 0, 0, 0},
    {"GenuineIntel", 5, ModelBits({4}), 0, 0, ZELK_CPU_MULTIMEDIA},
    {"GenuineIntel", 6, ModelBits({1}), 0, 0, 0},
    {"GenuineIntel", 6, ModelBits({3, 5, 6}), 1, 0, ZELK_CPU_MULTIMEDIA},
    {"GenuineIntel", 6, ModelBits({7, 8}), 2, 400, kBothFeatures},
    {"GenuineIntel", 6, ModelBits({9}), 3, 0, kBothFeatures},
    {"GenuineIntel", 15, kAnyModel, 3, 0, kBothFeatures},
    {"AuthenticAMD", 5, ModelBits({0, 1, 2, 3}), 0, 0, 0},
    {"AuthenticAMD", 5, ModelBits({6, 7, 8}), 0, 0, ZELK_CPU_MULTIMEDIA},
    {"AuthenticAMD", 5, ModelBits({9}), 1, 0, ZELK_CPU_MULTIMEDIA},
    {"AuthenticAMD", 6, ModelBits({1, 2, 3, 4, 7}), 2, 0, kBothFeatures},
    {"AuthenticAMD", 6, ModelBits({6}), 3, 1200, kBothFeatures},
    {"AuthenticAMD", 6, ModelBits({8, 10}), 4, 1800, kBothFeatures},
    {"AuthenticAMD", 15, kAnyModel, 5, 0, kBothFeatures},
    {"CyrixInstead", 4, ModelBits({4}), 0, 0, 0},
    {"CyrixInstead", 5, ModelBits({2}), 0, 0, 0},
    {"CyrixInstead", 5, kAnyModel & ~ModelBits({2}), 0, 0, ZELK_CPU_MULTIMEDIA},
    {"CyrixInstead", 6, kAnyModel, 0, 0, 0},
};

uint32_t SaturatedBytes(uint64_t bytes)
{
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

// One clock reading: the cycles counted over a quarter of a millisecond of the performance
// counter, divided by the time that actually passed. The counter reads to well under a
// microsecond, so a quarter of a millisecond gives the clock to about a part in a thousand (a
// megahertz or two).
int32_t ReadClockOnce()
{
    constexpr double kSampleSeconds = 0.00025;
    HiResTimer timer;
    timer.Init(HiResTimer::kUseCounter);
    timer.Reset();
    uint32_t high = 0, low = 0;
    platform::ReadCycleCounter(&high, &low);
    const uint64_t start = (uint64_t{high} << 32) | low;
    double elapsed = 0.0;
    while ((elapsed = timer.GetElapsedSeconds()) < kSampleSeconds)
    {
    }
    platform::ReadCycleCounter(&high, &low);
    const uint64_t end = (uint64_t{high} << 32) | low;
    return static_cast<int32_t>(static_cast<double>(end - start) * 1e-6 / elapsed);
}

// One clock sample: the middle of three readings. A reading the scheduler interrupts between
// its timer's and its counter's reads is off by the time it was away (a tenth on a busy
// machine), low or high by where it fell; the middle one of three is not. The five samples
// busy-wait about four milliseconds of every start.
int32_t MeasureClockSample()
{
    int32_t readings[3] = {ReadClockOnce(), ReadClockOnce(), ReadClockOnce()};
    std::sort(std::begin(readings), std::end(readings));
    return readings[1];
}

} // namespace

int32_t ZelkCombineClockSamples(const int32_t* samples, int32_t count)
{
    if (samples == nullptr || count <= 0)
        return 0;
    int32_t value = samples[0];
    for (int32_t i = 1; i < count; ++i)
    {
        const int32_t difference = samples[i] > value ? samples[i] - value : value - samples[i];
        if (difference < 0.05 * value)
            value = (value + samples[i]) / 2;
    }
    return value;
}

int32_t ZelkMeasureClock()
{
    int32_t samples[ZELK_CLOCK_SAMPLES] = {};
    for (int32_t& sample : samples)
    {
        const int niceness = platform::ProcessNiceness();
        platform::RaiseProcessPriority();
        sample = MeasureClockSample();
        platform::SetProcessNiceness(niceness);
    }
    return ZelkCombineClockSamples(samples, ZELK_CLOCK_SAMPLES);
}

zelkSystemInfo::zelkSystemInfo()
{
    ZelkClearLastError(this);
}

void zelkSystemInfo::Fill(bool measureClock)
{
#if defined(__x86_64__) || defined(__i386__)
    constexpr bool kX86 = true;
#else
    constexpr bool kX86 = false;
#endif
    const platform::ProcessorId id = platform::IdentifyProcessor();
    // The processor keeps its clock for the process's life: measured by the first record.
    int32_t megahertz = 0;
    if (measureClock)
    {
        static const int32_t sMeasuredMHz = kX86 && id.hasVendor ? ZelkMeasureClock() : 0;
        megahertz = sMeasuredMHz;
    }
    platform::MemoryStatus memory;
    platform::ReadMemoryStatus(&memory);
    Describe(kX86, id, megahertz, memory);
}

void zelkSystemInfo::MeasureClock()
{
    if (mCpuMHz == 0)
        Fill(true);
}

void zelkSystemInfo::Describe(bool x86, const platform::ProcessorId& id, int32_t megahertz,
                              const platform::MemoryStatus& memory)
{
    *this = zelkSystemInfo();
    std::snprintf(mCpuName, sizeof(mCpuName), "Unknown");
    char model[ZELK_SYSTEM_TEXT_SIZE] = {};
    if (x86 && !id.hasVendor)
    {
        std::snprintf(mCpuName, sizeof(mCpuName), "Non-compatible CPU");
    }
    else if (x86)
    {
        mCpuMHz = megahertz;
        const uint32_t signature = id.signature;
        const uint32_t type = (signature >> 12) & 0x3;
        const uint32_t family = (signature >> 8) & 0xF;
        const uint32_t modelNumber = (signature >> 4) & 0xF;
        if (type == 1 && (family == 5 || family == 6))
            mCpuClass = 0;
        if (type == 0 || type == 2)
        {
            for (const ProcessorModelRow& row : kProcessorModels)
            {
                if (std::strcmp(row.vendor, id.vendor) != 0 || row.family != family ||
                    (row.models & (1u << modelNumber)) == 0)
                    continue;
                std::snprintf(model, sizeof(model), "%s%s family %u model %u", type == 2 ? "Dual " : "", id.vendor,
                              family, modelNumber);
                mCpuClass = row.lowerAtOrBelow > 0 && megahertz <= row.lowerAtOrBelow ? row.cpuClass - 1
                                                                                       : row.cpuClass;
                mCpuFeatures = row.features;
                break;
            }
        }
        mCpuSignature = signature;
    }
    mTotalPhysical = mTotalPhysical2 = SaturatedBytes(memory.totalPhysical);
    mAvailablePhysical = mAvailablePhysical2 = SaturatedBytes(memory.availablePhysical);
    mTotalPageFile = SaturatedBytes(memory.totalPageFile);
    mAvailablePageFile = SaturatedBytes(memory.availablePageFile);
    if (mCpuClass < 5)
    {
        if (mCpuMHz >= 3000)
            mCpuClass = 5;
        else if (mCpuMHz >= 1500 && mCpuClass < 4)
            mCpuClass = 4;
    }
    if (!x86 || !id.hasVendor)
        return;
    const char* brand = id.brand;
    while (*brand == ' ')
        ++brand;
    const char* text = *brand != '\0' ? brand : model;
    if (mCpuMHz < 1000)
        std::snprintf(mCpuName, sizeof(mCpuName), "%.200s @ %d MHz", text, mCpuMHz);
    else
        std::snprintf(mCpuName, sizeof(mCpuName), "%.200s @ %.2f GHz", text, (mCpuMHz + 50) / 100 * 0.1);
}
