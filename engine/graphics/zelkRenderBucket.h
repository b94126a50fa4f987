// A render bucket of a scene: the sections of one render class queued for the view being
// drawn, each with its squared distance from the view. Submitting sorts them (near first for
// the opaque classes 0, 2 and 5, far first for the others) and gathers them into the device's
// bucket entries. The item array only grows (32, then doubling), so a steady scene allocates nothing
// per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class zelkScene;
struct zelkMeshSection;
struct zelkBucketEntry;

struct zelkRenderItem
{
    float key = 0.0f;
    zelkMeshSection* section = nullptr;
};

class zelkRenderBucket
{
public:
    void SetFarFirst(bool farFirst) { mFarFirst = farFirst; }
    void Push(zelkMeshSection* section, float key)
    {
        if (mCount == static_cast<int32_t>(mItems.size()))
            Grow();
        mItems[static_cast<size_t>(mCount++)] = zelkRenderItem{key, section};
    }
    // Sorts the items, uploads each section's mesh (skipping those the device refuses) and adds
    // it to an entry: a new one each with single, else its shader's entry of the bucket; the
    // scene's statistics count the batches, vertices and primitives.
    void Submit(zelkScene& scene, int32_t renderClass, bool single);
    void Clear() { mCount = 0; }
    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return static_cast<int32_t>(mItems.size()); }
    const zelkRenderItem& GetItem(int32_t index) const { return mItems[static_cast<size_t>(index)]; }

private:
    void Grow();

    std::vector<zelkRenderItem> mItems;
    // The sort's second buffer, as long as the items.
    std::vector<zelkRenderItem> mScratch;
    int32_t mCount = 0;
    bool mFarFirst = false;
};

// The entry takes the section: with single as its one section, else the section's material
// joins the shader's list of the class once per view and the section its material's queue.
void ZelkAddToBucketEntry(zelkBucketEntry& entry, zelkMeshSection* section, int32_t renderClass, bool single);
