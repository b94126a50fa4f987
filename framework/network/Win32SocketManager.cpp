/*
 * Builds non-blocking sockets, streams and listeners, and converts between address text and IPv4
 * addresses. Each create method opens a new object, prepares it and hands it to a SafePointer only
 * when every step has worked; otherwise it deletes the object and returns an empty pointer.
 * Resolving splits the text first, then tries the host as a numeric address and, failing that, as
 * a name.
 */
#include "framework/network/Win32SocketManager.h"

#include "framework/DialogAssert.h"
#include "framework/StringStream.h"
#include "framework/network/HostPort.h"
#include "framework/network/Win32Socket.h"
#include "framework/network/Win32SocketStream.h"
#include "platform/HostNames.h"
#include "platform/NetworkError.h"

#include <vector>

namespace qorv
{
namespace network
{

namespace
{

constexpr int kListenBacklog = 32;

bool fillAddressFromInfo(const platform::HostAddress& info, uint16_t port, Address& result)
{
    DIALOG_ASSERT_TEXT(info.length == platform::kIpv4SocketAddressLength,
                       "info.ai_addrlen == sizeof(sockaddr_in)");
    platform::Ipv4Endpoint endpoint;
    if (!platform::DecodeIpv4SocketAddress(info.ipv4.data(), info.length, endpoint))
        return false;
    // Only the four address bytes of the lookup are kept; the port comes from the caller's text.
    result = ipv4Address(endpoint.address, port);
    return true;
}

} // namespace

SafePointer<Socket> Win32SocketManager::createSocket(const Address& local)
{
    Win32Socket* socket = new Win32Socket;
    // The test stops at the first failure, so setBlocking never runs on an unbound socket; the
    // delete closes a handle that was already opened.
    if (!socket->openAndBind(false, local) || !socket->setBlocking(false))
    {
        delete socket;
        return SafePointer<Socket>();
    }
    return SafePointer<Socket>(socket);
}

SafePointer<SocketStream> Win32SocketManager::createSocketStream()
{
    Win32SocketStream* stream = new Win32SocketStream;
    if (!stream->createHandle(true) || !stream->setBlocking(false))
    {
        delete stream;
        return SafePointer<SocketStream>();
    }
    return SafePointer<SocketStream>(static_cast<SocketStream*>(stream));
}

SafePointer<SocketStreamListener> Win32SocketManager::createSocketStreamListener(const Address& local)
{
    Win32SocketStream* listener = new Win32SocketStream;
    // The order matters: the socket must be bound to its port before it can listen there.
    if (!listener->openAndBind(true, local) || !listener->listen(kListenBacklog) ||
        !listener->setBlocking(false))
    {
        delete listener;
        return SafePointer<SocketStreamListener>();
    }
    // The same class also serves as the connected stream; the cast picks its listener side.
    return SafePointer<SocketStreamListener>(static_cast<SocketStreamListener*>(listener));
}

bool Win32SocketManager::resolveAddress(const std::string& text, Address& result)
{
    std::string host;
    uint16_t port = 0;
    if (!splitHostPort(text, host, port))
        return false;
    if (host.empty())
    {
        result = ipv4Address({0, 0, 0, 0}, port);
        return true;
    }
    std::vector<platform::HostAddress> addresses;
    const int numeric = platform::LookUpHost(host, true, addresses);
    if (numeric == platform::NET_OK)
        return !addresses.empty() && fillAddressFromInfo(addresses.front(), port, result);
    // Only "host not found" leads on to the name lookup; another error ends the attempt.
    if (numeric != platform::NET_HOST_NOT_FOUND)
        return false;
    // Not an address text: look the name up.
    if (platform::LookUpHost(host, false, addresses) != platform::NET_OK)
        return false;
    // The list may hold other address families, which are passed over.
    for (const platform::HostAddress& address : addresses)
    {
        if (address.family == platform::kAddressFamilyIpv4)
            return fillAddressFromInfo(address, port, result);
    }
    return false;
}

bool Win32SocketManager::addressToString(const Address& address, std::string& result)
{
    platform::Ipv4Endpoint endpoint;
    if (!platform::DecodeIpv4SocketAddress(address.getData(), address.getLength(), endpoint))
        return false;
    StringStream text;
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0)
            text.write(".");
        // Written as an integer, so the byte 127 becomes the text "127" and not a single
        // character.
        text.writeInt32(endpoint.address[i]);
    }
    text.write(":").writeInt32(endpoint.port);
    result = text.str();
    return true;
}

std::string Win32SocketManager::getComputerName()
{
    std::string name;
    if (platform::ComputerName(name) || platform::HostName(name))
        return name;
    return "<error>";
}

} // namespace network
} // namespace qorv
