/*
 * Covers the value type that holds a socket address as raw bytes, the splitting of "host:port"
 * text, and the message built for a network error code. The two functions that fill caller
 * variables return a bool, and the tests require those variables to be untouched when it is false.
 */
#include "framework/network/Address.h"
#include "framework/network/HostPort.h"
#include "framework/network/NetworkErrorReport.h"
#include "support/AddressTexts.h"

#include <gtest/gtest.h>

#include <cstring>

using qorv::network::Address;

TEST(Address, OwnsACopyOfItsBytes)
{
    Address address;
    EXPECT_FALSE(address.isSet());
    EXPECT_EQ(nullptr, address.getData());

    uint8_t bytes[3] = {1, 2, 3};
    address.set(bytes, 3);
    // Changing the source afterwards shows whether the address kept its own bytes.
    bytes[0] = 9;
    ASSERT_TRUE(address.isSet());
    EXPECT_EQ(3u, address.getLength());
    EXPECT_EQ(1, static_cast<const uint8_t*>(address.getData())[0]);

    Address copy(address);
    address.clear();
    EXPECT_FALSE(address.isSet());
    EXPECT_EQ(0u, address.getLength());
    EXPECT_EQ(3u, copy.getLength());

    // A null pointer with a length, or a length of 0, clears an address that was set before.
    copy.set(nullptr, 4);
    EXPECT_FALSE(copy.isSet());
    address.set(bytes, 0);
    EXPECT_FALSE(address.isSet());
}

TEST(Address, Ipv4AddressesUseTheSockaddrInLayout)
{
    const Address address = qorv::network::ipv4Address({192, 168, 0, 5}, 0x1F90);
    // Family 2 with its low byte first, then port 0x1F90 high byte first, the four address bytes
    // and eight zero bytes.
    const uint8_t expected[16] = {2, 0, 0x1F, 0x90, 192, 168, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(16u, address.getLength());
    EXPECT_EQ(0, std::memcmp(expected, address.getData(), 16));
}

TEST(HostPort, SplitsAtTheFirstColonAndTakesOnlyAPortNumber)
{
    for (const test::AddressText& c : test::kAddressTexts)
    {
        std::string host = "unchanged";
        uint16_t port = 7;
        EXPECT_EQ(c.split, qorv::network::splitHostPort(c.text, host, port)) << c.text;
        EXPECT_EQ(c.split ? c.host : "unchanged", host) << c.text;
        EXPECT_EQ(c.split ? c.port : 7, port) << c.text;
    }
}

TEST(NetworkErrorReport, NamesTheCodeAndSkipsAResetByThePeer)
{
    std::string message;
    ASSERT_TRUE(qorv::network::networkErrorMessage(10061, message));
    EXPECT_EQ(0u, message.find("Network failed with error 10061: ")) << message;
    EXPECT_GT(message.size(), std::strlen("Network failed with error 10061: "));

    message = "unchanged";
    EXPECT_FALSE(qorv::network::networkErrorMessage(10054, message));
    EXPECT_EQ("unchanged", message);
}
