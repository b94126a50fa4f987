#include "platform/FileStamp.h"

#include <sys/stat.h>
#include <time.h>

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

int64_t NowNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

bool SettledStampOf(const std::string& path, FileStamp& stamp, bool& settled)
{
    // The clock read first: a change after it is never taken as settled.
    const int64_t now = NowNanoseconds();
    settled = false;
    if (!StampOf(path, stamp))
        return false;
    settled = stamp.changed + kSettledNanoseconds <= now;
    return true;
}

} // namespace platform
