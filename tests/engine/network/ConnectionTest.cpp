// The connection facade: creation and destruction with the registry, and what each operation
// gives the caller of what the implementation did.
#include "engine/network/Connection.h"

#include "engine/network/ConnectionImpl.h"
#include "engine/network/Message.h"
#include "engine/network/SendList.h"
#include "engine/network/SessionDescription.h"
#include "support/BoxProbe.h"
#include "support/LoopbackConnection.h"
#include "support/RecordingResponse.h"
#include "support/SteppedCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// An implementation whose start-up gives a result other than 0, which Create has to treat as a
// failure. Its Make has the shape of the maker that Create is handed.
class FailingStartUp : public test::LoopbackConnection
{
public:
    using test::LoopbackConnection::LoopbackConnection;
    int32_t StartUp() override { return 6; }

    static std::unique_ptr<ConnectionImpl> Make(const ConnectionDescription& description)
    {
        return std::make_unique<FailingStartUp>(description);
    }
};

// Creates the connection through the facade, then reaches behind it to the loopback implementation
// to feed in what would arrive and to look at what was queued.
class ConnectionTest : public testing::Test
{
protected:
    ConnectionTest()
    {
        Connection::Create(test::LoopbackDescription(mResponse, &mCounter), mConnection,
                           test::LoopbackConnection::Make);
    }
    // Runs before the members are destroyed, so the counter and the response outlive the
    // connection that uses them.
    ~ConnectionTest() override { Connection::Destroy(mConnection); }

    test::LoopbackConnection& Impl() { return test::LoopbackConnection::Of(mConnection->GetImpl()); }

    // A received application message from sender with size bytes of body.
    void Arrives(int32_t size, NODEID sender)
    {
        // The message goes straight to the dispatcher, as if a transport had delivered it, and
        // waits in the received list for Receive.
        Message* message = Impl().CheckOutMessage();
        message->SetHeader(MSG_CLASS_APPLICATION, 0, false, 1, 0);
        // Every byte holds the size, so a received body also tells which message it came from.
        const std::vector<uint8_t> body(static_cast<size_t>(size), static_cast<uint8_t>(size));
        message->SetBody(body.data(), size);
        message->SetSender(sender);
        Impl().DispatchIncoming(message);
    }

    // The next queued message, taken off the queue (the caller checks it in).
    Message* Queued()
    {
        // Null when the queue is empty, so callers assert on the pointer before they use it.
        Message* message = nullptr;
        return Impl().TakeNextOutgoing(message) ? message : nullptr;
    }

    test::SteppedCounter mCounter;
    test::RecordingResponse mResponse;
    Connection* mConnection = nullptr;
};

} // namespace

TEST(ConnectionCreation, AnAllZeroApplicationIDIsReported)
{
    test::BoxProbe probe;
    test::RecordingResponse response;
    ConnectionDescription description = test::LoopbackDescription(response);
    std::memset(description.mAppID, 0, sizeof description.mAppID);
    Connection* connection = nullptr;
    // The missing identifier is only reported: the connection is still created and has to be
    // destroyed.
    EXPECT_TRUE(Connection::Create(description, connection, test::LoopbackConnection::Make));
    ASSERT_EQ(probe.Count(), 1u);
    EXPECT_NE(probe.LastText().find("Application ID in session description _should_ be set"), std::string::npos);
    EXPECT_TRUE(Connection::Destroy(connection));
}

