// The sockets' implementation of a transport connection: one datagram socket for every
// unguaranteed message, a listen socket a host accepts its peers' streams on, and one stream per
// peer for the guaranteed ones. It keeps a record per peer connection, the node table, the found
// sessions and the pools of messages, send lists, session descriptions and connection records.
//
// Lock order: whoever holds the connection records and the node table at once takes the
// records first; the pools, the message lists and this node's own record are taken last and
// held for one step. The facade's node lock (LockNodes) takes both in that order too, so that a
// caller walking the table may call anything.
#pragma once

#include "engine/network/ConnectionImpl.h"
#include "engine/network/LatencyInfo.h"
#include "engine/network/Message.h"
#include "engine/network/ObjectPool.h"
#include "engine/network/SendList.h"
#include "engine/network/SessionDescription.h"
#include "engine/network/SocketLayer.h"
#include "engine/network/WSAddress.h"
#include "engine/network/WSConnectionInfo.h"
#include "engine/network/WSNode.h"
#include "engine/network/WSPacket.h"

#include <cstdint>

class WinsockConnection : public ConnectionImpl
{
public:
    // A session's first node identity, and the one when the marker file is beside the program.
    static constexpr NODEID kFirstNodeID = 1;
    static constexpr NODEID kMarkedFirstNodeID = 20000;
    // What StartUp gives when the sockets could not be made, and Shutdown without a started
    // socket library.
    static constexpr int32_t kStartUpFailed = 6;
    static constexpr int32_t kNotStarted = 8;
    // The most connection records at a time: a whole node table's worth. A stream beyond them is
    // closed as it is accepted.
    static constexpr int32_t kMostConnections = 256;
    // Silence, as a share of the drop time-out, after which a peer is pinged, and the least time
    // between two pings, the same way.
    static constexpr float kPingSilence = 0.5f;
    // Streams from one address that may wait for their join at once, and the seconds a stream
    // has to finish its join: streams that never join cannot hold the host's places.
    static constexpr int32_t kMostWaitingPerAddress = 8;
    static constexpr float kJoinFinishSeconds = 5.0f;
    static constexpr float kPingInterval = 0.2f;
    // A joiner's ports: its datagram socket takes the first free one from here, and each try of
    // its stream the first free one from the try's own port.
    static constexpr int32_t kJoinFirstPort = 27393;
    static constexpr int32_t kJoinPorts = 100;
    // Tries of the next port after an address-in-use failure before a join gives up, and the
    // wait between two.
    static constexpr int32_t kJoinPortRetries = 50;
    static constexpr uint32_t kJoinRetrySleepMs = 10;
    // Seconds a join's connection may take to be made.
    static constexpr float kJoinConnectWait = 10.0f;
    // Seconds between two rounds of node updates, and the wait of a forced round.
    static constexpr float kNodeUpdateInterval = 0.125f;
    static constexpr float kForcedNodeUpdate = 1.0f;
    // The body of a session search: the identity, the searcher's clock and zeros up to the
    // largest answer (a server's description with 255 bytes of data).
    static constexpr int32_t kEnumRequestBody =
        kSessionDescriptionBaseSize + APP_SESSION_INFO_MAX_SIZE + WSSessionDescription::kAddressSize;

    explicit WinsockConnection(const ConnectionDescription& description);
    ~WinsockConnection() override;

    // The maker Connection::Create takes.
    static std::unique_ptr<ConnectionImpl> Make(const ConnectionDescription& description);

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
    // Socket notices need no pumping here: the sockets are read by polling.
    void NotifyOutgoing() override {}
    void NotifyReceiving() override {}
    int32_t StartUp() override;
    int32_t Shutdown() override;
    bool ProcessSend() override;
    bool ProcessReceive() override;
    Message* CheckOutMessage() override;
    bool CheckInMessage(Message* message) override;
    SendList* CheckOutSendList() override;
    bool CheckInSendList(SendList* list) override;
    int32_t HostSession(const char* name, uint8_t maxNodes, int32_t& port) override;
    int32_t JoinSession(const char* address, const char* password) override;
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

    // Sockets. Options of a fresh socket: no delay and keep-alive for a stream, broadcast for the
    // datagram socket, and no call that waits for either.
    bool SetupSocket(SocketHandle socket, bool isTcp);
    // Binds to the first free port of first, first + step, ... below end, at the bind address:
    // the port, or -1 (at once for a socket bound already).
    int32_t BindToPort(SocketHandle socket, int32_t firstPort, int32_t endPort, int32_t step);
    // Closes the socket (gracefully: its sending side first, and what already waits is read
    // away) and makes the caller's handle invalid: -1 for an invalid handle, 0, or -1 when the
    // close failed.
    int32_t CloseSocket(SocketHandle& socket, bool graceful);
    SocketLayer& GetSockets() const { return mSockets; }
    SocketHandle GetUdpSocket() const { return mUdpSocket; }
    SocketHandle GetListenSocket() const { return mListenSocket; }

