/*
 * Checks that an IPv4 address and port turn into the 16 bytes WinSock uses and back again, and
 * that malformed bytes are refused.
 */
#include "platform/SocketAddress.h"

#include <gtest/gtest.h>

TEST(SocketAddress, TheLayoutIsWinSocksSockaddrIn)
{
    platform::Ipv4Endpoint endpoint;
    endpoint.address = {10, 20, 30, 40};
    endpoint.port = 27015;
    const platform::Ipv4SocketAddress bytes = platform::EncodeIpv4SocketAddress(endpoint);
    // The family 2 is stored low byte first, but the port high byte first: 27015 is 0x6987. Eight
    // zero bytes fill the rest.
    EXPECT_EQ((platform::Ipv4SocketAddress{2, 0, 0x69, 0x87, 10, 20, 30, 40, 0, 0, 0, 0, 0, 0, 0, 0}), bytes);

    platform::Ipv4Endpoint decoded;
    ASSERT_TRUE(platform::DecodeIpv4SocketAddress(bytes.data(), 16, decoded));
    EXPECT_EQ(endpoint.address, decoded.address);
    EXPECT_EQ(endpoint.port, decoded.port);
    EXPECT_FALSE(platform::DecodeIpv4SocketAddress(bytes.data(), 15, decoded));
    platform::Ipv4SocketAddress other = bytes;
    // Any family but 2 is refused, even at full length.
    other[0] = 23;
    EXPECT_FALSE(platform::DecodeIpv4SocketAddress(other.data(), 16, decoded));
}
