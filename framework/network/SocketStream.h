// A connected byte stream (TCP). Created unconnected by the socket manager; connect is
// polled until it returns true.
#pragma once

#include "framework/Buffer.h"
#include "framework/network/Address.h"

#include <cstdint>

namespace qorv
{
namespace network
{

class SocketStream : public Buffer
{
public:
    virtual bool setBlocking(bool blocking) = 0;
    // True once connected; false while the connection is under way or when it failed.
    virtual bool connect(const Address& address) = 0;
    // The peer's IPv4 address as one number, its first byte most significant.
    virtual uint32_t getRemoteAddressValue() = 0;
};

} // namespace network
} // namespace qorv
