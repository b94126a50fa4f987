// The one way a gzip reader of a disk file is opened: only a regular file opens; a pipe, a
// device or a folder is reported and never waited on. Plain files read through unchanged.
#pragma once

struct gzFile_s;

// name resolves as a data path. Null when it cannot be opened; closed with gzclose.
gzFile_s* OpenGzipForReading(const char* name);
