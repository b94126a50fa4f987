// Instance records made in blocks: a scene that loads thousands of instances takes each record
// from the block it is filling rather than from the heap. A block is freed when the last of its
// records is destroyed and the scene has let go of it, whichever comes last, so a record handed
// out of its scene stays sound after the scene is gone. Under the address sanitizer a block's
// room not in use reads as poisoned, as a freed record of its own would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sanitizer/asan_interface.h>

// A block's header, on its first cache line; the records follow.
struct zelkInstanceBlock
{
    // The records of the block alive, plus one while a scene fills it.
    int32_t holders = 0;
};

class zelkInstanceBlocks
{
public:
    zelkInstanceBlocks() = default;
    ~zelkInstanceBlocks() { LetGo(); }
    zelkInstanceBlocks(const zelkInstanceBlocks&) = delete;
    zelkInstanceBlocks& operator=(const zelkInstanceBlocks&) = delete;

    // Room for one record of size bytes (every record of a scene is one size), aligned to its
    // cache line, and the block it stands in, which counts the record until Give.
    void* Take(size_t size, zelkInstanceBlock*& block)
    {
        const size_t bytes = (size + kLine - 1) & ~(kLine - 1);
        if (static_cast<size_t>(mEnd - mNext) < bytes)
            StartBlock();
        block = mFilling;
        char* record = mNext;
        mNext += bytes;
        ASAN_UNPOISON_MEMORY_REGION(record, size);
        ++mFilling->holders;
        return record;
    }
    // The record of size bytes at record, of the block, was destroyed.
    static void Give(zelkInstanceBlock* block, void* record, size_t size);
    // Stops filling the current block; the next Take starts a new one.
    void LetGo();

    static constexpr size_t kLine = 64;
    static constexpr size_t kBlockBytes = 64 * 1024;

private:
    // Lets go of the block being filled, if any, and starts a new one.
    void StartBlock();

    zelkInstanceBlock* mFilling = nullptr;
    // The filling block's room not yet handed out.
    char* mNext = nullptr;
    char* mEnd = nullptr;
};
