// Creating and removing the entries of a folder: folders, files and links. Paths are taken
// as given (resolve data paths first). Failures leave the calling thread's last error code.
#pragma once

#include <string>

namespace platform
{

// False when the folder exists already, its parent is missing or the system refuses.
bool CreateFolder(const std::string& path);
// Only an empty folder is removed.
bool RemoveFolder(const std::string& path);
// Deletes a file, or a link itself whatever it points to. A file without its owner's write
// bit (read-only) is kept and the delete fails, as it would for another program; a folder
// is not deleted.
bool DeleteFileEntry(const std::string& path);

} // namespace platform
