#include "engine/graphics/zelkRenderBucket.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int32_t kBucketStartCapacity = 32;
constexpr int32_t kBucketMultiPassClass = 4;
// How many items ahead the submission asks the cache for a section's record: sorted by
// distance, the sections come in no order of memory, and each is a heap block of its own.
constexpr int32_t kBucketPrefetchAhead = 16;

// The line of a section's record the submission reads (its first).
void PrefetchSection(const zelkMeshSection* section)
{
    __builtin_prefetch(&section->vertexCount);
}

// Below this many items sorting by insertion beats the radix sort's passes.
constexpr int32_t kBucketRadixMinimum = 256;
constexpr int32_t kBucketRadixBits = 11;
constexpr uint32_t kBucketRadixSize = 1u << kBucketRadixBits;
constexpr int32_t kBucketRadixPasses = 3; // 33 bits cover the 32 of a key

// The item's key as an unsigned number in the order wanted: a float's bits ordered as its
// value (negatives inverted, positives above them), inverted again for far-first.
uint32_t BucketSortKey(const zelkRenderItem& item, bool farFirst)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &item.key, sizeof(bits));
    const uint32_t ordered = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    return farFirst ? ~ordered : ordered;
}

// Sorts the items by key, near first or far first, keeping the order of equal keys: by
// insertion for a few items, else a radix sort of three 11-bit digits through scratch (as long
// as the items). Neither allocates.
void SortBucketItems(zelkRenderItem* items, zelkRenderItem* scratch, int32_t count, bool farFirst)
{
    if (count < kBucketRadixMinimum)
    {
        for (int32_t i = 1; i < count; ++i)
        {
            const zelkRenderItem item = items[i];
            const uint32_t key = BucketSortKey(item, farFirst);
            int32_t j = i;
            for (; j > 0 && BucketSortKey(items[j - 1], farFirst) > key; --j)
                items[j] = items[j - 1];
            items[j] = item;
        }
        return;
    }
    static thread_local uint32_t counts[kBucketRadixPasses][kBucketRadixSize];
    std::memset(counts, 0, sizeof(counts));
    for (int32_t i = 0; i < count; ++i)
    {
        const uint32_t key = BucketSortKey(items[i], farFirst);
        for (int32_t pass = 0; pass < kBucketRadixPasses; ++pass)
            ++counts[pass][(key >> (pass * kBucketRadixBits)) & (kBucketRadixSize - 1)];
    }
    zelkRenderItem* from = items;
    zelkRenderItem* to = scratch;
    for (int32_t pass = 0; pass < kBucketRadixPasses; ++pass)
    {
        uint32_t offset = 0;
        for (uint32_t& slot : counts[pass])
        {
            const uint32_t n = slot;
            slot = offset;
            offset += n;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            const uint32_t digit = (BucketSortKey(from[i], farFirst) >> (pass * kBucketRadixBits)) & (kBucketRadixSize - 1);
            to[counts[pass][digit]++] = from[i];
        }
        std::swap(from, to);
    }
    if (from != items)
        std::memcpy(items, from, sizeof(zelkRenderItem) * static_cast<size_t>(count));
}

} // namespace

void zelkRenderBucket::Grow()
{
    mItems.resize(mItems.empty() ? kBucketStartCapacity : mItems.size() * 2);
    mScratch.resize(mItems.size());
}

void zelkRenderBucket::Submit(zelkScene& scene, int32_t renderClass, bool single)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (mCount == 0 || device == nullptr)
        return;
    SortBucketItems(mItems.data(), mScratch.data(), mCount, mFarFirst);
    const auto first = mItems.begin();
    const auto last = first + mCount;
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
