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
        zelkMeshSection* section = it->section;
        if (device->UploadMesh(section->mesh) == 0)
            continue;
        zelkShader* shader = section->shader;
        int32_t index = -1;
        if (!single && shader != nullptr)
        {
            // The cached index is the set's batch only while the batch still names the set.
            index = shader->mClassBatch[renderClass];
            const zelkRenderBatch* cached = device->GetBatch(renderClass, index);
            if (cached == nullptr || cached->mShader != shader)
                index = -1;
        }
        if (index < 0)
        {
            index = device->AllocateBatch(renderClass);
            if (!single && shader != nullptr)
                shader->mClassBatch[renderClass] = index;
        }
        zelkRenderBatch* batch = device->GetBatch(renderClass, index);
        if (batch == nullptr)
            continue;
        ZelkBatchAddSection(*batch, section, renderClass, single || shader == nullptr);
        const int32_t passes =
            renderClass == kBucketMultiPassClass && section->passCount > 0 ? section->passCount + 1 : 1;
        scene.CountStatistic(ZELK_STAT_PRIMITIVES, passes * section->primitiveCount);
        scene.CountStatistic(ZELK_STAT_VERTICES, passes * section->vertexCount);
        scene.CountStatistic(ZELK_STAT_BATCHES, passes);
    }
}

void ZelkBatchAddSection(zelkRenderBatch& batch, zelkMeshSection* section, int32_t renderClass, bool single)
{
    if (batch.mShader != nullptr && batch.mShader != section->shader)
    {
        qorv::ReportFailure("Assert", "!mShader || mShader == pTS->mShader");
        return;
    }
    if (batch.mShader == nullptr)
        batch.mShader = section->shader;
    if (single)
    {
        batch.mSection = section;
        return;
    }
    const zelkMaterial* material = section->material;
    if (material == nullptr)
        return;
    zelkDrawQueue& queue = material->mDrawQueues[renderClass];
    if (!queue.queued)
    {
        queue.queued = true;
        batch.mShader->mClassQueues[renderClass].push_back(&queue);
    }
    queue.sections.push_back(section);
}
