// The folders this system chose for the game's files: the user's home, configuration, data,
// cache and documents folders, the temporary folder and the folder the game runs from, plus any
// folder the game registers as its own root (the documents folder it moved its files to). An
// absolute name that starts in one of them is partly the system's: that part is a path as the
// system gave it, never a game name to re-encode.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform
{

// Adds an absolute folder to the roots, without the separators it ends in (either slash);
// "" and "/" add nothing.
void AddSystemFolder(std::string_view folder);

// The length of the longest root that name starts with as whole components (followed by a
// separator or the end); 0 for a relative name or one under no root.
size_t SystemFolderPrefixLength(std::string_view name);

} // namespace platform
