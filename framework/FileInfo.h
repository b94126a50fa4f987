// What a storage tells about one file.
#pragma once

#include <cstdint>

namespace qorv
{

struct FileInfo
{
    // The system's attribute bits (read-only, hidden, archive and so on).
    uint32_t attributes = 0;
    uint64_t size = 0;
    // The bytes the file occupies on disk (the size itself unless compressed or sparse).
    uint64_t compressedSize = 0;
    // 100-nanosecond ticks since 1 January 1601 UTC.
    uint64_t lastWriteTime = 0;
};

} // namespace qorv
