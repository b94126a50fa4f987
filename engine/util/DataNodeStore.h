// The memory of one tree's nodes: taken from large blocks. A room given back serves the next
// request of its size, so unloading a file and loading it again does not grow the store;
// emptying the store keeps its blocks for the rooms taken next, so a tree that is cleared and
// loaded again takes no fresh memory.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class DataNodeStore
{
public:
    DataNodeStore() = default;
    DataNodeStore(const DataNodeStore&) = delete;
    DataNodeStore& operator=(const DataNodeStore&) = delete;

    // Room for bytes, aligned for a node (pointers and 32-bit numbers); null when memory runs
    // out.
    void* Take(size_t bytes)
    {
        const size_t rounded = SizeClass(bytes) * kGranule;
        if (mGivenBackCount != 0 || rounded > mLeft)
            return TakeElsewhere(bytes);
        void* room = mNext;
        mNext += rounded;
        mLeft -= rounded;
        __builtin_prefetch(mNext + kWriteAhead, 1);
        return room;
    }
    // Room that Take gave for the same number of bytes.
    void GiveBack(void* room, size_t bytes);
    // Every room taken is gone; the blocks stay.
    void Clear();

private:
    static constexpr size_t kGranule = alignof(void*);
    // Blocks double from the first size to the last, so a small tree stays small and a large
    // one takes few, large blocks.
    static constexpr size_t kFirstBlockSize = 16 * 1024;
    static constexpr size_t kLastBlockSize = 1024 * 1024;
    // Rooms are written in turn: the memory this far ahead is fetched for writing while the
    // rooms before it are filled, so a large load is not held up by each cache line's fetch.
    static constexpr size_t kWriteAhead = 2048;

    struct Block
    {
        std::unique_ptr<char[]> mBytes;
        size_t mSize;
    };

    static size_t SizeClass(size_t bytes) { return (bytes + kGranule - 1) / kGranule; }

    // Take's way when rooms were given back or the current block is full.
    void* TakeElsewhere(size_t bytes);

    std::vector<Block> mBlocks;
    // The block after the one rooms are taken from.
    size_t mNextBlock = 0;
    char* mNext = nullptr;
    size_t mLeft = 0;
    size_t mBlockSize = kFirstBlockSize;
    // Per size class, the first room given back; each holds the next one's address.
    std::vector<void*> mGivenBack;
    size_t mGivenBackCount = 0;
};
