/*
 * Asks for write and search rights together, because making an entry in a folder takes both;
 * access judges by the process's real user.
 */
#include "platform/FolderAccess.h"

#include "platform/DataPath.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

bool IsFolderWritable(const std::string& folder)
{
    const std::string path = folder.empty() ? std::string(".") : ResolveDataPath(folder);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

} // namespace platform
