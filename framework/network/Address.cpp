/*
 * Fills addresses from raw bytes, or from four address bytes and a port that the platform encoder
 * first lays out as a socket address.
 */
#include "framework/network/Address.h"

namespace qorv
{
namespace network
{

void Address::set(const void* data, uint32_t length)
{
    // Clearing first means the early return leaves no earlier address behind.
    m_data.clear();
    if (data == nullptr || length == 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_data.assign(bytes, bytes + length);
}

Address ipv4Address(const std::array<uint8_t, 4>& address, uint16_t port)
{
    platform::Ipv4Endpoint endpoint;
    endpoint.address = address;
    endpoint.port = port;
    const platform::Ipv4SocketAddress bytes = platform::EncodeIpv4SocketAddress(endpoint);
    Address result;
    result.set(bytes.data(), platform::kIpv4SocketAddressLength);
    return result;
}

} // namespace network
} // namespace qorv
