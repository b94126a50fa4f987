// The transport's public object: the application creates one, hosts or joins a session through
// it, sends and receives its messages, reads and writes node and session data and destroys it at
// the end. It holds only its implementation and turns the implementation's results into its own
// convention: 0 for success, a small non-zero code for failure; data comes back directly.
//
// Every live connection is in one registry, which owns it; what remains there at the program's
// end is destroyed then. All operations run on the main thread.
#pragma once

#include "engine/network/ApplicationIdentity.h"
#include "engine/network/ConnectionDescription.h"
#include "engine/network/ConnectionStatus.h"
#include "engine/network/DropCounters.h"
#include "engine/network/NodeId.h"

#include <cstdint>
#include <memory>

class ConnectionImpl;
class Node;
class SendList;
class SessionDescription;

class Connection
{
public:
    // Makes the implementation a creation record asks for; null when it cannot be made.
    using ImplMaker = std::unique_ptr<ConnectionImpl> (*)(const ConnectionDescription& description);

    // The results of Receive.
    static constexpr int32_t kReceived = 0;
    static constexpr int32_t kReceivedNoBody = 1;
    static constexpr int32_t kBufferTooSmall = 4;
    static constexpr int32_t kNothingReceived = 11;
    // Send's result when the pool has no message.
    static constexpr int32_t kNoMessage = 10;

    // Creates, starts and registers a connection of the record's kind, made by maker (by
    // default the sockets' implementation): true with it in connection, else false with null.
    static bool Create(const ConnectionDescription& description, Connection*& connection);
    static bool Create(const ConnectionDescription& description, Connection*& connection, ImplMaker maker);
    // Ends a registered connection and clears the caller's pointer: false, touching nothing,
    // for one that is not registered (null, or destroyed already).
    static bool Destroy(Connection*& connection);

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Hosts a session under the description's name and node limit: 0 hosting. Whatever the
    // result, the identity, the description and the password are stored and joins are not
    // accepted until the application says so.
    int32_t Host(const ApplicationIdentity& identity, const SessionDescription& description, const char* password,
                 int32_t& port);
    // Starts joining the server at address ("a.b.c.d:port"): 0 started.
    int32_t Join(const char* address, const char* password);
    // The reason a join was refused, once (0 while there is none or the record is busy); its
    // text into text (80 bytes) when given.
    int32_t GetJoinResult(char* text);
    // Leaves the session and clears this node's data: 1.
    int32_t CloseSession();
    void SetJoinPassword(const char* password);
    void SetAcceptingJoins(bool accepting);

    // Queues size bytes of the application's for the send list's destinations (all when null):
    // guaranteed ones as they are, unguaranteed ones packed per destination unless immediate.
    // 0, or 10 when the pool has no message. The caller keeps its send list.
    int32_t Send(const uint8_t* data, int32_t size, const SendList* sendList, bool guaranteed, uint32_t level,
                 uint32_t timeValue, bool immediate);
    // The oldest received message into buffer, which holds size bytes: 0 with size set to its
    // body's, 1 for a message without a body (size 0), 4 when it does not fit (size 0, the
    // message is gone), 11 with size and sender untouched when nothing waits.
    int32_t Receive(uint8_t* buffer, int32_t& size, NODEID& sender);
    SendList* CheckOutSendList();
    bool CheckInSendList(SendList* sendList);
    // Sends every pack of threshold bytes or more, and wakes the worker to take them.
    void FlushAccumulators(int32_t threshold);
    // Packs leave at the smaller of bytes and 1024; gives 1024, the pack's buffer.
    int32_t SetFlushThreshold(int32_t bytes);

    // A client's request for the server application's clock: the queue's result.
    int32_t SendSyncRequest();
    // The server application's time now, estimated from the accepted answer, and the data it
    // carried (null when none), once; false while no answer waits.
    bool GetSyncResult(float& time, const uint8_t*& data, int32_t& length);

    int32_t GetConnectionStatus();
    NODEID GetMyNodeID();
    uint8_t GetMyNodeIndex();
    int32_t SetMyNodeInfo(const uint8_t* data, int32_t size);
    int32_t GetMyNodeInfo(uint8_t* buffer, int32_t capacity, int32_t& size);
    int32_t SetNodeInfo(NODEID node, const uint8_t* data, int32_t size);
    // A node of the server's own, without a connection (a fill-in driver): 0 with its identity.
    int32_t AddLocalNode(NODEID& node);
    int32_t RemoveNode(NODEID node);
    int32_t GetNodeCount();
    int32_t CountNodes(int32_t kind);
    // Hold the node table across a walk with GetNodeAt, whose nodes are valid only meanwhile.
    void LockNodes();
    void UnlockNodes();
    Node* GetNodeAt(uint8_t index);
    int32_t EnumerateNodeData();

    SessionDescription* CheckOutSessionDescription();
    bool CheckInSessionDescription(SessionDescription* session);
    int32_t GetSessionDescription(SessionDescription* session);
    int32_t SetSessionDescription(const SessionDescription* session);

    bool Suspend();
    bool Resume();

    // What was dropped of what peers sent, by reason.
    DropCounters GetDropCounters();
    // The implementation, for the transport's own tests and statistics.
    ConnectionImpl* GetImpl() const { return mImpl.get(); }

private:
    Connection(const ConnectionDescription& description, ImplMaker maker);

    std::unique_ptr<ConnectionImpl> mImpl;
};
