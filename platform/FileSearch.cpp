/*
 * Splits a search pattern into a folder and a name part, lists that folder once and hands out the
 * matching entries one at a time. First stores the matching names in the search object and ends by
 * calling Next, which stats each name only when its turn comes. A new First discards what was left
 * of the earlier search.
 */
#include "platform/FileSearch.h"

#include "platform/AsciiCase.h"
#include "platform/DataPath.h"
#include "platform/FileAttributes.h"
#include "platform/FolderListing.h"

#include <sys/stat.h>

namespace platform
{
namespace
{

constexpr int64_t kTicksFrom1601To1970 = 116444736000000000LL;

} // namespace

FileTime ToFileTime(int64_t unixSeconds, int64_t nanoseconds)
{
    // For 1 second and 250 nanoseconds this adds 10000000 + 2 ticks to the offset; what is left
    // below 100 nanoseconds is cut off.
    return static_cast<FileTime>(unixSeconds * 10000000LL + nanoseconds / 100 + kTicksFrom1601To1970);
}

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    if (pattern == "*.*")
        pattern = "*";
    // starP is the last star met and starN where the text after it was last tried. With "*ab"
    // against "aab", the b fails on the second a, so p goes back to 1 and n to 1, and the rest
    // matches.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n])))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starN = n;
        }
        else if (starP != std::string_view::npos)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
        {
            return false;
        }
    }
    // The name is used up, so only stars may remain: "a*" matches "a", "a?" does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool StatFindData(const std::string& path, FindData& data)
{
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0)
        return false;
    struct stat info = link;
    const bool isLink = S_ISLNK(link.st_mode);
    if (isLink && ::stat(path.c_str(), &info) != 0)
        info = link; // a dangling link describes itself

    // For a link that leads somewhere, size, times and the other attributes are the target's; only
    // the link bit tells of the link itself.
    data.attributes = AttributesFromMode(info.st_mode, isLink);
    data.creationTime = ToFileTime(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
    data.lastAccessTime = ToFileTime(info.st_atim.tv_sec, info.st_atim.tv_nsec);
    data.lastWriteTime = ToFileTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    data.size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
    const size_t slash = path.find_last_of('/');
    data.name = slash == std::string::npos ? path : path.substr(slash + 1);
    return true;
}

bool FileSearch::First(std::string_view pattern, FindData& data)
{
    mNames.clear();
    mNext = 0;
    const std::string native = NativeSeparators(pattern);
    const size_t slash = native.find_last_of('/');
    // The slash stays with the folder, so "/x*" searches "/" and not the current folder.
    const std::string folderPart = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
    const std::string namePattern = slash == std::string::npos ? native : native.substr(slash + 1);

    mFolder = folderPart.empty() ? std::string() : ResolveDataPath(folderPart);
    if (!mFolder.empty() && mFolder.back() != '/')
        mFolder += '/';

    const std::shared_ptr<const FolderListing> listing = ListFolder(mFolder);
    if (listing == nullptr)
        return false;
    // The listing's order is the search's: by name without regard to case.
    for (const FolderListingEntry& entry : listing->entries)
    {
        if (WildcardMatch(namePattern, entry.name))
            mNames.push_back(entry.name);
    }
    // Still false if every matching entry has vanished by now.
    return Next(data);
}

bool FileSearch::Next(FindData& data)
{
    while (mNext < mNames.size())
    {
        const std::string& name = mNames[mNext++];
        // An entry that vanished since the listing is passed over.
        if (StatFindData(mFolder + name, data))
        {
            data.name = name;
            return true;
        }
    }
    return false;
}

} // namespace platform
