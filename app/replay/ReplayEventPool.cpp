#include "app/replay/ReplayEventPool.h"

#include <new>

namespace qorv
{

ReplayEventPool& gReplayEventPool = ReplayEventPool::Shared();

ReplayEventPool& ReplayEventPool::Shared()
{
    static ReplayEventPool pool;
    return pool;
}

ReplayEventPool::ReplayEventPool()
{
    Grow(kFirstBlock);
}

bool ReplayEventPool::Grow(int32_t count)
{
    std::unique_ptr<Event[]> block(new (std::nothrow) Event[static_cast<size_t>(count)]);
    if (block == nullptr)
        return false;
    mNumRecords += count;
    // Room for every record, so that giving one back never allocates.
    mFree.reserve(static_cast<size_t>(mNumRecords));
    // The block's first record ends up at the front of the free list.
    for (int32_t i = count - 1; i >= 0; --i)
        mFree.push_back(&block[static_cast<size_t>(i)]);
    mBlocks.push_back(std::move(block));
    return true;
}

Event* ReplayEventPool::Take()
{
    if (mFree.empty() && !Grow(kGrowBlock))
        return nullptr;
    Event* record = mFree.back();
    mFree.pop_back();
    return record;
}

void ReplayEventPool::Give(Event* record)
{
    if (record != nullptr)
        mFree.push_back(record);
}

} // namespace qorv
