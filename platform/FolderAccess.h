// Whether the program may write into a folder: on this system the test for the rights that
// an administrator has over the installation folder.
#pragma once

#include <string>

namespace platform
{

// True when folder (resolved as a data path; "" is the current folder) exists and the
// process may create files in it.
bool IsFolderWritable(const std::string& folder);

} // namespace platform
