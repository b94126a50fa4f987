/*
 * Supplies rooms when the inline Take cannot: first a returned room of the same size class, then
 * the current block, then the next block, cut from a new piece when none is left. GiveBack chains
 * returned rooms through their own bytes, and Clear rewinds to the first block.
 */
#include "engine/util/DataNodeStore.h"

#include <algorithm>
#include <cstring>
#include <new>

bool DataNodeStore::AddPiece()
{
    const size_t blocks =
        std::min(std::min(size_t{1} << mPieces.size(), kMaxPieceBlocks), kMaxBlocks - mBlocks.size());
    if (blocks == 0)
        return false;
    // One block more than is used, so that the blocks can start at a multiple of their size.
    std::unique_ptr<char[]> piece(new (std::nothrow) char[(blocks + 1) * kBlockSize]);
    if (!piece)
        return false;
    const auto address = reinterpret_cast<uintptr_t>(piece.get());
    // Moves up to a multiple of kBlockSize: an address ending in 0x0010 advances by 0xFFF0, and
    // the outer mask turns a full 65536 into 0 for one already aligned.
    char* block = piece.get() + ((kBlockSize - (address & (kBlockSize - 1))) & (kBlockSize - 1));
    for (size_t i = 0; i < blocks; ++i, block += kBlockSize)
    {
        new (block) BlockHead{this, static_cast<uint32_t>(mBlocks.size())};
        mBlocks.push_back(block);
    }
    mPieces.push_back(std::move(piece));
    return true;
}

void* DataNodeStore::TakeElsewhere(size_t bytes, uint32_t& link)
{
    const size_t rounded = Rounded(bytes);
    const size_t sizeClass = rounded / kGranule;
    if (sizeClass < mGivenBack.size() && mGivenBack[sizeClass] != nullptr)
    {
        void* room = mGivenBack[sizeClass];
        std::memcpy(&mGivenBack[sizeClass], room, sizeof(void*));
        --mGivenBackCount;
        link = LinkOf(room);
        return room;
    }
    if (rounded > kBlockSize - kFirstRoom)
        return nullptr;
    if (rounded > mLeft)
    {
        if (mNextBlock == mBlocks.size() && !AddPiece())
            return nullptr;
        // The rest of the previous block stays unused until Clear. Starting past the head keeps a
        // room's link from being 0.
        mNext = mBlocks[mNextBlock] + kFirstRoom;
        mLeft = kBlockSize - kFirstRoom;
        ++mNextBlock;
    }
    void* room = mNext;
    link = LinkOf(room);
    mNext += rounded;
    mLeft -= rounded;
    return room;
}

void DataNodeStore::GiveBack(void* room, size_t bytes)
{
    if (room == nullptr)
        return;
    const size_t sizeClass = Rounded(bytes) / kGranule;
    if (sizeClass >= mGivenBack.size())
        mGivenBack.resize(sizeClass + 1, nullptr);
    // Copied as bytes, because a room is aligned to 4 only and a pointer may need more.
    std::memcpy(room, &mGivenBack[sizeClass], sizeof(void*));
    mGivenBack[sizeClass] = room;
    ++mGivenBackCount;
}

void DataNodeStore::Clear()
{
    mGivenBack.clear();
    mGivenBackCount = 0;
    mNextBlock = 0;
    mNext = nullptr;
    mLeft = 0;
}
