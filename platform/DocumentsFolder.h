// The user's documents folder, where per-user copies of the game's settings go when the
// installation folder cannot be written.
#pragma once

#include <string>

namespace platform
{

// The variable XDG_DOCUMENTS_DIR when it names an absolute folder, else XDG_DOCUMENTS_DIR
// from $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset), else
// $HOME/Documents when that folder exists, else $HOME. Without a trailing separator;
// "" when none can be determined (no HOME).
std::string DocumentsFolder();

} // namespace platform
