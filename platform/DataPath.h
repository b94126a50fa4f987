// Names of files as data files and players write them: either separator, any letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform
{

// The name with every backslash turned into a slash.
std::string NativeSeparators(std::string_view name);

// What ResolveDataPath's last look at the disk saw, when that look was at the very path it
// gave (a look that does not follow a link in the last place), so that an open right after
// need not look again.
struct DataPathLook
{
    std::string path;
    bool looked = false; // false: the path was given without a look at it
    int error = 0;       // the look's error code; 0 when an entry was there
    unsigned mode = 0;   // that entry's type and permission bits
    int64_t size = 0;    // and its size in bytes
};

// The path to open for a name. Each component that exists is matched without regard to
// letter case (an exact match first); from the first component that does not exist on,
// the rest is kept as given, so a new file is created under the name as written.
std::string ResolveDataPath(std::string_view name, DataPathLook* look = nullptr);

// Whether the file a name resolves to lies inside folder (both resolved as above and made
// absolute): absolute names elsewhere and ".." components that climb out are outside.
bool IsInsideFolder(std::string_view name, std::string_view folder);

// True for a name that is a file name alone: not empty, not "." or "..", no separator of
// either kind and no drive colon, so that joined to a folder it stays inside that folder.
bool IsBareFileName(std::string_view name);

// Case-insensitive comparison of ASCII letters; other bytes compare exactly.
bool EqualsNoCase(std::string_view a, std::string_view b);
// name with its ASCII letters in lower case: two names are EqualsNoCase exactly when their
// folded forms are equal, so the folded form keys a table of names.
std::string FoldedCase(std::string_view name);

} // namespace platform
