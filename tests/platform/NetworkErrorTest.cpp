/*
 * Checks that socket failures are told in WinSock's numbers whatever the host's errno says. The
 * tests go from the bare errno mapping, through the text for a code, to real socket calls whose
 * failure is read back afterwards from the last-error value.
 */
#include "platform/NetworkError.h"
#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

TEST(NetworkError, ErrnoValuesBecomeWinSockCodes)
{
    struct Case
    {
        int errnoValue;
        int code;
    };
    // ERANGE has no counterpart in the mapping and comes back unchanged.
    const Case cases[] = {
        {EWOULDBLOCK, 10035}, {EAGAIN, 10035},       {EALREADY, 10037},   {EISCONN, 10056},
        {ECONNRESET, 10054},  {ECONNREFUSED, 10061}, {EADDRINUSE, 10048}, {EPIPE, 10058},
        {ETIMEDOUT, 10060},   {EMSGSIZE, 10040},     {ENOTCONN, 10057},   {ERANGE, ERANGE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, platform::NetworkErrorFromErrno(c.errnoValue)) << c.errnoValue;
}

TEST(NetworkError, CodesHaveTheSystemsTexts)
{
    std::string text;
    ASSERT_TRUE(platform::NetworkErrorText(platform::NET_CONNECTION_REFUSED, text));
    EXPECT_FALSE(text.empty());
    ASSERT_TRUE(platform::NetworkErrorText(platform::NET_HOST_NOT_FOUND, text));
    EXPECT_FALSE(text.empty());
    // Code 0 is no error, so there is no text for it and the call returns false.
    EXPECT_FALSE(platform::NetworkErrorText(0, text));
}

TEST(NetworkError, FailingCallsLeaveTheirCode)
{
    char byte = 0;
    EXPECT_EQ(-1, platform::ReceiveSocket(platform::kInvalidSocket, &byte, 1));
    EXPECT_EQ(platform::NET_BAD_HANDLE, platform::LastNetworkError());

    const platform::SocketHandle socket = platform::OpenSocket(false);
    ASSERT_NE(platform::kInvalidSocket, socket);
    // A call that succeeds sets the code back to NET_OK, which clears the bad handle left by the
    // receive above.
    EXPECT_EQ(platform::NET_OK, platform::LastNetworkError());
    // Four bytes hold only the family and port, while a full IPv4 address takes 16.
    const uint8_t shortAddress[4] = {2, 0, 0, 80};
    EXPECT_FALSE(platform::BindSocket(socket, shortAddress, sizeof(shortAddress)));
    EXPECT_EQ(platform::NET_BAD_ADDRESS, platform::LastNetworkError());
    // Nothing ever sends to this socket, so a blocking receive would hang the test.
    ASSERT_TRUE(platform::SetSocketNonBlocking(socket, true));
    platform::Ipv4SocketAddress from{};
    uint32_t fromLength = 0;
    EXPECT_EQ(-1, platform::ReceiveSocketFrom(socket, &byte, 1, from, fromLength));
    EXPECT_EQ(platform::NET_WOULD_BLOCK, platform::LastNetworkError());
    EXPECT_TRUE(platform::CloseSocket(socket));
}
