#include "platform/FolderLookBurst.h"
#include "platform/TempFile.h"

#include "platform/DataPath.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

// Eight digits: a name taken already is met rarely enough that a few tries always find one.
constexpr int kUniqueDigits = 8;
constexpr uint32_t kUniqueRange = 100000000;
constexpr int32_t kCreateAttempts = 100;

} // namespace

TempFile::~TempFile()
{
    Remove();
}

bool TempFile::Create(const std::string& folder, const std::string& prefix, const std::string& suffix)
{
    Remove();
    if (CreateIn(folder.empty() ? std::string() : ResolveDataPath(folder), prefix, suffix))
        return true;
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    return !error && CreateIn(temporary.string(), prefix, suffix);
}

bool TempFile::CreateIn(const std::string& folder, const std::string& prefix, const std::string& suffix)
{
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    base += prefix;
    // Digits only after the prefix, never mkstemp's letters: a random run of letters can end
    // like a reserved device name ("...AUX", "...Con"), which the game's file layer escapes,
    // so the game would not open the file under the name it was written as.
    std::random_device seed;
    for (int32_t attempt = 0; attempt < kCreateAttempts; ++attempt)
    {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%0*u", kUniqueDigits, static_cast<unsigned>(seed() % kUniqueRange));
        const std::string path = base + digits + suffix;
        // Created, never opened anew: owner-only rights, as mkstemp makes them.
        const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        NoteFolderChange();
        if (descriptor >= 0)
        {
            mDescriptor = descriptor;
            mPath = path;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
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
    NoteFolderChange();
    close(mDescriptor);
    mDescriptor = -1;
    mPath.clear();
    return removed;
}

} // namespace platform
