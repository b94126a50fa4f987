/*
 * Checks that a name cannot climb out of a storage's root, and splits root plus name into folder
 * and entry by text alone, without touching the disk.
 */
#include "framework/StorageName.h"

namespace qorv
{

bool isNameBelowRoot(const std::string& name)
{
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        // Only a whole component counts: "a/../b" is refused, "a..b" passes.
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

StoragePath splitStoragePath(const std::string& root, const std::string& name)
{
    const size_t rootEnd = root.find_last_of("/\\");
    const size_t split = rootEnd == std::string::npos ? 0 : rootEnd + 1;
    StoragePath path;
    path.rootFolder = root.substr(0, split);
    // Root "data/pre" and name "a/b.txt" give rootFolder "data/", below "prea/b.txt", folders
    // "prea" and entry "b.txt".
    const std::string below = root.substr(split) + name;
    const size_t last = below.find_last_of("/\\");
    if (last == std::string::npos)
    {
        path.entry = below;
        return path;
    }
    path.folders = below.substr(0, last);
    path.entry = below.substr(last + 1);
    return path;
}

} // namespace qorv
