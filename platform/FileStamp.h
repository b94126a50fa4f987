// What one stat tells of a file or folder that says whether it is still the one seen before:
// the same entry by any path, unchanged since. Kept beside what was read from it, so that a
// later look that finds the same stamp can take what was read instead of reading again.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace platform
{

struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    int64_t size = 0;
    // Nanoseconds since the epoch: the last change of the contents, and of the entry's own
    // record (its times set included), so that an entry made again under the same name, whose
    // number the system reused and whose time was set back, still differs.
    int64_t modified = 0;
    int64_t changed = 0;
    bool folder = false;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the entry at path (as it opens, links followed); false when it cannot be taken.
bool StampOf(const std::string& path, FileStamp& stamp);

// A file system may give changes within its clock's resolution (up to two seconds) the same
// times: a stamp tells every later change apart only when the entry's last change was at least
// this long before it was taken.
constexpr int64_t kSettledNanoseconds = 2'000'000'000;

// How long after an entry's last change its stamp tells every later change apart, for a stamp
// of the entry at path: on a local file system that keeps its times to the nanosecond (and
// gave this stamp a part of a second), which stamps a change with the system's clock as it
// stood at its last tick, twice that tick; else kSettledNanoseconds. So a folder that the game
// changed a moment before is listed again only for the next few milliseconds, not seconds.
int64_t SettlingNanoseconds(const std::string& path, const FileStamp& stamp);

// The system clock now, in nanoseconds since the epoch, as stamps give their times.
int64_t NowNanoseconds();

// StampOf, and in settled whether the entry's last change of any kind (its change time, which
// no one can set back) was SettlingNanoseconds or more before the stat: an equal stamp taken
// later then means that nothing changed in between.
bool SettledStampOf(const std::string& path, FileStamp& stamp, bool& settled);

} // namespace platform