TEST(ConnectionCreation, ARefusedCreationLeavesTheOutPointerNullAndNothingRegistered)
{
    struct Case
    {
        const char* name;
        int32_t type;
        bool response;
        Connection::ImplMaker maker;
        size_t boxes;
    };
    // Each row spoils one thing: the type, the response object or the start-up. Only the missing
    // response object brings up a box.
    const Case cases[] = {
        {"type 2", 2, true, test::LoopbackConnection::Make, 0},
        {"type -1", -1, true, test::LoopbackConnection::Make, 0},
        {"no response object", 0, false, test::LoopbackConnection::Make, 1},
        {"a failed start-up", 1, true, FailingStartUp::Make, 0},
    };
    test::RecordingResponse earlierResponse;
    // A live connection made first. It lends the out pointer a value other than null in each case,
    // and its own Destroy at the end shows that the refused creations left its registration alone.
    Connection* earlier = nullptr;
    ASSERT_TRUE(Connection::Create(test::LoopbackDescription(earlierResponse), earlier, test::LoopbackConnection::Make));
    for (const Case& c : cases)
    {
        test::BoxProbe probe;
        test::RecordingResponse response;
        ConnectionDescription description = test::LoopbackDescription(response);
        description.mType = c.type;
        if (!c.response)
            description.mResponse = nullptr;
        // Starting from null would hide a Create that fails without clearing the pointer.
        Connection* connection = earlier;
        const bool created = Connection::Create(description, connection, c.maker);
        EXPECT_FALSE(created) << c.name;
        EXPECT_EQ(connection, nullptr) << c.name;
        // The response must not hear of a connection that failed, not even where the
        // implementation was made and its start-up refused.
        EXPECT_EQ(response.Created(), 0) << c.name;
        EXPECT_EQ(probe.Count(), c.boxes) << c.name;
        EXPECT_FALSE(Connection::Destroy(connection)) << c.name;
    }
    EXPECT_TRUE(Connection::Destroy(earlier));
}

TEST(ConnectionCreation, ASecondDestroyIsRefusedWithoutTouchingTheConnection)
{
    test::RecordingResponse response;
    Connection* connection = nullptr;
    ASSERT_TRUE(Connection::Create(test::LoopbackDescription(response), connection, test::LoopbackConnection::Make));
    EXPECT_EQ(response.Created(), 1);
    // Destroy sets the pointer it is given to null, so a copy is kept to try the old address
    // again. The object behind it is gone, so Destroy has to refuse it by the address alone,
    // without reading through it.
    Connection* stale = connection;
    EXPECT_TRUE(Connection::Destroy(connection));
    EXPECT_EQ(connection, nullptr);
    EXPECT_FALSE(Connection::Destroy(stale));
    EXPECT_FALSE(Connection::Destroy(connection));
    // The two refused calls send no further notice.
    EXPECT_EQ(response.Destroyed(), 1);
}

TEST_F(ConnectionTest, TheFlushThresholdIsHeldToThePacksBuffer)
{
    EXPECT_EQ(Impl().GetMaxPackSize(), 472);
    // The result is the limit of the pack's buffer, not the threshold now in force or the one
    // before: it is 1024 here, where 472 was set, and again below, where 300 is accepted.
    EXPECT_EQ(mConnection->SetFlushThreshold(2000), 1024);
    EXPECT_EQ(Impl().GetMaxPackSize(), 1024);
    EXPECT_EQ(mConnection->SetFlushThreshold(300), 1024);
    EXPECT_EQ(Impl().GetMaxPackSize(), 300);
}

TEST_F(ConnectionTest, ReceiveCopiesWhatFitsAndDropsWhatDoesNot)
{
    uint8_t buffer[64] = {};
    int32_t size = 10;
    NODEID sender = 77;
    // With nothing waiting, neither the size nor the sender is written.
    EXPECT_EQ(mConnection->Receive(buffer, size, sender), Connection::kNothingReceived);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(sender, 77);

    Arrives(40, 3);
    Arrives(5, 4);
    Arrives(0, 6);
    struct Case
    {
        int32_t capacity;
        int32_t result;
        int32_t size;
        NODEID sender;
    };
    // One row for each call, in the order of arrival. The 40-byte message does not fit in 10
    // bytes: it is lost, though its sender is still told, and the next call goes on to the
    // following message. The last row finds nothing, so size keeps the capacity and sender keeps
    // the 6 of the call before.
    const Case cases[] = {
        {10, Connection::kBufferTooSmall, 0, 3},
        {10, Connection::kReceived, 5, 4},
        {10, Connection::kReceivedNoBody, 0, 6},
        {10, Connection::kNothingReceived, 10, 6},
    };
    for (const Case& c : cases)
    {
        // Cleared so that a partial copy of the message that is too large, whose bytes are all 40,
        // would show.
        buffer[0] = 0;
        size = c.capacity;
        EXPECT_EQ(mConnection->Receive(buffer, size, sender), c.result) << c.sender;
        EXPECT_EQ(size, c.size) << c.sender;
        EXPECT_EQ(sender, c.sender);
        if (c.result == Connection::kReceived)
        {
            // Index 4 is the last of the five bytes, so the whole body was copied.
            EXPECT_EQ(buffer[4], 5);
        }
        if (c.result == Connection::kBufferTooSmall)
        {
            EXPECT_EQ(buffer[0], 0);
        }
    }
    // The dropped message went back to the pool as well as the delivered ones.
    EXPECT_EQ(Impl().FreeMessages(), Impl().MessagesMade());
}

