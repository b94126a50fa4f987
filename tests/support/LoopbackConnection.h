// A connection implementation without sockets, for tests of the transport's core: two of them,
// linked, hand each other the packets their send processing makes, in one process. Each keeps
// a node table of the two linked nodes (or of the nodes a test puts in), a message pool that
// grows on demand and counts its free messages, send lists (only their node identities count
// here), and one session description. What only sockets and sessions do (latency, found
// sessions, joins) does nothing here.
#pragma once

#include "engine/network/ConnectionImpl.h"
#include "engine/network/SendList.h"
#include "engine/network/SessionDescription.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace test
{

// A creation record for tests: this program's application ID, the response object and the
// counter the clock reads (the system's when null).
ConnectionDescription LoopbackDescription(ConnectionResponse& response, HiResCounter* counter = nullptr);

class LoopbackConnection : public ConnectionImpl
{
public:
    explicit LoopbackConnection(const ConnectionDescription& description);
    ~LoopbackConnection() override;

    // The maker Connection::Create takes.
    static std::unique_ptr<ConnectionImpl> Make(const ConnectionDescription& description);
    static LoopbackConnection& Of(ConnectionImpl* impl) { return *static_cast<LoopbackConnection*>(impl); }
    // Makes server and client one session: each table holds the server's node (kind 2) then
    // the client's (kind 1), each knows its own identity, and each one's packets reach the other
    // from its node.
    static void Link(LoopbackConnection& server, NODEID serverNode, LoopbackConnection& client, NODEID clientNode);

    // A node in this table only (no peer reaches it).
    void PutNode(NODEID node, int32_t kind);
    // Bytes handed in as a received packet from the peer's node, taken at the next receive.
    void Deliver(const uint8_t* bytes, int32_t size);
    // The pool: messages made so far, and those free.
    int32_t MessagesMade();
    int32_t FreeMessages();
    // What HostSession gives (and binds: -1 when it fails).
    void SetHostResult(int32_t result) { mHostResult = result; }
    // Packets handed to the peer so far.
    int32_t PacketsSent();
    // What the session description holds.
    WSSessionDescription GetStoredSession() const { return mSession; }

    bool SendImmediate(Message* message) override;
    bool GetImmediateAddressText(char* buffer, int32_t size) override;
    bool FindNodeByImmediateAddress(NODEID& node) override;
    bool PeriodicUpdate(float seconds) override;
    bool GetImmediateLatency(int32_t& milliseconds) override;
    bool AddLatencyReading(int32_t milliseconds) override;
    bool GetNodeLatency(int32_t index, int32_t& milliseconds) override;
    Node* CreateNode() override;
    void DestroyNode(Node* node) override;
    bool ProcessImplMessage(Message* message) override;
    void ClearFoundSessions() override;
    bool AddFoundSession(WSSessionDescription* session) override;
    void NotifyOutgoing() override;
    void NotifyReceiving() override;
    int32_t StartUp() override;
    int32_t Shutdown() override;
    bool ProcessSend() override;
    bool ProcessReceive() override;
    Message* CheckOutMessage() override;
    bool CheckInMessage(Message* message) override;
    SendList* CheckOutSendList() override;
    bool CheckInSendList(SendList* list) override;
    int32_t HostSession(const char* name, uint8_t maxNodes, int32_t& port) override;
    // What a join answers (1: not started, the default) and the joins asked for.
    int32_t JoinSession(const char* address, const char* password) override;
    int32_t joinAnswer = 1;
    std::vector<std::string> joinsAsked;
    int32_t CloseSession() override;
    bool CheckOutSessionDescription(SessionDescription*& session, int32_t& size) override;
    bool CheckInSessionDescription(SessionDescription* session) override;
    int32_t QuerySessions(const ApplicationIdentity& identity, const char* address,
                          uint32_t minimumIntervalMs) override;
    int32_t GetFoundSessionCount() override;
    bool GetFoundSession(int32_t index, SessionDescription& session) override;
    void SendSessionUpdate(NODEID node) override;
    bool AddNode(NODEID& node, int32_t kind, int32_t local, int32_t remote, bool ownNode) override;
    bool RemoveNode(NODEID node) override;
    int32_t GetNodeKind(NODEID node) override;
    int32_t GetNodeLocal(NODEID node) override;
    bool SetMyNodeFromTable(NODEID node) override;
    bool SetMyNodeData(const uint8_t* data, int32_t size) override;
    bool SetNodeData(NODEID node, const uint8_t* data, int32_t size) override;
    int32_t CountNodesOfKind(int32_t kind) override;
    int32_t GetNodeCount() override;
    void PruneNodes() override;
    Node* GetNodeAt(uint8_t index) override;
    Node* FindNodeByID(NODEID node) override;
    bool GetNode(uint8_t index, Node* node) override;
    void SetNode(const uint8_t* packed, int32_t size, bool transmit, bool associate) override;
    bool StoreNodeData(NODEID node, const Node& record, bool transmit) override;
    void ClearLatency() override;
    void ResetImmediateLatency() override;
    void SetSessionDescription(const SessionDescription* session) override;
    bool GetSessionDescription(SessionDescription* session) override;
    void LockNodes() override;
    void UnlockNodes() override;
    bool GetNodeByID(NODEID node, Node* record) override;

private:
    struct PooledMessage
    {
        std::unique_ptr<Message> message;
        std::unique_ptr<SendList> sendList;
    };

    // A packet from the peer.
    void Accept(std::vector<uint8_t> packet);
    Node* FindLocked(NODEID node);

    std::mutex mPoolMutex;
    std::vector<PooledMessage> mPool;
    std::vector<Message*> mFree;
    std::vector<std::unique_ptr<SendList>> mSendLists;
    std::vector<SendList*> mFreeSendLists;

    SharedResource<PtrList<Node>> mNodes;
    NODEID mNextNodeID = 1;

    std::mutex mInboxMutex;
    std::deque<std::vector<uint8_t>> mInbox;
    // The packets the worker is taking in, apart from those still arriving.
    std::deque<std::vector<uint8_t>> mReceiving;
    int32_t mPacketsSent = 0;
    LoopbackConnection* mPeer = nullptr;
    NODEID mPeerNode = NODEID_UNKNOWN;

    WSSessionDescription mSession;
    int32_t mHostResult = 0;
};

} // namespace test
