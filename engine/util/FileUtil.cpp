#include "engine/util/FileUtil.h"

#include "engine/util/AtomicFile.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "framework/FileErrorReport.h"
#include "platform/DataPath.h"
#include "platform/File.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{

constexpr size_t kCopyPieceSize = 2048;

} // namespace

bool ULVRemoveFile(const char* file)
{
    // clang-format off
    DIALOG_ASSERT(( file != 0 ) && "NULL name ptr passed to ULVRemoveFile()");
    // clang-format on
    if (file == nullptr)
        return false;
    const std::string path = platform::ResolveDataPath(file);
    std::error_code ignored;
    // Only a regular file is made writable: through a link the change would reach the target.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored)))
        std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
    return std::remove(path.c_str()) == 0;
}

bool MakeWritable(const char* file)
{
    if (file == nullptr)
        return false;
    namespace fs = std::filesystem;
    const std::string path = platform::ResolveDataPath(file);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status))
        return true;
    const fs::perms perms = status.permissions();
    if ((perms & fs::perms::owner_write) != fs::perms::none)
        return true;
    // Only a read-only file is opened to a save: one its owner may not read either was closed
    // on purpose and stays closed, and its save fails.
    if ((perms & fs::perms::owner_read) == fs::perms::none)
        return false;
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
    if ((fs::status(path, error).permissions() & fs::perms::owner_write) == fs::perms::none)
        return false;
    // Said once a file: the player may have protected it on purpose.
    qorv::SayDataErrorOnce(std::string("\"") + file + "\" was read-only: it is made writable so that the game can save it");
    return true;
}

bool CopyFile(const char* source, const char* destination)
{
    if (source == nullptr || destination == nullptr)
        return false;
    bool notAFile = false;
    std::FILE* in = platform::OpenFileStream(platform::ResolveDataPath(source), "rb", &notAFile);
    if (notAFile)
        qorv::ReportNotAFile(source);
    if (in == nullptr)
        return false;
    AtomicFile out;
    bool copied = out.Open(destination);
    char piece[kCopyPieceSize];
    while (copied)
    {
        const size_t count = std::fread(piece, 1, sizeof(piece), in);
        if (count == 0)
        {
            copied = std::ferror(in) == 0;
            break;
        }
        copied = out.Write(piece, count);
    }
    std::fclose(in);
    return copied && out.Commit();
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (path == nullptr || path[0] == '\0')
        return false;
    // The resolver's look at the file serves the open's own: a name tried in several folders
    // costs one look where it is missing.
    platform::DataPathLook look;
    const std::string resolved = platform::ResolveDataPath(path, &look);
    std::FILE* file = platform::OpenFileStream(resolved, "rb", nullptr, &look);
    if (file == nullptr)
        return false;
    uint8_t piece[65536];
    size_t count = 0;
    while ((count = std::fread(piece, 1, sizeof piece, file)) > 0)
        bytes.insert(bytes.end(), piece, piece + count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        bytes.clear();
    return !failed;
}
