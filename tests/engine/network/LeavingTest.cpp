// Leaving a session: a server's removal of a node and what its clients hear, a client that loses
// its host, a close with no session, and when node updates go out.
#include "engine/network/Connection.h"

#include "engine/network/WinsockConnection.h"
#include "support/FaultySockets.h"
#include "support/SocketSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The first traffic line that holds text, as an index; the count when none does.
size_t FirstLineWith(const std::vector<std::string>& lines, const std::string& text)
{
    const auto found =
        std::find_if(lines.begin(), lines.end(), [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    return static_cast<size_t>(found - lines.begin());
}

// A host and its joiners, destroyed joiners first on every way out of a test: a failed check
// leaves no worker writing into the responses after they are gone.
struct Session
{
    ~Session()
    {
        for (Connection*& joiner : joiners)
            Connection::Destroy(joiner);
        Connection::Destroy(host);
    }

    Connection* host = nullptr;
    Connection* joiners[3] = {};
};

} // namespace

TEST(Leaving, AServerTellsTheRemovedNodeFirstThenTheOthersAndRenumbersTheRest)
{
    test::RecordingResponse hostResponse;
    test::RecordingResponse responses[3];
    ConnectionDescription hosting = test::SocketDescription(hostResponse);
    test::UseFreeHostPorts(hosting);
    Session session;
    Connection*& host = session.host;
    ASSERT_TRUE(Connection::Create(hosting, host));
    const int32_t port = test::HostOnLoopback(*host, nullptr);
    ASSERT_GT(port, 0);
    Connection* (&joiners)[3] = session.joiners;
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(Connection::Create(test::SocketDescription(responses[i]), joiners[i]));
        ASSERT_TRUE(test::JoinOnLoopback(*joiners[i], port, nullptr)) << i;
        // As an application does, each joiner publishes its data, so that the others learn of it.
        const uint8_t data[] = {static_cast<uint8_t>('a' + i)};
        joiners[i]->SetMyNodeInfo(data, sizeof data);
    }
    ASSERT_TRUE(test::WaitUntil([&] { return joiners[2]->GetNodeCount() == 4 && joiners[0]->GetNodeCount() == 4; },
                                5.0));
    const NODEID leaving = joiners[1]->GetMyNodeID();

    EXPECT_EQ(host->RemoveNode(leaving), 0);
    EXPECT_EQ(host->RemoveNode(leaving), 1);
    // The removal goes out behind what the worker has queued: its line comes when it is sent.
    std::vector<std::string> traffic;
    EXPECT_TRUE(test::WaitUntil(
        [&]
        {
            traffic = hostResponse.TrafficLines();
            return FirstLineWith(traffic, "Undefined") < traffic.size();
        },
        30.0));
    const size_t closed = FirstLineWith(traffic, "Connection Closed");
    const size_t removal = FirstLineWith(traffic, "Undefined");
    EXPECT_LT(closed, traffic.size());
    EXPECT_LT(removal, traffic.size());
    EXPECT_LT(closed, removal);
    ASSERT_EQ(host->GetNodeCount(), 3);
    host->LockNodes();
    for (uint8_t i = 0; i < 3; ++i)
        EXPECT_EQ(host->GetNodeAt(i)->GetIndex(), i);
    host->UnlockNodes();

    // The removed node leaves; the others forget it and learn their new places in the table.
    // The status falls to 0 first, then the closing empties the table.
    EXPECT_TRUE(test::WaitUntil(
        [&] { return joiners[1]->GetConnectionStatus() == CON_STATUS_NONE && joiners[1]->GetNodeCount() == 0; }, 5.0));
    auto ownIndex = [](Connection* joiner)
    {
        Node record(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
        return joiner->GetImpl()->GetNodeByID(joiner->GetMyNodeID(), &record) ? record.GetIndex() : -1;
    };
    for (const int32_t i : {0, 2})
    {
        EXPECT_TRUE(test::WaitUntil(
            [&] { return joiners[i]->GetNodeCount() == 3 && ownIndex(joiners[i]) == (i == 0 ? 1 : 2); }, 30.0))
            << "joiner " << i << " has " << joiners[i]->GetNodeCount() << " nodes, its own at index "
            << ownIndex(joiners[i]) << (test::NodeData(*joiners[i]->GetImpl(), leaving) != "<none>"
                                            ? ", the removed one among them"
                                            : "");
        EXPECT_EQ(joiners[i]->GetConnectionStatus(), CON_STATUS_CLIENT);
    }
}

// A round of node updates the server's worker has queued but not sent when the server removes
// a node holds the removed node's record: the removal reaches the others behind it, so that the
// record does not come after the removal and bring the node back to their tables.
TEST(Leaving, ARemovedNodesRecordStillQueuedDoesNotBringItBackToTheOthers)
{
    test::SocketSession session(2);
    ASSERT_TRUE(session.Ready());
    test::WiredWinsock& host = session.HostImpl();
    test::WiredWinsock& stays = session.ClientImpl(0);
    ASSERT_EQ(stays.GetNodeCount(), 3);
    // The round, queued by the worker (paused here) before the application removes the node.
    host.SendNodeUpdates(session.ClientNode(0), true);
    ASSERT_GT(host.CountOutgoing(), 0);
    ASSERT_TRUE(host.RemoveNode(session.ClientNode(1)));
    // A message of the application's after the removal: when it has arrived, so has all before.
    const uint8_t marker[] = {7};
    SendList* list = session.Host()->CheckOutSendList();
    ASSERT_NE(list, nullptr);
    list->AddNode(session.ClientNode(0));
    ASSERT_EQ(session.Host()->Send(marker, sizeof marker, list, true, 1, 0, false), 0);
    session.Host()->CheckInSendList(list);
    host.ProcessSend();
    EXPECT_TRUE(test::WaitUntil([&] { return stays.CountReceived() == 1; }, 30.0, [&] { stays.ProcessReceive(); }));

    EXPECT_EQ(stays.GetNodeCount(), 2);
    EXPECT_EQ(test::NodeData(stays, session.ClientNode(1)), "<none>");
}

TEST(Leaving, AClientWhoseHostGoesClosesItsSession)
{
    test::FaultySockets sockets;
    test::SocketSession session(1, &sockets);
    ASSERT_TRUE(session.Ready());
    test::WiredWinsock& client = session.ClientImpl(0);
    EXPECT_TRUE(client.RemoveNode(session.HostNode()));
    EXPECT_EQ(client.GetConnectionStatus(), CON_STATUS_NONE);
    EXPECT_EQ(client.GetNodeCount(), 0);
    EXPECT_EQ(client.GetConnectionCount(), 0);
    EXPECT_EQ(client.GetMyNodeID(), session.ClientNode(0)) << "the identity stays until the next join";
}

TEST(Leaving, ClosingWithoutASessionOrWhileAskingForTheStreamPortSendsNothing)
{
    test::FaultySockets sockets;
    test::RecordingResponse response;
    Connection* connection = nullptr;
    ASSERT_TRUE(Connection::Create(test::SocketDescription(response, &sockets), connection));
    ConnectionImpl& impl = *connection->GetImpl();
    EXPECT_EQ(impl.CloseSession(), CON_STATUS_NONE);
    // Asking a port where nobody answers.
    const std::string nobody = "127.0.0.1:" + std::to_string(test::FreeLoopbackPort(false));
    ASSERT_EQ(connection->Join(nobody.c_str(), nullptr), 0);
    const int32_t sent = sockets.CountCalls(test::SocketCall::SendTo) + sockets.CountCalls(test::SocketCall::Send);
    EXPECT_EQ(impl.CloseSession(), CON_STATUS_JOINING);
    EXPECT_EQ(impl.GetConnectionStatus(), CON_STATUS_JOINING);
    EXPECT_EQ(impl.CountOutgoing(), 0);
    EXPECT_EQ(sockets.CountCalls(test::SocketCall::SendTo) + sockets.CountCalls(test::SocketCall::Send), sent);
    Connection::Destroy(connection);
}

TEST(Leaving, NodeDataSentAtOnceAndRoundsOnTheirTimer)
{
    test::FaultySockets sockets;
    test::SocketSession session(1, &sockets);
    ASSERT_TRUE(session.Ready());
    test::WiredWinsock& client = session.ClientImpl(0);
    const uint8_t first[] = {1};
    const uint8_t second[] = {2, 2};
    // Within a round's interval, each change still goes at once.
    ASSERT_TRUE(client.SetMyNodeData(first, sizeof first));
    ASSERT_TRUE(client.SetMyNodeData(second, sizeof second));
    EXPECT_EQ(client.CountOutgoing(), 2);
    client.FlushOutgoing();

    // The timer is at 0.125 s now: 0.1 s runs no round, another 0.1 s does.
    Node record(session.ClientNode(0), 1, NODE_KIND_CLIENT, 1, 0);
    ASSERT_TRUE(client.StoreNodeData(session.ClientNode(0), record, true));
    client.UpdateNodes(0.1f);
    EXPECT_EQ(client.CountOutgoing(), 0);
    client.UpdateNodes(0.1f);
    EXPECT_EQ(client.CountOutgoing(), 1);

    // A server's data of another node goes at once too, to every node with a connection.
    test::WiredWinsock& host = session.HostImpl();
    const uint8_t data[] = {9};
    EXPECT_TRUE(host.SetNodeData(session.ClientNode(0), data, sizeof data));
    EXPECT_FALSE(host.SetNodeData(999, data, sizeof data));
    host.ProcessSend();
    EXPECT_TRUE(test::WaitUntil(
        [&]
        {
            Node copy(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
            const uint8_t* got = nullptr;
            int32_t size = 0;
            return client.GetNodeByID(session.ClientNode(0), &copy) && copy.GetNodeData(got, size) == 0 &&
                   size == 1 && got[0] == 9;
        },
        5.0, [&] { client.ProcessReceive(); }));
}
