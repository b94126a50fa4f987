#include "engine/util/DataNodeStore.h"

#include <algorithm>
#include <new>

void* DataNodeStore::TakeElsewhere(size_t bytes)
{
    const size_t sizeClass = SizeClass(bytes);
    if (sizeClass < mGivenBack.size() && mGivenBack[sizeClass] != nullptr)
    {
        void* room = mGivenBack[sizeClass];
        mGivenBack[sizeClass] = *static_cast<void**>(room);
        --mGivenBackCount;
        return room;
    }
    const size_t rounded = sizeClass * kGranule;
    while (rounded > mLeft)
    {
        if (mNextBlock == mBlocks.size())
        {
            const size_t blockSize = std::max(rounded, mBlockSize);
            std::unique_ptr<char[]> bytes(new (std::nothrow) char[blockSize]);
            if (!bytes)
                return nullptr;
            mBlocks.push_back({std::move(bytes), blockSize});
            mBlockSize = std::min(mBlockSize * 2, kLastBlockSize);
        }
        // A kept block too small for this room is passed over until the next Clear.
        mNext = mBlocks[mNextBlock].mBytes.get();
        mLeft = mBlocks[mNextBlock].mSize;
        ++mNextBlock;
    }
    void* room = mNext;
    mNext += rounded;
    mLeft -= rounded;
    return room;
}

void DataNodeStore::GiveBack(void* room, size_t bytes)
{
    if (room == nullptr)
        return;
    const size_t sizeClass = SizeClass(bytes);
    if (sizeClass >= mGivenBack.size())
        mGivenBack.resize(sizeClass + 1, nullptr);
    *static_cast<void**>(room) = mGivenBack[sizeClass];
    mGivenBack[sizeClass] = room;
    ++mGivenBackCount;
}

void DataNodeStore::Clear()
{
    mGivenBack.clear();
    mGivenBackCount = 0;
    mNextBlock = 0;
    mNext = nullptr;
    mLeft = 0;
}
