#include "engine/util/FileFinder.h"

#include "engine/util/PtrList.h"
#include "engine/util/String.h"
#include "framework/FileHandle.h"
#include "platform/DataPath.h"
#include "platform/FolderListing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{

struct Entry
{
    platform::FindData mFindData;
    String mPath;
};

// True when a belongs before b in mode; equal keys never do.
bool ComesBefore(const Entry& a, const Entry& b, int32_t mode)
{
    switch (mode)
    {
    case FILEFINDER_SORT_NAME_DESCENDING:
        return std::strcmp(a.mFindData.name.c_str(), b.mFindData.name.c_str()) > 0;
    case FILEFINDER_SORT_NEWEST_FIRST:
        return a.mFindData.lastWriteTime > b.mFindData.lastWriteTime;
    case FILEFINDER_SORT_OLDEST_FIRST:
        return a.mFindData.lastWriteTime < b.mFindData.lastWriteTime;
    default:
        return std::strcmp(a.mFindData.name.c_str(), b.mFindData.name.c_str()) < 0;
    }
}

// Top-down merge sort: the first run is the first count / 2 entries, and on a tie the entry
// of the second run is taken first.
void MergeSort(std::vector<Entry*>& entries, size_t first, size_t count, int32_t mode,
               std::vector<Entry*>& merged)
{
    if (count < 2)
        return;
    const size_t half = count / 2;
    MergeSort(entries, first, half, mode, merged);
    MergeSort(entries, first + half, count - half, mode, merged);

    merged.clear();
    size_t a = first;
    size_t b = first + half;
    const size_t aEnd = first + half;
    const size_t bEnd = first + count;
    while (a < aEnd && b < bEnd)
        merged.push_back(ComesBefore(*entries[a], *entries[b], mode) ? entries[a++] : entries[b++]);
    merged.insert(merged.end(), entries.begin() + static_cast<std::ptrdiff_t>(a),
                  entries.begin() + static_cast<std::ptrdiff_t>(aEnd));
    merged.insert(merged.end(), entries.begin() + static_cast<std::ptrdiff_t>(b),
                  entries.begin() + static_cast<std::ptrdiff_t>(bEnd));
    std::copy(merged.begin(), merged.end(), entries.begin() + static_cast<std::ptrdiff_t>(first));
}

// The folder a pattern's files are found in, ending in a backslash: folder (ending in a
// backslash) followed by the folders the pattern names before its file part. A ".." of the
// pattern takes back the folder before it where there is one, and "." is passed over, so
// that the path names the folder plainly.
std::string FolderOfPattern(const std::string& folder, const std::string& pattern)
{
    std::string result = folder;
    const size_t last = pattern.find_last_of("/\\");
    if (last == std::string::npos)
        return result;
    for (size_t start = 0; start <= last;)
    {
        const size_t end = pattern.find_first_of("/\\", start);
        const std::string part = pattern.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == ".." && result.size() >= 2)
        {
            const size_t cut = result.find_last_of("/\\", result.size() - 2);
            const size_t from = cut == std::string::npos ? 0 : cut + 1;
            const std::string previous = result.substr(from, result.size() - 1 - from);
            if (!previous.empty() && previous != "." && previous != "..")
            {
                result.erase(from);
                continue;
            }
        }
        result += part + '\\';
    }
    if (!result.empty() && result.back() == '/')
        result.back() = '\\';
    return result;
}

} // namespace

struct FileFinder::List
{
    PtrList<Entry> mEntries;
    // The list's own cursor cannot be read back, so the current entry is kept beside it.
    Entry* mpCurrent = nullptr;
    // The names listed, case folded: a name is looked up once, however long the list.
    std::unordered_set<std::string> mNames;

    void Add(const platform::FindData& record, const std::string& path)
    {
        if (!mNames.insert(platform::FoldedCase(record.name)).second)
            return;
        mEntries.Append(new Entry{record, String(path.c_str())}, true);
    }

