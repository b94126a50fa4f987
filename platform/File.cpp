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

struct OpenEntry
{
    int opens = 0;
    bool exclusive = false;
};

// Every file open through here, by identity, and the identity of every descriptor.
struct SharingTable
{
    std::mutex mutex;
    std::map<FileKey, OpenEntry> files;
    std::map<FileDescriptor, FileKey> descriptors;
};

SharingTable& Table()
{
    static SharingTable table;
    return table;
}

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
    FileDescriptor file = -1;
    do
        file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (file < 0 && errno == EINTR);
    if (file < 0)
        return INVALID_FILE;

    struct stat info;
    if (::fstat(file, &info) != 0)
    {
        const int error = errno;
        ::close(file);
        errno = error;
        return INVALID_FILE;
    }
    if (S_ISDIR(info.st_mode))
    {
        ::close(file);
        errno = EISDIR;
        return INVALID_FILE;
    }

    SharingTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    const FileKey key(info.st_dev, info.st_ino);
    OpenEntry& entry = table.files[key];
    if (entry.exclusive || (share == FILE_SHARE_NONE && entry.opens > 0))
    {
        if (entry.opens == 0)
            table.files.erase(key);
        ::close(file);
        errno = SharingViolationCode();
        return INVALID_FILE;
    }
    ++entry.opens;
    entry.exclusive = share == FILE_SHARE_NONE;
    table.descriptors[file] = key;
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
            const auto entry = table.files.find(descriptor->second);
            if (entry != table.files.end() && --entry->second.opens <= 0)
                table.files.erase(entry);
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
