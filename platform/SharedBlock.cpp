#include "platform/SharedBlock.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

// Only the game writes; every local reader may read.
constexpr mode_t kBlockMode = 0644;

bool IsBlockName(const std::string& name)
{
    return name.size() > 1 && name.size() < 256 && name[0] == '/' && name.find('/', 1) == std::string::npos;
}

} // namespace

SharedBlock::~SharedBlock()
{
    Close();
}

bool SharedBlock::Create(const std::string& name, size_t size)
{
    Close();
    if (!IsBlockName(name) || size == 0)
        return false;
    const int fd = shm_open(name.c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, kBlockMode);
    if (fd < 0)
        return false;
    struct stat info = {};
    // An object of another owner is not taken over.
    const bool usable = fstat(fd, &info) == 0 && info.st_uid == geteuid() && fchmod(fd, kBlockMode) == 0 &&
                        ftruncate(fd, static_cast<off_t>(size)) == 0;
    void* data = usable ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    if (data == MAP_FAILED)
    {
        if (usable)
            shm_unlink(name.c_str());
        return false;
    }
    mData = static_cast<uint8_t*>(data);
    mSize = size;
    mName = name;
    return true;
}

void SharedBlock::Close()
{
    if (mData == nullptr)
        return;
    munmap(mData, mSize);
    shm_unlink(mName.c_str());
    mData = nullptr;
    mSize = 0;
    mName.clear();
}

} // namespace platform
