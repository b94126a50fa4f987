/*
 * Opens data files as C streams and gives callers handles for the stdio operations, beside checks
 * by file name and file searches. File names go through ResolveDataPath before the platform
 * functions use them. A handle from FileHandle_Open owns its stream and buffer until
 * FileHandle_Close, which must be called once and ends its use. Searches run likewise from
 * FindFile_First through FindFile_Next to FindFile_Close.
 */
#include "framework/FileHandle.h"

#include "framework/FileErrorReport.h"
#include "platform/DataPath.h"
#include "platform/File.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <string>

namespace qorv
{

// The stream reads and writes through a buffer of its own: a stream left to allocate one
// asks the system for the file's block size first, one stat for every file opened.
constexpr size_t kStreamBufferSize = 8192;

struct FileHandle
{
    std::FILE* stream;
    std::unique_ptr<char[]> buffer; // outlives the stream: freed after its close
};

struct FindHandle
{
    platform::FileSearch search;
};

FileHandle* FileHandle_Open(const char* name, const char* mode)
{
    if (name == nullptr || mode == nullptr)
        return nullptr;
    bool notAFile = false;
    platform::DataPathLook look;
    // look passes from the path lookup to the open, so the two calls belong together in this
    // order.
    const std::string path = platform::ResolveDataPath(name, &look);
    std::FILE* stream = platform::OpenFileStream(path, mode, &notAFile, &look);
    // The report uses the caller's name, not the resolved path; other failures to open give only
    // the null result.
    if (notAFile)
        ReportNotAFile(name);
    if (stream == nullptr)
        return nullptr;
    auto* handle = new FileHandle{stream, std::make_unique_for_overwrite<char[]>(kStreamBufferSize)};
    // setvbuf must precede every other operation on the stream.
    std::setvbuf(stream, handle->buffer.get(), _IOFBF, kStreamBufferSize);
    return handle;
}

bool FileHandle_CanRead(const char* name)
{
    if (name == nullptr)
        return false;
    bool notAFile = false;
    platform::DataPathLook look;
    const std::string path = platform::ResolveDataPath(name, &look);
    const bool readable = platform::IsReadableFile(path, &notAFile, &look);
    if (notAFile)
        ReportNotAFile(name);
    return readable;
}

int FileHandle_Close(FileHandle* handle)
{
    // A write that failed earlier leaves only the stream's error flag behind.
    const bool failedBefore = std::ferror(handle->stream) != 0;
    const int result = std::fclose(handle->stream);
    delete handle;
    // The error flag covers reads too, so a failed read also makes the close return EOF.
    return failedBefore ? EOF : result;
}

// Counts whole items, not bytes: with size 4 and 10 bytes left the result is 2. FileHandle_Eof and
// FileHandle_Error tell why a count is short.
size_t FileHandle_Read(void* buffer, size_t size, size_t count, FileHandle* handle)
{
    return std::fread(buffer, size, count, handle->stream);
}

int FileHandle_Getc(FileHandle* handle)
{
    return std::fgetc(handle->stream);
}

size_t FileHandle_Write(const void* buffer, size_t size, size_t count, FileHandle* handle)
{
    return std::fwrite(buffer, size, count, handle->stream);
}

int FileHandle_Seek(FileHandle* handle, int32_t offset, FileSeekOrigin origin)
{
    // An origin that is neither current nor end seeks from the start.
    int whence = SEEK_SET;
    if (origin == FILE_SEEK_CURRENT)
        whence = SEEK_CUR;
    else if (origin == FILE_SEEK_END)
        whence = SEEK_END;
    return std::fseek(handle->stream, offset, whence);
}

int32_t FileHandle_Tell(FileHandle* handle)
{
    const long position = std::ftell(handle->stream);
    // A long can exceed 32 bits, so -1 means either a failure or a position too large to return.
    if (position < 0 || position > INT32_MAX)
        return -1;
    return static_cast<int32_t>(position);
}

int32_t FileHandle_Size(FileHandle* handle)
{
    uint64_t size = 0;
    if (!platform::GetStreamSize(handle->stream, size) || size > INT32_MAX)
        return -1;
    return static_cast<int32_t>(size);
}

int FileHandle_Stat(const char* name, platform::FindData& record)
{
    if (name == nullptr)
        return -1;
    return platform::StatFindData(platform::ResolveDataPath(name), record) ? 0 : -1;
}

// Nonzero only after a read has tried to pass the end; having just read the last byte is not
// enough.
int FileHandle_Eof(FileHandle* handle)
{
    return std::feof(handle->stream);
}

int FileHandle_Error(FileHandle* handle)
{
    return std::ferror(handle->stream);
}

// Clears the end-of-file and error flags as well, so an earlier failure no longer shows in
// FileHandle_Error or in the result of FileHandle_Close.
void FileHandle_Rewind(FileHandle* handle)
{
    std::rewind(handle->stream);
}

int FileHandle_Flush(FileHandle* handle)
{
    return std::fflush(handle->stream);
}

// Stores at most size - 1 characters, keeps the newline, and returns null when nothing was read
// before the end.
char* FileHandle_Gets(char* buffer, int size, FileHandle* handle)
{
    return std::fgets(buffer, size, handle->stream);
}

int FileHandle_Putc(int character, FileHandle* handle)
{
    return std::fputc(character, handle->stream);
}

int FileHandle_Puts(const char* text, FileHandle* handle)
{
    return std::fputs(text, handle->stream);
}

int FileHandle_VPrintf(FileHandle* handle, const char* format, va_list arguments)
{
    // This uses up arguments; the caller still owes the va_end and must not read from the list
    // again.
    return std::vfprintf(handle->stream, format, arguments);
}

int FileHandle_Printf(FileHandle* handle, const char* format, ...)
{
    if (handle == nullptr || format == nullptr)
        return -1;
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vfprintf(handle->stream, format, arguments);
    va_end(arguments);
    return written;
}

FindHandle* FindFile_First(const char* pattern, platform::FindData& record)
{
    if (pattern == nullptr)
        return nullptr;
    FindHandle* handle = new FindHandle;
    if (!handle->search.First(pattern, record))
    {
        // A search without a first match leaves no handle, so a null result needs no
        // FindFile_Close.
        delete handle;
        return nullptr;
    }
    return handle;
}

int FindFile_Next(FindHandle* handle, platform::FindData& record)
{
    return handle->search.Next(record) ? 1 : 0;
}

// Returns 1 for success, whereas FileHandle_Close returns 0.
int FindFile_Close(FindHandle* handle)
{
    if (handle == nullptr)
        return 0;
    delete handle;
    return 1;
}

} // namespace qorv
