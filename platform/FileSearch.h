// Folder search by wildcard pattern ("*" and "?", without regard to letter case),
// filling a portable find record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

enum FileAttribute : uint32_t
{
    FILE_ATTR_READONLY = 0x1,
    FILE_ATTR_DIRECTORY = 0x10,
    FILE_ATTR_NORMAL = 0x80,
    FILE_ATTR_LINK = 0x400, // a symbolic link; walkers must not descend through it
};

// Times in 100-nanosecond ticks since 1601-01-01 UTC, so that they order and subtract
// like the times stored in the game's files.
using FileTime = uint64_t;

struct FindData
{
    uint32_t attributes = 0;
    FileTime creationTime = 0;
    FileTime lastAccessTime = 0;
    FileTime lastWriteTime = 0;
    uint64_t size = 0;
    std::string name;
};

// Matches name against a pattern of "*" and "?" without regard to ASCII case.
// "*.*" matches every name, with or without a dot.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Fills a find record for an existing path (links are described, not followed).
bool StatFindData(const std::string& path, FindData& data);

// One search over one folder. The folder part of the pattern resolves like a data path;
// entries come sorted by name without regard to case, "." and ".." included when the
// pattern matches them.
class FileSearch
{
public:
    // False when nothing matches or the folder is missing.
    bool First(std::string_view pattern, FindData& data);
    bool Next(FindData& data);

private:
    std::string mFolder;
    std::vector<std::string> mNames;
    size_t mNext = 0;
};

FileTime ToFileTime(int64_t unixSeconds, int64_t nanoseconds);

} // namespace platform
