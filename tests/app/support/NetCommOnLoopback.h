// A multiplayer layer of its own whose Enter made a connection without sockets (the loopback
// implementation of the transport's tests), ended after the test.
#pragma once

#include "app/net/NetComm.h"
#include "support/LoopbackConnection.h"

#include <gtest/gtest.h>

namespace test
{

class NetCommOnLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mNet.SetConnectionMaker(LoopbackConnection::Make);
        mNet.Enter();
        ASSERT_NE(mNet.GetConnection(), nullptr);
    }
    void TearDown() override { mNet.Exit(); }

    LoopbackConnection& Loopback() { return LoopbackConnection::Of(mNet.GetConnection()->GetImpl()); }

    qorv::NetComm mNet;
};

} // namespace test
