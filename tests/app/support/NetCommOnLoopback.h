// A multiplayer layer of its own whose Enter made a connection without sockets (the loopback
// implementation of the transport's tests), ended after the test. A served session's responder
// answers on 127.0.0.1 alone.
#pragma once

#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/shell/ResourceFactories.h"
#include "support/LoopbackConnection.h"

#include <gtest/gtest.h>

namespace test
{

class NetCommOnLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qorv::RegisterResourceFactories();
        mNet.SetConnectionMaker(LoopbackConnection::Make);
        mNet.Enter();
        ASSERT_NE(mNet.GetConnection(), nullptr);
        qorv::ServerQuerySettings settings;
        settings.bindAddress[0] = 127;
        settings.bindAddress[3] = 1;
        mNet.Impl().mLanHost.Enter(settings);
    }
    void TearDown() override { mNet.Exit(); }

    LoopbackConnection& Loopback() { return LoopbackConnection::Of(mNet.GetConnection()->GetImpl()); }

    qorv::NetComm mNet;
};

} // namespace test
