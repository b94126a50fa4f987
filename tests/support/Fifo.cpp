/*
 * Makes named pipes and frees readers that are blocked opening them.
 */
#include "support/Fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test
{

bool MakeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0666) == 0;
}

void UnblockFifoReaders(const std::string& path)
{
    // With no reader waiting, O_NONBLOCK makes this fail at once instead of blocking.
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
}

} // namespace test
