#include "engine/util/DataNodeStore.h"

#include <algorithm>
#include <new>

void* DataNodeStore::Take(size_t bytes)
{
    const size_t sizeClass = SizeClass(bytes);
    if (sizeClass < mGivenBack.size() && mGivenBack[sizeClass] != nullptr)
    {
        void* room = mGivenBack[sizeClass];
        mGivenBack[sizeClass] = *static_cast<void**>(room);
        return room;
    }
    const size_t rounded = sizeClass * kGranule;
    if (rounded > mLeft)
    {
        const size_t blockSize = rounded > mBlockSize ? rounded : mBlockSize;
        std::unique_ptr<char[]> block(new (std::nothrow) char[blockSize]);
        if (!block)
            return nullptr;
        mNext = block.get();
        mLeft = blockSize;
        mBlocks.push_back(std::move(block));
        mBlockSize = std::min(mBlockSize * 2, kLastBlockSize);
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
}

void DataNodeStore::Clear()
{
    mBlocks.clear();
    mGivenBack.clear();
    mNext = nullptr;
    mLeft = 0;
    mBlockSize = kFirstBlockSize;
}
