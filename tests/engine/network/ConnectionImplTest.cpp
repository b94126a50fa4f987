// The implementation's queues between the main thread and the worker: what waits in the
// outgoing queue, which accumulator packs for which node and when it is let go, the delayed
// list's countdown, the received list, and every message back in its pool at the end.
#include "engine/network/ConnectionImpl.h"

#include "engine/network/Connection.h"
#include "engine/network/Message.h"
#include "engine/network/SendList.h"
#include "support/LoopbackConnection.h"
#include "support/RecordingResponse.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

// Holds an implementation with three client nodes. No worker is resumed here, so each test moves
// the messages itself and can count them exactly after each step.
class ConnectionImplTest : public testing::Test
{
protected:
    ConnectionImplTest()
    {
        // Messages to all and the node data walk the table in this order, which the expected
        // indices below rely on.
        for (const NODEID node : {1, 3, 5})
            mImpl.PutNode(node, NODE_KIND_CLIENT);
    }

    // A pooled unguaranteed application message of size bytes for node (all when -1).
    Message* Unguaranteed(int32_t size, NODEID node)
    {
        Message* message = mImpl.CheckOutMessage();
        message->SetHeader(MSG_CLASS_APPLICATION, 0, false, 1, 0);
        // SetBody reads size bytes from here, so a caller may ask for at most 128.
        const uint8_t body[128] = {};
        message->SetBody(body, size);
        if (node == NODEID_UNKNOWN)
            message->GetSendList()->SetToAll(true);
        else
            message->GetSendList()->AddNode(node);
        return message;
    }

    // Gives NODEID_UNKNOWN for an accumulator that is in the list but assigned to no node.
    NODEID DestinationOf(int32_t index) const { return mImpl.AccumulatorAt(index)->GetTo(); }

    // Declared before the implementation, whose description refers to it: it is built first and
    // destroyed last.
    test::RecordingResponse mResponse;
    test::LoopbackConnection mImpl{test::LoopbackDescription(mResponse)};
};

} // namespace

TEST_F(ConnectionImplTest, MessagesToOneNodeShareAnAccumulatorAndAMessageToAllTakesOnePerNode)
{
    // SubmitMessage gives 1 for a message it packed and 0 for one it queued as it is.
    EXPECT_EQ(mImpl.SubmitMessage(Unguaranteed(10, 3)), 1);
    EXPECT_EQ(mImpl.SubmitMessage(Unguaranteed(20, 3)), 1);
    ASSERT_EQ(mImpl.CountAccumulators(), 1);
    EXPECT_EQ(DestinationOf(0), 3);
    EXPECT_EQ(mImpl.AccumulatorAt(0)->GetCount(), 2u);

    EXPECT_EQ(mImpl.SubmitMessage(Unguaranteed(30, NODEID_UNKNOWN)), 1);
    ASSERT_EQ(mImpl.CountAccumulators(), 3);
    // Node 3 already had an accumulator and keeps its place; the ones for nodes 1 and 5 are added
    // behind it in table order.
    EXPECT_EQ(DestinationOf(0), 3);
    EXPECT_EQ(DestinationOf(1), 1);
    EXPECT_EQ(DestinationOf(2), 5);
    EXPECT_EQ(mImpl.AccumulatorAt(0)->GetCount(), 3u);
    EXPECT_EQ(mImpl.AccumulatorAt(1)->GetCount(), 1u);
    // Each packed message costs 6 bytes beside its body, so 30 bytes take 36.
    EXPECT_EQ(mImpl.AccumulatorAt(1)->GetLength(), 36);
    // Packed, the messages went back to the pool; nothing is queued until a flush.
    EXPECT_EQ(mImpl.CountOutgoing(), 0);
    EXPECT_EQ(mImpl.FreeMessages(), mImpl.MessagesMade());
}

