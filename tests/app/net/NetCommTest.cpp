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
        {NETCOMM_MODE_NONE, false, false, false},   {NETCOMM_MODE_DEDICATED, true, true, true},
        {NETCOMM_MODE_SERVER, true, true, false},  {NETCOMM_MODE_CLIENT, true, false, false},
        {NETCOMM_MODE_JOINING, true, false, false},
    };
    NetComm net;
    EXPECT_EQ(net.GetMode(), NETCOMM_MODE_NONE);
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
