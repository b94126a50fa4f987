// The datagram socket on the system's sockets, and the base of the stream socket.
#pragma once

#include "framework/network/Socket.h"
#include "platform/Socket.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{
namespace network
{

class Win32Socket : public Socket
{
public:
    Win32Socket() = default;
    // Closes the socket.
    ~Win32Socket() override;
    Win32Socket(const Win32Socket&) = delete;
    Win32Socket& operator=(const Win32Socket&) = delete;

    // An IPv4 datagram (UDP) or stream (TCP) socket with send and receive buffers of 512 KiB
    // and, for a stream, no send delay.
    bool createHandle(bool stream);
    // createHandle, then binds to the local address; a failed bind is not reported.
    bool openAndBind(bool stream, const Address& local);

    void update() override {}
    void setBroadcast(uint16_t port) override;
    void setAddress(const Address& address) override { m_address = address; }
    Address& getAddress() override { return m_address; }
    // One datagram to the address (to the broadcast address, a copy goes to 127.0.0.1 first,
    // so that a server on this machine hears it too). 0 when nothing could be sent.
    uint64_t send(const void* source, uint64_t length, uint64_t unencryptedLength) override;
    // One datagram; 0 when none is waiting or it failed, and then the address is cleared.
    uint64_t receive(void* destination, uint64_t size, uint64_t* unencryptedLength) override;
    bool setBlocking(bool blocking) override;

    virtual platform::SocketHandle getSocketHandle() { return m_socket; }
    // The local port in host order; 0 when the socket is not bound.
    virtual uint16_t getLocalPort();

protected:
    // The one place a datagram leaves; -1 with the failure in LastNetworkError.
    virtual int64_t sendDatagram(const void* source, size_t length, const Address& destination);

    platform::SocketHandle m_socket = platform::kInvalidSocket;
    // The destination of sends and, after a read, the sender of the last datagram.
    Address m_address;
};

} // namespace network
} // namespace qorv
