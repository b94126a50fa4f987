// The event records every replay implementation's chunks hold their events in: one block of
// 32 at the start, then blocks of 8 whenever the free list runs dry, released only at the
// program's end, so that a recording reuses the same records and allocates only while it grows.
#pragma once

#include "app/replay/RecordPool.h"
#include "app/slots/Event.h"

#include <cstdint>

namespace qorv
{

class ReplayEventPool : public RecordPool<Event>
{
public:
    static constexpr int32_t kFirstBlock = 32;
    static constexpr int32_t kGrowBlock = 8;

    ReplayEventPool() : RecordPool<Event>(kFirstBlock, kGrowBlock) {}

    // The shared pool, made on first use and kept until the program ends: every replay
    // implementation and chunk uses it once while it is constructed, so that the pool outlives
    // them all and is never rebuilt under records they still hold.
    static ReplayEventPool& Shared();
};

// ReplayEventPool::Shared().
extern ReplayEventPool& gReplayEventPool;

} // namespace qorv
