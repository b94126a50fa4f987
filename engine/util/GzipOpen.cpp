/*
 * Resolves a data path, opens a descriptor and wraps it in a zlib stream.
 */
#include "engine/util/GzipOpen.h"

#include "framework/FileErrorReport.h"
#include "platform/DataPath.h"
#include "platform/File.h"

#include <zlib.h>

#include <string>

gzFile_s* OpenGzipForReading(const char* name)
{
    if (name == nullptr)
        return nullptr;
    bool notAFile = false;
    platform::DataPathLook look;
    const std::string path = platform::ResolveDataPath(name, &look);
    const platform::FileDescriptor file = platform::OpenStreamForReading(path, &notAFile, &look);
    if (notAFile)
        qorv::ReportNotAFile(name);
    if (file == platform::INVALID_FILE)
        return nullptr;
    gzFile stream = gzdopen(file, "rb");
    // On success gzclose closes the descriptor too; when gzdopen fails it stays open and must be
    // closed here.
    if (stream == nullptr)
        platform::CloseFile(file);
    return stream;
}
