// A folder reached from a root folder one name at a time, never through a symbolic link:
// whatever the links below the root point to, nothing a name says leads out of it. The
// root itself is taken as given (it resolves like a data path, links included). Names
// match existing entries without regard to letter case, an exact match first, as data
// paths do. The storages open, create and describe every file through one of these.
#pragma once

#include <string>

namespace platform
{

class FolderBelow
{
public:
    FolderBelow() = default;
    ~FolderBelow();
    FolderBelow(const FolderBelow&) = delete;
    FolderBelow& operator=(const FolderBelow&) = delete;

    // Opens root ("" is the current folder), then each folder of path, '/' or '\'
    // separated; empty and "." parts are passed over. With create, missing folders are
    // made, the root's own included. False, with the calling thread's last error code
    // set, when a part is missing, is no folder, or is a link or ".." (access denied).
    bool Open(const std::string& root, const std::string& path, bool create);

    // The entry of this folder that name stands for: an exact match, else the first by
    // byte order of those equal without regard to case, else name itself. False (access
    // denied) for a name that is empty, "." or "..", or holds a separator.
    bool Entry(const std::string& name, std::string& entry) const;
    // True when name stands for a regular file of this folder. Never opens it, so a pipe
    // or a device cannot block; a link is no file here.
    bool HasFile(const std::string& name) const;

    // The open folder, for the file layer's opens relative to it; -1 before Open.
    int Descriptor() const { return mFolder; }

private:
    void Close();

    int mFolder = -1;
};

} // namespace platform
