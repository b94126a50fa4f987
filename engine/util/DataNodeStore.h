// The memory of one tree's nodes: blocks of kBlockSize bytes, each aligned to its size and
// cut from larger pieces. A room is named by a 32-bit link, its block's index and its offset
// in the block (0 names none); the head of each block leads to its store, so a room resolves
// another's link by itself. A room given back serves the next request of its size, so
// unloading a file and loading it again does not grow the store; emptying the store keeps its
// blocks for the rooms taken next, so a tree that is cleared and loaded again takes no fresh
// memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DataNodeStore
{
public:
    static constexpr size_t kBlockSize = size_t{1} << 16;
    // Rooms are aligned for 32-bit numbers.
    static constexpr size_t kGranule = 4;

    DataNodeStore() = default;
    // A store is found from its blocks: it stays where it was made.
    DataNodeStore(const DataNodeStore&) = delete;
    DataNodeStore& operator=(const DataNodeStore&) = delete;

    // Room for bytes (less than a block), and its link; null when memory or links run out.
    void* Take(size_t bytes, uint32_t& link)
    {
        const size_t rounded = Rounded(bytes);
        if (mGivenBackCount != 0 || rounded > mLeft)
            return TakeElsewhere(bytes, link);
        void* room = mNext;
        link = static_cast<uint32_t>((mNextBlock - 1) << kOffsetBits | (kBlockSize - mLeft));
        mNext += rounded;
        mLeft -= rounded;
        __builtin_prefetch(mNext + kWriteAhead, 1);
        return room;
    }
    class Run;

    // Room that Take gave for the same number of bytes.
    void GiveBack(void* room, size_t bytes);
    // Every room taken is gone; the blocks stay.
    void Clear();

    // The link of a room of a store; 0 for null.
    static uint32_t LinkOf(const void* room)
    {
        if (room == nullptr)
            return 0;
        const auto address = reinterpret_cast<uintptr_t>(room);
        const auto* head = reinterpret_cast<const BlockHead*>(address & ~(kBlockSize - 1));
        return head->mIndex << kOffsetBits | static_cast<uint32_t>(address & (kBlockSize - 1));
    }
    // The room of a link; null for 0.
    void* At(uint32_t link) const
    {
        return link != 0 ? mBlocks[link >> kOffsetBits] + (link & (kBlockSize - 1)) : nullptr;
    }
    // The room of a link of the same store as room; null for 0.
    static void* Resolve(const void* room, uint32_t link)
    {
        if (link == 0)
            return nullptr;
        const auto* head =
            reinterpret_cast<const BlockHead*>(reinterpret_cast<uintptr_t>(room) & ~(kBlockSize - 1));
        return head->mStore->At(link);
    }

private:
    friend class Run;

    static constexpr unsigned kOffsetBits = 16;
    static constexpr size_t kMaxBlocks = size_t{1} << (32 - kOffsetBits);
    // A piece holds up to this many blocks; the first holds one, each next one twice as many.
    static constexpr size_t kMaxPieceBlocks = 16;
    // Rooms are written in turn: the memory this far ahead is fetched for writing while the
    // rooms before it are filled, so a large load is not held up by each cache line's fetch.
    static constexpr size_t kWriteAhead = 2048;

    // The first bytes of each block.
    struct BlockHead
    {
        DataNodeStore* mStore;
        uint32_t mIndex;
    };
    static constexpr size_t kFirstRoom = (sizeof(BlockHead) + kGranule - 1) / kGranule * kGranule;

    static size_t Rounded(size_t bytes) { return (bytes + kGranule - 1) / kGranule * kGranule; }

    // Take's way when rooms were given back or the current block is full.
    void* TakeElsewhere(size_t bytes, uint32_t& link);
    // Cuts a new piece into blocks; false when memory or links run out.
    bool AddPiece();

    std::vector<std::unique_ptr<char[]>> mPieces;
    // The blocks in the order of their indices.
    std::vector<char*> mBlocks;
    // The block after the one rooms are taken from.
    size_t mNextBlock = 0;
    char* mNext = nullptr;
    size_t mLeft = 0;
    // Per size class (rounded bytes over the granule), the first room given back; each holds
    // the next one's address.
    std::vector<void*> mGivenBack;
    size_t mGivenBackCount = 0;
};

// Rooms taken in turn by one reader of a file. The run holds the store's place where the
// compiler can keep it in registers while the rooms are written, which it cannot for the
// store's own members; the store has its place back when the run ends. Nothing else takes
// rooms from the store while a run lasts.
class DataNodeStore::Run
{
public:
    explicit Run(DataNodeStore& store) : mStore(store) { Resume(); }
    ~Run() { Pause(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Bytes after a room that may be written over until the next Take, when Take says so.
    static constexpr size_t kSpare = 16;

    // As the store's Take; spare tells whether the kSpare bytes after the room are free.
    void* Take(size_t bytes, uint32_t& link, bool& spare)
    {
        const size_t rounded = Rounded(bytes);
        if (__builtin_expect(rounded + kSpare > mLeft, 0))
            return TakeFromStore(bytes, link, spare);
        spare = true;
        void* room = mNext;
        link = mLink;
        mNext += rounded;
        mLeft -= rounded;
        mLink += static_cast<uint32_t>(rounded);
        __builtin_prefetch(mNext + kWriteAhead, 1);
        return room;
    }

private:
    // Take's way when the run's place is used up or rooms given back wait to be taken again;
    // out of line, so that the registers of the common way stay as they are.
    [[gnu::noinline, gnu::cold]] void* TakeFromStore(size_t bytes, uint32_t& link, bool& spare)
    {
        Pause();
        void* room = mStore.Take(bytes, link);
        Resume();
        spare = false;
        return room;
    }
    // Takes the store's place; none while rooms given back wait to be taken again, so that
    // each Take goes to the store for them.
    void Resume()
    {
        const bool place = mStore.mGivenBackCount == 0 && mStore.mLeft != 0;
        mNext = place ? mStore.mNext : nullptr;
        mLeft = place ? mStore.mLeft : 0;
        mLink = place ? LinkOf(mNext) : 0;
    }
    void Pause()
    {
        if (mNext == nullptr)
            return;
        mStore.mNext = mNext;
        mStore.mLeft = mLeft;
    }

    DataNodeStore& mStore;
    char* mNext;
    size_t mLeft;
    uint32_t mLink;
};