TEST_F(ConnectionImplTest, AFlushUnassignsTheAccumulatorsItEmptiesAndKeepsThoseBelowItsThreshold)
{
    mImpl.SubmitMessage(Unguaranteed(10, 1));
    mImpl.SubmitMessage(Unguaranteed(20, 3));
    mImpl.SubmitMessage(Unguaranteed(30, 5));
    // With a threshold of 0 every accumulator that holds something is queued, one outgoing message
    // for each.
    mImpl.FlushAccumulators(0);
    EXPECT_EQ(mImpl.CountOutgoing(), 3);
    ASSERT_EQ(mImpl.CountAccumulators(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(DestinationOf(i), NODEID_UNKNOWN) << i;
        EXPECT_EQ(mImpl.AccumulatorAt(i)->GetLength(), 0) << i;
    }
    const MessageAccumulator* first = mImpl.AccumulatorAt(0);
    // The first unassigned accumulator is taken again, whichever node it served before, so the
    // list does not grow.
    mImpl.SubmitMessage(Unguaranteed(10, 5));
    EXPECT_EQ(DestinationOf(0), 5);
    EXPECT_EQ(mImpl.AccumulatorAt(0), first);
    EXPECT_EQ(mImpl.CountAccumulators(), 3);

    // 100 bytes for node 5 and 150 for node 1 stay below 256.
    mImpl.FlushAccumulators(0);
    // With 6 bytes added to each, 2 * (69 + 6) = 150 for node 1 and 2 * (44 + 6) = 100 for node 5.
    // Node 1 submits first and so gets the accumulator at index 0.
    mImpl.SubmitMessage(Unguaranteed(69, 1));
    mImpl.SubmitMessage(Unguaranteed(69, 1));
    mImpl.SubmitMessage(Unguaranteed(44, 5));
    mImpl.SubmitMessage(Unguaranteed(44, 5));
    ASSERT_EQ(DestinationOf(1), 5);
    EXPECT_EQ(mImpl.AccumulatorAt(1)->GetLength(), 100);
    mImpl.FlushAccumulators(256);
    EXPECT_EQ(DestinationOf(0), 1);
    EXPECT_EQ(DestinationOf(1), 5);
    EXPECT_EQ(mImpl.AccumulatorAt(1)->GetLength(), 100);
    // Three from the first flush and one from the second; the flush at 256 added none.
    EXPECT_EQ(mImpl.CountOutgoing(), 4);

    // Node 1's accumulator now empties ahead of node 5's: node 5's next message still joins its
    // own pack, so that its messages leave in order.
    mImpl.FlushAccumulators(120);
    EXPECT_EQ(mImpl.CountOutgoing(), 5);
    EXPECT_EQ(DestinationOf(0), NODEID_UNKNOWN);
    // Index 0 is free and comes first, yet the search must prefer the accumulator already assigned
    // to node 5. Otherwise a later message could leave in a pack ahead of the earlier ones. The
    // length grows by 4 + 6 to 110.
    mImpl.SubmitMessage(Unguaranteed(4, 5));
    EXPECT_EQ(DestinationOf(0), NODEID_UNKNOWN);
    EXPECT_EQ(mImpl.AccumulatorAt(1)->GetLength(), 110);
    EXPECT_EQ(mImpl.AccumulatorAt(1)->GetCount(), 3u);
}

TEST_F(ConnectionImplTest, AGuaranteedMessageIsQueuedAsItIs)
{
    Message* message = mImpl.CheckOutMessage();
    message->SetHeader(MSG_CLASS_APPLICATION, 0, true, 1, 0);
    message->GetSendList()->SetToAll(true);
    // Being guaranteed, the message skips the accumulators, and although it goes to all it stays a
    // single queue entry rather than one for each node.
    EXPECT_EQ(mImpl.SubmitMessage(message), 0);
    EXPECT_EQ(mImpl.CountAccumulators(), 0);
    Message* queued = nullptr;
    ASSERT_TRUE(mImpl.TakeNextOutgoing(queued));
    EXPECT_EQ(queued, message);
    // TakeNextOutgoing hands the message over to the caller, who has to return it to the pool.
    mImpl.CheckInMessage(queued);
    EXPECT_EQ(mImpl.QueueOutgoing(nullptr), 2);
}

TEST_F(ConnectionImplTest, ADelayedMessageLeavesAtTheSweepItsDelayRunsOutIn)
{
    Message* message = Unguaranteed(8, 3);
    message->SetDelay(750);
    ASSERT_TRUE(mImpl.AppendDelayed(message));
    // Each sweep a little over a third of a second: 750 - 333 - 333 > 0, then below.
    for (int sweep = 1; sweep <= 2; ++sweep)
    {
        // ReleaseDelayed takes seconds while the delay is in milliseconds. Each sweep takes off
        // 333, leaving 417 and then 84; the third goes below zero and moves the message to the
        // outgoing queue.
        mImpl.ReleaseDelayed(0.3331f);
        EXPECT_EQ(mImpl.CountDelayed(), 1) << sweep;
        EXPECT_EQ(mImpl.CountOutgoing(), 0) << sweep;
    }
    EXPECT_EQ(message->GetDelay(), 84);
    mImpl.ReleaseDelayed(0.3331f);
    EXPECT_EQ(mImpl.CountDelayed(), 0);
    Message* queued = nullptr;
    ASSERT_TRUE(mImpl.TakeNextOutgoing(queued));
    EXPECT_EQ(queued, message);
    mImpl.CheckInMessage(queued);
}

TEST_F(ConnectionImplTest, DelayedMessagesThatStayKeepTheirOrder)
{
    Message* first = Unguaranteed(1, 1);
    Message* leaving = Unguaranteed(2, 1);
    Message* last = Unguaranteed(3, 1);
    first->SetDelay(900);
    leaving->SetDelay(100);
    last->SetDelay(900);
    for (Message* message : {first, leaving, last})
        mImpl.AppendDelayed(message);
    // Takes 500 off each: the middle message runs out and leaves, the others drop to 400. The
    // second sweep releases those two together, so their order in the queue shows whether removing
    // the middle one kept the list in order.
    mImpl.ReleaseDelayed(0.5f);
    EXPECT_EQ(mImpl.CountOutgoing(), 1);
    mImpl.ReleaseDelayed(0.5f);
    Message* queued = nullptr;
    for (Message* expected : {leaving, first, last})
    {
        ASSERT_TRUE(mImpl.TakeNextOutgoing(queued));
        EXPECT_EQ(queued, expected);
        mImpl.CheckInMessage(queued);
    }
}

TEST_F(ConnectionImplTest, FlushingTheQueuesReturnsEveryMessageToThePool)
{
    for (int i = 0; i < 3; ++i)
        mImpl.QueueOutgoing(Unguaranteed(8, 3));
    for (int i = 0; i < 2; ++i)
    {
        Message* delayed = Unguaranteed(8, 3);
        delayed->SetDelay(750);
        mImpl.AppendDelayed(delayed);
    }
    for (int i = 0; i < 2; ++i)
        mImpl.DispatchIncoming(Unguaranteed(8, 3));
    // Three outgoing, two delayed and two received messages are out of the pool. The count is
    // taken against MessagesMade because the test does not fix the pool's size.
    EXPECT_EQ(mImpl.FreeMessages(), mImpl.MessagesMade() - 7);
    // Empties the delayed list along with the outgoing queue; the two received messages stay out
    // until FlushReceived.
    mImpl.FlushOutgoing();
    EXPECT_EQ(mImpl.CountOutgoing(), 0);
    EXPECT_EQ(mImpl.CountDelayed(), 0);
    EXPECT_EQ(mImpl.FreeMessages(), mImpl.MessagesMade() - 2);
    mImpl.FlushReceived();
    EXPECT_EQ(mImpl.CountReceived(), 0);
    EXPECT_EQ(mImpl.FreeMessages(), mImpl.MessagesMade());
}

TEST_F(ConnectionImplTest, TakingFromAnEmptyReceivedListLeavesTheCallersMessage)
{
    // A message of the test's own, not from the pool, filled with values that a write by the
    // failed call would change.
    Message mine;
    mine.SetHeader(MSG_CLASS_SYSTEM, SYSMSG_PING, true, 2, 99);
    mine.SetSender(42);
    EXPECT_FALSE(mImpl.TakeReceivedMessage(mine));
    EXPECT_EQ(mine.GetType(), SYSMSG_PING);
    EXPECT_EQ(mine.GetSender(), 42);
}

TEST_F(ConnectionImplTest, ASystemMessageNoHandlerTakesIsDroppedAndCounted)
{
    Message* message = mImpl.CheckOutMessage();
    message->SetHeader(MSG_CLASS_SYSTEM, 200, false, 1, 0);
    // The result is true even though the message is dropped: it was dealt with, and it has gone
    // back to the pool without reaching the received list.
    EXPECT_TRUE(mImpl.DispatchIncoming(message));
    EXPECT_EQ(mImpl.CountReceived(), 0);
    EXPECT_EQ(mImpl.GetDropCounters().Get(DropReason::Malformed), 1u);
    EXPECT_EQ(mImpl.FreeMessages(), mImpl.MessagesMade());
}

TEST_F(ConnectionImplTest, EveryNodesDataGoesToTheResponseInTableOrder)
{
    const uint8_t data[] = {7, 8, 9};
    // Only node 3 gets data, yet nodes 1 and 5 are reported too, with empty data.
    mImpl.SetNodeData(3, data, sizeof data);
    EXPECT_TRUE(mImpl.EnumerateNodeData());
    const std::vector<test::NodeDataCall> calls = mResponse.NodeData();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].node, 1);
    EXPECT_EQ(calls[1].index, 1);
    EXPECT_EQ(calls[1].node, 3);
    EXPECT_EQ(calls[1].kind, NODE_KIND_CLIENT);
    EXPECT_EQ(calls[1].data, std::vector<uint8_t>(data, data + 3));
    EXPECT_TRUE(calls[2].data.empty());
}

