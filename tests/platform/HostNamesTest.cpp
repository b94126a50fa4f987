/*
 * Resolves host texts to socket addresses, with and without permission to look up names, and reads
 * the computer's own names.
 */
#include "platform/HostNames.h"
#include "platform/NetworkError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(HostNames, NumericLookupsTakeOnlyAddressTexts)
{
    std::vector<platform::HostAddress> addresses;
    ASSERT_EQ(platform::NET_OK, platform::LookUpHost("127.0.0.1", true, addresses));
    ASSERT_EQ(1u, addresses.size());
    EXPECT_EQ(platform::kAddressFamilyIpv4, addresses[0].family);
    platform::Ipv4Endpoint endpoint;
    ASSERT_TRUE(platform::DecodeIpv4SocketAddress(addresses[0].ipv4.data(), addresses[0].length, endpoint));
    EXPECT_EQ((std::array<uint8_t, 4>{127, 0, 0, 1}), endpoint.address);

    EXPECT_EQ(platform::NET_HOST_NOT_FOUND, platform::LookUpHost("localhost", true, addresses));
    ASSERT_EQ(platform::NET_OK, platform::LookUpHost("localhost", false, addresses));
    EXPECT_FALSE(addresses.empty());
    // The length 11 keeps the NUL and the x after the nine address characters; a lookup that
    // stopped at the NUL would wrongly accept the text.
    EXPECT_EQ(platform::NET_HOST_NOT_FOUND,
              platform::LookUpHost(std::string("127.0.0.1\0x", 11), true, addresses));
}

TEST(HostNames, TheComputerHasANameThatFitsItsBuffer)
{
    std::string host;
    ASSERT_TRUE(platform::HostName(host));
    EXPECT_FALSE(host.empty());
    std::string computer;
    if (platform::ComputerName(computer))
    {
        EXPECT_LE(computer.size(), 15u);
        // The shorter name has to be the beginning of the host name; these checks are left out
        // when there is none.
        EXPECT_EQ(0u, host.find(computer));
    }
}
