// One socket address: an owned copy of its bytes. The program's addresses are IPv4, in
// WinSock's 16-byte sockaddr_in layout (platform/SocketAddress.h).
#pragma once

#include "platform/SocketAddress.h"

#include <cstdint>
#include <vector>

namespace qorv
{
namespace network
{

class Address
{
public:
    Address() = default;
    virtual ~Address() = default;
    Address(const Address&) = default;
    Address& operator=(const Address&) = default;

    // Copies length bytes; a null pointer or a length of 0 leaves the address not set.
    void set(const void* data, uint32_t length);
    void clear() { m_data.clear(); }
    bool isSet() const { return !m_data.empty(); }
    // Null when not set.
    const void* getData() const { return m_data.empty() ? nullptr : m_data.data(); }
    uint32_t getLength() const { return static_cast<uint32_t>(m_data.size()); }

private:
    std::vector<uint8_t> m_data;
};

// The IPv4 address a.b.c.d (given as {a, b, c, d}) with a port in host order.
Address ipv4Address(const std::array<uint8_t, 4>& address, uint16_t port);

} // namespace network
} // namespace qorv
