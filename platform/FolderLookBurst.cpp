#include "platform/FolderLookBurst.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace platform
{
namespace
{

struct BurstLook
{
    FileStamp stamp;
    int64_t takenAt = 0;
    uint64_t epoch = 0;
};

struct BurstLooks
{
    // The bursts held now, in every thread.
    std::atomic<int32_t> held{0};
    // Moves on at a burst's start and at each change this process makes: a look of another
    // epoch does not stand.
    std::atomic<uint64_t> epoch{1};
    std::mutex lock;
    std::unordered_map<std::string, BurstLook> looks;
};

// Never destroyed: static destructors that save files may resolve names after it would be.
BurstLooks& Looks()
{
    static BurstLooks* sLooks = new BurstLooks;
    return *sLooks;
}

} // namespace

FolderLookBurst::FolderLookBurst()
{
    BurstLooks& looks = Looks();
    if (looks.held.fetch_add(1) == 0)
    {
        looks.epoch.fetch_add(1);
        const std::lock_guard<std::mutex> guard(looks.lock);
        looks.looks.clear();
    }
}

FolderLookBurst::~FolderLookBurst()
{
    Looks().held.fetch_sub(1);
}

void NoteFolderChange()
{
    Looks().epoch.fetch_add(1);
}

bool BurstStampOf(const std::string& path, FileStamp& stamp, int64_t& takenAt)
{
    BurstLooks& looks = Looks();
    const int64_t now = NowNanoseconds();
    const bool burst = looks.held.load() > 0;
    // Read before the stat: a change noted while it runs makes the look one of an old epoch.
    const uint64_t epoch = looks.epoch.load();
    if (burst)
    {
        const std::lock_guard<std::mutex> guard(looks.lock);
        const auto kept = looks.looks.find(path);
        // A clock set back makes the look's age negative: it is taken again.
        if (kept != looks.looks.end() && kept->second.epoch == epoch && now >= kept->second.takenAt &&
            now - kept->second.takenAt < kBurstLookNanoseconds)
        {
            stamp = kept->second.stamp;
            takenAt = kept->second.takenAt;
            return true;
        }
    }
    takenAt = now;
    if (!StampOf(path, stamp))
        return false;
    if (burst)
    {
        const std::lock_guard<std::mutex> guard(looks.lock);
        looks.looks.insert_or_assign(path, BurstLook{stamp, now, epoch});
    }
    return true;
}

} // namespace platform
