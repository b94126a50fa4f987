// The lobby query stand-in: the filter it is given becomes its own copy, and a server list
// request is message 9 followed by that copy's wire form, kept with a count of requests.
#include "app/lobby/LobbyQuery.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorv
{
namespace
{

TEST(LobbyQueryTest, ARequestIsMessageNineWithTheQuerysOwnCopyOfTheFilter)
{
    LobbyQuery query;
    EXPECT_TRUE(query.GetLastMessage().empty());
    ServerFilter filter;
    filter.SetMaskBit(SERVER_FILTER_NAME, true);
    filter.SetName("AB");
    query.SetFilter(filter);
    filter.SetName("changed later");
    EXPECT_STREQ(query.GetFilter().mName, "AB");

    ASSERT_EQ(query.RequestServers(), 0);
    EXPECT_EQ(query.GetLastMessage(), (std::vector<uint8_t>{0x09, 0x80, 0x01, 0x20, 0xA1, 0x00}));
    EXPECT_EQ(query.GetRequestCount(), 1);

    // The empty filter: the id and nine zero bits.
    query.SetFilter(ServerFilter());
    ASSERT_EQ(query.RequestServers(), 0);
    EXPECT_EQ(query.GetLastMessage(), (std::vector<uint8_t>{0x09, 0x00, 0x00}));
    EXPECT_EQ(query.GetRequestCount(), 2);

    query.Reset();
    EXPECT_TRUE(query.GetLastMessage().empty());
    EXPECT_EQ(query.GetRequestCount(), 0);
    EXPECT_EQ(query.GetFilter().mMask, 0);
}

} // namespace
} // namespace qorv
