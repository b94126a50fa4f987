#include "engine/graphics/zelkRenderBucket.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "framework/DialogAssert.h"

#include <algorithm>

namespace
{

constexpr int32_t kBucketStartCapacity = 32;
constexpr int32_t kBucketMultiPassClass = 4;
// How many items ahead the submission asks the cache for a section's record: sorted by
// distance, the sections come in no order of memory, and each is a heap block of its own.
constexpr int32_t kBucketPrefetchAhead = 8;

// The lines of a section's record the submission reads.
void PrefetchSection(const zelkMeshSection* section)
{
    __builtin_prefetch(&section->vertexCount);
    __builtin_prefetch(&section->shader);
    __builtin_prefetch(&section->mesh);
}

} // namespace

void zelkRenderBucket::Push(zelkMeshSection* section, float key)
{
    if (mCount == static_cast<int32_t>(mItems.size()))
        mItems.resize(mItems.empty() ? kBucketStartCapacity : mItems.size() * 2);
    mItems[static_cast<size_t>(mCount++)] = zelkRenderItem{key, section};
}

void zelkRenderBucket::Submit(zelkScene& scene, int32_t renderClass, bool single)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (mCount == 0 || device == nullptr)
        return;
    const auto first = mItems.begin();
    const auto last = first + mCount;
    if (mFarFirst)
        std::sort(first, last, [](const zelkRenderItem& a, const zelkRenderItem& b) { return a.key > b.key; });
    else
        std::sort(first, last, [](const zelkRenderItem& a, const zelkRenderItem& b) { return a.key < b.key; });
    for (auto it = first; it != last; ++it)
    {
        if (last - it > kBucketPrefetchAhead)
            PrefetchSection(it[kBucketPrefetchAhead].section);
        zelkMeshSection* section = it->section;
        if (device->UploadMesh(section->mesh) == 0)
            continue;
        zelkShader* shader = section->shader;
        int32_t index = -1;
        if (!single && shader != nullptr)
        {
            // The cached index is the set's entry only while the entry still names the set.
            index = shader->mBucketEntry[renderClass];
            const zelkBucketEntry* cached = device->GetBucketEntry(renderClass, index);
            if (cached == nullptr || cached->mShader != shader)
                index = -1;
        }
        if (index < 0)
        {
            index = device->AddBucketEntry(renderClass);
            if (!single && shader != nullptr)
                shader->mBucketEntry[renderClass] = index;
        }
        zelkBucketEntry* entry = device->GetBucketEntry(renderClass, index);
        if (entry == nullptr)
            continue;
        ZelkAddToBucketEntry(*entry, section, renderClass, single || shader == nullptr);
        const int32_t passes =
            renderClass == kBucketMultiPassClass && section->passCount > 0 ? section->passCount + 1 : 1;
        scene.CountStatistic(ZELK_STAT_PRIMITIVES, passes * section->primitiveCount);
        scene.CountStatistic(ZELK_STAT_VERTICES, passes * section->vertexCount);
        scene.CountStatistic(ZELK_STAT_BATCHES, passes);
    }
}

void ZelkAddToBucketEntry(zelkBucketEntry& entry, zelkMeshSection* section, int32_t renderClass, bool single)
{
    if (entry.mShader != nullptr && entry.mShader != section->shader)
    {
        qorv::ReportFailure("Assert", "!mShader || mShader == pTS->mShader");
        return;
    }
    if (entry.mShader == nullptr)
        entry.mShader = section->shader;
    if (single)
    {
        entry.mSection = section;
        return;
    }
    const zelkMaterial* material = section->material;
    if (material == nullptr)
        return;
    zelkDrawQueue& queue = material->mDrawQueues[renderClass];
    if (!queue.queued)
    {
        queue.queued = true;
        queue.material = material;
        std::vector<zelkDrawQueue*>& list = entry.mShader->mMaterialLists[renderClass];
        if (list.capacity() == 0)
            list.reserve(ZELK_BUCKET_START_CAPACITY);
        list.push_back(&queue);
    }
    queue.sections.push_back(section);
}
