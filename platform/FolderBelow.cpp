/*
 * Walks down from a root folder, taking each step relative to a folder already open instead of
 * resolving a whole path again. Open splits the path, lets Entry choose the spelling on disk,
 * makes or checks that entry and then moves the one descriptor it keeps to it. Entry and HasFile
 * work on the folder where Open ended; after a failed Open there is none.
 */
#include "platform/FolderBelow.h"

#include "platform/DataPath.h"
#include "platform/FolderLookBurst.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

int OpenFolderAt(int folder, const char* name)
{
    int opened = -1;
    do
        opened = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    while (opened < 0 && errno == EINTR);
    return opened;
}

// Makes every folder on the way to path, the last part included; folders that exist and
// prefixes that are no folders fail harmlessly, and a folder that cannot be made shows in
// the open that follows.
void CreateFolders(const std::string& path)
{
    // Parents come first: "a/b" makes "a", then "a/b". Starting at 1 skips the empty prefix before
    // a leading slash.
    for (size_t end = 1; end <= path.size(); ++end)
    {
        if (end == path.size() || path[end] == '/')
            ::mkdir(path.substr(0, end).c_str(), 0777);
    }
    NoteFolderChange();
}

} // namespace

FolderBelow::~FolderBelow()
{
    Close();
}

void FolderBelow::Close()
{
    if (mFolder >= 0)
        ::close(mFolder);
    mFolder = -1;
}

bool FolderBelow::Open(const std::string& root, const std::string& path, bool create)
{
    Close();
    const std::string rootPath = root.empty() ? std::string(".") : ResolveDataPath(root);
    if (create)
        CreateFolders(rootPath);
    do
        mFolder = ::open(rootPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (mFolder < 0 && errno == EINTR);
    if (mFolder < 0)
        return false;

    size_t start = 0;
    while (start < path.size())
    {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::string part = path.substr(start, end - start);
        // Steps over the separator; after the last part start lies past the end and the loop
        // stops.
        start = end + 1;
        if (part.empty() || part == ".")
            continue;

        std::string entry;
        // Entry refuses "..", so the walk cannot climb back above the root.
        if (!Entry(part, entry))
        {
            Close();
            return false;
        }
        struct stat info;
        if (::fstatat(mFolder, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            const bool made = errno == ENOENT && create && ::mkdirat(mFolder, entry.c_str(), 0777) == 0;
            if (create)
                NoteFolderChange();
            if (!made)
            {
                Close();
                return false;
            }
        }
        else if (S_ISLNK(info.st_mode))
        {
            Close();
            errno = EACCES;
            return false;
        }
        // Opened without following: a link put in place since the look above is refused too.
        const int next = OpenFolderAt(mFolder, entry.c_str());
        if (next < 0)
        {
            // Kept aside because closing the folder may change errno.
            const int error = errno;
            Close();
            errno = error == ELOOP ? EACCES : error;
            return false;
        }
        ::close(mFolder);
        // The parent is given up only now, since opening the next folder needed its descriptor.
        mFolder = next;
    }
    return true;
}

bool FolderBelow::Entry(const std::string& name, std::string& entry) const
{
    bool plain = !name.empty() && name != "." && name != "..";
    for (const char c : name)
        plain = plain && !IsSeparator(c);
    if (!plain || mFolder < 0)
    {
        errno = plain ? EBADF : EACCES;
        return false;
    }
    // From here on the answer is true: if the folder cannot be listed or nothing matches, name
    // itself stands, and the caller's own open or stat finds out whether it exists.
    entry = name;
    struct stat info;
    if (::fstatat(mFolder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return true;

    // A listing of its own: the folder's descriptor keeps no position to disturb.
    const int listing = ::openat(mFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return true;
    // On success the stream owns the descriptor and closedir closes it; only after a failure is it
    // closed by hand.
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr)
    {
        ::close(listing);
        return true;
    }
    bool found = false;
    while (const dirent* item = ::readdir(dir))
    {
        const std::string candidate = item->d_name;
        // The smallest spelling wins whatever order readdir gives: for "readme", "README" is taken
        // over "Readme". The found test is needed because entry still holds name at first, which
        // must not compete with the candidates.
        if (EqualsNoCase(candidate, name) && (!found || candidate < entry))
        {
            entry = candidate;
            found = true;
        }
    }
    ::closedir(dir);
    return true;
}

bool FolderBelow::HasFile(const std::string& name) const
{
    std::string entry;
    struct stat info;
    return Entry(name, entry) && ::fstatat(mFolder, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode);
}

} // namespace platform
