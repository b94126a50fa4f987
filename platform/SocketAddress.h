// IPv4 socket addresses in the byte layout the program keeps them in, WinSock's 16-byte
// sockaddr_in: family 2 (16 bits, little-endian), port (16 bits, network order), the four
// address bytes (network order), eight zero bytes.
#pragma once

#include <array>
#include <cstdint>

namespace platform
{

constexpr uint32_t kIpv4SocketAddressLength = 16;
// WinSock's family numbers.
constexpr uint16_t kAddressFamilyIpv4 = 2;
constexpr uint16_t kAddressFamilyIpv6 = 23;

using Ipv4SocketAddress = std::array<uint8_t, kIpv4SocketAddressLength>;

struct Ipv4Endpoint
{
    // In network order: 127.0.0.1 is {127, 0, 0, 1}.
    std::array<uint8_t, 4> address{};
    // In host order.
    uint16_t port = 0;
};

// A port (host order) as the two bytes, in network order, that address records carry.
void PutNetworkPort(uint8_t* bytes, uint16_t port);
uint16_t GetNetworkPort(const uint8_t* bytes);

Ipv4SocketAddress EncodeIpv4SocketAddress(const Ipv4Endpoint& endpoint);
// False unless data holds 16 bytes of family 2.
bool DecodeIpv4SocketAddress(const void* data, uint32_t length, Ipv4Endpoint& endpoint);

} // namespace platform
