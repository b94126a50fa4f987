#include "app/net/NetComm.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

TEST(NetComm, RolesFollowTheMode)
{
    struct Case
    {
        int32_t mode;
        bool active;
        bool server;
        bool dedicated;
    };
    const Case cases[] = {
        {NETMODE_NONE, false, false, false},   {NETMODE_DEDICATED, true, true, true},
        {NETMODE_HOSTING, true, true, false},  {NETMODE_CLIENT, true, false, false},
        {NETMODE_JOINING, true, false, false},
    };
    NetComm net;
    EXPECT_EQ(net.GetMode(), NETMODE_NONE);
    for (const Case& c : cases)
    {
        net.SetMode(c.mode);
        EXPECT_EQ(net.GetMode(), c.mode);
        EXPECT_EQ(net.IsActive(), c.active) << c.mode;
        EXPECT_EQ(net.IsServer(), c.server) << c.mode;
        EXPECT_EQ(net.IsDedicated(), c.dedicated) << c.mode;
        EXPECT_FALSE(net.IsServerDedicated()) << c.mode;
    }
}

} // namespace
} // namespace qorv
