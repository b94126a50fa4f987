// The names in a folder, read from the disk once and kept while the folder stays unchanged:
// the data paths' case matching, the folder searches and the file locator's scan all read a
// folder through here, so a start that looks into the same folders hundreds of times lists
// each of them once. A kept listing is checked against the folder's identity, modification
// and change times (one stat) before each use; a folder changed more recently than its file
// system's clock step allows to tell apart (SettlingNanoseconds: a few milliseconds on a local
// file system keeping nanoseconds, else two seconds) is read again every time, since the clock
// may stamp two changes that close alike.
#pragma once

#include "platform/FileStamp.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

enum class FolderEntryKind : uint8_t
{
    File, // anything that is neither a folder nor a link: files, pipes, devices
    Folder,
    Link, // a symbolic link, whatever it points to
};

struct FolderListingEntry
{
    std::string name;
    std::string folded; // name with its ASCII letters in lower case
    FolderEntryKind kind = FolderEntryKind::File;
};

struct FolderListing
{
    // Every entry, "." and ".." included, ordered by folded name and then by name byte by byte.
    std::vector<FolderListingEntry> entries;

    // The entry an exact match names, else the first by byte order of those equal to name
    // without regard to case; null when there is none.
    const FolderListingEntry* FindNoCase(std::string_view name) const;
};

// The listing of folder (a path as it opens, "" for the current folder); null when the
// folder cannot be read. The listing stays valid while the caller holds it.
std::shared_ptr<const FolderListing> ListFolder(const std::string& folder);

// The entry of folder that name stands for, as FolderListing::FindNoCase finds it, in found;
// false when there is none or the folder cannot be read. A folder that may still change is
// read for this name alone, without sorting or keeping its entries. Also gives the folder's
// stamp as it was before its entries were looked at, and whether its last change was then old
// enough that the same stamp taken later means the same entries: what was found in a settled
// folder stands while a new look finds this stamp.
bool FindFolderEntry(const std::string& folder, std::string_view name, std::string& found, FileStamp& stamp,
                     bool& settled);

} // namespace platform
