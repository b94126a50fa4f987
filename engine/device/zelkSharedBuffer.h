// A section's vertices or indices held once for every mesh whose file gave the same bytes
// (the 21 cars of a race load their team's few meshes 21 times): a block read from a file is
// offered to the live blocks of equal content and kept once, and a mesh that changes its
// block (a dent, a vertex colour, a shift) gets its own copy first, so the others keep what
// they loaded. Readers see only const bytes; Edit() is the one door to change them.
//
// Main thread only, as mesh loading and every writer of a mesh are: the registry is guarded,
// the reference counts' "only owner" test is not made for other threads.
#pragma once

#include "engine/device/zelkUnsetAllocator.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

template <typename T>
class zelkSharedBuffer
{
public:
    using Store = std::vector<T, zelkUnsetAllocator<T>>;

    zelkSharedBuffer() = default;
    zelkSharedBuffer(std::initializer_list<T> values) { Own().assign(values.begin(), values.end()); }
    zelkSharedBuffer& operator=(std::initializer_list<T> values)
    {
        Own().assign(values.begin(), values.end());
        return *this;
    }

    size_t size() const { return mBlock != nullptr ? mBlock->store.size() : 0; }
    bool empty() const { return size() == 0; }
    const T* data() const { return mBlock != nullptr ? mBlock->store.data() : nullptr; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    const T& operator[](size_t index) const { return mBlock->store[index]; }

    // The bytes to change, this buffer's own: a block shared with other meshes is copied first,
    // so no other mesh sees the change, and a sole holder's offered block leaves the registry,
    // which holds blocks only as they were read. A pointer taken from data() before this call
    // may address the others' block, not this one's.
    T* Edit() { return Own().data(); }
    void resize(size_t count) { Own().resize(count); }
    void resize(size_t count, const T& value) { Own().resize(count, value); }
    void assign(size_t count, const T& value) { Own().assign(count, value); }
    template <typename It>
    void assign(It first, It last)
    {
        Own().assign(first, last);
    }
    void push_back(const T& value) { Own().push_back(value); }
    void clear() { mBlock.reset(); }

    // Meshes holding this block (0 for an empty buffer): 1 once a mesh has its own.
    long Holders() const { return mBlock.use_count(); }
    bool SameBlock(const zelkSharedBuffer& other) const { return mBlock != nullptr && mBlock == other.mBlock; }

    // Takes a live offered block of equal content in place of this one, else offers this one.
    // Called on blocks read from files, which the reader writes whole first.
    void ShareEqual()
    {
        // An empty block costs nothing to keep (and has no bytes to compare).
        if (mBlock == nullptr || mBlock->offered || mBlock->store.empty())
            return;
        const uint64_t hash = Hash(mBlock->store);
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto [first, last] = registry.blocks.equal_range(hash);
        for (auto at = first; at != last; ++at)
        {
            Block* live = at->second;
            if (live->store.size() == mBlock->store.size() &&
                std::memcmp(live->store.data(), mBlock->store.data(), mBlock->store.size() * sizeof(T)) == 0)
            {
                // A block whose last holder is going has left the registry before it is freed
                // (its deleter takes the lock), so one found here is alive while the lock is held.
                if (std::shared_ptr<Block> held = live->self.lock())
                {
                    mBlock = std::move(held);
                    return;
                }
            }
        }
        mBlock->offered = true;
        mBlock->hash = hash;
        mBlock->self = mBlock;
        registry.blocks.emplace(hash, mBlock.get());
    }

private:
    struct Block
    {
        Store store;
        bool offered = false;
        uint64_t hash = 0;
        std::weak_ptr<Block> self;
    };
    struct Registry
    {
        std::mutex mutex;
        std::unordered_multimap<uint64_t, Block*> blocks;
    };
    // Never destroyed: a mesh held by a global may go after the static objects at exit.
    static Registry& TheRegistry()
    {
        static Registry* registry = new Registry;
        return *registry;
    }

    // Leaves the registry, under its lock, before the block is freed.
    static void Free(Block* block)
    {
        if (block->offered)
            Withdraw(*block);
        delete block;
    }
    static void Withdraw(Block& block)
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto [first, last] = registry.blocks.equal_range(block.hash);
        for (auto at = first; at != last; ++at)
        {
            if (at->second == &block)
            {
                registry.blocks.erase(at);
                break;
            }
        }
        block.offered = false;
    }

    Store& Own()
    {
        if (mBlock == nullptr)
            mBlock = std::shared_ptr<Block>(new Block, &Free);
        else if (mBlock.use_count() > 1)
        {
            auto copy = std::shared_ptr<Block>(new Block, &Free);
            copy->store = mBlock->store;
            mBlock = std::move(copy);
        }
        else if (mBlock->offered)
            Withdraw(*mBlock);
        return mBlock->store;
    }

    // Eight bytes at a time, the tail byte by byte; equal blocks are told apart by memcmp.
    static uint64_t Hash(const Store& store)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(store.data());
        const size_t size = store.size() * sizeof(T);
        uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
        size_t at = 0;
        for (; at + 8 <= size; at += 8)
        {
            uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        }
        for (; at < size; ++at)
            hash = (hash ^ bytes[at]) * 0x100000001B3ull;
        return hash;
    }

    std::shared_ptr<Block> mBlock;
};
