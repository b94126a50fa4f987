// Memory files: named, growable byte stores that live in the process until destroyed. A smart
// file opens one instead of a disk file when its name starts with "?|", so that data can be
// written, closed and read back later by name (the replay keeps its recordings this way).
// A memory file is open at most once at a time.
#pragma once

#include "engine/util/PtrList.h"
#include "engine/util/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class MemFile
{
public:
    static constexpr int32_t kBlockSize = 4096;

    MemFile() = default;
    ~MemFile();
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;

    // Registry operations. Names are already file-safe encoded and compare without regard
    // to letter case.

    // Opens the file of that name for writing, creating it when missing; append continues at
    // the end of the data, otherwise the data are emptied. Null when the file is open.
    static MemFile* OpenForWrite(const char* name, bool append);
    // Opens an existing file for reading from its first byte; null when there is none or it
    // is open.
    static MemFile* OpenForRead(const char* name);
    // Data and position stay.
    static void Close(MemFile* file);
    // Removes and frees the file of that name unless it is open.
    static void Destroy(const char* name);

    // Bytes copied to destination, 0 at the end of the data.
    int32_t Read(void* destination, int32_t length);
    // Overwrites and extends the data; returns the position after the write.
    int32_t Write(const void* data, int32_t length);
    // Frees every block; size and position become 0.
    void Clear();

    int32_t Size() const { return mSize; }
    int32_t Position() const { return mPos; }
    // Moves the read and write position, kept within 0 to the size.
    void SetPosition(int32_t position);

    bool IsOpen() const { return mOpen; }
    const char* Name() const { return mName.c_str(); }

    // The stored form of the data: byte p is kept XOR-ed with the low byte of p.
    int32_t NumBlocks() const { return static_cast<int32_t>(mBlocks.size()); }
    const unsigned char* BlockData(int32_t index) const { return mBlocks[index].get(); }

private:
    static MemFile* Find(const char* name);
    // Makes sure the block holding byte position exists; blocks grow one at a time.
    unsigned char* BlockFor(int32_t position);

    bool mOpen = false;
    String mName;
    std::vector<std::unique_ptr<unsigned char[]>> mBlocks;
    int32_t mSize = 0;
    int32_t mPos = 0; // 0 <= mPos <= mSize
};

// Every memory file of the process; the list owns them.
extern PtrList<MemFile> gMemFiles;

// Destroys the memory file of a name as the caller wrote it (encoded here). The entry point
// for code outside the smart files.
void DestroyMemFile(const char* name);
