// The names a storage accepts: relative to its root and staying below it.
#pragma once

#include <string>

namespace qorv
{

// False for an absolute name ("/x", "\x"), a drive prefix ("C:x") and any ".." component,
// with either separator. The empty name (the root itself) is accepted.
bool isNameBelowRoot(const std::string& name);

// Where a storage's root and a name meet. The root is a prefix joined to the name without
// a separator, so the folder it names is its text up to its last separator ("" for the
// current folder); the rest of the root, then the name, lie below that folder: folders
// (separated by '/' or '\') and, after the last separator, the entry.
struct StoragePath
{
    std::string rootFolder;
    std::string folders;
    std::string entry;
};

StoragePath splitStoragePath(const std::string& root, const std::string& name);

} // namespace qorv
