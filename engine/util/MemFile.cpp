/*
 * Keeps named byte stores in heap blocks and finds them through one process-wide list. Opening
 * marks a store busy and hands out a pointer the list still owns; closing only drops the mark, so
 * the data can be found again by name. Reads and writes share one position and walk the data block
 * by block, passing each piece through the same XOR step.
 */
#include "engine/util/MemFile.h"

#include "engine/util/FileSafeName.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <climits>

PtrList<MemFile> gMemFiles;
GAME_GLOBAL(gMemFiles);

namespace
{

constexpr size_t kEncodedNameSize = 1024;

// Stored bytes are XOR-ed with the low byte of their position; the same step undoes it.
void Transform(unsigned char* out, const unsigned char* in, int32_t count, int32_t position)
{
    // The key follows the file position, not the buffer index, so reads may cut the data
    // differently from the writes: byte 258 is XOR-ed with 2 either way.
    for (int32_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(in[i] ^ ((position + i) & 0xFF));
}

} // namespace

MemFile::~MemFile()
{
    Clear();
}

MemFile* MemFile::Find(const char* name)
{
    // The search moves the list's own cursor, so a lookup made during another cursor walk of
    // gMemFiles would derail that walk.
    for (MemFile* file = gMemFiles.GetAt(0); file != nullptr; file = gMemFiles.Next())
    {
        if (platform::EqualsNoCase(file->mName.c_str(), name))
            return file;
    }
    return nullptr;
}

MemFile* MemFile::OpenForWrite(const char* name, bool append)
{
    if (name == nullptr)
        return nullptr;
    MemFile* file = Find(name);
    if (file != nullptr)
    {
        if (file->mOpen)
        {
            DIALOG_ASSERT(!"MemFile open, cannot delete");
            return nullptr;
        }
        // An earlier read or SetPosition may have left the position anywhere, so appending sets it
        // to the end first.
        if (append)
            file->mPos = file->mSize;
        else
            file->Clear();
    }
    else
    {
        file = new MemFile;
        gMemFiles.Append(file, true);
    }
    // The name keeps the letter case of the latest open.
    file->mName = name;
    file->mOpen = true;
    return file;
}

MemFile* MemFile::OpenForRead(const char* name)
{
    if (name == nullptr)
        return nullptr;
    MemFile* file = Find(name);
    if (file == nullptr)
        return nullptr;
    if (file->mOpen)
    {
        DIALOG_ASSERT(!"MemFile open, cannot open again");
        return nullptr;
    }
    file->mOpen = true;
    file->mPos = 0;
    return file;
}

void MemFile::Close(MemFile* file)
{
    DIALOG_ASSERT(file != 0);
    if (file != nullptr)
        file->mOpen = false;
}

void MemFile::Destroy(const char* name)
{
    if (name == nullptr)
        return;
    MemFile* file = Find(name);
    if (file == nullptr)
        return;
    if (file->mOpen)
    {
        DIALOG_ASSERT(!"MemFile open, cannot destroy");
        return;
    }
    // The node owns its element, so this deletes the file and leaves any pointer kept from an
    // earlier open dangling.
    gMemFiles.Remove(file, true);
}

void DestroyMemFile(const char* name)
{
    // Stored names are in encoded form, so the caller's name must be encoded before it can match;
    // if encoding fails, nothing is destroyed.
    char encoded[kEncodedNameSize];
    if (EncodeFileSafeName(name, encoded, sizeof(encoded)))
        MemFile::Destroy(encoded);
}

void MemFile::Clear()
{
    mBlocks.clear();
    mBlocks.shrink_to_fit();
    mSize = 0;
    mPos = 0;
}

void MemFile::SetPosition(int32_t position)
{
    mPos = std::clamp(position, 0, mSize);
}

unsigned char* MemFile::BlockFor(int32_t position)
{
    // At a size that is an exact multiple of the block size, the next write lands one past the
    // last block: position 4096 gives index 1 while one block exists.
    const size_t index = static_cast<size_t>(position / kBlockSize);
    DIALOG_ASSERT_TEXT(index <= mBlocks.size(),
                       "( curBlockIndex == mNumBlocks ) && \"Didn't expect to be beyond end of file\"");
    while (index >= mBlocks.size())
        mBlocks.push_back(std::make_unique<unsigned char[]>(kBlockSize));
    return mBlocks[index].get();
}

int32_t MemFile::Write(const void* data, int32_t length)
{
    if (data == nullptr || length <= 0)
        return mPos;
    // The position is a 32-bit count: a write never carries it past INT32_MAX.
    length = std::min(length, INT32_MAX - mPos);
    const unsigned char* in = static_cast<const unsigned char*>(data);
    while (length > 0)
    {
        const int32_t offset = mPos % kBlockSize;
        // Each pass stops at a block's end: 5000 bytes written from position 4000 go out as 96,
        // 4096 and 808.
        const int32_t count = std::min(length, kBlockSize - offset);
        Transform(BlockFor(mPos) + offset, in, count, mPos);
        in += count;
        mPos += count;
        length -= count;
    }
    // Overwriting in the middle leaves the size alone; only a write past the old end raises it.
    mSize = std::max(mSize, mPos);
    return mPos;
}

int32_t MemFile::Read(void* destination, int32_t length)
{
    if (destination == nullptr || length <= 0)
        return 0;
    unsigned char* out = static_cast<unsigned char*>(destination);
    int32_t copied = 0;
    while (copied < length && mPos < mSize)
    {
        const int32_t offset = mPos % kBlockSize;
        // The last limit keeps the unused tail of the final block out of the result: with size
        // 4100, asking for 100 bytes at 4090 copies 6, then 4, and returns 10.
        const int32_t count = std::min({length - copied, kBlockSize - offset, mSize - mPos});
        Transform(out + copied, mBlocks[static_cast<size_t>(mPos / kBlockSize)].get() + offset, count, mPos);
        copied += count;
        mPos += count;
    }
    return copied;
}
