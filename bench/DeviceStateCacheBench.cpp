// The hardware device's caches on a driver that only counts: a frame's state words and render
// states for 300 materials drawn twice (the second pass finds every value cached), and the
// dynamic vertex ranges of 200 screen quads a frame, against sending every render state
// straight to the driver (the reference).
#include "engine/device/zelkDirectX.h"
#include "platform/RecordingGraphicsDriver.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

constexpr int kCacheBenchMaterials = 300;

// A material's state word, blend pair and alpha reference, spread over a few kinds.
struct CacheBenchMaterial
{
    uint32_t word;
    uint32_t blendPair;
    uint32_t alphaRef;
};

CacheBenchMaterial CacheBenchMaterialOf(int index)
{
    static const uint32_t kWords[] = {0x100, 0x101, 0x900, 0x504, 0x1100};
    return CacheBenchMaterial{kWords[index % 5], index % 3 == 0 ? 0x60005u : 0x20005u,
                              static_cast<uint32_t>(63 + index % 4)};
}

void BM_StateWordCache(benchmark::State& state)
{
    platform::RecordingGraphicsDriver driver;
    driver.recording = false;
    zelkDirectX device(&driver);
    for (auto _ : state)
    {
        // Sorted by material as the buckets draw: each word repeats for its sections.
        for (int m = 0; m < kCacheBenchMaterials; ++m)
        {
            const CacheBenchMaterial material = CacheBenchMaterialOf(m / 60);
            benchmark::DoNotOptimize(device.SetStateFlags(material.word, material.blendPair, material.alphaRef));
            device.SetRenderState(platform::GRS_TEXTUREFACTOR, 0x800000FFu);
        }
    }
    state.counters["driver calls per frame"] =
        benchmark::Counter(static_cast<double>(driver.callCount), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StateWordCache);

void BM_RenderStateReference(benchmark::State& state)
{
    platform::RecordingGraphicsDriver driver;
    driver.recording = false;
    platform::GraphicsDriver& plain = driver;
    for (auto _ : state)
    {
        for (int m = 0; m < kCacheBenchMaterials; ++m)
        {
            const CacheBenchMaterial material = CacheBenchMaterialOf(m / 60);
            plain.SetRenderState(platform::GRS_ALPHABLENDENABLE, (material.word >> 11) & 1);
            plain.SetRenderState(platform::GRS_TEXTUREFACTOR, 0x800000FFu);
        }
    }
}
BENCHMARK(BM_RenderStateReference);

void BM_DynamicVertexRanges(benchmark::State& state)
{
    platform::RecordingGraphicsDriver driver;
    driver.recording = false;
    zelkDirectX device(&driver);
    for (auto _ : state)
    {
        for (int quad = 0; quad < 200; ++quad)
        {
            zelkVertexBuffer* buffer = nullptr;
            int32_t first = 0;
            device.CreateDynamicVertexBuffer(nullptr, 4096, 4, ZELK_STREAM_SCREEN_VERTEX, &buffer, &first, 0);
            benchmark::DoNotOptimize(first);
        }
    }
    device.ReleaseAllBuffers();
}
BENCHMARK(BM_DynamicVertexRanges);

} // namespace
