/*
 * Carves 64 KiB blocks into instance records, each block freed through its own holder count. Take
 * calls StartBlock when room runs out; Give and LetGo each drop one holder.
 */
#include "engine/graphics/zelkInstanceBlocks.h"

#include <new>

namespace
{

void FreeInstanceBlock(zelkInstanceBlock* block)
{
    // Poison left behind would trip whoever the allocator gives this memory to next.
    ASAN_UNPOISON_MEMORY_REGION(block, zelkInstanceBlocks::kBlockBytes);
    ::operator delete(static_cast<void*>(block), std::align_val_t{zelkInstanceBlocks::kLine});
}

} // namespace

void zelkInstanceBlocks::StartBlock()
{
    LetGo();
    void* memory = ::operator new(kBlockBytes, std::align_val_t{kLine});
    // The starting count of one is the scene's own hold, which LetGo drops.
    mFilling = ::new (memory) zelkInstanceBlock{1};
    mNext = static_cast<char*>(memory) + kLine;
    mEnd = static_cast<char*>(memory) + kBlockBytes;
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(memory) + kLine, kBlockBytes - kLine);
}

void zelkInstanceBlocks::Give(zelkInstanceBlock* block, void* record, size_t size)
{
    ASAN_POISON_MEMORY_REGION(record, size);
    if (--block->holders == 0)
        FreeInstanceBlock(block);
}

void zelkInstanceBlocks::LetGo()
{
    if (mFilling != nullptr && --mFilling->holders == 0)
        FreeInstanceBlock(mFilling);
    mFilling = nullptr;
    mNext = nullptr;
    mEnd = nullptr;
}
