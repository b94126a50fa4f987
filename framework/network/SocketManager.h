// The factory of sockets, and the texts of addresses. A resource: created by class name
// through the resource manager. Keeps no state, so any thread may use it.
#pragma once

#include "framework/Resource.h"
#include "framework/SafePointer.h"
#include "framework/network/Address.h"
#include "framework/network/Socket.h"
#include "framework/network/SocketStream.h"
#include "framework/network/SocketStreamListener.h"

#include <string>

namespace qorv
{
namespace network
{

class SocketManager : public Resource<SocketManager>
{
public:
    // A non-blocking datagram socket bound to the local address; empty on failure.
    virtual SafePointer<Socket> createSocket(const Address& local) = 0;
    // A non-blocking, unconnected stream; empty on failure.
    virtual SafePointer<SocketStream> createSocketStream() = 0;
    // A non-blocking listener on the local address; empty when it cannot bind or listen.
    virtual SafePointer<SocketStreamListener> createSocketStreamListener(const Address& local) = 0;
    // "host:port" (an empty host is any local address) into an IPv4 address; false, with the
    // result untouched, when the text is malformed or the host has no IPv4 address.
    virtual bool resolveAddress(const std::string& text, Address& result) = 0;
    // "a.b.c.d:port"; false, with the text untouched, when the address is not set.
    virtual bool addressToString(const Address& address, std::string& result) = 0;
    // This computer's name, else its host name, else "<error>".
    virtual std::string getComputerName() = 0;
};

} // namespace network
} // namespace qorv
