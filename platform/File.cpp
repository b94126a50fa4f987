#include "platform/File.h"

#include "platform/FileAttributes.h"
#include "platform/FolderBelow.h"
#include "platform/FolderLookBurst.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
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

// Never destroyed: files still open when the process exits (an archive some static still holds)
// are closed from static destructors that may run after this table's would have.
SharingTable& Table()
{
    static SharingTable* table = new SharingTable;
    return *table;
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

FileDescriptor OpenNoInterrupt(int folder, const std::string& name, int flags)
{
    FileDescriptor file = -1;
    do
        file = ::openat(folder, name.c_str(), flags, 0666);
    while (file < 0 && errno == EINTR);
    if ((flags & O_CREAT) != 0)
        NoteFolderChange();
    return file;
}

// The error for an entry that is no regular file.
int NotAFileCode(mode_t mode)
{
    return S_ISDIR(mode) ? EISDIR : EACCES;
}

enum FileAccess
{
    ACCESS_READ,
    ACCESS_WRITE,  // emptied
    ACCESS_APPEND, // written at the end
};

// Opens name (relative to folder) when it is a regular file, or creates it for writing
// when it is missing. What is no regular file is refused before it is opened; the open
// itself does not wait, and what it opened is checked again, since the entry may have
// changed in between. Without following, a link is refused too.
FileDescriptor OpenRegularFile(int folder, const std::string& name, FileAccess access, bool follow,
                               FileShare share)
{
    const bool write = access != ACCESS_READ;
    struct stat info;
    if (::fstatat(folder, name.c_str(), &info, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0)
    {
        if (!S_ISREG(info.st_mode))
        {
            errno = NotAFileCode(info.st_mode);
            return INVALID_FILE;
        }
    }
    else if (!write || errno != ENOENT)
    {
        return INVALID_FILE;
    }

    const int modes[] = {O_RDONLY, O_RDWR | O_CREAT, O_WRONLY | O_APPEND | O_CREAT};
    const int flags = modes[access] | O_CLOEXEC | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW);
    const FileDescriptor file = OpenNoInterrupt(folder, name, flags);
    if (file < 0)
    {
        if (errno == ELOOP && !follow)
            errno = EACCES;
        return INVALID_FILE;
    }
    if (::fstat(file, &info) != 0)
    {
        CloseKeepingError(file);
        return INVALID_FILE;
    }
    if (!S_ISREG(info.st_mode))
    {
        ::close(file);
        errno = NotAFileCode(info.st_mode);
        return INVALID_FILE;
    }
    // F_SETFL sets only the status flags: the open's own, without O_NONBLOCK.
    if (::fcntl(file, F_SETFL, flags & ~O_NONBLOCK) == -1)
    {
        CloseKeepingError(file);
        return INVALID_FILE;
    }

    if (!Enter(file, info, MakeMode(write, write ? FILE_SHARE_READ : share)))
        return INVALID_FILE;
    // Emptied only once the sharing rules allow the open.
    if (access == ACCESS_WRITE && ::ftruncate(file, 0) != 0)
    {
        const int error = errno;
        CloseFile(file);
        errno = error;
        return INVALID_FILE;
    }
    return file;
}

constexpr int64_t kTicksPerSecond = 10000000LL;

// The open flags of a C runtime mode text; false for a text it does not know.
bool StreamFlags(const char* mode, int& flags, bool& truncate)
{
    const std::string text = mode != nullptr ? mode : "";
    const bool update = text.find('+') != std::string::npos;
    truncate = false;
    switch (text.empty() ? '\0' : text[0])
    {
    case 'r':
        flags = update ? O_RDWR : O_RDONLY;
        return true;
    case 'w':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT;
        truncate = true;
        return true;
    case 'a':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        return true;
    default:
        return false;
    }
}

// The type and permission bits of the entry at path, links followed, as a stat finds them:
// the resolver's look at that path where it saw no link in the last place (a stat would find
// the same), else a stat now. False, with the error code set, when there is none.
bool ModeBeforeOpen(const std::string& path, const DataPathLook* look, mode_t& mode)
{
    if (look != nullptr && look->looked && look->path == path && (look->error != 0 || !S_ISLNK(look->mode)))
    {
        if (look->error != 0)
        {
            errno = look->error;
            return false;
        }
        mode = static_cast<mode_t>(look->mode);
        return true;
    }
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    mode = info.st_mode;
    return true;
}

// Opens path with flags when it is a regular file or missing (and flags create it). The
// entry is looked at before the open and the opened file again after it, since the entry
// may change in between; the open itself never waits. Emptied only once it is known to be
// a regular file.
FileDescriptor OpenRegularStream(const std::string& path, int flags, bool truncate, bool* notAFile,
                                 const DataPathLook* look)
{
    if (notAFile != nullptr)
        *notAFile = false;
    const auto refuse = [notAFile](mode_t mode)
    {
        if (notAFile != nullptr)
            *notAFile = true;
        errno = NotAFileCode(mode);
        return INVALID_FILE;
    };
    mode_t before = 0;
    if (ModeBeforeOpen(path, look, before) && !S_ISREG(before))
        return refuse(before);
    struct stat info;
    const FileDescriptor file = OpenNoInterrupt(AT_FDCWD, path, flags | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return INVALID_FILE;
    if (::fstat(file, &info) != 0)
    {
        CloseKeepingError(file);
        return INVALID_FILE;
    }
    if (!S_ISREG(info.st_mode))
    {
        ::close(file);
        return refuse(info.st_mode);
    }
    if (::fcntl(file, F_SETFL, flags) == -1 || (truncate && ::ftruncate(file, 0) != 0))
    {
        CloseKeepingError(file);
        return INVALID_FILE;
    }
    return file;
}

} // namespace

std::FILE* OpenFileStream(const std::string& path, const char* mode, bool* notAFile, const DataPathLook* look)
{
    int flags = 0;
    bool truncate = false;
    if (notAFile != nullptr)
        *notAFile = false;
    if (!StreamFlags(mode, flags, truncate))
    {
        errno = EINVAL;
        return nullptr;
    }
    const FileDescriptor file = OpenRegularStream(path, flags, truncate, notAFile, look);
    if (file == INVALID_FILE)
        return nullptr;
    std::FILE* stream = ::fdopen(file, mode);
    if (stream == nullptr)
        CloseKeepingError(file);
    return stream;
}

bool IsReadableFile(const std::string& path, bool* notAFile, const DataPathLook* look)
{
    if (notAFile != nullptr)
        *notAFile = false;
    mode_t mode = 0;
    if (!ModeBeforeOpen(path, look, mode))
        return false;
    if (!S_ISREG(mode))
    {
        if (notAFile != nullptr)
            *notAFile = true;
        errno = NotAFileCode(mode);
        return false;
    }
    return ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

FileDescriptor OpenStreamForReading(const std::string& path, bool* notAFile, const DataPathLook* look)
{
    return OpenRegularStream(path, O_RDONLY, false, notAFile, look);
}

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
    return OpenRegularFile(AT_FDCWD, path, ACCESS_READ, true, share);
}

FileDescriptor CreateFileForWriting(const std::string& path)
{
    return OpenRegularFile(AT_FDCWD, path, ACCESS_WRITE, true, FILE_SHARE_READ);
}

FileDescriptor OpenFileForReading(const FolderBelow& folder, const std::string& name, FileShare share)
{
    std::string entry;
    if (!folder.Entry(name, entry))
        return INVALID_FILE;
    return OpenRegularFile(folder.Descriptor(), entry, ACCESS_READ, false, share);
}

FileDescriptor CreateFileForWriting(const FolderBelow& folder, const std::string& name)
{
    std::string entry;
    if (!folder.Entry(name, entry))
        return INVALID_FILE;
    return OpenRegularFile(folder.Descriptor(), entry, ACCESS_WRITE, false, FILE_SHARE_READ);
}

FileDescriptor OpenFileForAppending(const std::string& path)
{
    return OpenRegularFile(AT_FDCWD, path, ACCESS_APPEND, false, FILE_SHARE_READ);
}

bool CloseFile(FileDescriptor file)
{
    if (file == INVALID_FILE)
        return true;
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
    // A close that a signal interrupted has released the descriptor all the same: no retry.
    return ::close(file) == 0 || errno == EINTR;
}

FileDescriptor CreateNewFile(const std::string& path, unsigned mode)
{
    FileDescriptor file = -1;
    do
        file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      static_cast<mode_t>(mode & 07777));
    while (file < 0 && errno == EINTR);
    NoteFolderChange();
    return file < 0 ? INVALID_FILE : file;
}

