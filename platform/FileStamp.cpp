#include "platform/FileStamp.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace platform
{
namespace
{

int64_t Nanoseconds(const timespec& time)
{
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Whether the file system holding path, the device a stamp names, stamps its changes to the
// nanosecond from the system's own clock; asked of the system once a device.
bool KeepsFineTimes(const std::string& path, dev_t device)
{
    static std::mutex sLock;
    static std::unordered_map<dev_t, bool> sKnown;
    {
        const std::lock_guard<std::mutex> guard(sLock);
        const auto known = sKnown.find(device);
        if (known != sKnown.end())
            return known->second;
    }
    struct statfs system;
    if (::statfs(path.c_str(), &system) != 0)
        return false;
    bool fine = false;
    switch (static_cast<uint64_t>(system.f_type))
    {
    case EXT4_SUPER_MAGIC: // ext2 to ext4: to the second where the inodes are small
    case TMPFS_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
        fine = true;
        break;
    default:
        break;
    }
    const std::lock_guard<std::mutex> guard(sLock);
    sKnown.emplace(device, fine);
    return fine;
}

// The step of the clock the system stamps changes with.
int64_t ChangeClockStep()
{
    static const int64_t sStep = []
    {
        timespec step{};
        return ::clock_getres(CLOCK_REALTIME_COARSE, &step) == 0 ? Nanoseconds(step) : kSettledNanoseconds;
    }();
    return sStep;
}

} // namespace

int64_t SettlingNanoseconds(const std::string& path, const FileStamp& stamp)
{
    // A time in whole seconds is what a file system that keeps no fraction gives.
    if (stamp.modified % 1'000'000'000 == 0 || stamp.changed % 1'000'000'000 == 0 ||
        !KeepsFineTimes(path, stamp.device))
        return kSettledNanoseconds;
    return std::clamp<int64_t>(2 * ChangeClockStep(), 1'000'000, kSettledNanoseconds);
}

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
    settled = stamp.changed + SettlingNanoseconds(path, stamp) <= now;
    return true;
}

} // namespace platform