// Runs two connections with their workers, linked in memory. The message must be guaranteed: an
// unguaranteed one would wait in an accumulator whether or not the worker was paused.
TEST(ConnectionImplWorker, AGuaranteedMessageSubmittedWhileTheWorkerIsPausedWaitsForResume)
{
    test::RecordingResponse serverResponse;
    test::RecordingResponse clientResponse;
    Connection* server = nullptr;
    Connection* client = nullptr;
    ASSERT_TRUE(
        Connection::Create(test::LoopbackDescription(serverResponse), server, test::LoopbackConnection::Make));
    ASSERT_TRUE(
        Connection::Create(test::LoopbackDescription(clientResponse), client, test::LoopbackConnection::Make));
    auto& serverImpl = test::LoopbackConnection::Of(server->GetImpl());
    // The server is node 1 in this link, which is the sender the client sees at the end.
    test::LoopbackConnection::Link(serverImpl, 1, test::LoopbackConnection::Of(client->GetImpl()), 2);
    ASSERT_TRUE(client->Resume());
    ASSERT_TRUE(server->Resume());
    ASSERT_TRUE(server->Suspend());

    const uint8_t body[] = {1, 2, 3, 4};
    ASSERT_EQ(server->Send(body, sizeof body, nullptr, true, 1, 0, false), 0);
    // Gives a worker that was not really paused time to send, so that the counts below mean
    // something.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(serverImpl.CountOutgoing(), 1);
    EXPECT_EQ(serverImpl.PacketsSent(), 0);

    ASSERT_TRUE(server->Resume());
    uint8_t received[16];
    int32_t size = sizeof received;
    NODEID sender = NODEID_UNKNOWN;
    // A deadline, so that a message that never arrives fails the test instead of hanging it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int32_t result = Connection::kNothingReceived;
    while (result == Connection::kNothingReceived && std::chrono::steady_clock::now() < giveUp)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Receive reads the buffer's capacity from size and writes the body's size back, so it is
        // set anew for each try.
        size = sizeof received;
        result = client->Receive(received, size, sender);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(sender, 1);
    EXPECT_EQ(serverImpl.CountOutgoing(), 0);
    // Destroying the server ends the life of serverImpl, so its counts are read before this.
    EXPECT_TRUE(Connection::Destroy(server));
    EXPECT_TRUE(Connection::Destroy(client));
}
