// The implementation half of a transport connection. Its interface, in slot order, is what the
// facade and the worker call; the sockets' implementation derives from it and fills in the
// sockets, the pools, the node table and the sessions. This base owns what travels between the
// main thread and the worker: the outgoing queue, the delayed outgoing list and the received
// list (each guarded by its own lock), the accumulators that pack unguaranteed messages per
// destination, the connection clock, the worker, the drop counters and a few guarded values.
//
// A message lives in at most one of the three lists at a time; a message always belongs to the
// message pool, never to a list. The accumulators are the main thread's, but for the one that
// splits received packs, which is the worker's.
#pragma once

#include "engine/network/ApplicationIdentity.h"
#include "engine/network/Arrival.h"
#include "engine/network/ConnectionDescription.h"
#include "engine/network/ConnectionStatus.h"
#include "engine/network/DropCounters.h"
#include "engine/network/JoinPasswords.h"
#include "engine/network/MessageAccumulator.h"
#include "engine/network/Node.h"
#include "engine/network/NodeId.h"
#include "engine/network/SharedResource.h"
#include "engine/network/SyncRecord.h"
#include "engine/network/WorkerThread.h"
#include "engine/util/HiResTimer.h"
#include "engine/util/PtrList.h"

#include <atomic>
#include <cstdint>

class ConnectionResponse;
class Message;
class SendList;
class SessionDescription;
class WSPacket;
class WSSessionDescription;

// A join's outcome as the facade reads it: 0 no result yet, else the reason it was refused.
struct JoinResult
{
    static constexpr int32_t kTextSize = 80;

    int32_t code = 0;
    char text[kTextSize] = {};
};

class ConnectionImpl
{
public:
    // The most characters of a join password.
    static constexpr int32_t kPasswordLength = 16;
    // The node limit until a session description sets one.
    static constexpr int32_t kDefaultMaxNodes = 64;
    // Seconds of silence after which a peer's connection is dropped.
    static constexpr float kDropTimeout = 90.0f;
    // Milliseconds a message whose send failed waits for its next try.
    static constexpr int32_t kRetryDelay = 750;
    // A sync answer: the request's number, 4 spare bytes, the application time, the data's
    // count and up to 255 bytes of data. A request is padded to the longest answer, so that no
    // answer is larger than what asked for it.
    static constexpr int32_t kSyncAnswerBase = 17;
    static constexpr int32_t kSyncRequestBody = kSyncAnswerBase + 255;
    // The most identities a joining client is given: its acknowledgement carries 16 bits.
    static constexpr NODEID kMostClientNodeID = 65535;

    explicit ConnectionImpl(const ConnectionDescription& description);
    ConnectionImpl(const ConnectionImpl&) = delete;
    ConnectionImpl& operator=(const ConnectionImpl&) = delete;

