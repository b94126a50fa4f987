#include "platform/FolderListing.h"

#include "platform/AsciiCase.h"
#include "platform/DataPath.h"
#include "platform/FileStamp.h"
#include "platform/FolderLookBurst.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace platform
{
namespace
{

// The order the folder searches have always listed names in: by folded name, its characters
// compared as the signed chars they are. The second name is folded on the way.
int CompareFolded(std::string_view folded, std::string_view name)
{
    const size_t common = std::min(folded.size(), name.size());
    for (size_t i = 0; i < common; ++i)
    {
        const char a = folded[i];
        const char b = AsciiLower(name[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return folded.size() < name.size() ? -1 : (folded.size() > name.size() ? 1 : 0);
}

bool EntryLess(const FolderListingEntry& a, const FolderListingEntry& b)
{
    const int order = CompareFolded(a.folded, b.folded);
    return order != 0 ? order < 0 : a.name < b.name;
}

FolderEntryKind KindOf(int folder, const dirent64& entry)
{
    switch (entry.d_type)
    {
    case DT_DIR:
        return FolderEntryKind::Folder;
    case DT_LNK:
        return FolderEntryKind::Link;
    case DT_UNKNOWN:
        break;
    default:
        return FolderEntryKind::File;
    }
    // Some file systems leave the type to a stat of the entry itself.
    struct stat info;
    if (::fstatat(folder, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return FolderEntryKind::File;
    if (S_ISLNK(info.st_mode))
        return FolderEntryKind::Link;
    return S_ISDIR(info.st_mode) ? FolderEntryKind::Folder : FolderEntryKind::File;
}

// Hands each entry of the folder at path, "." and ".." included, to take with the folder's
// descriptor; false when the folder cannot be opened. A failed read ends the entries, as it
// ends a directory stream's. The folder is read by the system's own call, without the stat
// that a directory stream makes at its open.
template <typename Take> bool ReadEntries(const std::string& path, Take take)
{
    int folder = -1;
    do
        folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    while (folder < 0 && errno == EINTR);
    if (folder < 0)
        return false;
    constexpr size_t kBufferSize = 32768;
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    ssize_t bytes = 0;
    while ((bytes = ::getdents64(folder, buffer.get(), kBufferSize)) > 0)
    {
        for (ssize_t at = 0; at < bytes;)
        {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.get() + at);
            take(folder, *entry);
            at += entry->d_reclen;
        }
    }
    ::close(folder);
    return true;
}

std::shared_ptr<FolderListing> ReadListing(const std::string& path)
{
    std::vector<FolderListingEntry> read;
    if (!ReadEntries(path, [&read](int folder, const dirent64& entry)
                     { read.push_back({entry.d_name, FoldedCase(entry.d_name), KindOf(folder, entry)}); }))
        return nullptr;
    // The entries are put in order through their indices, each moved once.
    std::vector<uint32_t> order(read.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&read](uint32_t a, uint32_t b) { return EntryLess(read[a], read[b]); });
    auto listing = std::make_shared<FolderListing>();
    listing->entries.reserve(read.size());
    for (const uint32_t i : order)
        listing->entries.push_back(std::move(read[i]));
    return listing;
}

struct KeptListing
{
    FileStamp stamp;
    std::shared_ptr<const FolderListing> listing;
};

struct ListingCache
{
    std::mutex lock;
    std::unordered_map<std::string, KeptListing> folders;
};

ListingCache& Cache()
{
    static ListingCache sCache;
    return sCache;
}

// What a stat of a folder tells of it: whether it is one, whether its last change is old enough
// for a listing of it to be kept, and the listing kept of it while that still stands.
struct FolderLook
{
    bool folder = false;
    bool settled = false;
    FileStamp stamp;
    std::shared_ptr<const FolderListing> kept;
};

// The stamp of the entry at path, and whether it is a folder whose last change is old enough
// (the clock read before the stat) that an equal stamp taken later means the same entries.
bool StampSettled(const std::string& path, FileStamp& stamp, bool& settled)
{
    int64_t takenAt = 0;
    settled = false;
    if (!BurstStampOf(path, stamp, takenAt) || !stamp.folder)
        return false;
    settled = stamp.modified + SettlingNanoseconds(path, stamp) < takenAt;
    return true;
}

FolderLook Look(const std::string& path)
{
    FolderLook look;
    ListingCache& cache = Cache();
    if (!StampSettled(path, look.stamp, look.settled))
    {
        const std::lock_guard<std::mutex> guard(cache.lock);
        cache.folders.erase(path);
        return look;
    }
    look.folder = true;
    const std::lock_guard<std::mutex> guard(cache.lock);
    const auto kept = cache.folders.find(path);
    if (kept != cache.folders.end())
    {
        if (kept->second.stamp == look.stamp)
            look.kept = kept->second.listing;
        else
            cache.folders.erase(kept);
    }
    return look;
}

void Keep(const std::string& path, const FileStamp& stamp, std::shared_ptr<const FolderListing> listing)
{
    ListingCache& cache = Cache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    cache.folders[path] = KeptListing{stamp, std::move(listing)};
}

// The listing a look found kept, else the folder read now and kept when it has settled.
std::shared_ptr<const FolderListing> KeptOrRead(const std::string& path, const FolderLook& look)
{
    if (look.kept != nullptr)
        return look.kept;
    std::shared_ptr<const FolderListing> listing = ReadListing(path);
    if (listing != nullptr && look.settled)
        Keep(path, look.stamp, listing);
    return listing;
}

} // namespace

const FolderListingEntry* FolderListing::FindNoCase(std::string_view name) const
{
    auto at = std::lower_bound(entries.begin(), entries.end(), name,
                               [](const FolderListingEntry& entry, std::string_view key)
                               { return CompareFolded(entry.folded, key) < 0; });
    const FolderListingEntry* first = nullptr;
    for (; at != entries.end() && CompareFolded(at->folded, name) == 0; ++at)
    {
        if (at->name == name)
            return &*at;
        if (first == nullptr)
            first = &*at;
    }
    return first;
}

std::shared_ptr<const FolderListing> ListFolder(const std::string& folder)
{
    const std::string path = folder.empty() ? std::string(".") : folder;
    const FolderLook look = Look(path);
    return look.folder ? KeptOrRead(path, look) : nullptr;
}

bool FindFolderEntry(const std::string& folder, std::string_view name, std::string& found, FileStamp& stamp,
                     bool& settled)
{
    const std::string path = folder.empty() ? std::string(".") : folder;
    const FolderLook look = Look(path);
    stamp = look.stamp;
    settled = look.folder && look.settled;
    if (!look.folder)
        return false;
    if (look.kept != nullptr || look.settled)
    {
        const std::shared_ptr<const FolderListing> listing = KeptOrRead(path, look);
        if (listing == nullptr)
            return false;
        const FolderListingEntry* entry = listing->FindNoCase(name);
        if (entry != nullptr)
            found = entry->name;
        return entry != nullptr;
    }
    // A folder that may still change is read for this one name, its entries not kept.
    bool any = false;
    bool exact = false;
    const bool read = ReadEntries(path,
                                  [&](int, const dirent64& entry)
                                  {
                                      if (exact || !EqualsAsciiNoCase(entry.d_name, name))
                                          return;
                                      exact = name == entry.d_name;
                                      if (exact || !any || found.compare(entry.d_name) > 0)
                                          found = entry.d_name;
                                      any = true;
                                  });
    return read && any;
}

} // namespace platform
