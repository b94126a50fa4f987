// A thin layer of free functions over C runtime streams and folder searches, so that the
// engine side never touches either directly. Each function makes one call; failures show
// only as that call's result. Handles are used only between their creation and close,
// and only FileHandle_Printf accepts a null handle.
#pragma once

#include "platform/FileSearch.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace qorv
{

struct FileHandle;
struct FindHandle;

// Origins for FileHandle_Seek.
enum FileSeekOrigin : int
{
    FILE_SEEK_START = 0,
    FILE_SEEK_CURRENT = 1,
    FILE_SEEK_END = 2,
};

// name resolves as a data path; mode is a C runtime mode text such as "rb", "wb+" or "at+".
// Null when name or mode is null or the stream cannot be opened. Only a regular file opens
// (or a missing one is made): anything else is reported and never waited on.
FileHandle* FileHandle_Open(const char* name, const char* mode);
// Whether FileHandle_Open(name, "rb") would open the file, found without opening it; what
// is there but no regular file is reported as the open reports it.
bool FileHandle_CanRead(const char* name);
// Closes the stream and frees the handle; 0 on success, EOF when the close or any earlier
// read or write on the stream failed.
int FileHandle_Close(FileHandle* handle);
size_t FileHandle_Read(void* buffer, size_t size, size_t count, FileHandle* handle);
// The byte read, or EOF.
int FileHandle_Getc(FileHandle* handle);
size_t FileHandle_Write(const void* buffer, size_t size, size_t count, FileHandle* handle);
// 0 on success.
int FileHandle_Seek(FileHandle* handle, int32_t offset, FileSeekOrigin origin);
// The position, or -1 on failure or when it does not fit in 32 bits.
int32_t FileHandle_Tell(FileHandle* handle);
// The open file's size on the disk, by one stat instead of seeking to its end and back (which
// makes the stream read its buffer again twice); -1 on failure or when it does not fit in 32
// bits. Data still in the stream's buffer are not counted.
int32_t FileHandle_Size(FileHandle* handle);
// Describes the file named (resolved as a data path): 0, or -1 when it does not exist.
int FileHandle_Stat(const char* name, platform::FindData& record);
// Non-zero once a read has hit the end, not merely when the position equals the size.
int FileHandle_Eof(FileHandle* handle);
int FileHandle_Error(FileHandle* handle);
// Flushes, clears the end-of-file and error flags and goes to the start.
void FileHandle_Rewind(FileHandle* handle);
int FileHandle_Flush(FileHandle* handle);
// At most size - 1 characters, the line feed kept; null at end of file or on error.
char* FileHandle_Gets(char* buffer, int size, FileHandle* handle);
int FileHandle_Putc(int character, FileHandle* handle);
int FileHandle_Puts(const char* text, FileHandle* handle);
int FileHandle_VPrintf(FileHandle* handle, const char* format, va_list arguments);
// -1, writing nothing, when handle or format is null.
int FileHandle_Printf(FileHandle* handle, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The first entry matching pattern (a path with "*" and "?"), or null when nothing matches
// or the folder is missing; nothing needs closing then.
FindHandle* FindFile_First(const char* pattern, platform::FindData& record);
// Non-zero while a further entry was stored in record.
int FindFile_Next(FindHandle* handle, platform::FindData& record);
// Frees the handle; non-zero on success.
int FindFile_Close(FindHandle* handle);

} // namespace qorv
