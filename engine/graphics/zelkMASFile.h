// A MAS archive opened for reading: a read-only container of named files, each stored plain
// or as one zlib stream (layout in zelkMASLayout.h). Damaged archives are refused at Open, and
// entries that point outside the file or do not decompress to their size are refused at
// ReadEntry; after a failed read the archive stays usable.
#pragma once

#include "engine/graphics/zelkMASLayout.h"
#include "platform/File.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class zelkFileBuffer;
struct libdeflate_decompressor;

class zelkMASFile
{
public:
    // Clears the engine's last error.
    zelkMASFile();
    ~zelkMASFile();
    zelkMASFile(const zelkMASFile&) = delete;
    zelkMASFile& operator=(const zelkMASFile&) = delete;

    // 0; -1 for an empty path, a wrong magic or a damaged directory; -2 when the file cannot
    // be opened. The path is a disk path in the engine's form (any case, either separator).
    int32_t Open(const char* path);
    // 0 with the entry remembered, or -2: the first entry whose name equals the bare file
    // name of name (the part after the last '\'), without regard to case.
    int32_t Locate(const char* name);
    // The entry's bytes in a new file buffer (size + 1 bytes, the last one zero), or null.
    zelkFileBuffer* ReadEntry(const char* name);
    // The same of the entry's first limit bytes at most, with its whole size in size: a
    // packed entry is inflated only as far as they go, so damage beyond them goes unseen.
    zelkFileBuffer* ReadEntryHead(const char* name, uint32_t limit, uint64_t& size);
    void Close();

    const char* GetPath() const { return mPath.c_str(); }
    int32_t GetEntryCount() const { return static_cast<int32_t>(mEntries.size()); }
    // The stored name of entry index, cut at 236 characters; null out of range.
    const char* GetEntryName(int32_t index) const;

private:
    // Reads count bytes at offset of the file; false when they are not all there.
    bool ReadAt(uint64_t offset, void* destination, uint32_t count);
    // Inflates the first count bytes of the zlib stream of stored bytes at start into head.
    bool InflateHead(uint64_t start, uint64_t stored, uint8_t* head, uint32_t count);

    std::string mPath;
    platform::FileDescriptor mFile = platform::INVALID_FILE;
    uint64_t mFileSize = 0;
    zelkMASHeader mHeader;
    uint64_t mDataStart = 0;
    std::vector<zelkMASEntry> mEntries;
    // Each entry's name, terminated.
    std::vector<std::string> mNames;
    // Upper-cased name to the first entry of that name.
    std::unordered_map<std::string, int32_t> mIndex;
    int32_t mLocated = -1;
    libdeflate_decompressor* mInflater = nullptr;
};