    // folder ends in "\", diskFolder (where it lies on the disk) in "/". Each folder is listed
    // once for its sub-folders and its files; a pattern that names folders of its own is
    // searched through them.
    void ScanFolder(const char* pattern, bool recursive, const std::string& folder, const std::string& diskFolder)
    {
        const std::shared_ptr<const platform::FolderListing> listing = platform::ListFolder(diskFolder);
        if (recursive && listing != nullptr)
        {
            // A link is never entered.
            for (const platform::FolderListingEntry& entry : listing->entries)
            {
                if (entry.kind == platform::FolderEntryKind::Folder && entry.name != "." && entry.name != "..")
                    ScanFolder(pattern, recursive, folder + entry.name + '\\', diskFolder + entry.name + '/');
            }
        }
        platform::FindData record;
        if (std::strpbrk(pattern, "/\\") == nullptr)
        {
            if (listing == nullptr)
                return;
            for (const platform::FolderListingEntry& entry : listing->entries)
            {
                if (entry.kind != platform::FolderEntryKind::Folder && platform::WildcardMatch(pattern, entry.name) &&
                    platform::StatFindData(diskFolder + entry.name, record) &&
                    (record.attributes & platform::FILE_ATTR_DIRECTORY) == 0)
                    Add(record, folder + entry.name);
            }
        }
        else if (qorv::FindHandle* search = qorv::FindFile_First((folder + pattern).c_str(), record))
        {
            const std::string found = FolderOfPattern(folder, pattern);
            do
            {
                if ((record.attributes & platform::FILE_ATTR_DIRECTORY) == 0)
                    Add(record, found + record.name);
            } while (qorv::FindFile_Next(search, record));
            qorv::FindFile_Close(search);
        }
    }
};

FileFinder::FileFinder() : mpList(std::make_unique<List>())
{
}

FileFinder::~FileFinder() = default;

void FileFinder::Scan(const char* pattern, bool recursive, const std::string& folder)
{
    Clear();
    if (pattern == nullptr || folder.empty())
        return;
    std::string root = folder;
    // Either separator may end the folder; the paths come out the same.
    if (root.back() == '/')
        root.back() = '\\';
    else if (root.back() != '\\')
        root += '\\';
    const std::string diskRoot = platform::ResolveDataPath(root);
    mpList->ScanFolder(pattern, recursive, root, diskRoot);
    First();
}

bool FileFinder::First()
{
    mpList->mpCurrent = mpList->mEntries.GetAt(0);
    return mpList->mpCurrent != nullptr;
}

bool FileFinder::Next()
{
    if (mpList->mpCurrent != nullptr)
        mpList->mpCurrent = mpList->mEntries.Next();
    return mpList->mpCurrent != nullptr;
}

const platform::FindData* FileFinder::GetFindData() const
{
    return mpList->mpCurrent != nullptr ? &mpList->mpCurrent->mFindData : nullptr;
}

const char* FileFinder::GetPath() const
{
    return mpList->mpCurrent != nullptr ? mpList->mpCurrent->mPath.c_str() : nullptr;
}

const char* FileFinder::GetFileNamePart() const
{
    const char* path = GetPath();
    if (path == nullptr)
        return nullptr;
    const char* separator = std::strrchr(path, '\\');
    return separator != nullptr ? separator + 1 : path;
}

int32_t FileFinder::Count() const
{
    return mpList->mEntries.Count();
}

void FileFinder::Sort(int32_t mode)
{
    PtrList<Entry>& list = mpList->mEntries;
    std::vector<Entry*> entries;
    entries.reserve(static_cast<size_t>(list.Count()));
    for (Entry* entry = list.GetAt(0); entry != nullptr; entry = list.Next())
        entries.push_back(entry);
    // Each entry is the head when it goes, so unlinking them all is linear.
    for (Entry* entry : entries)
        list.Remove(entry, false);

    std::vector<Entry*> merged;
    merged.reserve(entries.size());
    MergeSort(entries, 0, entries.size(), mode, merged);
    for (Entry* entry : entries)
        list.Append(entry, true);
    First();
}

void FileFinder::Clear()
{
    mpList->mEntries.Clear();
    mpList->mNames.clear();
    mpList->mpCurrent = nullptr;
}
