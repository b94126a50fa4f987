/*
 * Measures how much of an absolute name belongs to a folder the system or the game chose.
 * AddSystemFolder stores extra roots; SystemFolderPrefixLength compares the name with the
 * environment's folders, the current folder and those roots, and keeps the longest match. The
 * stored roots are shared between threads under one mutex, while the environment and the current
 * folder are read afresh on each call.
 */
#include "platform/SystemFolders.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace
{

std::mutex sRegisteredMutex;
std::vector<std::string> sRegistered;

// The environment's folders are read on every call: a test or the player may change them.
constexpr const char* kFolderVariables[] = {"HOME",           "XDG_CONFIG_HOME",   "XDG_DATA_HOME",
                                            "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR", "TMPDIR"};

std::string_view WithoutTrailingSeparators(std::string_view folder)
{
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.remove_suffix(1);
    return folder;
}

// root's length when name starts with it as whole components, else 0.
size_t RootLength(std::string_view name, std::string_view root)
{
    root = WithoutTrailingSeparators(root);
    // The size test drops an empty value and "/", which is empty once its separator is cut;
    // otherwise the root would match every absolute name.
    if (root.size() < 2 || root[0] != '/' || name.size() < root.size() || name.compare(0, root.size(), root) != 0)
        return 0;
    // With root /tmp, the name /tmp/a gives 4, while /tmpfile gives 0 because its character at
    // index 4 is f.
    const bool whole = name.size() == root.size() || name[root.size()] == '/' || name[root.size()] == '\\';
    return whole ? root.size() : 0;
}

} // namespace

void AddSystemFolder(std::string_view folder)
{
    folder = WithoutTrailingSeparators(folder);
    if (folder.size() < 2 || folder[0] != '/')
        return;
    std::lock_guard<std::mutex> lock(sRegisteredMutex);
    for (const std::string& known : sRegistered)
    {
        if (known == folder)
            return;
    }
    sRegistered.emplace_back(folder);
}

size_t SystemFolderPrefixLength(std::string_view name)
{
    if (name.empty() || name[0] != '/')
        return 0;
    size_t longest = 0;
    for (const char* variable : kFolderVariables)
    {
        if (const char* value = std::getenv(variable))
            longest = std::max(longest, RootLength(name, value));
    }
    char current[4096];
    if (::getcwd(current, sizeof(current)) != nullptr)
        longest = std::max(longest, RootLength(name, current));
    std::lock_guard<std::mutex> lock(sRegisteredMutex);
    for (const std::string& root : sRegistered)
        longest = std::max(longest, RootLength(name, root));
    return longest;
}

} // namespace platform
