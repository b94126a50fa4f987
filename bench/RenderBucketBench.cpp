// The draw submission of a 20-car scene on a driver that only counts: about 5,000 draw items of
// 300 materials and 60 shader sets queued into the seven buckets as the engine queues them, then
// drawn through RenderView. Reported per view: the time, the driver calls, the share of state,
// texture and constant requests the caches skip, and heap allocations after the first frame.
#include "HeapCount.h"
#include "engine/device/zelkDirectX.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/RecordDrawAccess.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kBucketBenchCars = 20;
constexpr int kBucketBenchSectionsPerCar = 200;
constexpr int kBucketBenchTrackSections = 1000;
constexpr int kBucketDrawMaterials = 300;
constexpr int kBucketBenchSets = 60;

using test::DrawItem;
using test::DrawMaterial;
using test::EngineOf;
using test::Own;

// The scene: materials with their textures, sets, buffers and items, and the engine's queueing.
struct BucketBenchScene
{
    explicit BucketBenchScene(zelkDirectX& device) : device(device)
    {
        zelkDrawAccess::sInstalled = &access;
        access.recordClips = false;
        view.flags = 0x2;
        view.colour = 0xFF406080;
        for (int s = 0; s < kBucketBenchSets; ++s)
        {
            const std::string name = "bench" + std::to_string(s);
            zelkVertexShader* vs = device.AddVertexShader(new zelkVertexShader(name.c_str(), "", 1, 0, 0));
            vs->mHandle = 1000 + static_cast<uint32_t>(s);
            zelkPixelShader* ps = device.AddPixelShader(new zelkPixelShader(name.c_str(), "", 1, 0), 2);
            ps->mHandle = 2000 + static_cast<uint32_t>(s / 2);
            sets.push_back(device.CreateShaderSet(("BENCH" + std::to_string(s)).c_str(), 1, "", name.c_str(),
                                                  name.c_str(), "", true));
        }
        for (int t = 0; t < kBucketDrawMaterials * 2; ++t)
        {
            auto& texture = textures.emplace_back(std::make_unique<zelkSurfaceData>());
            texture->mWidth = 256;
            texture->mHeight = 256;
            texture->mFormat = ZELK_FORMAT_DXT1;
            access.frames.push_back(texture.get());
        }
        for (int m = 0; m < kBucketDrawMaterials; ++m)
        {
            auto& material = materials.emplace_back(std::make_unique<DrawMaterial>());
            material->stages = 2;
            material->alphaRef = 63;
            material->mipFilter = 1;
            material->stateWord = m % 7 == 0 ? 0x900 : 0x100;
            material->blendPair = m % 7 == 0 ? 0x60005 : 0x10002;
            material->textures[0] = textures[static_cast<size_t>(2 * m)].get();
            material->textures[1] = textures[static_cast<size_t>(2 * m + 1)].get();
            material->description.colorPreset = 4;
            material->description.alphaPreset = 2;
        }
        // One pooled vertex and index buffer per car and one for the track.
        for (int b = 0; b <= kBucketBenchCars; ++b)
        {
            auto& vertices = vertexBuffers.emplace_back(std::make_unique<zelkVertexBuffer>());
            vertices->streamMask = ZELK_STREAM_WORLD_VERTEX;
            vertices->single = std::make_unique<zelkVertexStream>();
            vertices->single->object = 100 + static_cast<uint32_t>(b);
            vertices->single->stride = 64;
            auto& indices = indexBuffers.emplace_back(std::make_unique<zelkIndexBuffer>());
            indices->object = 500 + static_cast<uint32_t>(b);
        }
        const int total = kBucketBenchCars * kBucketBenchSectionsPerCar + kBucketBenchTrackSections;
        items.resize(static_cast<size_t>(total));
        for (int i = 0; i < total; ++i)
        {
            DrawItem& item = items[static_cast<size_t>(i)];
            const int owner = i < kBucketBenchTrackSections ? kBucketBenchCars : (i - kBucketBenchTrackSections) /
                                                                                    kBucketBenchSectionsPerCar;
            // Mostly opaque, a few of the sky, glass, decals and lights.
            static const int32_t kBuckets[20] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 5, 5, 3, 4, 4, 6, 1, 0};
            item.bucket = kBuckets[i % 20];
            // The track's 60 materials, then twelve of each car's own (its livery, glass, lights).
            const int material = owner == kBucketBenchCars ? i % 60 : 60 + owner * 12 + i % 12;
            item.material = EngineOf<zelkMaterial>(materials[static_cast<size_t>(material)].get());
            item.shader = sets[static_cast<size_t>(material % kBucketBenchSets)];
            item.vertexBuffer = vertexBuffers[static_cast<size_t>(owner)].get();
            item.indexBuffer = indexBuffers[static_cast<size_t>(owner)].get();
            item.firstVertex = (i % 50) * 200;
            item.vertexCount = 200;
            item.firstIndex = (i % 50) * 900;
            item.indexCount = 900;
            item.primitiveCount = 300;
        }
    }
    ~BucketBenchScene()
    {
        device.ClearRenderBuckets(true);
        zelkDrawAccess::sInstalled = nullptr;
    }

    // Queues every item as the engine does for a view: sorted buckets an entry each, the others
    // one entry per set with the set's material list.
    void Queue()
    {
        device.ClearRenderBuckets(false);
        for (DrawItem& item : items)
        {
            auto* section = EngineOf<zelkMeshSection>(&item);
            const bool single = item.bucket != 0 && item.bucket != 2 && item.bucket != 5;
            if (single)
            {
                zelkBucketEntry* entry = device.GetBucketEntry(item.bucket, device.AddBucketEntry(item.bucket));
                entry->mShader = item.shader;
                entry->mSection = section;
                continue;
            }
            int32_t index = item.shader->mBucketEntry[item.bucket];
            const zelkBucketEntry* cached = device.GetBucketEntry(item.bucket, index);
            if (cached == nullptr || cached->mShader != item.shader)
            {
                index = device.AddBucketEntry(item.bucket);
                item.shader->mBucketEntry[item.bucket] = index;
                device.GetBucketEntry(item.bucket, index)->mShader = item.shader;
            }
            auto* material = Own<DrawMaterial>(const_cast<zelkMaterial*>(item.material));
            zelkDrawQueue& queue = material->queues[item.bucket];
            if (!queue.queued)
            {
                queue.queued = true;
                queue.material = item.material;
                std::vector<zelkDrawQueue*>& list = item.shader->mMaterialLists[item.bucket];
                if (list.capacity() == 0)
                    list.reserve(ZELK_BUCKET_START_CAPACITY);
                list.push_back(&queue);
            }
            queue.sections.push_back(section);
        }
    }

    zelkDirectX& device;
    test::RecordDrawAccess access;
    test::DrawView view;
    std::vector<zelkShader*> sets;
    std::vector<std::unique_ptr<zelkSurfaceData>> textures;
    std::vector<std::unique_ptr<DrawMaterial>> materials;
    std::vector<std::unique_ptr<zelkVertexBuffer>> vertexBuffers;
    std::vector<std::unique_ptr<zelkIndexBuffer>> indexBuffers;
    std::vector<DrawItem> items;
};

