// A multiplayer layer of its own whose Enter made a connection without sockets (the loopback
// implementation of the transport's tests), ended after the test. A served session's responder
// answers on 127.0.0.1 alone.
#pragma once

#include "app/hud/MessageCenter.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/shell/ResourceFactories.h"
#include "engine/network/Message.h"
#include "engine/network/SendList.h"
#include "support/LoopbackConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test
{

// Whether a live line of the message centre holds text.
inline bool ShownInMessageCenter(const std::string& text)
{
    for (int32_t i = 0; i < qorv::MSG_MAXIMUM; ++i)
    {
        const qorv::MessageCenterEntry& entry = qorv::gMessageCenter.GetEntry(i);
        if (entry.IsLive() && std::string(entry.mText).find(text) != std::string::npos)
            return true;
    }
    return false;
}

// One message the layer handed the transport: the event read back from its body, and where
// it went (NODEID_UNKNOWN: every node).
struct SentEvent
{
    qorv::Event event;
    NODEID to = NODEID_UNKNOWN;
    std::vector<uint8_t> body;
};

// Every message sent since the last call, in order (packed ones flushed first); each message
// goes back to the pool.
inline std::vector<SentEvent> TakeSentEvents(LoopbackConnection& loopback)
{
    loopback.FlushAccumulators(0);
    std::vector<SentEvent> sent;
    Message* message = nullptr;
    while (loopback.TakeNextOutgoing(message))
    {
        SentEvent one;
        one.body.assign(message->GetBodyData(), message->GetBodyData() + message->GetBodySize());
        const SendList* list = message->GetSendList();
        if (list != nullptr && !list->IsToAll() && list->NodeCount() > 0)
            one.to = list->NodeAt(0);
        if (qorv::ReadMessageBody(one.body.data(), one.body.size(), NODEID_UNKNOWN, one.event) ==
            qorv::NetBodyResult::Accepted)
            sent.push_back(one);
        loopback.CheckInMessage(message);
    }
    return sent;
}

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

    std::vector<SentEvent> TakeSent() { return TakeSentEvents(Loopback()); }

    qorv::NetComm mNet;
};

} // namespace test
