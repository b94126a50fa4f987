/*
 * Converts between an endpoint and its 16-byte image byte by byte, so the result does not depend
 * on the host's byte order.
 */
#include "platform/SocketAddress.h"

namespace platform
{

void PutNetworkPort(uint8_t* bytes, uint16_t port)
{
    bytes[0] = static_cast<uint8_t>(port >> 8);
    bytes[1] = static_cast<uint8_t>(port & 0xFF);
}

uint16_t GetNetworkPort(const uint8_t* bytes)
{
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

Ipv4SocketAddress EncodeIpv4SocketAddress(const Ipv4Endpoint& endpoint)
{
    Ipv4SocketAddress bytes{};
    bytes[0] = static_cast<uint8_t>(kAddressFamilyIpv4 & 0xFF);
    bytes[1] = static_cast<uint8_t>(kAddressFamilyIpv4 >> 8);
    PutNetworkPort(bytes.data() + 2, endpoint.port);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = endpoint.address[i];
    return bytes;
}

// endpoint is written only after both checks, so a refusal leaves it as it was.
bool DecodeIpv4SocketAddress(const void* data, uint32_t length, Ipv4Endpoint& endpoint)
{
    if (data == nullptr || length != kIpv4SocketAddressLength)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if ((bytes[0] | (bytes[1] << 8)) != kAddressFamilyIpv4)
        return false;
    endpoint.port = GetNetworkPort(bytes + 2);
    for (int i = 0; i < 4; ++i)
        endpoint.address[i] = bytes[4 + i];
    return true;
}

} // namespace platform
