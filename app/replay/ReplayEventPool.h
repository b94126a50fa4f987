// The event records every replay implementation's chunks hold their events in: one block of
// 32 at the start, then blocks of 8 whenever the free list runs dry, released only at the
// program's end. Records go back to the front of the free list and are handed out from it,
// so that a recording reuses the same few records and allocates only while it grows.
#pragma once

#include "app/slots/Event.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qorv
{

class ReplayEventPool
{
public:
    static constexpr int32_t kFirstBlock = 32;
    static constexpr int32_t kGrowBlock = 8;

    ReplayEventPool();
    ReplayEventPool(const ReplayEventPool&) = delete;
    ReplayEventPool& operator=(const ReplayEventPool&) = delete;

    // A free record (its content undefined); null only when no further block can be had.
    Event* Take();
    // Gives a taken record back; null is ignored.
    void Give(Event* record);

    int32_t NumFree() const { return static_cast<int32_t>(mFree.size()); }
    int32_t NumRecords() const { return mNumRecords; }

    // The shared pool, made on first use and kept until the program ends: every replay
    // implementation uses it once while it is constructed, so that the pool outlives them all
    // and is never rebuilt under records they still hold.
    static ReplayEventPool& Shared();

private:
    bool Grow(int32_t count);

    std::vector<std::unique_ptr<Event[]>> mBlocks;
    // Its back is the front of the free list.
    std::vector<Event*> mFree;
    int32_t mNumRecords = 0;
};

// ReplayEventPool::Shared().
extern ReplayEventPool& gReplayEventPool;

} // namespace qorv
