/*
 * Creates and removes single folder entries through the system's calls, ending the standing of
 * FolderLookBurst stamps after each mkdir, rmdir or unlink, failed or not.
 */
#include "platform/FolderEntry.h"
#include "platform/FolderLookBurst.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

bool CreateFolder(const std::string& path)
{
    const bool made = ::mkdir(path.c_str(), 0777) == 0;
    // Noted after the call: a look taken between an earlier note and the change would keep the old
    // stamp as current.
    NoteFolderChange();
    return made;
}

bool RemoveFolder(const std::string& path)
{
    const bool removed = ::rmdir(path.c_str()) == 0;
    NoteFolderChange();
    return removed;
}

bool DeleteFileEntry(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode))
    {
        errno = EISDIR;
        return false;
    }
    // Unlinking needs write access to the folder only, so the file's own bit is tested here.
    if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0)
    {
        errno = EACCES;
        return false;
    }
    const bool removed = ::unlink(path.c_str()) == 0;
    NoteFolderChange();
    return removed;
}

} // namespace platform
