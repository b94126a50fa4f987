/*
 * Checks the address type in its three forms, dotted text, packed bytes and the system's socket
 * address, and then the lookup of Winsock error codes. The address tests convert a value one way
 * and, for the packed and system forms, back again, comparing endpoints, which means address and
 * port without family or zero bytes. The error test goes through codes with and without a sentence
 * and ends with the thread's last code, which it sets itself.
 */
#include "engine/network/WSAddress.h"

#include "engine/network/WinsockErrorText.h"
#include "platform/NetworkError.h"
#include "support/AddressTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(WSAddress, ParsesOnlyFourDottedNumbersAndAPort)
{
    for (const test::AddressText& c : test::kAddressTexts)
    {
        // Starts from nines so that a refused text can be told from a parsed one: after a failure
        // the four numbers and the port must still be 9, with nothing half written.
        WSAddress address(9, 9, 9, 9, 9);
        address.zero[3] = 5;
        EXPECT_EQ(c.parsed, ParseAddress(c.text, address)) << c.text;
        const uint8_t expected[4] = {c.address[0], c.address[1], c.address[2], c.address[3]};
        const uint8_t unchanged[4] = {9, 9, 9, 9};
        EXPECT_EQ(0, std::memcmp(address.address, c.parsed ? expected : unchanged, 4)) << c.text;
        EXPECT_EQ(c.parsed ? c.port : 9, address.port) << c.text;
        // The family and the zero bytes are never the parse's.
        EXPECT_EQ(address.family, 2) << c.text;
        EXPECT_EQ(address.zero[3], 5) << c.text;
    }
    WSAddress untouched;
    EXPECT_FALSE(ParseAddress(nullptr, untouched));
}

TEST(WSAddress, PacksWithTheHostOrderPortAndConvertsToTheSystemsForm)
{
    const WSAddress address(10, 0, 0, 7, 27393);
    // The 16 bytes are the family and the port, two bytes each, then the four address numbers and
    // eight zero bytes.
    uint8_t packed[WSAddress::kPackedSize];
    address.Pack(packed);
    // 27393 is 0x6B01: host order, low byte first.
    const uint8_t expected[WSAddress::kPackedSize] = {2, 0, 0x01, 0x6B, 10, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(packed, expected, sizeof packed));

    WSAddress read;
    // One byte short is refused outright, and read stays zero although the family, port and
    // address would all have been there.
    EXPECT_FALSE(read.Unpack(packed, 15));
    EXPECT_TRUE(read.IsZero());
    ASSERT_TRUE(read.Unpack(packed, sizeof packed));
    EXPECT_TRUE(read.SameEndpoint(address));

    // The system's form carries the port in network order.
    const platform::Ipv4SocketAddress system = address.ToSockAddr();
    // The same port 0x6B01 now has its high byte first, the reverse of the packed form above.
    EXPECT_EQ(system[2], 0x6B);
    EXPECT_EQ(system[3], 0x01);
    WSAddress back;
    ASSERT_TRUE(back.FromSockAddr(system));
    EXPECT_TRUE(back.SameEndpoint(address));
    EXPECT_EQ(back.family, 2);

    // The longest dotted text has 15 characters plus the terminator, and the port is not part of
    // it.
    char dotted[WSAddress::kDottedSize];
    WSAddress(255, 255, 255, 255, 1).Dotted(dotted);
    EXPECT_STREQ(dotted, "255.255.255.255");
}

TEST(WSAddress, TheSameEndpointIgnoresTheFamilyAndTheZeroBytes)
{
    WSAddress a(127, 0, 0, 1, 500);
    WSAddress b = a;
    b.family = 0;
    b.zero[7] = 1;
    EXPECT_TRUE(a.SameEndpoint(b));
    b.port = 501;
    EXPECT_FALSE(a.SameEndpoint(b));
    EXPECT_TRUE(WSAddress().IsZero());
    // A default address has family 0, while Cleared gives family 2, so the two are not
    // interchangeable where the family counts.
    EXPECT_EQ(WSAddress().family, 0);
    EXPECT_EQ(WSAddress::Cleared().family, 2);
}

TEST(WinsockErrorText, GivesTheTableSentenceOrTheUnknownValueText)
{
    const std::string unknown = "WSAGetLastError() returned an unknown value.";
    struct Case
    {
        int code;
        const char* text;
        const char* name;
    };
    // A null text stands for the unknown-value sentence, and those rows expect an empty name as
    // well, so a code without a sentence has no name either.
    const Case cases[] = {
        {10022, "error code = WSAEINVAL", "WSAEINVAL"},
        {10038, "The descriptor is not a socket.", "WSAENOTSOCK"},
        {10039, "A destination address is required.", "WSAEDESTADDRREQ"},
        {10056, nullptr, ""}, // WSAEISCONN
        {10042, nullptr, ""}, // WSAENOPROTOOPT
        {10046, nullptr, ""}, // WSAEPFNOSUPPORT
        {10064, nullptr, ""}, // WSAEHOSTDOWN
        {10091, nullptr, ""}, // WSASYSNOTREADY
        {0, nullptr, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(WinsockErrorText(c.code), c.text != nullptr ? std::string(c.text) : unknown) << c.code;
        EXPECT_STREQ(WinsockErrorName(c.code), c.name) << c.code;
    }
    // Every code of the table has a sentence of its own.
    for (const int code : {10004, 10009, 10013, 10014, 10024, 10035, 10036, 10037, 10040, 10041, 10043, 10044,
                           10045, 10047, 10048, 10049, 10050, 10051, 10052, 10053, 10054, 10055, 10057, 10058,
                           10060, 10061, 10065, 10093})
    {
        EXPECT_NE(WinsockErrorText(code), unknown) << code;
        // With start position 0, rfind can match only at the beginning, so a result of 0 means
        // that the name starts with WSA.
        EXPECT_EQ(std::string(WinsockErrorName(code)).rfind("WSA", 0), 0u) << code;
    }
    EXPECT_STREQ(WinsockErrorName(10054), "WSAECONNRESET");

    // -1 reads the thread's last code.
    platform::SetLastNetworkError(10022);
    EXPECT_STREQ(WinsockErrorText(-1), "error code = WSAEINVAL");
    // Puts the thread's code back to 0, so the value set here does not reach later tests on this
    // thread.
    platform::SetLastNetworkError(0);
}
