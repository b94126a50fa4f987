#include "engine/util/FileUtil.h"

#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{

constexpr size_t kCopyPieceSize = 2048;

// Copies every byte of in to out; false on a read or write error.
bool CopyStream(std::FILE* in, std::FILE* out)
{
    char piece[kCopyPieceSize];
    for (;;)
    {
        const size_t count = std::fread(piece, 1, sizeof(piece), in);
        if (count == 0)
            return std::ferror(in) == 0;
        if (std::fwrite(piece, 1, count, out) != count)
            return false;
    }
}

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

bool CopyFile(const char* source, const char* destination)
{
    if (source == nullptr || destination == nullptr)
        return false;
    std::FILE* in = std::fopen(platform::ResolveDataPath(source).c_str(), "rb");
    if (in == nullptr)
        return false;
    const std::string target = platform::ResolveDataPath(destination);
    // A read-only destination is refused, as opening it for writing would be.
    std::error_code missing;
    const std::filesystem::file_status status = std::filesystem::status(target, missing);
    if (std::filesystem::exists(status) &&
        (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
    {
        std::fclose(in);
        return false;
    }
    const std::string temporary = target + ".copy~";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr)
    {
        std::fclose(in);
        return false;
    }
    bool copied = CopyStream(in, out);
    copied = std::fclose(out) == 0 && copied;
    std::fclose(in);
    if (copied && std::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}
