#include "engine/graphics/zelkInstanceBlocks.h"

#include <new>
#include <sanitizer/asan_interface.h>

namespace
{

void FreeInstanceBlock(zelkInstanceBlock* block)
{
    ASAN_UNPOISON_MEMORY_REGION(block, zelkInstanceBlocks::kBlockBytes);
    ::operator delete(static_cast<void*>(block), std::align_val_t{zelkInstanceBlocks::kLine});
}

} // namespace

void* zelkInstanceBlocks::Take(size_t size, zelkInstanceBlock*& block)
{
    const size_t bytes = (size + kLine - 1) & ~(kLine - 1);
    if (mFilling != nullptr && kLine + static_cast<size_t>(mFilling->used + 1) * bytes > kBlockBytes)
        LetGo();
    if (mFilling == nullptr)
    {
        void* memory = ::operator new(kBlockBytes, std::align_val_t{kLine});
        mFilling = ::new (memory) zelkInstanceBlock{1, 0};
        ASAN_POISON_MEMORY_REGION(static_cast<char*>(memory) + kLine, kBlockBytes - kLine);
    }
    block = mFilling;
    char* record = reinterpret_cast<char*>(mFilling) + kLine + static_cast<size_t>(mFilling->used) * bytes;
    ASAN_UNPOISON_MEMORY_REGION(record, size);
    ++mFilling->used;
    ++mFilling->holders;
    return record;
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
}
