#include "platform/File.h"

#include "platform/FileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform
{

namespace
{

using FileKey = std::pair<dev_t, ino_t>;

// Every open reads; some also write. What an open denies to the others follows from its
// share mode.
struct OpenMode
{
    bool write = false;
    bool denyRead = false;
    bool denyWrite = false;
};

OpenMode MakeMode(bool write, FileShare share)
{
    OpenMode mode;
    mode.write = write;
    mode.denyRead = share == FILE_SHARE_NONE;
    mode.denyWrite = share != FILE_SHARE_READ_WRITE;
    return mode;
}

// The opens alive on one file.
struct OpenEntry
{
    int opens = 0;
    int writers = 0;
    int denyingRead = 0;
    int denyingWrite = 0;
};

struct OpenDescriptor
{
    FileKey key;
    OpenMode mode;
};

// Every file open through here, by identity, and the identity of every descriptor.
struct SharingTable
{
    std::mutex mutex;
    std::map<FileKey, OpenEntry> files;
    std::map<FileDescriptor, OpenDescriptor> descriptors;
};

SharingTable& Table()
{
    static SharingTable table;
    return table;
}

bool Conflicts(const OpenEntry& entry, const OpenMode& mode)
{
    return entry.denyingRead > 0 || (mode.write && entry.denyingWrite > 0) ||
           (mode.denyRead && entry.opens > 0) || (mode.denyWrite && entry.writers > 0);
}

// Enters an open descriptor in the table, or closes it with the sharing violation when the
// opens alive on the file do not allow it.
bool Enter(FileDescriptor file, const struct stat& info, const OpenMode& mode)
{
    SharingTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    const FileKey key(info.st_dev, info.st_ino);
    OpenEntry& entry = table.files[key];
    if (Conflicts(entry, mode))
    {
        if (entry.opens == 0)
            table.files.erase(key);
        ::close(file);
        errno = SharingViolationCode();
        return false;
    }
    ++entry.opens;
    entry.writers += mode.write ? 1 : 0;
    entry.denyingRead += mode.denyRead ? 1 : 0;
    entry.denyingWrite += mode.denyWrite ? 1 : 0;
    table.descriptors[file] = OpenDescriptor{key, mode};
    return true;
}

// Keeps the error of a failed call across the close.
void CloseKeepingError(FileDescriptor file)
{
    const int error = errno;
    ::close(file);
    errno = error;
}

FileDescriptor OpenNoInterrupt(const std::string& path, int flags)
{
    FileDescriptor file = -1;
    do
        file = ::open(path.c_str(), flags, 0666);
    while (file < 0 && errno == EINTR);
    return file;
}

constexpr int64_t kTicksPerSecond = 10000000LL;

} // namespace

int SharingViolationCode()
{
    return EBUSY;
}

int AccessDeniedCode()
{
    return EACCES;
}

FileDescriptor OpenFileForReading(const std::string& path, FileShare share)
{
    const FileDescriptor file = OpenNoInterrupt(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return INVALID_FILE;

    struct stat info;
    if (::fstat(file, &info) != 0)
    {
        CloseKeepingError(file);
        return INVALID_FILE;
    }
    if (S_ISDIR(info.st_mode))
    {
        ::close(file);
        errno = EISDIR;
        return INVALID_FILE;
    }
    return Enter(file, info, MakeMode(false, share)) ? file : INVALID_FILE;
}

FileDescriptor CreateFileForWriting(const std::string& path)
{
    // Emptied only once the sharing rules allow the open.
    const FileDescriptor file = OpenNoInterrupt(path, O_RDWR | O_CREAT | O_CLOEXEC);
    if (file < 0)
        return INVALID_FILE;

    struct stat info;
    if (::fstat(file, &info) != 0)
    {
        CloseKeepingError(file);
        return INVALID_FILE;
    }
    if (!Enter(file, info, MakeMode(true, FILE_SHARE_READ)))
        return INVALID_FILE;
    if (::ftruncate(file, 0) != 0)
    {
        const int error = errno;
        CloseFile(file);
        errno = error;
        return INVALID_FILE;
    }
    return file;
}

void CloseFile(FileDescriptor file)
{
    if (file == INVALID_FILE)
        return;
    {
        SharingTable& table = Table();
        std::lock_guard<std::mutex> lock(table.mutex);
        const auto descriptor = table.descriptors.find(file);
        if (descriptor != table.descriptors.end())
        {
            const OpenMode& mode = descriptor->second.mode;
            const auto entry = table.files.find(descriptor->second.key);
            if (entry != table.files.end())
            {
                entry->second.writers -= mode.write ? 1 : 0;
                entry->second.denyingRead -= mode.denyRead ? 1 : 0;
                entry->second.denyingWrite -= mode.denyWrite ? 1 : 0;
                if (--entry->second.opens <= 0)
                    table.files.erase(entry);
            }
            table.descriptors.erase(descriptor);
        }
    }
    ::close(file);
}

int64_t ReadFile(FileDescriptor file, void* destination, uint32_t count)
{
    // The system moves at most about 2 GiB in one read anyway.
    const size_t bytes = std::min<size_t>(count, 0x7ffff000u);
    ssize_t delivered = -1;
    do
        delivered = ::read(file, destination, bytes);
    while (delivered < 0 && errno == EINTR);
    return delivered;
}

int64_t WriteFile(FileDescriptor file, const void* source, uint32_t count)
{
    const size_t bytes = std::min<size_t>(count, 0x7ffff000u);
    ssize_t written = -1;
    do
        written = ::write(file, source, bytes);
    while (written < 0 && errno == EINTR);
    return written;
}

bool GetFilePosition(FileDescriptor file, uint64_t& position)
{
    const off_t offset = ::lseek(file, 0, SEEK_CUR);
    if (offset < 0)
        return false;
    position = static_cast<uint64_t>(offset);
    return true;
}

bool SetFilePosition(FileDescriptor file, uint64_t position)
{
    if (position > static_cast<uint64_t>(INT64_MAX))
    {
        errno = EINVAL;
        return false;
    }
    return ::lseek(file, static_cast<off_t>(position), SEEK_SET) >= 0;
}

bool GetFileSize(FileDescriptor file, uint64_t& size)
{
    struct stat info;
    if (::fstat(file, &info) != 0)
        return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool SetFileSize(FileDescriptor file, uint64_t size)
{
    if (size > static_cast<uint64_t>(INT64_MAX))
    {
        errno = EINVAL;
        return false;
    }
    int result = -1;
    do
        result = ::ftruncate(file, static_cast<off_t>(size));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool SetFileWriteTime(FileDescriptor file, FileTime lastWriteTime)
{
    // Ticks since 1601, taken apart with the remainder kept non-negative for times before 1970.
    const int64_t ticks = static_cast<int64_t>(lastWriteTime - ToFileTime(0, 0));
    int64_t seconds = ticks / kTicksPerSecond;
    int64_t remainder = ticks % kTicksPerSecond;
    if (remainder < 0)
    {
        --seconds;
        remainder += kTicksPerSecond;
    }
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>(remainder * 100);
    return ::futimens(file, times) == 0;
}

bool DescribeFile(FileDescriptor file, FileDescription& description)
{
    struct stat info;
    if (::fstat(file, &info) != 0)
        return false;
    description.attributes = AttributesFromMode(info.st_mode, false);
    description.size = static_cast<uint64_t>(info.st_size);
    description.lastWriteTime = ToFileTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    return true;
}

bool GetOnDiskSize(const std::string& path, uint64_t& size)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    // Blocks are counted in whole units, so an ordinary file takes more than its size.
    size = std::min(static_cast<uint64_t>(info.st_size), static_cast<uint64_t>(info.st_blocks) * 512);
    return true;
}

} // namespace platform