TEST_F(ConnectionTest, AJoinResultIsGivenOnce)
{
    char text[JoinResult::kTextSize] = "untouched";
    // Zero means that no result is waiting.
    EXPECT_EQ(mConnection->GetJoinResult(text), 0);
    EXPECT_TRUE(Impl().StoreJoinResult(5, "wrong password"));
    EXPECT_EQ(mConnection->GetJoinResult(text), 5);
    EXPECT_STREQ(text, "wrong password");
    // Reading the result used it up: the second call gives 0 and empties the text.
    EXPECT_EQ(mConnection->GetJoinResult(text), 0);
    EXPECT_STREQ(text, "");
    // Both ends accept null: a result stored without a text, and a caller who wants only the
    // number.
    EXPECT_TRUE(Impl().StoreJoinResult(4, nullptr));
    EXPECT_EQ(mConnection->GetJoinResult(nullptr), 4);
}

TEST_F(ConnectionTest, HostingStoresTheIdentityDescriptionAndPasswordWhateverTheBind)
{
    // The failed bind comes first, then the good one. Name and identity differ between the passes,
    // so values left over from the first cannot satisfy the second.
    for (const int32_t bind : {6, 0})
    {
        Impl().SetHostResult(bind);
        // Switched on beforehand so that the check below sees Host switch it off, which it does
        // after a good bind too.
        Impl().SetAcceptingJoins(true);
        WSSessionDescription description;
        description.SetSessionName(bind == 0 ? "Sunday club race" : "Failed bind");
        description.SetMaxNodes(12);
        const ApplicationIdentity identity = MakeApplicationIdentity("Test", "TST", bind + 0.5f);
        int32_t port = 0;
        EXPECT_EQ(mConnection->Host(identity, description, "secret", port), bind);
        // The port starts at 0, so the -1 of a failed bind is a value Host wrote.
        EXPECT_EQ(port, bind == 0 ? 48942 : -1);
        EXPECT_EQ(Impl().GetApplicationIdentity().bytes, identity.bytes);
        EXPECT_STREQ(Impl().GetStoredSession().GetSessionName(), description.GetSessionName());
        EXPECT_EQ(Impl().GetMaxNodes(), 12);
        char password[ConnectionImpl::kPasswordLength + 1];
        Impl().CopyJoinPassword(password);
        EXPECT_STREQ(password, "secret");
        EXPECT_FALSE(Impl().IsAcceptingJoins());
        const std::vector<test::LoggedLine> lines = mResponse.SystemLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().text, bind == 0 ? "Server Created Successfully!" : "Server Create Failed!");
        EXPECT_EQ(lines.back().level, 2);
    }
    // The password is cut to its first 16 characters, and the copy needs one byte more for the
    // terminator.
    mConnection->SetJoinPassword("a password longer than sixteen");
    char password[ConnectionImpl::kPasswordLength + 1];
    Impl().CopyJoinPassword(password);
    EXPECT_STREQ(password, "a password longe");
    // Null clears the password rather than leaving the old one in place.
    mConnection->SetJoinPassword(nullptr);
    Impl().CopyJoinPassword(password);
    EXPECT_STREQ(password, "");
}

