/*
 * Claims one folder per process with an flock on a descriptor that stays open while the claim
 * lasts. A call returns false only when the lock is already held through another open; a folder
 * that cannot be opened gives true with nothing claimed. Naming a different folder gives up the
 * old claim first, even if the new one is refused.
 */
#include "platform/FolderClaim.h"

#include "platform/DataPath.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace platform
{
namespace
{

std::mutex sClaimMutex;
// The folder this process holds and its descriptor; -1 for none.
std::string sClaimed;
int sClaimDescriptor = -1;

} // namespace

bool ClaimFolder(const std::string& folder)
{
    const std::string path = ResolveDataPath(folder.empty() ? std::string(".") : folder);
    const std::lock_guard<std::mutex> lock(sClaimMutex);
    if (sClaimDescriptor >= 0 && path == sClaimed)
        return true;
    if (sClaimDescriptor >= 0)
    {
        close(sClaimDescriptor);
        sClaimDescriptor = -1;
        sClaimed.clear();
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return true;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        const bool held = errno == EWOULDBLOCK;
        close(descriptor);
        return !held;
    }
    sClaimDescriptor = descriptor;
    sClaimed = path;
    return true;
}

} // namespace platform
