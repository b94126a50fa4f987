// The socket manager on the system's sockets, registered with the resource manager as
// "network::Win32SocketManager". Its users start and stop the network themselves.
#pragma once

#include "framework/network/SocketManager.h"

namespace qorv
{
namespace network
{

class Win32SocketManager : public SocketManager
{
public:
    // The factory to register under "network::Win32SocketManager".
    static ResourceObject* create() { return new Win32SocketManager; }

    // The manager has nothing to read.
    void readFrom(InSerializer&) override {}

    SafePointer<Socket> createSocket(const Address& local) override;
    SafePointer<SocketStream> createSocketStream() override;
    SafePointer<SocketStreamListener> createSocketStreamListener(const Address& local) override;
    // A dotted address is taken as it is; anything else is looked up by name, and the
    // first IPv4 address found is taken.
    bool resolveAddress(const std::string& text, Address& result) override;
    bool addressToString(const Address& address, std::string& result) override;
    std::string getComputerName() override;

private:
    Win32SocketManager() = default;
};

} // namespace network
} // namespace qorv