TEST_F(ConnectionTest, SendCopiesTheCallersDestinationsAndPacksWhatIsNotGuaranteed)
{
    Impl().PutNode(1, NODE_KIND_SERVER);
    Impl().PutNode(5, NODE_KIND_CLIENT);
    SendList* list = mConnection->CheckOutSendList();
    list->AddNode(5);
    const uint8_t body[] = {9, 8, 7};
    // The arguments after the list are the guarantee, the level, the time value and whether to
    // send at once.
    EXPECT_EQ(mConnection->Send(body, sizeof body, list, true, 2, 1234, false), 0);
    Message* guaranteed = Queued();
    ASSERT_NE(guaranteed, nullptr);
    EXPECT_EQ(guaranteed->GetMessageClass(), MSG_CLASS_APPLICATION);
    EXPECT_EQ(guaranteed->GetType(), 0u);
    EXPECT_TRUE(guaranteed->IsGuaranteed());
    EXPECT_EQ(guaranteed->GetLevel(), 2u);
    EXPECT_EQ(guaranteed->GetTimeValue(), 1234u);
    EXPECT_EQ(guaranteed->GetBodySize(), 3);
    // The message carries a list of its own, so the caller's stays unchanged and is the caller's
    // to check in.
    EXPECT_NE(guaranteed->GetSendList(), list);
    EXPECT_FALSE(guaranteed->GetSendList()->IsToAll());
    EXPECT_EQ(guaranteed->GetSendList()->NodeAt(0), 5);
    Impl().CheckInMessage(guaranteed);
    EXPECT_EQ(list->NodeCount(), 1);
    EXPECT_TRUE(mConnection->CheckInSendList(list));

    // Without a list to all; at once it is queued as it is, else packed for each node.
    EXPECT_EQ(mConnection->Send(body, sizeof body, nullptr, false, 1, 0, true), 0);
    Message* immediate = Queued();
    ASSERT_NE(immediate, nullptr);
    EXPECT_TRUE(immediate->GetSendList()->IsToAll());
    EXPECT_EQ(immediate->GetMessageClass(), MSG_CLASS_APPLICATION);
    Impl().CheckInMessage(immediate);
    // Send gives 0 here although the implementation's SubmitMessage gives 1 for a packed message:
    // its callers do not learn whether the message was packed or queued.
    EXPECT_EQ(mConnection->Send(body, sizeof body, nullptr, false, 1, 0, false), 0);
    EXPECT_EQ(Impl().CountOutgoing(), 0);
    // One each for nodes 1 and 5. Nothing reaches the queue until the flush, which turns them into
    // two messages and unassigns both.
    EXPECT_EQ(Impl().CountAccumulators(), 2);
    mConnection->FlushAccumulators(0);
    EXPECT_EQ(Impl().CountOutgoing(), 2);
    EXPECT_EQ(Impl().AccumulatorAt(0)->GetTo(), NODEID_UNKNOWN);
}

TEST_F(ConnectionTest, OnlyTheAnswerToTheLatestSyncRequestCounts)
{
    // Sends two requests without an answer between them, so that the first is out of date by the
    // time answers come.
    for (uint32_t request = 1; request <= 2; ++request)
    {
        EXPECT_EQ(mConnection->SendSyncRequest(), 0);
        Message* message = Queued();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetMessageClass(), MSG_CLASS_SYSTEM);
        EXPECT_EQ(message->GetType(), SYSMSG_SYNC_REQUEST);
        EXPECT_FALSE(message->IsGuaranteed());
        EXPECT_EQ(message->GetLevel(), 3u);
        EXPECT_EQ(message->GetTimeValue(), 500u);
        EXPECT_TRUE(message->GetSendList()->IsToAll());
        // The number, then zeros up to the longest answer (17 bytes and 255 of data).
        std::vector<uint8_t> expected(272, 0);
        // Requests are numbered from 1, and the number's lowest byte comes first in the body.
        expected[0] = static_cast<uint8_t>(request);
        EXPECT_EQ(std::vector<uint8_t>(message->GetBodyData(), message->GetBodyData() + message->GetBodySize()),
                  expected);
        Impl().CheckInMessage(message);
    }
    float time = 0.0f;
    const uint8_t* data = nullptr;
    int32_t length = -1;
    // No answer has come yet, so there is nothing to give.
    EXPECT_FALSE(mConnection->GetSyncResult(time, data, length));
    // This step is the round trip: the time from sending the request to its answer.
    mCounter.AdvanceSeconds(0.5);
    const uint8_t sent[] = {1, 2, 3};
    // The number no longer matches the latest request, so this answer is refused and its time of
    // 50 is not used.
    EXPECT_FALSE(Impl().AcceptSyncAnswer(1, 50.0, sent, 3));
    EXPECT_TRUE(Impl().AcceptSyncAnswer(2, 100.0, sent, 3));
    mCounter.AdvanceSeconds(1.0);
    // 100 + 0.25 + 1 = 101.25. The time since the answer is added when the result is read, so a
    // caller who reads late still gets the present time.
    ASSERT_TRUE(mConnection->GetSyncResult(time, data, length));
    // Half the 0.5 s round trip, and the second since the answer came.
    EXPECT_FLOAT_EQ(time, 101.25f);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(data[2], 3);
    // Like a join result, a sync result is handed out once.
    EXPECT_FALSE(mConnection->GetSyncResult(time, data, length));
}

