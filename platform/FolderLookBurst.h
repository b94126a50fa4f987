// Folders looked at once a burst. A load resolves hundreds of data paths whose letter case was
// chosen in the same few folders, and each resolution looks again at each of those folders (a
// stat each) to see that it still has the stamp it had when it chose. While a FolderLookBurst is
// held anywhere in the process (a load, one frame), a folder's stamp taken in the burst stands for
// the later looks of the burst, until this process creates, removes or renames an entry
// (NoteFolderChange: the platform layer's own creating and removing calls make it) or
// kBurstLookNanoseconds pass, after which the folder is looked at again. Another program's change
// made during a burst is seen once that bound has passed or the burst has ended; outside a burst
// every look is a stat.
#pragma once

#include "platform/FileStamp.h"

#include <cstdint>
#include <string>

namespace platform
{

// How long a stamp taken in a burst stands for it, at the most.
constexpr int64_t kBurstLookNanoseconds = 100'000'000;

class FolderLookBurst
{
public:
    FolderLookBurst();
    ~FolderLookBurst();
    FolderLookBurst(const FolderLookBurst&) = delete;
    FolderLookBurst& operator=(const FolderLookBurst&) = delete;
};

// Says that this process has just created, removed or renamed an entry of some folder: no look
// taken before stands for the rest of a burst.
void NoteFolderChange();

// The stamp of the entry at path as StampOf takes it, and in takenAt the system clock
// (NowNanoseconds) as it stood just before that stat: inside a burst, the stamp this burst took
// of that path where it still stands. False when there is none; a failed look is never kept.
bool BurstStampOf(const std::string& path, FileStamp& stamp, int64_t& takenAt);

} // namespace platform
