// The memory of one tree's nodes: taken from large blocks, which go back all at once when
// the store is emptied. A room given back serves the next request of its size, so unloading
// a file and loading it again does not grow the store.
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

    // Room for bytes, aligned for any node; null when memory runs out.
    void* Take(size_t bytes);
    // Room that Take gave for the same number of bytes.
    void GiveBack(void* room, size_t bytes);
    // Frees every block: every room taken is gone.
    void Clear();

private:
    static constexpr size_t kGranule = alignof(std::max_align_t);
    // Blocks double from the first size to the last, so a small tree stays small and a large
    // one takes few, large blocks.
    static constexpr size_t kFirstBlockSize = 16 * 1024;
    static constexpr size_t kLastBlockSize = 1024 * 1024;

    static size_t SizeClass(size_t bytes) { return (bytes + kGranule - 1) / kGranule; }

    std::vector<std::unique_ptr<char[]>> mBlocks;
    char* mNext = nullptr;
    size_t mLeft = 0;
    size_t mBlockSize = kFirstBlockSize;
    // Per size class, the first room given back; each holds the next one's address.
    std::vector<void*> mGivenBack;
};