    // The interface, slot by slot.
    // Sends to the address of the message being handled; false when the send failed.
    virtual bool SendImmediate(Message* message) = 0;
    virtual bool GetImmediateAddressText(char* buffer, int32_t size) = 0;
    virtual bool FindNodeByImmediateAddress(NODEID& node) = 0;
    // The worker's periodic step, with the seconds since its last run.
    virtual bool PeriodicUpdate(float seconds) = 0;
    virtual bool GetImmediateLatency(int32_t& milliseconds) = 0;
    virtual bool AddLatencyReading(int32_t milliseconds) = 0;
    virtual bool GetNodeLatency(int32_t index, int32_t& milliseconds) = 0;
    // A new node record of the implementation's kind, and its end.
    virtual Node* CreateNode() = 0;
    virtual void DestroyNode(Node* node) = 0;
    // Slots 9 and 10 have no effect.
    virtual int32_t NoOperation9() { return 0; }
    virtual int32_t NoOperation10() { return 0; }
    // The implementation's own handling of a system message; true when it used it.
    virtual bool ProcessImplMessage(Message* message) = 0;
    virtual void ClearFoundSessions() = 0;
    virtual bool AddFoundSession(WSSessionDescription* session) = 0;
    // After a message was queued, and before a received one is taken.
    virtual void NotifyOutgoing() = 0;
    virtual void NotifyReceiving() = 0;
    virtual bool IsServer();
    virtual ~ConnectionImpl();
    // Prepares a session (and starts the worker): 0, or non-zero when it failed.
    virtual int32_t StartUp() = 0;
    // Ends a session and stops the worker: 0, or non-zero when it found nothing to end.
    virtual int32_t Shutdown() = 0;
    // The worker's send and receive processing: true while there may be more to do.
    virtual bool ProcessSend() = 0;
    virtual bool ProcessReceive() = 0;
    // A pooled message with a send list attached, null when the pool has none; back to the pool.
    virtual Message* CheckOutMessage() = 0;
    virtual bool CheckInMessage(Message* message) = 0;
    virtual SendList* CheckOutSendList() = 0;
    virtual bool CheckInSendList(SendList* list) = 0;
    // Hosts a session; the port bound through port (-1 when none): 0 hosting.
    virtual int32_t HostSession(const char* name, uint8_t maxNodes, int32_t& port) = 0;
    // Starts a join of the server at address ("a.b.c.d:port"): 0 started.
    virtual int32_t JoinSession(const char* address, const char* password) = 0;
    // A way of joining this transport does not offer: reported, 1.
    virtual int32_t UnsupportedJoin();
    virtual int32_t CloseSession() = 0;
    virtual bool CheckOutSessionDescription(SessionDescription*& session, int32_t& size) = 0;
    virtual bool CheckInSessionDescription(SessionDescription* session) = 0;
    // Asks for sessions at address, or everywhere when null: 0 sent, 1 bad address, 5 too soon.
    virtual int32_t QuerySessions(const ApplicationIdentity& identity, const char* address,
                                  uint32_t minimumIntervalMs) = 0;
    virtual int32_t GetFoundSessionCount() = 0;
    virtual bool GetFoundSession(int32_t index, SessionDescription& session) = 0;
    // To one node, or to all for NODEID_UNKNOWN.
    virtual void SendSessionUpdate(NODEID node) = 0;
    // A new node in the table; its identity through node. False, adding nothing, for a client
    // whose identity would not fit the 16 bits of its acknowledgement.
    virtual bool AddNode(NODEID& node, int32_t kind, int32_t local, int32_t remote, bool ownNode) = 0;
    virtual bool RemoveNode(NODEID node) = 0;
    virtual int32_t GetNodeKind(NODEID node) = 0;
    virtual int32_t GetNodeLocal(NODEID node) = 0;
    virtual bool SetMyNodeFromTable(NODEID node) = 0;
    virtual bool SetMyNodeData(const uint8_t* data, int32_t size) = 0;
    // This node's own data into buffer, which holds capacity bytes: false, size untouched, when
    // there is none or it does not fit.
    virtual bool GetMyNodeData(uint8_t* buffer, int32_t capacity, int32_t& size);
    virtual bool SetNodeData(NODEID node, const uint8_t* data, int32_t size) = 0;
    virtual int32_t CountNodesOfKind(int32_t kind) = 0;
    virtual int32_t GetNodeCount() = 0;
    // Removes the nodes no connection reaches any more (the worker, at each pass's start).
    virtual void PruneNodes() = 0;
    // The table's own entries: valid only between LockNodes and UnlockNodes.
    virtual Node* GetNodeAt(uint8_t index) = 0;
    virtual Node* FindNodeByID(NODEID node) = 0;
    // Copies of the table's entries.
    virtual bool GetNode(uint8_t index, Node* node) = 0;
    // Updates or adds the entry a received packed node record of size bytes describes.
    virtual void SetNode(const uint8_t* packed, int32_t size, bool transmit, bool associate) = 0;
    virtual bool StoreNodeData(NODEID node, const Node& record, bool transmit) = 0;
    virtual void ClearLatency() = 0;
    virtual void ResetImmediateLatency() = 0;
    virtual void SetSessionDescription(const SessionDescription* session) = 0;
    virtual bool GetSessionDescription(SessionDescription* session) = 0;
    // Hold the node table across a walk with GetNodeAt.
    virtual void LockNodes() = 0;
    virtual void UnlockNodes() = 0;
    virtual bool GetNodeByID(NODEID node, Node* record) = 0;

    // The connection clock: seconds since construction.
    float GetTime();
    // The counter the clock and the worker's timing read.
    HiResCounter& GetCounter() const { return *mpCounter; }
    const ConnectionDescription& GetCreationSettings() const { return mCreation; }
    ConnectionResponse& GetResponse() const { return *mResponse; }
    // One line of the transport's log.
    void Log(const char* text, int32_t level);

    NODEID GetMyNodeID();
    void SetMyNodeID(NODEID node);
    uint8_t GetMyNodeIndex();
    int32_t GetConnectionStatus();
    void SetConnectionStatus(int32_t status);

