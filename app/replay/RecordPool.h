// A pool of records that a recording makes again and again (events, participants): a first
// block, further blocks whenever the free list runs dry, all released only with the pool.
// Records go back to the front of the free list and are handed out from it.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace qorv
{

template <class T> class RecordPool
{
public:
    RecordPool(int32_t firstBlock, int32_t growBlock) : mGrowBlock(growBlock) { Grow(firstBlock); }
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    // A free record, as the last user left it; null only when no further block can be had.
    T* Take()
    {
        if (mFree.empty() && !Grow(mGrowBlock))
            return nullptr;
        T* record = mFree.back();
        mFree.pop_back();
        return record;
    }
    // Gives a taken record back; null is ignored. Never allocates.
    void Give(T* record)
    {
        if (record != nullptr)
            mFree.push_back(record);
    }

    int32_t NumFree() const { return static_cast<int32_t>(mFree.size()); }
    int32_t NumRecords() const { return mNumRecords; }

private:
    bool Grow(int32_t count)
    {
        std::unique_ptr<T[]> block(new (std::nothrow) T[static_cast<size_t>(count)]);
        if (block == nullptr)
            return false;
        mNumRecords += count;
        mFree.reserve(static_cast<size_t>(mNumRecords));
        // The block's first record ends up at the front of the free list.
        for (int32_t i = count - 1; i >= 0; --i)
            mFree.push_back(&block[static_cast<size_t>(i)]);
        mBlocks.push_back(std::move(block));
        return true;
    }

    int32_t mGrowBlock;
    std::vector<std::unique_ptr<T[]>> mBlocks;
    // Its back is the front of the free list.
    std::vector<T*> mFree;
    int32_t mNumRecords = 0;
};

} // namespace qorv
