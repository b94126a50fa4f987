/*
 * Keeps a text log of model errors: each append formats its message, then opens, writes and closes
 * the file, so no handle stays open between calls. Appending and removing both take the path from
 * ModelErrorFilePath and do nothing when it is empty.
 */
#include "engine/physics/ModelErrorFile.h"

#include "platform/DataPath.h"
#include "platform/File.h"
#include "platform/FolderEntry.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

namespace
{

constexpr const char* kFileName = "pmodel_error.txt";

} // namespace

std::string ModelErrorFilePath(const std::string& logFolder)
{
    if (logFolder.empty())
        return std::string();
    std::string path = logFolder;
    if (path.back() != '\\' && path.back() != '/')
        path += '/';
    return platform::ResolveDataPath(path + kFileName);
}

void RemoveModelErrorFile(const std::string& logFolder)
{
    const std::string path = ModelErrorFilePath(logFolder);
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing and is removed.
    if (!path.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        platform::DeleteFileEntry(path);
}

void AppendModelError(const std::string& logFolder, const char* format, ...)
{
    const std::string path = ModelErrorFilePath(logFolder);
    if (path.empty())
        return;
    char text[2048];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (length < 0)
        return;
    const platform::FileDescriptor file = platform::OpenFileForAppending(path);
    if (file == platform::INVALID_FILE)
        return;
    // vsnprintf returns the length the whole message needed: 3000 is cut to the 2047 characters
    // that fit before the terminator, which is not written.
    const size_t size = std::min(static_cast<size_t>(length), sizeof(text) - 1);
    platform::WriteFile(file, text, static_cast<uint32_t>(size));
    platform::CloseFile(file);
}