TEST_F(ConnectionTest, ClosingTheSessionClearsThisNodesDataAndGivesOne)
{
    const uint8_t data[] = {4, 5, 6};
    EXPECT_EQ(mConnection->SetMyNodeInfo(data, sizeof data), 0);
    uint8_t buffer[8] = {};
    int32_t size = 0;
    EXPECT_EQ(mConnection->GetMyNodeInfo(buffer, sizeof buffer, size), 0);
    EXPECT_EQ(size, 3);
    // Here 1 is the normal result of closing. For GetMyNodeInfo below it means that there is no
    // data, and size is then left alone.
    EXPECT_EQ(mConnection->CloseSession(), 1);
    size = 99;
    EXPECT_EQ(mConnection->GetMyNodeInfo(buffer, sizeof buffer, size), 1);
    EXPECT_EQ(size, 99);
}

TEST_F(ConnectionTest, NodeOperationsGiveZeroForSuccess)
{
    NODEID added = NODEID_UNKNOWN;
    EXPECT_EQ(mConnection->AddLocalNode(added), 0);
    EXPECT_NE(added, NODEID_UNKNOWN);
    EXPECT_EQ(mConnection->GetNodeCount(), 1);
    EXPECT_EQ(mConnection->CountNodes(NODE_KIND_ADDED), 1);
    // The node pointers are used only between locking and unlocking the table.
    mConnection->LockNodes();
    ASSERT_NE(mConnection->GetNodeAt(0), nullptr);
    EXPECT_EQ(mConnection->GetNodeAt(0)->GetNodeID(), added);
    // An index past the last node gives null.
    EXPECT_EQ(mConnection->GetNodeAt(1), nullptr);
    mConnection->UnlockNodes();
    const uint8_t data[] = {1};
    EXPECT_EQ(mConnection->SetNodeInfo(added, data, 1), 0);
    // No node has this identifier. Failure is 1 in this facade's node operations, where the
    // implementation's EnumerateNodeData gives true for success.
    EXPECT_EQ(mConnection->SetNodeInfo(added + 1, data, 1), 1);
    EXPECT_EQ(mConnection->EnumerateNodeData(), 0);
    EXPECT_EQ(mResponse.NodeData().size(), 1u);
    EXPECT_EQ(mConnection->RemoveNode(added), 0);
    // The node is already gone, so removing it again fails.
    EXPECT_EQ(mConnection->RemoveNode(added), 1);
    EXPECT_EQ(mConnection->GetNodeCount(), 0);

    test::BoxProbe probe;
    // A null description is refused and also reported in a box.
    EXPECT_EQ(mConnection->SetSessionDescription(nullptr), 1);
    EXPECT_EQ(probe.Count(), 1u);
    // The description is borrowed: the caller has it filled in and then checks it in again.
    SessionDescription* session = mConnection->CheckOutSessionDescription();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(mConnection->GetSessionDescription(session), 0);
    EXPECT_TRUE(mConnection->CheckInSessionDescription(session));
}