    const ApplicationIdentity& GetApplicationIdentity() const { return mIdentity; }
    void SetApplicationIdentity(const ApplicationIdentity& identity) { mIdentity = identity; }
    bool IsAcceptingJoins() const { return mAcceptingJoins.load(); }
    void SetAcceptingJoins(bool accepting) { mAcceptingJoins.store(accepting); }
    int32_t GetMaxNodes() const { return mMaxNodes.load(); }
    void SetMaxNodes(int32_t maxNodes) { mMaxNodes.store(maxNodes); }
    // Keeps at most 16 characters; null empties it.
    void SetJoinPassword(const char* password);
    // The password with its terminating zero into a buffer of 17 bytes.
    void CopyJoinPassword(char* password);
    int32_t GetMaxPackSize() const { return mMaxPackSize; }
    // At most the pack's buffer.
    void SetMaxPackSize(int32_t bytes);

    // Seconds since the last session query, which rate-limits them.
    double GetQueryInterval();
    void SetQueryInterval(double seconds);
    void AddToQueryInterval(double seconds);

    // Queues a message for the worker to send and notifies: 0, or 2 for a null message.
    int32_t QueueOutgoing(Message* message);
    // The same without notifying; false when the queue could not be had.
    bool AppendOutgoing(Message* message);
    // The worker's next message to send; false when none waits.
    bool TakeNextOutgoing(Message*& message);
    // A message whose send failed, to wait its delay; false when the list could not be had.
    bool AppendDelayed(Message* message);
    // Counts the delays down by seconds; a message whose delay ran out goes back to the queue.
    void ReleaseDelayed(float seconds);
    // Every queued and delayed message back to the pool; every received one back to the pool.
    void FlushOutgoing();
    void FlushReceived();
    // Every message the receive path extracted: an application message goes to the received
    // list, a system message is handled and returns to the pool. True.
    bool DispatchIncoming(Message* message);
    // The oldest received application message copied into the caller's; false when none waits.
    bool TakeReceivedMessage(Message& message);
    // The same for its body alone, without a message of the caller's: into buffer, which holds
    // capacity bytes, with the sender; through result 0 with the size copied, 1 (size 0) for an
    // empty body, 4 (size 0) for one that does not fit.
    bool TakeReceivedBody(uint8_t* buffer, int32_t capacity, int32_t& size, NODEID& sender, int32_t& result);
    // A message of the application's that is not to go at once: a guaranteed one is queued (the
    // queue's result); an unguaranteed one is packed for each destination and returns to the
    // pool (1). A message without a send list is a fault of the caller: 2.
    int32_t SubmitMessage(Message* message);
    // Packs an unguaranteed message for one node; false for NODEID_UNKNOWN.
    bool AccumulateFor(const Message* message, NODEID node);
    // Sends every pack of threshold bytes or more; an accumulator left empty becomes unassigned.
    void FlushAccumulators(int32_t threshold);
    // Every node's data to the response object, in table order. True.
    bool EnumerateNodeData();
    // The node records destination needs, presented from its side, as node updates to it: those
    // whose transmit count is above 0, or all when forced. This node's own record goes into the
    // table first when it is to be sent. Nothing goes to this node itself.
    void SendNodeUpdates(NODEID destination, bool force);

    // The worker, made paused at start-up.
    void StartThread();
    void StopThread();
    bool Suspend() { return mWorker.Suspend(); }
    bool Resume() { return mWorker.Resume(); }
    void WakeThread() { mWorker.Wake(); }
    bool HasWorker() const { return mWorker.Exists(); }
    bool IsWorkerPaused() const { return mWorker.IsPaused(); }
    // The worker's own side: whether it is to stop, and its sleep between passes.
    bool WorkerStopRequested() const { return mWorker.StopRequested(); }
    void WorkerSleep(uint32_t milliseconds) { mWorker.Sleep(milliseconds); }

    // Takes received bytes as a packet, counting a refused one.
    bool ExtractReceived(WSPacket& packet, const uint8_t* data, int32_t length);
    void CountDrop(DropReason reason);
    DropCounters GetDropCounters();

    // Stores a refused join's reason and text (worker; waits at most 5 ms): false when the
    // record could not be had.
    bool StoreJoinResult(int32_t code, const char* text);
    // The join result's code, once (0 afterwards), with its text into text (80 bytes) when
    // given; 0 when the record could not be had within 5 ms.
    int32_t TakeJoinResult(char* text);

    // A new sync request at the connection clock: its number.
    uint32_t StartSyncRequest();
    // An answer from the server (worker); false when it does not count.
    bool AcceptSyncAnswer(uint32_t request, double applicationTime, const uint8_t* data, int32_t length);
    // The accepted answer, once: the server application's time now, and its data (valid until
    // the next call; null when there is none).
    bool TakeSyncResult(float& time, const uint8_t*& data, int32_t& length);

