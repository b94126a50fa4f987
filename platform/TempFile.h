// A temporary file made for one job: created under a fresh name that no other file has
// (never an existing file opened anew), and removed only while the name still leads to the
// file this object created. The name's unique part is digits, so the game's own file layer
// opens it under the name it has.
#pragma once

#include <string>

namespace platform
{

class TempFile
{
public:
    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    // Creates an empty file named prefix followed by a unique run of digits and suffix in folder
    // (the current folder when empty), or in the system's temporary folder when folder takes no
    // file. False when no file could be created.
    bool Create(const std::string& folder, const std::string& prefix, const std::string& suffix = "");
    const std::string& GetPath() const { return mPath; }
    // Removes the file when its name still leads to it, and closes it; false when the name
    // leads elsewhere now (the other file is left alone) or nothing was created.
    bool Remove();

private:
    bool CreateIn(const std::string& folder, const std::string& prefix, const std::string& suffix);

    std::string mPath;
    int mDescriptor = -1;
};

} // namespace platform
