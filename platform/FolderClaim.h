// A folder claimed by this process for as long as it runs, so that a second process of the game
// on the same folder can tell it is not alone there (an advisory lock on the folder itself:
// nothing is written into it, and the claim ends with the process however it ends).
#pragma once

#include <string>

namespace platform
{

// Claims folder for this process, giving up a folder it claimed before. False when another
// process holds the folder (the claim is then not held); true when this process holds it now,
// or when the folder cannot be opened to be claimed (there is nothing to share then).
bool ClaimFolder(const std::string& folder);

} // namespace platform
