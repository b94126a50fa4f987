/*
 * Checks how a socket manager turns text into addresses and back, names the computer and refuses
 * ports already taken. The fixture makes the manager; tests that need a controlled resolver
 * declare a local FakeHostNames, which serves as the platform's host name backend until it goes
 * out of scope. Such a test fills the fake's tables or names, calls the manager, then compares the
 * result and, for lookups, their recorded order.
 */
#include "NetworkTestSupport.h"
#include "platform/HostNames.h"
#include "platform/NetworkError.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using nettest::Loopback;
using nettest::SocketManagerTest;
using qorv::network::Address;

namespace
{

platform::HostAddress Ipv4(std::array<uint8_t, 4> bytes)
{
    platform::Ipv4Endpoint endpoint;
    endpoint.address = bytes;
    platform::HostAddress address;
    address.family = platform::kAddressFamilyIpv4;
    address.length = platform::kIpv4SocketAddressLength;
    address.ipv4 = platform::EncodeIpv4SocketAddress(endpoint);
    return address;
}

// Carries no address bytes; the tests only need an entry whose family makes the manager pass over
// it.
platform::HostAddress Ipv6()
{
    platform::HostAddress address;
    address.family = platform::kAddressFamilyIpv6;
    address.length = 28;
    return address;
}

// A resolver that knows a few hosts and records every lookup.
class FakeHostNames : public platform::HostNameBackend
{
public:
    // mPrevious is declared last, so the tables and the log are already constructed when its
    // initialiser installs this object as the backend.
    FakeHostNames() : mPrevious(platform::SetHostNameBackend(this)) {}
    ~FakeHostNames() override { platform::SetHostNameBackend(mPrevious); }

    // Logs before searching, so that failed lookups are recorded too, and leaves addresses
    // untouched on a miss.
    int LookUpHost(const std::string& host, bool numericOnly,
                   std::vector<platform::HostAddress>& addresses) override
    {
        lookups.push_back((numericOnly ? "numeric " : "name ") + host);
        const auto& table = numericOnly ? numeric : names;
        const auto found = table.find(host);
        if (found == table.end())
            return numericOnly ? numericFailure : platform::NET_HOST_NOT_FOUND;
        addresses = found->second;
        return platform::NET_OK;
    }

    bool ComputerName(std::string& name) override
    {
        name = computerName;
        // An empty string stands for a failed query, which is how a test forces the next fallback.
        return !computerName.empty();
    }

    bool HostName(std::string& name) override
    {
        name = hostName;
        return !hostName.empty();
    }

    std::map<std::string, std::vector<platform::HostAddress>> numeric;
    std::map<std::string, std::vector<platform::HostAddress>> names;
    // Applies to numeric misses only. Not found lets the manager go on to a name lookup;
    // NET_TRY_AGAIN is expected to end the resolve.
    int numericFailure = platform::NET_HOST_NOT_FOUND;
    std::vector<std::string> lookups;
    std::string computerName;
    std::string hostName;

private:
    platform::HostNameBackend* mPrevious;
};

} // namespace

TEST_F(SocketManagerTest, IsCreatedByItsClassName)
{
    ASSERT_TRUE(sockets.isValid());
    EXPECT_NE(nullptr, dynamic_cast<qorv::network::Win32SocketManager*>(sockets.get()));
}

TEST_F(SocketManagerTest, ResolvesAddressesAndNamesOnThisMachine)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {":27000", "0.0.0.0:27000"},          {"127.0.0.1:80", "127.0.0.1:80"},
        {"192.168.0.5:80", "192.168.0.5:80"}, {"localhost:80", "127.0.0.1:80"},
        {"localhost:0", "127.0.0.1:0"},
    };
    for (const Case& c : cases)
    {
        Address address;
        ASSERT_TRUE(sockets->resolveAddress(c.text, address)) << c.text;
        std::string text;
        ASSERT_TRUE(sockets->addressToString(address, text));
        EXPECT_EQ(c.expected, text);
    }
}

TEST_F(SocketManagerTest, AFailedResolveLeavesTheAddressAsItWas)
{
    // In turn: no colon, nothing after the colon, one past the largest 16-bit port, a service
    // name, and a negative number.
    for (const char* text : {"localhost", "localhost:", "localhost:65536", "localhost:http", ":-5"})
    {
        Address address = Loopback(1234);
        EXPECT_FALSE(sockets->resolveAddress(text, address)) << text;
        std::string result;
        ASSERT_TRUE(sockets->addressToString(address, result));
        EXPECT_EQ("127.0.0.1:1234", result) << text;
    }
    Address address = Loopback(1234);
    // The length is given because a plain literal would end at the zero: 9 + 1 + 12 + 3 = 25
    // characters.
    EXPECT_FALSE(sockets->resolveAddress(std::string("localhost\0.example.net:80", 25), address));
}

