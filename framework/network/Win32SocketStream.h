// The stream socket and the listener on the system's sockets: one class for both sides.
// Each object is handed out through one side only (a stream or a listener), since each
// side is a pointable object of its own.
#pragma once

#include "framework/network/SocketStream.h"
#include "framework/network/SocketStreamListener.h"
#include "framework/network/Win32Socket.h"

#include <cstdint>

namespace qorv
{
namespace network
{

class Win32SocketStream : public Win32Socket, public SocketStream, public SocketStreamListener
{
public:
    // How long a write waits for room in the system's send buffer before it gives up.
    static constexpr uint32_t kDefaultSendTimeoutMs = 10000;

    Win32SocketStream() = default;

    // True once the connection is gone: the peer closed or reset it, or a transfer failed.
    bool isAtEnd() override { return m_disconnected; }
    uint64_t read(void* destination, uint64_t count) override;
    // Reads and discards count bytes; false as soon as fewer have arrived.
    bool skip(uint64_t count) override;
    uint64_t write(const std::string& text) override { return write(text.data(), text.size()); }
    uint64_t write(const void* source, uint64_t count) override { return send(source, count, 0); }
    void flush() override {}
    uint64_t getPosition() override;

    // Every byte, waiting for room as needed; fewer only when the connection failed or the
    // peer took nothing for the send time-out, and then the stream is disconnected.
    uint64_t send(const void* source, uint64_t length, uint64_t unencryptedLength) override;
    // What has arrived, up to size bytes; 0 when nothing waits or the connection is gone.
    uint64_t receive(void* destination, uint64_t size, uint64_t* unencryptedLength) override;
    bool setBlocking(bool blocking) override { return Win32Socket::setBlocking(blocking); }

    bool connect(const Address& address) override;
    // The accepted peer, or else the peer this stream connected to; 0 when there is none.
    uint32_t getRemoteAddressValue() override;
    SafePointer<SocketStream> accept() override;
    bool listen(int backlog);

    void setSendTimeout(uint32_t milliseconds) { m_sendTimeoutMs = milliseconds; }

private:
    // Records the failure and shuts both directions down.
    void disconnect();

    bool m_disconnected = false;
    uint32_t m_sendTimeoutMs = kDefaultSendTimeoutMs;
};

} // namespace network
} // namespace qorv
