// The cache lines one view's culling read below each instance of a list in its last frame
// (the instance's mesh list, its meshes, their section lists and the sections it queued), kept
// in one array in walking order. The next frame asks the cache for an instance's lines a few
// instances ahead straight from here, where walking the records for their addresses would wait
// on each step of the chain in turn. A stale line (an instance freed, moved or changed since)
// costs one wasted request only: asking the cache for a line never faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class zelkCullLines
{
public:
    static constexpr int32_t kMaxLines = 7; // with the count, one cache line an instance

    void Clear() { mCount = 0; }
    // Adds the line holding address unless it is the last one added; beyond the most, nothing.
    void Add(const void* address)
    {
        const uintptr_t line = reinterpret_cast<uintptr_t>(address) & ~uintptr_t{63};
        if ((mCount > 0 && mLines[mCount - 1] == line) || mCount == kMaxLines)
            return;
        mLines[mCount++] = line;
    }
    void Prefetch() const
    {
        for (int32_t i = 0; i < mCount; ++i)
            __builtin_prefetch(reinterpret_cast<const void*>(mLines[i]));
    }
    int32_t GetCount() const { return mCount; }

private:
    int32_t mCount = 0;
    uintptr_t mLines[kMaxLines] = {};
};

class zelkCullPlan
{
public:
    // Keeps the lines of the first count instances, as the list's length may have changed.
    void Resize(size_t count) { mInstances.resize(count); }
    zelkCullLines& operator[](size_t index) { return mInstances[index]; }

private:
    std::vector<zelkCullLines> mInstances;
};