TEST_F(SocketManagerTest, ANumericAddressNeedsNoNameLookup)
{
    FakeHostNames hosts;
    hosts.numeric["10.1.2.3"] = {Ipv4({10, 1, 2, 3})};
    Address address;
    ASSERT_TRUE(sockets->resolveAddress("10.1.2.3:27000", address));
    EXPECT_EQ((std::vector<std::string>{"numeric 10.1.2.3"}), hosts.lookups);
    std::string text;
    ASSERT_TRUE(sockets->addressToString(address, text));
    EXPECT_EQ("10.1.2.3:27000", text);
}

TEST_F(SocketManagerTest, ANameTakesItsFirstIpv4Address)
{
    FakeHostNames hosts;
    hosts.names["dual.example.net"] = {Ipv6(), Ipv4({192, 0, 2, 7}), Ipv4({192, 0, 2, 8})};
    hosts.names["v6only.example.net"] = {Ipv6(), Ipv6()};

    Address address;
    ASSERT_TRUE(sockets->resolveAddress("dual.example.net:6000", address));
    std::string text;
    ASSERT_TRUE(sockets->addressToString(address, text));
    EXPECT_EQ("192.0.2.7:6000", text);
    EXPECT_EQ((std::vector<std::string>{"numeric dual.example.net", "name dual.example.net"}), hosts.lookups);

    // The first host is found but has no IPv4 address; the second is in neither table. Both
    // failures must keep the address resolved above.
    EXPECT_FALSE(sockets->resolveAddress("v6only.example.net:6000", address));
    EXPECT_FALSE(sockets->resolveAddress("unknown.example.net:6000", address));
    ASSERT_TRUE(sockets->addressToString(address, text));
    EXPECT_EQ("192.0.2.7:6000", text);
}

TEST_F(SocketManagerTest, ANumericLookupFailureOtherThanNotFoundFails)
{
    FakeHostNames hosts;
    hosts.numericFailure = platform::NET_TRY_AGAIN;
    // The name table could answer, so a manager that went on after the numeric error would succeed
    // and log a second lookup.
    hosts.names["lobby.example.net"] = {Ipv4({192, 0, 2, 1})};
    Address address;
    EXPECT_FALSE(sockets->resolveAddress("lobby.example.net:80", address));
    EXPECT_FALSE(address.isSet());
    EXPECT_EQ((std::vector<std::string>{"numeric lobby.example.net"}), hosts.lookups);
}

TEST_F(SocketManagerTest, AddressToStringNeedsASetAddress)
{
    std::string text = "unchanged";
    EXPECT_FALSE(sockets->addressToString(Address(), text));
    EXPECT_EQ("unchanged", text);
    ASSERT_TRUE(sockets->addressToString(qorv::network::ipv4Address({255, 0, 10, 1}, 65535), text));
    EXPECT_EQ("255.0.10.1:65535", text);
}

TEST_F(SocketManagerTest, ComputerNameFallsBackToTheHostNameThenToError)
{
    EXPECT_FALSE(sockets->getComputerName().empty());
    FakeHostNames hosts;
    hosts.computerName = "RIG-7";
    hosts.hostName = "rig-7.paddock.example.net";
    EXPECT_EQ("RIG-7", sockets->getComputerName());
    hosts.computerName.clear();
    EXPECT_EQ("rig-7.paddock.example.net", sockets->getComputerName());
    hosts.hostName.clear();
    EXPECT_EQ("<error>", sockets->getComputerName());
}

TEST_F(SocketManagerTest, SocketsOnAPortInUseAreNotHandedOut)
{
    uint16_t udpPort = 0;
    // Kept in a variable because the port has to stay in use while a second socket is tried on it.
    const auto socket = LoopbackSocket(udpPort);
    ASSERT_NE(0, udpPort);
    EXPECT_FALSE(sockets->createSocket(Loopback(udpPort)).isValid());

    uint16_t tcpPort = 0;
    const auto listener = LoopbackListener(tcpPort);
    ASSERT_NE(0, tcpPort);
    EXPECT_FALSE(sockets->createSocketStreamListener(Loopback(tcpPort)).isValid());
}
