// Removing and copying files by name. Names resolve as data paths (any letter case, either
// separator) but are not file-safe encoded.
#pragma once

#include <cstdint>
#include <vector>

// Removes a file, read-only or not. False for a null name or a file that cannot be removed.
bool ULVRemoveFile(const char* file);

// Gives the owner the right to write an existing file it may read, as clearing a read-only
// attribute does, and says so once a file on the error output and to the framework's log
// sinks. A file its owner may not read is left as it is. True when the file is missing or
// may now be written.
bool MakeWritable(const char* file);

// Copies source over destination through AtomicFile: destination is replaced only when every
// read and write succeeded, so a failed copy leaves it as it was. A read-only destination is
// refused.
bool CopyFile(const char* source, const char* destination);

// The whole content of a regular file; false for a file that is missing, not a regular file
// (a folder, a pipe) or cannot be read.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes);
