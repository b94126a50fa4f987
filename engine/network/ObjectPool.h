// Elements handed out and taken back without being freed: a pool allocates its elements in
// chunks (the first at construction unless its count is 0, later ones when it runs dry) and
// keeps the free ones in a list; it never shrinks until it is destroyed with every chunk. An
// element comes back as the caller left it; the caller resets it.
#pragma once

#include "engine/util/PtrList.h"

#include <cstdint>
#include <memory>
#include <new>

template <class T> class ObjectPool
{
public:
    ObjectPool(int32_t firstChunk, int32_t laterChunk) : mLaterChunk(laterChunk)
    {
        mFree.KeepSpareNodes(true);
        Grow(firstChunk);
    }
    ~ObjectPool() { mFree.Clear(); }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A free element, from a new chunk when none is left; null when no chunk could be had.
    T* Acquire()
    {
        if (mFree.Count() == 0)
            Grow(mLaterChunk);
        return mFree.TakeHead();
    }

    // Puts an element back at the head of the free list.
    void Release(T* element)
    {
        if (element != nullptr)
            mFree.Prepend(element, false);
    }

    int32_t FreeCount() const { return mFree.Count(); }
    int32_t ChunkCount() const { return mChunks.Count(); }
    int32_t Made() const { return mMade; }
    // The 0-based chunk holding element, or -1.
    int32_t ChunkOf(const T* element) const
    {
        for (int32_t i = 0; i < mChunks.Count(); ++i)
        {
            const Chunk* chunk = mChunks.PeekAt(i);
            if (element >= chunk->elements.get() && element < chunk->elements.get() + chunk->count)
                return i;
        }
        return -1;
    }

private:
    struct Chunk
    {
        std::unique_ptr<T[]> elements;
        int32_t count = 0;
    };

    void Grow(int32_t count)
    {
        if (count <= 0)
            return;
        auto chunk = std::make_unique<Chunk>();
        chunk->elements.reset(new (std::nothrow) T[static_cast<size_t>(count)]);
        if (chunk->elements == nullptr)
            return;
        chunk->count = count;
        for (int32_t i = 0; i < count; ++i)
            mFree.Append(&chunk->elements[i], false);
        mMade += count;
        mChunks.Append(chunk.release(), true);
    }

    PtrList<Chunk> mChunks;
    PtrList<T> mFree;
    int32_t mLaterChunk;
    int32_t mMade = 0;
};