FileDescriptor DuplicateFile(FileDescriptor file)
{
    const FileDescriptor copy = ::fcntl(file, F_DUPFD_CLOEXEC, 0);
    return copy < 0 ? INVALID_FILE : copy;
}

bool SetFilePermissions(FileDescriptor file, unsigned mode)
{
    return ::fchmod(file, static_cast<mode_t>(mode & 07777)) == 0;
}

bool SyncFile(FileDescriptor file)
{
    int result = -1;
    do
        result = ::fsync(file);
    while (result != 0 && errno == EINTR);
    return result == 0;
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

int64_t ReadFileAt(FileDescriptor file, uint64_t position, void* destination, uint32_t count)
{
    if (position > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
    {
        errno = EINVAL;
        return -1;
    }
    const size_t bytes = std::min<size_t>(count, 0x7ffff000u);
    ssize_t delivered = -1;
    do
        delivered = ::pread(file, destination, bytes, static_cast<off_t>(position));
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

bool GetStreamSize(std::FILE* stream, uint64_t& size)
{
    return GetFileSize(fileno(stream), size);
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

namespace
{

uint64_t OnDiskSize(const struct stat& info)
{
    // Blocks are counted in whole units, so an ordinary file takes more than its size.
    return std::min(static_cast<uint64_t>(info.st_size), static_cast<uint64_t>(info.st_blocks) * 512);
}

} // namespace

bool GetOnDiskSize(const std::string& path, uint64_t& size)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    size = OnDiskSize(info);
    return true;
}

bool GetOnDiskSize(FileDescriptor file, uint64_t& size)
{
    struct stat info;
    if (::fstat(file, &info) != 0)
        return false;
    size = OnDiskSize(info);
    return true;
}

} // namespace platform
