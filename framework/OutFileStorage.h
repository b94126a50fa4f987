// A writable storage of files and folders: besides the storage's operations it creates
// files as such, sets their times and removes them.
#pragma once

#include "framework/OutFile.h"
#include "framework/OutStorage.h"
#include "platform/FileSearch.h"

namespace qorv
{

class OutFileStorage : public OutStorage
{
public:
    // Creates the file, or empties an existing one, creating missing folders on the way.
    virtual SafePointer<OutFile> openFile(const std::string& name, int flags) = 0;
    virtual ResourcePointer<OutFileStorage> openSubFileStorage(const std::string& name) = 0;
    // Sets only the time of the last write. A file that cannot be opened shows the
    // "File error" box; false then, and when the time cannot be set.
    virtual bool setFileTime(const std::string& name, platform::FileTime lastWriteTime) = 0;
    // Deletes the files and folders (with all they hold) whose names match the pattern's
    // last component ("*", "?") in the folder its other components name. Links are removed
    // themselves, never what they point to. Never shows a box; false when an entry could
    // not be removed.
    virtual bool remove(const std::string& pattern) = 0;
};

} // namespace qorv
