/*
 * Maps a file for reading and owns the mapping until Close, the destructor or the next Open, which
 * drops the old mapping even if the new one fails.
 */
#include "platform/MappedFile.h"

#include "platform/File.h"

#include <sys/mman.h>

namespace platform
{

MappedFile::~MappedFile()
{
    Close();
}

bool MappedFile::Open(const std::string& path, size_t maxSize)
{
    Close();
    const FileDescriptor file = OpenStreamForReading(path);
    if (file == INVALID_FILE)
        return false;
    uint64_t size = 0;
    void* data = MAP_FAILED;
    // mmap refuses a length of zero, and the limit is checked on the 64-bit size before it is
    // narrowed.
    if (GetFileSize(file, size) && size > 0 && size <= maxSize)
        data = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, file, 0);
    // The mapping keeps the file's pages; the descriptor is not needed for it.
    CloseFile(file);
    if (data == MAP_FAILED)
        return false;
    mData = static_cast<const uint8_t*>(data);
    mSize = static_cast<size_t>(size);
    return true;
}

void MappedFile::Close()
{
    if (mData != nullptr)
        munmap(const_cast<uint8_t*>(mData), mSize);
    mData = nullptr;
    mSize = 0;
}

} // namespace platform
