// A storage of files: besides the storage's operations it opens files as such, lists
// them and opens storages over its sub-folders.
#pragma once

#include "framework/FileList.h"
#include "framework/InFile.h"
#include "framework/InStorage.h"

namespace qorv
{

class InFileStorage : public InStorage
{
public:
    // The files in folder (relative to the storage) whose names match pattern ("*", "?"),
    // in every sub-folder as well when recursive. Null when the folder is refused.
    virtual SafePointer<FileList> createFileList(const std::string& folder, const std::string& pattern,
                                                 bool recursive) = 0;
    // A file that cannot be opened shows the "File error" box and gives a null pointer.
    virtual SafePointer<InFile> openFile(const std::string& name, int flags) = 0;
    virtual ResourcePointer<InFileStorage> openSubFileStorage(const std::string& name) = 0;
};

} // namespace qorv
