#include "platform/FileStamp.h"

#include <sys/stat.h>

namespace platform
{
namespace
{

int64_t Nanoseconds(const timespec& time)
{
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

bool StampOf(const std::string& path, FileStamp& stamp)
{
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    stamp = FileStamp{info.st_dev,          info.st_ino, static_cast<int64_t>(info.st_size),
                      Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim), S_ISDIR(info.st_mode)};
    return true;
}

} // namespace platform