    // What the queues and accumulators hold, for tests and statistics.
    int32_t CountOutgoing();
    int32_t CountDelayed();
    int32_t CountReceived();
    int32_t CountAccumulators() const { return mAccumulators.Count(); }
    const MessageAccumulator* AccumulatorAt(int32_t index) const { return mAccumulators.PeekAt(index); }

protected:
    // The handling of system messages of types 1 to 15 that every implementation shares, for a
    // message its row of the rules let through: true when the type is one of them.
    bool ProcessSystemMessage(Message& message);
    // Where the message being handled came from (set by the receive path before it dispatches).
    void SetArrival(const Arrival& arrival) { mArrival.Write(arrival); }
    Arrival GetArrival() { return mArrival.Read(Arrival{}); }
    // Whether an answer with a body of answerBody bytes is no larger than what it answers: a
    // datagram's source can be forged, so no answer may be larger than its request.
    bool AnswerFits(int32_t answerBody);
    // A pooled system message of type with its header and body; null when the pool has none.
    Message* MakeSystemMessage(uint32_t type, const uint8_t* body, int32_t size);
    // The count of a guarded list; 0 when it cannot be had.
    template <class T> static int32_t Count(SharedResource<PtrList<T>>& list)
    {
        const PtrList<T>* elements = list.CheckOut();
        if (elements == nullptr)
            return 0;
        const int32_t count = elements->Count();
        list.CheckIn();
        return count;
    }

    SharedResource<NODEID> mMyNodeID{NODEID_UNKNOWN};
    // This node's own record, apart from the table.
    SharedResource<Node> mMyNode{NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0};
    SharedResource<int32_t> mConnectionStatus{static_cast<int32_t>(CON_STATUS_NONE)};
    SharedResource<JoinResult> mJoinResult;
    float mDropTimeout = kDropTimeout;
    int32_t mRetryDelay = kRetryDelay;

private:
    struct ConnectionClock
    {
        explicit ConnectionClock(HiResCounter& counter) : timer(counter) {}

        float offset = 0.0f;
        HiResTimer timer;
    };
    // The accumulator pool allocates two at a time.
    struct AccumulatorBlock
    {
        MessageAccumulator accumulators[2];
    };
    struct Password
    {
        char text[kPasswordLength + 1] = {};
    };

    // The accumulator packing for node: the one assigned to it, else the first unassigned one,
    // else a new one from the pool.
    MessageAccumulator* FindAccumulator(NODEID node);
    // Every message of a list back to the pool.
    void ReturnAll(SharedResource<PtrList<Message>>& list);
    // The handlers of the system messages, each for a message whose row let it through.
    void AnswerEnumRequest(const Message& message);
    void TakeSessionInfo(const Message& message);
    void AdmitJoin(const Message& message);
    void TakeJoinAcknowledged(const Message& message);
    void TakeJoinRefused(const Message& message);
    void TakeNodeUpdate(const Message& message);
    void TakeSessionUpdate(const Message& message);
    void AnswerPing(const Message& message);
    void TakePingAck(const Message& message);
    void AnswerSyncRequest(const Message& message);
    void TakeSyncResponse(const Message& message);

    // The oldest received message, off its list (the worker woken to read more); null when none.
    Message* TakeOldestReceived();
    static bool Append(SharedResource<PtrList<Message>>& list, Message* message);

    ConnectionDescription mCreation;
    HiResCounter* mpCounter;
    WorkerThread mWorker;
    ApplicationIdentity mIdentity;
    std::atomic<bool> mAcceptingJoins{true};
    std::atomic<int32_t> mMaxNodes{kDefaultMaxNodes};
    SharedResource<Password> mJoinPassword;
    ConnectionResponse* mResponse;
    int32_t mMaxPackSize = 0;
    SharedResource<ConnectionClock> mBaseTime;
    SharedResource<double> mQueryInterval{100000.0};
    PtrList<AccumulatorBlock> mAccumulatorBlocks;
    PtrList<MessageAccumulator> mFreeAccumulators;
    PtrList<MessageAccumulator> mAccumulators;
    MessageAccumulator mUnpackAccumulator;
    SharedResource<PtrList<Message>> mOutgoingMessages;
    SharedResource<PtrList<Message>> mReceivedMessages;
    SharedResource<PtrList<Message>> mDelayedOutgoing;
    SharedResource<SyncRecord> mSync;
    // The last sync answer's data as TakeSyncResult hands it out, on the main thread.
    uint8_t mSyncData[SyncRecord::kMaxData] = {};
    SharedResource<DropCounters> mDrops;
    SharedResource<Arrival> mArrival;
    // The wrong passwords of each joining address (the worker's).
    JoinPasswords mPasswords;
};
