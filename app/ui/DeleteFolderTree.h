// Removes a folder of the player's data with everything below it.
#pragma once

namespace qorv
{

// Deletes every file below the folder (write-protected ones too), then its sub-folders and
// the folder itself; a link is removed as a link, never followed. Only a folder strictly
// inside the user-data folder (Config.ini SAVEDIR) is touched: "", ".", "..", a root, the
// user-data folder itself, a path of 1,024 characters or more and one that leads out are
// refused. Each removal is logged. False when refused or at the first entry that cannot go.
bool DeleteFolderTree(const char* path);

} // namespace qorv
