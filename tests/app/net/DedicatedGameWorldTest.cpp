// The program's dedicated world over the multiplayer layer on the loopback transport.
#include "app/net/DedicatedGameWorld.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommMessages.h"
#include "app/net/DedicatedServerSettings.h"
#include "app/shell/Game.h"
#include "engine/network/Message.h"
#include "engine/network/SendList.h"
#include "support/LoopbackConnection.h"

#include <gtest/gtest.h>

#include <string>

using namespace qorv;

namespace
{

// The one message the server queued: its event and whether it goes to node.
Event TakeSent(NODEID node, bool& toNode)
{
    // The cast to the loopback implementation holds only because each test installs the loopback
    // maker before it enters the layer.
    test::LoopbackConnection& loopback = test::LoopbackConnection::Of(gNetComm.GetConnection()->GetImpl());
    Message* message = nullptr;
    Event event;
    toNode = false;
    // With nothing queued the caller gets a default event and toNode stays false.
    if (!loopback.TakeNextOutgoing(message))
        return event;
    EXPECT_EQ(ReadMessageBody(message->GetBodyData(), static_cast<size_t>(message->GetBodySize()), 1, event),
              NetBodyResult::Accepted);
    // A message without a send list counts as not sent to node, so toNode says something only for
    // lines addressed to one node.
    toNode = message->GetSendList() != nullptr && message->GetSendList()->ContainsNode(node);
    // The message goes back only after its body and send list have been read. The second take then
    // shows that one call queued one message and no more.
    loopback.CheckInMessage(message);
    EXPECT_FALSE(loopback.TakeNextOutgoing(message));
    return event;
}

} // namespace

TEST(DedicatedGameWorld, TheServersChatLinesLeaveWholeFromNoSlot)
{
    // The maker has to be in place before Enter, which leaves the connection that the next check
    // looks for.
    gNetComm.SetConnectionMaker(test::LoopbackConnection::Make);
    gNetComm.Enter();
    ASSERT_NE(gNetComm.GetConnection(), nullptr);
    gNetComm.SetMode(NETCOMM_MODE_DEDICATED);
    DedicatedGameWorld world;
    const struct
    {
        const char* text;
        NODEID node;
    } cases[] = {{"Vote passed.", NODEID_UNKNOWN}, {"/startclient", NODEID_UNKNOWN}, {"Vote ignored: ...", 7}};
    for (const auto& c : cases)
    {
        world.SendChat(c.text, c.node);
        bool toNode = false;
        const Event sent = TakeSent(7, toNode);
        std::string text;
        ASSERT_TRUE(ReadChat(sent, text)) << c.text;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(sent.GetOwner(), 255) << "a server line belongs to no slot";
        EXPECT_EQ(sent.GetSendMode(), ESEND_GUARANTEED);
        EXPECT_TRUE(c.node == NODEID_UNKNOWN || toNode) << "an answer goes to its node";
    }
    gNetComm.Exit();
}

// Hosting that fails stops the server: the program then ends with status 1 and says why.
TEST(DedicatedGameWorld, HostingThatFailsEndsTheRunWithStatusOne)
{
    gNetComm.SetConnectionMaker(test::LoopbackConnection::Make);
    gNetComm.Enter();
    ASSERT_NE(gNetComm.GetConnection(), nullptr);
    // A negative host result makes the transport refuse the session, so Host returns false without
    // any real port being involved.
    test::LoopbackConnection::Of(gNetComm.GetConnection()->GetImpl()).SetHostResult(-1);
    DedicatedGameWorld world;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(world.Host(DedicatedServerSettings()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not host its session on ports"), std::string::npos) << said;
    EXPECT_EQ(1, gGame.GetExitStatus());
    // The game object is global and outlives this test, so the status of 1 is put back to 0 for
    // whatever runs next in the process.
    gGame.SetExitStatus(0);
    gNetComm.Exit();
}
