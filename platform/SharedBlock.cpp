#include "platform/SharedBlock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

// Only the game writes; every local reader may read.
constexpr mode_t kBlockMode = 0644;

// The names of the blocks this process holds, for an end that runs no destructor. Fixed
// slots of fixed size, so that the removal touches no allocator and no lock.
constexpr int kMaxLiveBlocks = 8;
char sLiveNames[kMaxLiveBlocks][256] = {};

void NoteLive(const std::string& name)
{
    for (char* slot : sLiveNames)
        if (slot[0] == '\0')
        {
            name.copy(slot, 255);
            slot[name.size()] = '\0';
            return;
        }
}

void NoteGone(const std::string& name)
{
    for (char* slot : sLiveNames)
        if (name == slot)
        {
            slot[0] = '\0';
            return;
        }
}

bool IsBlockName(const std::string& name)
{
    return name.size() > 1 && name.size() < 256 && name[0] == '/' && name.find('/', 1) == std::string::npos;
}

// Takes the lock that marks a block as its creator's while the creator lives; it goes with
// the creator's descriptor, at its close or at the creator's end, however that comes.
bool TakeOwnerLock(int fd)
{
    int result = -1;
    do
        result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// Removes a block of this name that a run of this user left behind when it ended without
// closing: one whose owner lock is free and that has its full size. A block still being
// made, another user's, or one a live game holds stays. True when it was removed.
bool RemoveAbandoned(const std::string& name, size_t size)
{
    const int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0)
        return false;
    struct stat info = {};
    const bool abandoned = fstat(fd, &info) == 0 && info.st_uid == geteuid() &&
                           info.st_size == static_cast<off_t>(size) && TakeOwnerLock(fd);
    if (abandoned)
        shm_unlink(name.c_str());
    close(fd);
    return abandoned;
}

} // namespace

SharedBlock::~SharedBlock()
{
    Close();
}

bool SharedBlock::Create(const std::string& name, size_t size, bool* inUse)
{
    Close();
    if (inUse != nullptr)
        *inUse = false;
    if (!IsBlockName(name) || size == 0)
        return false;
    const auto createNew = [&name]
    { return shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, kBlockMode); };
    int fd = createNew();
    // Taken before the removal's look at the old block, whose failed lock sets errno anew.
    bool taken = fd < 0 && errno == EEXIST;
    if (taken && RemoveAbandoned(name, size))
    {
        fd = createNew();
        taken = fd < 0 && errno == EEXIST;
    }
    if (fd < 0)
    {
        if (taken && inUse != nullptr)
            *inUse = true;
        return false;
    }
    // Locked before it is sized: a block of full size without the lock is an abandoned one.
    const bool usable =
        TakeOwnerLock(fd) && fchmod(fd, kBlockMode) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0;
    void* data = usable ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (data == MAP_FAILED)
    {
        // Made here, so removed here.
        shm_unlink(name.c_str());
        close(fd);
        return false;
    }
    mData = static_cast<uint8_t*>(data);
    mSize = size;
    mName = name;
    mOwner = fd;
    NoteLive(name);
    return true;
}

void SharedBlock::Close()
{
    if (mData == nullptr)
        return;
    munmap(mData, mSize);
    // Only ever a block this object created: removed before its lock goes.
    shm_unlink(mName.c_str());
    NoteGone(mName);
    close(mOwner);
    mOwner = -1;
    mData = nullptr;
    mSize = 0;
    mName.clear();
}

void SharedBlock::RemoveAllNames()
{
    for (char* slot : sLiveNames)
        if (slot[0] != '\0')
        {
            shm_unlink(slot);
            slot[0] = '\0';
        }
}

} // namespace platform