    // Start-up: the socket library once; everything a session left, emptied (true).
    bool StartWinsock();
    bool ReleaseAll();
    bool IsWinsockStarted() const { return mWinsockStarted; }
    bool IsStarted() const { return mStarted; }

    // Connection records. AddConnection stamps the record's times, sets its socket up, drops any
    // older connection to the same stream address and appends it; false, with the record's
    // socket closed and the record back in its pool, when the list is full.
    bool AddConnection(WSConnectionInfo* record);
    // Takes the record off the list, closes its stream, puts it back in its pool, tells the
    // application and removes its node. False.
    bool DropConnection(WSConnectionInfo* record, const char* reason);
    // Drops the connection that what came from address came on (stream: by that stream, whose
    // far end it is; else by either of a peer's addresses).
    bool DropConnectionByAddress(const WSAddress& address, const char* reason, bool stream);
    // Links the node with the first connection that matches address: false when none does.
    bool AssociateNode(const WSAddress& address, WSNode* node);
    // Every record back to its pool, its stream closed; no notice.
    void ReleaseAllConnections();
    // Time-outs, flagged drops and keep-alive pings, at most every 0.05 s of elapsed time.
    void MaintainConnections(float elapsed);
    void QueuePing(const WSAddress& address);
    // The records, for the transport's tests and statistics: valid only while locked.
    int32_t GetConnectionCount();
    void LockConnections();
    void UnlockConnections();
    WSConnectionInfo* GetConnectionAt(int32_t index);

    // The node whose connection matches address, waiting at most waitMs for the tables.
    bool FindNodeByAddress(const WSAddress& address, NODEID& node, uint32_t waitMs);

    // A round of node updates once the timer, counted down by elapsed seconds, has run out: a
    // server sends every node the changed records, a client its own to the server.
    void UpdateNodes(float elapsed);
    // The latency entry of an IPv4 address (port aside): false when there is none.
    bool GetLatencyInfo(const uint8_t (&address)[4], LatencyInfo& info);

    // Send path. One send of bytes on the record's stream: the bytes taken, 0 when it would
    // block, -1 on an error.
    int32_t SendRaw(WSConnectionInfo& record, const uint8_t* data, int32_t len);
    // Flushes the record's out-buffer, then sends data (or buffers it behind older bytes): len
    // when all of it went or waits, less when the out-buffer could not take it (the connection
    // is then marked for dropping, as on an error). Null data only flushes: the bytes sent.
    int32_t SendTCP(WSConnectionInfo& record, const uint8_t* data, int32_t len);
    // One datagram to address: true when it was sent.
    bool SendUDP(Message* message, const WSAddress& address);
    // Over the stream of the connection of address, or of every connection the send list
    // chooses (its addresses, and the nodes it names or all that have one). True.
    bool SendGuaranteed(Message* message, const WSAddress* address);

    // The source of the packet being handled.
    WSAddress GetImmediateAddress();

    // The pools, for the transport's tests and statistics.
    int32_t MessagesMade();
    int32_t FreeMessages();
    int32_t SendListsMade();
    int32_t ConnectionRecordsMade();
    // The 0-based chunk of the connection-record pool that holds record, or -1.
    int32_t ConnectionRecordChunk(const WSConnectionInfo* record);

protected:
    // The identity the next node gets: start-up sets it (kFirstNodeID, or kMarkedFirstNodeID
    // beside the marker file), each node added takes it and counts it on.
    SharedResource<NODEID> mNextNodeID{kFirstNodeID};

    void SetImmediateAddress(const WSAddress& address);
    // A fresh record from the pool; null when the pool has none.
    WSConnectionInfo* AcquireConnectionInfo();
    void ReleaseConnectionInfo(WSConnectionInfo* record);
    // A port-information datagram of joining, handled (true), or a packet (false).
    bool HandleWinsockDatagram(const uint8_t* data, int32_t length, const WSAddress& source);
    // A message received from `from`, by a stream or as a datagram of size bytes: its sender
    // found by the connection it came on, then dispatched (or dropped, when it is application
    // data from no node). The message goes back to the pool either way.
    void Deliver(Message* message, const WSAddress& from, bool stream, int32_t size);
    // Leaves the current session, then makes a stream socket to join with.
    SocketHandle CreateJoinSocket();

private:
    // Both tables held, records first; null for both when they could not be had.
    struct Tables
    {
        PtrList<WSConnectionInfo>* connections = nullptr;
        PtrList<WSNode>* nodes = nullptr;
    };
    Tables HoldTables();
    Tables HoldTables(uint32_t waitMs);
    void ReleaseTables(const Tables& tables);

