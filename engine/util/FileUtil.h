// Removing and copying files by name. Names resolve as data paths (any letter case, either
// separator) but are not file-safe encoded.
#pragma once

// Removes a file, read-only or not. False for a null name or a file that cannot be removed.
bool ULVRemoveFile(const char* file);

// Copies source over destination. The copy goes to a temporary file beside destination
// that replaces it only when every read, write and close succeeded, so a failed copy
// leaves destination as it was.
bool CopyFile(const char* source, const char* destination);
