// Loading a whole file for the engine: the locator decides whether the name lives in an
// archive or on disk; disk files are read through the data-file reader, which deciphers
// enciphered data files. A name starting with "?|" is a memory file (MemFile), read as it was
// written.
#pragma once

#include <cstdint>

class zelkFileBuffer;

// The file's bytes (and a zero byte after them) in a new buffer named after where it was
// found, or null with the last error set (code -2): "Could not locate file %s",
// "mas('%s')->mopen('%s') failed" or "fopen('%s') failed". Files of 2 GiB or more are refused.
zelkFileBuffer* ZelkLoadFile(const void* caller, const char* name, int32_t unused = 0);
// The same of the file's first limit bytes at most, with its whole size in size (0 on
// failure): a packed archive entry is inflated only as far as they go, so damage beyond them
// goes unseen.
zelkFileBuffer* ZelkLoadFileHead(const void* caller, const char* name, uint32_t limit, uint64_t& size);

// Whether ZelkLoadFile finds name: an entry of an active archive or a regular file on disk
// (through a link too). Nothing is read, so an entry or file whose bytes turn out damaged or
// too large is still there.
bool ZelkFileIsThere(const char* name);