    // The record of the stream a message came on, found by the stream's far end first: on one
    // host (loopback) another peer's datagram port may have the same number. Else the first
    // record whose datagram or stream address it is; null for none. The list is held.
    static WSConnectionInfo* FindStreamRecord(PtrList<WSConnectionInfo>& connections, const WSAddress& from);
    // Deletes every node of the table.
    void DeleteAllNodes();
    WSNode* FindLocked(PtrList<WSNode>& nodes, NODEID node);
    // A field of the node with that identity; 0, reported, when there is none.
    int32_t ReadNodeField(NODEID node, int32_t (Node::*field)() const);
    // The datagram addresses of the nodes a send list names (every node when null), this
    // node's own and those without a connection left out: the count written.
    int32_t CollectNodeAddresses(const SendList* only, WSAddress* addresses, int32_t capacity);
    // Sends a system message of type and body over the streams of the node `to` (every node for
    // NODEID_UNKNOWN): at once, or queued behind what the worker has still to send.
    void SendSystemGuaranteed(uint32_t type, const uint8_t* body, int32_t size, NODEID to, bool queued = false);

    // The receive path: accepting a waiting stream, reading the datagram socket and one stream
    // (readable: the poll found something), and one packet handed in.
    bool AcceptConnection();
    // Streams from peer's IPv4 address (any port) that wait for their join.
    int32_t CountWaitingFrom(const WSAddress& peer);
    bool ReadDatagrams(bool readable);
    bool ReadStream(SocketHandle socket, bool readable);
    // True when the packet was taken (whether or not it reached the received list).
    bool TakePacket(const uint8_t* bytes, int32_t length, bool stream);
    // The drop reason of a read's error, or null when the error drops nothing.
    static const char* ReadErrorReason(int code, bool stream);

    // Joining: the answers to a port request, the tries of the connection (the next port after
    // each address-in-use failure), a connection still being made, checked at each pass, and
    // the steps once it stands.
    void AnswerPortRequest(const char* appID, int32_t requestSize, const WSAddress& source);
    void TakePortAnswer(const char* text, int32_t listenPort, const WSAddress& seen, const WSAddress& source);
    void TakePortDenial(int32_t reason, const char* text, const WSAddress& source);
    void TryJoinConnect();
    void ContinueJoin();
    // After a failed try: true when the next port is to be tried (the socket closed), false
    // when the join has given up.
    bool NextJoinPort(int code);
    void JoinConnected();
    void JoinFailed(int code);
    void CloseJoinSocket();
    // This node's application ID as text.
    void OwnAppID(char (&text)[ConnectionDescription::kAppIDSize]) const;

    void LogLine(int32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void TrafficLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // A join whose stream to the server is being made (the worker's).
    struct PendingJoin
    {
        SocketHandle socket = kInvalidSocket;
        // The local port of the current try.
        int32_t port = 0;
        WSAddress serverStream;
        WSAddress serverDatagrams;
        // This node's datagram address as the server saw it.
        WSAddress seen;
        float started = 0.0f;
    };

    SocketLayer& mSockets;
    void (*mSleep)(uint32_t milliseconds);
    SocketHandle mListenSocket = kInvalidSocket;
    SocketHandle mUdpSocket = kInvalidSocket;
    // The current session's description, under its own lock.
    SharedResource<WSSessionDescription> mSession;
    // The server a join asked for its stream port: only its answers count.
    SharedResource<WSAddress> mJoinTarget;
    PendingJoin mJoin;
    // Counts down to the next round of node updates; kept under the node table's lock.
    float mNodeUpdateTimer = 0.0f;
    SharedResource<PtrList<LatencyInfo>> mLatencyInfo;
    bool mWinsockStarted = false;
    bool mStarted = false;
    // Every read lands here; it holds any packet a peer may send.
    uint8_t mReceiveBuffer[kPacketReceiveSize] = {};
    SharedResource<WSAddress> mImmediateAddress{WSAddress::Cleared()};
    float mMaintenanceTimer = 0.0f;
    // The send pass's datagram destinations of one message (the worker's).
    WSAddress mNodeAddresses[kMostConnections];
    // Whoever holds both takes mConnections first, then mNodes (HoldTables): a drop on the worker
    // and a removal on the main thread never wait for each other.
    SharedResource<PtrList<WSConnectionInfo>> mConnections;
    SharedResource<PtrList<WSNode>> mNodes;
    SharedResource<PtrList<WSSessionDescription>> mFoundSessions;
    SharedResource<ObjectPool<SendList>> mSendListPool{16, 4};
    SharedResource<ObjectPool<Message>> mMessagePool{16, 4};
    SharedResource<ObjectPool<WSSessionDescription>> mSessionDescriptionPool{2, 2};
    // A record carries 130 KiB of stream buffers: none is made until a peer's stream (or this
    // node's own join) needs one, so a machine that plays alone holds none.
    SharedResource<ObjectPool<WSConnectionInfo>> mConnectionInfoPool{0, 2};
};
