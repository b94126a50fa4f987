// The listening side of stream sockets.
#pragma once

#include "framework/SafePointer.h"
#include "framework/SafePointerTarget.h"
#include "framework/network/SocketStream.h"

namespace qorv
{
namespace network
{

class SocketStreamListener : public SafePointerTarget<SocketStreamListener>
{
public:
    // One waiting connection as a connected, non-blocking stream; empty when none waits.
    virtual SafePointer<SocketStream> accept() = 0;
};

} // namespace network
} // namespace qorv