// The driver calls of one frame that bind state, textures and constants.
int64_t BindingCalls(const platform::RecordingGraphicsDriver& driver, int64_t before, int64_t draws)
{
    return driver.callCount - before - draws;
}

void BM_RenderViewTwentyCars(benchmark::State& state)
{
    platform::RecordingGraphicsDriver driver;
    driver.recording = false;
    zelkDirectX device(&driver);
    BucketBenchScene scene(device);
    auto* view = EngineOf<zelkView>(&scene.view);
    auto* engineScene = EngineOf<zelkScene>(&scene);
    // The first frame makes the video copies and fills the caches.
    scene.Queue();
    device.RenderView(engineScene, view, true);
    // An unchanged second frame: what the caches skip of what the draw path asks for.
    device.ResetStatistics();
    const int64_t callsBefore = driver.callCount;
    scene.Queue();
    device.RenderView(engineScene, view, true);
    int32_t batches = 0;
    device.GetStatistics(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &batches, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr);
    const int64_t bindings = BindingCalls(driver, callsBefore, batches);
    // Per item the path asks for its streams, index buffer, two textures with six sampler
    // values each, two stage microstates, the depth write and its constants: at least 18.
    const double requests = 18.0 * static_cast<double>(batches);
    // A third frame alone, outside the benchmark's own bookkeeping.
    const int64_t thirdBefore = BenchHeapAllocations();
    scene.Queue();
    device.RenderView(engineScene, view, true);
    state.counters["allocations (3rd frame)"] = static_cast<double>(BenchHeapAllocations() - thirdBefore);
    const int64_t allocationsBefore = BenchHeapAllocations();
    int64_t frames = 0;
    for (auto _ : state)
    {
        scene.Queue();
        benchmark::DoNotOptimize(device.RenderView(engineScene, view, true));
        ++frames;
    }
    const double perFrame = frames > 0 ? 1.0 / static_cast<double>(frames) : 0.0;
    state.counters["items"] = static_cast<double>(batches);
    state.counters["binding calls (2nd frame)"] = static_cast<double>(bindings);
    state.counters["skipped share"] = 1.0 - static_cast<double>(bindings) / requests;
    state.counters["allocations/frame"] = static_cast<double>(BenchHeapAllocations() - allocationsBefore) * perFrame;
}
BENCHMARK(BM_RenderViewTwentyCars)->Unit(benchmark::kMicrosecond);

} // namespace
