// Files opened as plain descriptors, with the sharing rules of the game's storages: a
// shared open lets others go on reading and writing the file; an exclusive open fails
// while any other open of the file is alive and keeps later opens out until it is closed;
// a file open for writing may be read by others but not written. The system itself has no
// share modes, so the process keeps a table of the files it opened through here, and the
// rules hold between those opens.
#pragma once

#include "platform/DataPath.h"
#include "platform/FileSearch.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform
{

class FolderBelow;

using FileDescriptor = int;
constexpr FileDescriptor INVALID_FILE = -1;

enum FileShare
{
    FILE_SHARE_READ_WRITE,
    FILE_SHARE_NONE,
    FILE_SHARE_READ,
};

// The last error code after an open refused by the sharing rules.
int SharingViolationCode();
// The last error code a caller sets when it refuses to open a name at all.
int AccessDeniedCode();

// Only regular files open: a folder fails (EISDIR), and a pipe, a device or a socket is
// refused (access denied) before it is opened, so that no open can block or touch a device.

// Opens an existing file for reading. INVALID_FILE on failure, with the calling thread's
// last error code telling why.
FileDescriptor OpenFileForReading(const std::string& path, FileShare share);
// Creates the file, or empties an existing one, for reading and writing, shared for
// reading only. A file that others may not share is left as it was. INVALID_FILE on
// failure, with the last error code telling why.
FileDescriptor CreateFileForWriting(const std::string& path);
// The same for the entry name of a folder reached below a root (FolderBelow::Entry picks
// the entry); a link is refused (access denied), whatever it points to.
FileDescriptor OpenFileForReading(const FolderBelow& folder, const std::string& name, FileShare share);
FileDescriptor CreateFileForWriting(const FolderBelow& folder, const std::string& name);
// Opens path as a C stream (mode as the C runtime's: "rb", "w", "ab+", "at+", ...) only
// when it is a regular file, or missing and the mode creates it. A pipe, a device, a socket
// or a folder is refused without waiting on it and left as it is: null then, with notAFile
// set (when given) to true. Outside the sharing table, as C streams always were.
// A look that ResolveDataPath took at path, when given, stands for the look before the open
// where it saw no link in the last place (a look that follows links would see the same).
std::FILE* OpenFileStream(const std::string& path, const char* mode, bool* notAFile = nullptr,
                          const DataPathLook* look = nullptr);
// Whether path (as it opens) names a regular file this process may read, as a read open by
// OpenFileStream would find it, told by a stat (or the resolver's look, as above) and an
// access check without opening it; notAFile as OpenFileStream sets it.
bool IsReadableFile(const std::string& path, bool* notAFile = nullptr, const DataPathLook* look = nullptr);
// The size of the file a C stream reads, by one system call (the stream's buffer untouched).
bool GetStreamSize(std::FILE* stream, uint64_t& size);
// The same as a plain descriptor for reading, for readers that hand it on (the gzip
// reader); closed with CloseFile or by the reader it was handed to.
FileDescriptor OpenStreamForReading(const std::string& path, bool* notAFile = nullptr,
                                    const DataPathLook* look = nullptr);
// Opens a file for appending, creating it when missing, shared for reading only; a link in
// the last place of the path is refused (access denied), never followed.
FileDescriptor OpenFileForAppending(const std::string& path);
// Closes the file and takes it out of the sharing table; INVALID_FILE is ignored. False
// when the system reports that written data could not be stored.
bool CloseFile(FileDescriptor file);

// Creates path for writing only, with the permission bits mode (less the process's file
// mode mask). Fails when anything, a link included, exists under that exact name: the name
// is used as given, never matched without regard to case. Kept out of the sharing table.
FileDescriptor CreateNewFile(const std::string& path, unsigned mode);
// A second descriptor of an open file, sharing its position; closed with CloseFile.
FileDescriptor DuplicateFile(FileDescriptor file);
// Sets the permission bits (the lowest twelve of mode) of an open file.
bool SetFilePermissions(FileDescriptor file, unsigned mode);
// Writes the file's data and size through to the disk.
bool SyncFile(FileDescriptor file);

// One system read of at most count bytes: the bytes delivered (0 at the end), or -1 on
// failure.
int64_t ReadFile(FileDescriptor file, void* destination, uint32_t count);
// The same from position, one system call, the file's position left where it was; a position
// of 2^63 or more fails.
int64_t ReadFileAt(FileDescriptor file, uint64_t position, void* destination, uint32_t count);
// One system write of at most count bytes: the bytes written, or -1 on failure.
int64_t WriteFile(FileDescriptor file, const void* source, uint32_t count);
bool GetFilePosition(FileDescriptor file, uint64_t& position);
// A position past the end is accepted; one of 2^63 or more is not.
bool SetFilePosition(FileDescriptor file, uint64_t position);
bool GetFileSize(FileDescriptor file, uint64_t& size);
// Cuts or extends (with zeros) the file to size bytes; the position does not move.
bool SetFileSize(FileDescriptor file, uint64_t size);
// Sets the time of the last write and leaves the time of the last access as it is. Needs
// the rights of the file's owner, not a descriptor open for writing.
bool SetFileWriteTime(FileDescriptor file, FileTime lastWriteTime);

struct FileDescription
{
    uint32_t attributes = 0;
    uint64_t size = 0;
    FileTime lastWriteTime = 0;
};

bool DescribeFile(FileDescriptor file, FileDescription& description);

// The bytes a file occupies on disk: less than its size only when the file is sparse or
// compressed, otherwise the size itself.
bool GetOnDiskSize(const std::string& path, uint64_t& size);
bool GetOnDiskSize(FileDescriptor file, uint64_t& size);

} // namespace platform
