#include "platform/TempFile.h"

#include "platform/DataPath.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform
{

TempFile::~TempFile()
{
    Remove();
}

bool TempFile::Create(const std::string& folder, const std::string& prefix)
{
    Remove();
    if (CreateIn(folder.empty() ? std::string() : ResolveDataPath(folder), prefix))
        return true;
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    return !error && CreateIn(temporary.string(), prefix);
}

bool TempFile::CreateIn(const std::string& folder, const std::string& prefix)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += prefix + "XXXXXX";
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    // mkstemp creates the file with O_CREAT | O_EXCL and owner-only rights.
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0)
        return false;
    mDescriptor = descriptor;
    mPath = name.data();
    return true;
}

bool TempFile::Remove()
{
    if (mDescriptor < 0)
        return false;
    struct stat own = {};
    struct stat named = {};
    const bool same = fstat(mDescriptor, &own) == 0 && lstat(mPath.c_str(), &named) == 0 &&
                      own.st_dev == named.st_dev && own.st_ino == named.st_ino;
    const bool removed = same && unlink(mPath.c_str()) == 0;
    close(mDescriptor);
    mDescriptor = -1;
    mPath.clear();
    return removed;
}

} // namespace platform
