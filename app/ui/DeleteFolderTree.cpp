/*
 * Deletes a folder and its contents after checking that it lies strictly below the save folder.
 * DeleteFolderTree resolves both paths and compares them, then hands the folder to RemoveTree,
 * which recurses depth first. The first failure ends the whole run, so a false result can leave
 * the tree partly deleted.
 */
#include "app/ui/DeleteFolderTree.h"

#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "platform/DataPath.h"
#include "platform/FolderLookBurst.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace qorv
{

namespace
{

namespace fs = std::filesystem;

constexpr size_t kLongestTreePath = 1024;

// The folder's entries, then the folder: links and files are unlinked, folders emptied first.
bool RemoveTree(const fs::path& folder)
{
    std::error_code error;
    // Listing the folder and unlinking its entries need owner rights on it. A failure here is
    // overwritten by the iterator's own result.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error))
    {
        const fs::path entry = entries->path();
        // This is the status of the link itself, so a link to a folder does not count as a
        // directory and is not entered.
        const fs::file_status status = fs::symlink_status(entry, error);
        if (error)
            return false;
        if (fs::is_directory(status))
        {
            if (!RemoveTree(entry))
                return false;
            continue;
        }
        // Changing permissions follows links and would alter the target, so links are left out.
        if (!fs::is_symlink(status))
            fs::permissions(entry, fs::perms::owner_write, fs::perm_options::add, error);
        const bool removed = fs::remove(entry, error);
        platform::NoteFolderChange();
        if (!removed || error)
        {
            TRACE_LINE(TRACE_ERROR, "Cannot delete %s", entry.c_str());
            return false;
        }
        TRACE_LINE(TRACE_PROGRESS, "Deleted %s", entry.c_str());
    }
    // An error left by the listing loop skips the removal of the folder and is reported below.
    const bool removed = !error && fs::remove(folder, error);
    platform::NoteFolderChange();
    if (!removed || error)
    {
        TRACE_LINE(TRACE_ERROR, "Cannot delete the folder %s", folder.c_str());
        return false;
    }
    TRACE_LINE(TRACE_PROGRESS, "Deleted the folder %s", folder.c_str());
    return true;
}

} // namespace

bool DeleteFolderTree(const char* path)
{
    if (path == nullptr || path[0] == '\0' || std::strlen(path) >= kLongestTreePath)
        return false;
    std::error_code error;
    const fs::path root = fs::canonical(platform::ResolveDataPath(gConfig.GetFolder(CONFIG_SAVEDIR)), error);
    if (error)
        return false;
    // The folder's own name is taken as it stands (a link there is not followed); the
    // folders above it are resolved.
    fs::path given = fs::absolute(platform::ResolveDataPath(path), error).lexically_normal();
    if (error)
        return false;
    // A path such as "saves/old/" has an empty last name after normalising; its parent path is
    // "saves/old".
    if (!given.has_filename())
        given = given.parent_path();
    const fs::path above = fs::canonical(given.parent_path(), error);
    if (error || given.filename() == "." || given.filename() == "..")
        return false;
    const fs::path folder = above / given.filename();
    const fs::path inside = folder.lexically_relative(root);
    // With root /data/user, the folder /data/user/a gives "a", the root itself "." and /data/other
    // "../other"; only the first passes.
    if (inside.empty() || inside == "." || *inside.begin() == "..")
    {
        TRACE_LINE(TRACE_ERROR, "Refused to delete %s: not inside the user data folder", path);
        return false;
    }
    if (!fs::is_directory(fs::symlink_status(folder, error)) || error)
        return false;
    return RemoveTree(folder);
}

} // namespace qorv
