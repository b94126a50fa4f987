// A regular file's bytes mapped read-only into memory: its pages come from the system's file
// cache as they are first read, with no copy into the process's own memory. Meant for files
// that are only ever replaced whole (written under another name and renamed over), so that the
// mapped bytes cannot shrink while they are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{

class MappedFile
{
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // Maps the whole file at path (as resolved by the caller). False, with nothing mapped, when
    // it is missing, not a regular file, empty, larger than maxSize or cannot be mapped.
    bool Open(const std::string& path, size_t maxSize);
    void Close();

    // The mapped bytes; null while nothing is mapped.
    const uint8_t* Data() const { return mData; }
    size_t Size() const { return mSize; }

private:
    const uint8_t* mData = nullptr;
    size_t mSize = 0;
};

} // namespace platform
