/*
 * Maps the byte-buffer calls onto datagram send and receive, and answers those a socket cannot
 * support with a break dialog and a fixed result.
 */
#include "framework/network/Socket.h"

#include "framework/DialogAssert.h"

namespace qorv
{
namespace network
{

bool Socket::isAtEnd()
{
    DIALOG_BREAK("Sorry this not supported!");
    return false;
}

uint64_t Socket::read(void* destination, uint64_t count)
{
    // Only receives the extra result of receive; buffer readers get just the byte count.
    uint64_t unencryptedLength = 0;
    return receive(destination, count, &unencryptedLength);
}

bool Socket::skip(uint64_t)
{
    DIALOG_BREAK("Sorry this not possible to support on Sockets!");
    return false;
}

uint64_t Socket::write(const void* source, uint64_t count)
{
    return send(source, count, 0);
}

uint64_t Socket::getPosition()
{
    DIALOG_BREAK("Sorry this not supported!");
    return 0;
}

} // namespace network
} // namespace qorv
