/*
 * Moves messages between the application, the message pool and the network side, and keeps the
 * state that the main thread and the worker share. That state sits in records which are checked
 * out before use and checked in after; a checkout can give null, and then no check-in is owed.
 * SubmitMessage queues guaranteed messages and packs the others by destination, while
 * DispatchIncoming queues received application messages and gives system messages to the handlers.
 * Queues do not own messages, so whoever takes one out must pass it on or return it.
 */
#include "engine/network/ConnectionImpl.h"

#include "engine/network/ConnectionResponse.h"
#include "engine/network/MainThread.h"
#include "engine/network/Message.h"
#include "engine/network/SendList.h"
#include "engine/network/SystemMessageRules.h"
#include "engine/network/WSPacket.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{

// The node table's index is one byte: no session holds more nodes.
constexpr int32_t kMostNodes = 256;

// How long the facade's join-result query and its store wait for the record.
constexpr uint32_t kJoinResultWaitMs = 5;

// The cast back is right because StartThread passes a ConnectionImpl pointer. Nothing here keeps
// the object alive, so it must outlive the thread.
void RunMainThread(void* impl)
{
    MainThread(*static_cast<ConnectionImpl*>(impl));
}

} // namespace

ConnectionImpl::ConnectionImpl(const ConnectionDescription& description)
    : mCreation(description),
      mpCounter(description.mCounter != nullptr ? description.mCounter : &SystemHiResCounter()),
      mResponse(description.mResponse),
      mBaseTime(*mpCounter)
{
    DIALOG_ASSERT_TEXT(mResponse != nullptr, "( cd.mResponse != 0 ) && \"A response object must be defined\"");
    SetMaxPackSize(description.mPackSize);
    ConnectionClock* clock = mBaseTime.CheckOut();
    DIALOG_ASSERT_TEXT(clock != nullptr, "( pBaseTime != 0 ) && \"Could Not Acquire base timer in connection "
                                         "implementation constructor\"");
    if (clock != nullptr)
    {
        clock->offset = 0.0f;
        clock->timer.Init(HiResTimer::kUseCounter);
        clock->timer.Reset();
        mBaseTime.CheckIn();
    }
    mUnpackAccumulator.SetParent(this);
    for (SharedResource<PtrList<Message>>* list : {&mOutgoingMessages, &mReceivedMessages, &mDelayedOutgoing})
    {
        if (PtrList<Message>* messages = list->CheckOut())
        {
            messages->KeepSpareNodes(true);
            list->CheckIn();
        }
    }
}

ConnectionImpl::~ConnectionImpl()
{
    // The worker calls the implementation's operations: it ends before any of them goes.
    DIALOG_ASSERT_TEXT(!mWorker.Exists(), "!\"The implementation's shutdown should stop the worker\"");
    StopThread();
    while (MessageAccumulator* accumulator = mAccumulators.TakeHead())
        mFreeAccumulators.Prepend(accumulator, false);
}

bool ConnectionImpl::IsServer()
{
    return GetConnectionStatus() == CON_STATUS_SERVER;
}

int32_t ConnectionImpl::UnsupportedJoin()
{
    DIALOG_ASSERT_TEXT(false, "!\"Zephrolan method currently unsupported\"");
    return 1;
}

// Timer and offset are read under one checkout, so the two belong together. A clock that cannot be
// had reads as 0.
float ConnectionImpl::GetTime()
{
    ConnectionClock* clock = mBaseTime.CheckOut();
    if (clock == nullptr)
        return 0.0f;
    const float time = static_cast<float>(clock->timer.GetElapsedSeconds()) + clock->offset;
    mBaseTime.CheckIn();
    return time;
}

void ConnectionImpl::Log(const char* text, int32_t level)
{
    if (mResponse != nullptr)
        mResponse->OnSystemMessage(text, level);
}

NODEID ConnectionImpl::GetMyNodeID()
{
    return mMyNodeID.Read(NODEID_UNKNOWN);
}

void ConnectionImpl::SetMyNodeID(NODEID node)
{
    mMyNodeID.Write(node);
}

uint8_t ConnectionImpl::GetMyNodeIndex()
{
    const Node* node = mMyNode.CheckOut();
    if (node == nullptr)
        return kNoNodeIndex;
    const uint8_t index = node->GetIndex();
    mMyNode.CheckIn();
    return index;
}

bool ConnectionImpl::GetMyNodeData(uint8_t* buffer, int32_t capacity, int32_t& size)
{
    const Node* mine = mMyNode.CheckOut();
    if (mine == nullptr)
        return false;
    // GetNodeInfo takes the buffer's room in this variable and leaves the copied length in it, so
    // the caller's size changes only on success.
    int32_t copied = capacity;
    const bool got = mine->GetNodeInfo(buffer, copied) == 0;
    mMyNode.CheckIn();
    if (got)
        size = copied;
    return got;
}

int32_t ConnectionImpl::GetConnectionStatus()
{
    return mConnectionStatus.Read(CON_STATUS_NONE);
}

void ConnectionImpl::SetConnectionStatus(int32_t status)
{
    mConnectionStatus.Write(status);
}

void ConnectionImpl::SetJoinPassword(const char* password)
{
    Password* stored = mJoinPassword.CheckOut();
    if (stored == nullptr)
        return;
    // Clearing first makes a null password an empty one rather than leaving the last one in force.
    stored->text[0] = '\0';
    if (password != nullptr)
        SafeStrCopy(stored->text, password, kPasswordLength);
    mJoinPassword.CheckIn();
}

// The result is empty while the record cannot be had. The whole stored array is copied, unused
// tail included, so the buffer needs the full size of Password's text.
void ConnectionImpl::CopyJoinPassword(char* password)
{
    password[0] = '\0';
    if (const Password* stored = mJoinPassword.CheckOut())
    {
        std::memcpy(password, stored->text, sizeof stored->text);
        mJoinPassword.CheckIn();
    }
}

void ConnectionImpl::SetMaxPackSize(int32_t bytes)
{
    mMaxPackSize = std::clamp(bytes, 0, MessageAccumulator::MaxBufferSize());
}

double ConnectionImpl::GetQueryInterval()
{
    return mQueryInterval.Read(0.0);
}

void ConnectionImpl::SetQueryInterval(double seconds)
{
    mQueryInterval.Write(seconds);
}

void ConnectionImpl::AddToQueryInterval(double seconds)
{
    // The sum is made under one checkout; a Read followed by a Write could lose a change made
    // between them.
    if (double* interval = mQueryInterval.CheckOut())
    {
        *interval += seconds;
        mQueryInterval.CheckIn();
    }
}

// Takes the message over: one that cannot be appended goes back to the pool, and the caller must
// not use it after the call. Null gives 2.
int32_t ConnectionImpl::QueueOutgoing(Message* message)
{
    if (message == nullptr)
        return 2;
    if (!AppendOutgoing(message))
        CheckInMessage(message);
    NotifyOutgoing();
    return 0;
}

bool ConnectionImpl::AppendOutgoing(Message* message)
{
    return Append(mOutgoingMessages, message);
}

bool ConnectionImpl::TakeNextOutgoing(Message*& message)
{
    message = nullptr;
    PtrList<Message>* outgoing = mOutgoingMessages.CheckOut();
    if (outgoing == nullptr)
        return false;
    message = outgoing->TakeHead();
    mOutgoingMessages.CheckIn();
    return message != nullptr;
}

bool ConnectionImpl::AppendDelayed(Message* message)
{
    return Append(mDelayedOutgoing, message);
}

void ConnectionImpl::ReleaseDelayed(float seconds)
{
    // Adding 0.5 before the cast rounds to the nearest millisecond: 0.0166 s gives 17, where plain
    // truncation would give 16.
    const auto milliseconds = static_cast<int32_t>(seconds * 1000.0f + 0.5f);
    PtrList<Message>* delayed = mDelayedOutgoing.CheckOut();
    if (delayed == nullptr)
        return;
    // Each message in turn leaves the head; those that stay go to the tail, in order.
    for (int32_t left = delayed->Count(); left > 0; --left)
    {
        Message* message = delayed->TakeHead();
        // The loop's count was fixed before the first take, so a message put back at the tail is
        // not aged twice in one call. With 17 ms passed, a delay of 30 becomes 13, and the next
        // such call makes it -4 and due.
        message->SetDelay(message->GetDelay() - milliseconds);
        bool moved = false;
        if (message->GetDelay() <= 0)
        {
            // The delayed list is held: the queue is waited for only briefly, never the other way.
            if (PtrList<Message>* outgoing = mOutgoingMessages.CheckOut(1))
            {
                moved = outgoing->Append(message, false);
                mOutgoingMessages.CheckIn();
            }
        }
        // A due message that the queue could not take stays here with its delay at or below zero,
        // so the next call tries it again.
        if (!moved)
            delayed->Append(message, false);
    }
    mDelayedOutgoing.CheckIn();
}

// The list is checked out anew for each message and released before CheckInMessage runs, so this
// loop does not enter the pool while holding a queue. It ends at an empty or unavailable list.
void ConnectionImpl::ReturnAll(SharedResource<PtrList<Message>>& list)
{
    for (;;)
    {
        PtrList<Message>* messages = list.CheckOut();
        if (messages == nullptr)
            return;
        Message* message = messages->TakeHead();
        list.CheckIn();
        if (message == nullptr)
            return;
        CheckInMessage(message);
    }
}

void ConnectionImpl::FlushOutgoing()
{
    ReturnAll(mOutgoingMessages);
    ReturnAll(mDelayedOutgoing);
}

void ConnectionImpl::FlushReceived()
{
    ReturnAll(mReceivedMessages);
}

// Takes the message over. An application message waits in the received list for
// TakeOldestReceived; a system message is screened, offered to both handlers and returned to the
// pool.
bool ConnectionImpl::DispatchIncoming(Message* message)
{
    if (message == nullptr)
        return true;
    if (message->GetMessageClass() == MSG_CLASS_APPLICATION)
    {
        if (!Append(mReceivedMessages, message))
            CheckInMessage(message);
        return true;
    }
    // Nothing a peer may not send, or sends malformed, reaches a handler.
    DropReason refused = DropReason::Malformed;
    if (!MayTakeSystemMessage(message->GetType(), message->GetBodySize(), GetArrival(), message->GetSender(),
                              IsServer(), refused))
    {
        CountDrop(refused);
        CheckInMessage(message);
        return true;
    }
    // Both are asked, whichever uses it.
    const bool usedHere = ProcessImplMessage(message);
    const bool used = ProcessSystemMessage(*message) || usedHere;
    if (!used)
        CountDrop(DropReason::Malformed);
    CheckInMessage(message);
    return true;
}

// Signals the receiving side and wakes the worker before looking, even if nothing waits. The
// message taken is the caller's to return.
Message* ConnectionImpl::TakeOldestReceived()
{
    NotifyReceiving();
    WakeThread();
    PtrList<Message>* received = mReceivedMessages.CheckOut();
    if (received == nullptr)
        return nullptr;
    Message* oldest = received->TakeHead();
    mReceivedMessages.CheckIn();
    return oldest;
}

bool ConnectionImpl::TakeReceivedMessage(Message& message)
{
    Message* oldest = TakeOldestReceived();
    if (oldest == nullptr)
        return false;
    message = *oldest;
    CheckInMessage(oldest);
    return true;
}

bool ConnectionImpl::TakeReceivedBody(uint8_t* buffer, int32_t capacity, int32_t& size, NODEID& sender,
                                      int32_t& result)
{
    Message* oldest = TakeOldestReceived();
    if (oldest == nullptr)
        return false;
    // An empty body reads as none, whatever room the pooled message keeps.
    size = 0;
    result = oldest->GetBodySize() == 0 ? 1 : oldest->GetBody(buffer, capacity, size);
    sender = oldest->GetSender();
    CheckInMessage(oldest);
    return true;
}

// Gives 2 for a message it refuses, 0 for a guaranteed one and 1 for one passed to the packs.
// Packing reads the message once per destination, so it returns to the pool after the last.
int32_t ConnectionImpl::SubmitMessage(Message* message)
{
    if (message == nullptr || message->GetSendList() == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( msg != 0 ) && ( msg->mpSendList != 0 )");
        return 2;
    }
    if (message->IsGuaranteed())
        return QueueOutgoing(message);
    const SendList& destinations = *message->GetSendList();
    if (destinations.IsToAll())
    {
        // The worker changes the table: its nodes are read under its lock, and packed after.
        NODEID nodes[kMostNodes];
        int32_t count = 0;
        LockNodes();
        // The cap keeps count inside nodes and the index inside one byte: at 256 nodes the last
        // index is 255.
        const int32_t tableSize = std::min(GetNodeCount(), kMostNodes);
        for (int32_t i = 0; i < tableSize; ++i)
        {
            if (const Node* node = GetNodeAt(static_cast<uint8_t>(i)))
                nodes[count++] = node->GetNodeID();
        }
        UnlockNodes();
        for (int32_t i = 0; i < count; ++i)
            AccumulateFor(message, nodes[i]);
    }
    else
    {
        for (int32_t i = 0; i < destinations.NodeCount(); ++i)
            AccumulateFor(message, destinations.NodeAt(i));
    }
    CheckInMessage(message);
    return 1;
}

// Tries the node's own accumulator, then the first unassigned one, then a fresh one from the free
// list. The result may still be unassigned; AccumulateFor sets its destination.
MessageAccumulator* ConnectionImpl::FindAccumulator(NODEID node)
{
    // One node's messages stay in one pack, in order: its own accumulator goes before an
    // unassigned one nearer the head.
    MessageAccumulator* unassigned = nullptr;
    for (MessageAccumulator* accumulator = mAccumulators.First(); accumulator != nullptr;
         accumulator = mAccumulators.Next())
    {
        if (accumulator->GetTo() == node)
            return accumulator;
        if (unassigned == nullptr && accumulator->GetTo() == NODEID_UNKNOWN)
            unassigned = accumulator;
    }
    if (unassigned != nullptr)
        return unassigned;
    if (mFreeAccumulators.Count() == 0)
    {
        // The block holds the storage and is itself owned by mAccumulatorBlocks; the other lists
        // just link its members. Prepending one by one makes the block's last member the first to
        // be handed out.
        auto* block = new AccumulatorBlock;
        mAccumulatorBlocks.Append(block, true);
        for (MessageAccumulator& accumulator : block->accumulators)
            mFreeAccumulators.Prepend(&accumulator, false);
    }
    MessageAccumulator* fresh = mFreeAccumulators.TakeHead();
    DIALOG_ASSERT_TEXT(fresh != nullptr, "( pAcc != 0 ) && \"Cannot accumulate msg to NULL accumulator\"");
    if (fresh == nullptr)
        return nullptr;
    fresh->SetParent(this);
    mAccumulators.Append(fresh, false);
    return fresh;
}

bool ConnectionImpl::AccumulateFor(const Message* message, NODEID node)
{
    // NODEID_UNKNOWN marks an accumulator without a destination, so messages packed under it would
    // look like a free slot to the next search.
    if (node == NODEID_UNKNOWN)
        return false;
    MessageAccumulator* accumulator = FindAccumulator(node);
    if (accumulator == nullptr)
        return false;
    accumulator->SetTo(node);
    accumulator->Add(message);
    return true;
}

void ConnectionImpl::FlushAccumulators(int32_t threshold)
{
    for (MessageAccumulator* accumulator = mAccumulators.First(); accumulator != nullptr;
         accumulator = mAccumulators.Next())
    {
        if (accumulator->GetTo() == NODEID_UNKNOWN)
            continue;
        accumulator->Flush(threshold);
        // An emptied accumulator becomes free for another node. One still holding messages keeps
        // its destination, so they are not mixed with another node's.
        if (accumulator->GetCount() == 0)
            accumulator->SetTo(NODEID_UNKNOWN);
    }
}

// Reads the table entries one after another into a single record and reports them to the response
// object. The response runs with the table locked, and the record is reused, so data wanted later
// must be copied during the call.
bool ConnectionImpl::EnumerateNodeData()
{
    LockNodes();
    Node* record = CreateNode();
    if (record != nullptr)
    {
        const int32_t count = std::min(GetNodeCount(), kMostNodes);
        for (int32_t i = 0; i < count; ++i)
        {
            if (!GetNode(static_cast<uint8_t>(i), record))
            {
                DIALOG_ASSERT_TEXT(false, "!\"unable to get node data that should be there\"");
                continue;
            }
            const uint8_t* data = nullptr;
            int32_t size = 0;
            record->GetNodeData(data, size);
            mResponse->OnGetNodeData(i, record->GetNodeID(), record->GetKind(), record->GetLocal(), data, size);
        }
        DestroyNode(record);
    }
    UnlockNodes();
    return true;
}

void ConnectionImpl::StartThread()
{
    mWorker.Start(RunMainThread, this);
}

void ConnectionImpl::StopThread()
{
    mWorker.Stop();
}

bool ConnectionImpl::ExtractReceived(WSPacket& packet, const uint8_t* data, int32_t length)
{
    // The counters stay checked out during extraction because ExtractPacket works on them
    // directly. If they cannot be had, nothing is extracted.
    DropCounters* drops = mDrops.CheckOut();
    if (drops == nullptr)
        return false;
    const bool taken = ExtractPacket(packet, data, length, drops->packets);
    mDrops.CheckIn();
    return taken;
}

void ConnectionImpl::CountDrop(DropReason reason)
{
    if (DropCounters* drops = mDrops.CheckOut())
    {
        drops->Count(reason);
        mDrops.CheckIn();
    }
}

DropCounters ConnectionImpl::GetDropCounters()
{
    return mDrops.Read(DropCounters{});
}

// Gives up after kJoinResultWaitMs, leaving any earlier result in place. The text is emptied
// before the copy, so a null text does not leave the last reason beside the new code.
bool ConnectionImpl::StoreJoinResult(int32_t code, const char* text)
{
    JoinResult* result = mJoinResult.CheckOut(kJoinResultWaitMs);
    if (result == nullptr)
        return false;
    result->code = code;
    result->text[0] = '\0';
    if (text != nullptr)
        SafeStrCopy(result->text, text, JoinResult::kTextSize - 1);
    mJoinResult.CheckIn();
    return true;
}

int32_t ConnectionImpl::TakeJoinResult(char* text)
{
    JoinResult* result = mJoinResult.CheckOut(kJoinResultWaitMs);
    if (result == nullptr)
        return 0;
    // Reading and clearing share one checkout, so a stored reason is handed over once. When the
    // record is busy, text is left as it was.
    const int32_t code = result->code;
    result->code = 0;
    if (text != nullptr)
        std::memcpy(text, result->text, sizeof result->text);
    result->text[0] = '\0';
    mJoinResult.CheckIn();
    return code;
}

uint32_t ConnectionImpl::StartSyncRequest()
{
    // The time is read before the sync record is checked out, so the clock and the record are not
    // held together and a wait for the record does not shift the time.
    const double now = GetTime();
    SyncRecord* sync = mSync.CheckOut();
    if (sync == nullptr)
        return 0;
    const uint32_t request = sync->StartRequest(now);
    mSync.CheckIn();
    return request;
}

bool ConnectionImpl::AcceptSyncAnswer(uint32_t request, double applicationTime, const uint8_t* data,
                                      int32_t length)
{
    const double now = GetTime();
    SyncRecord* sync = mSync.CheckOut();
    if (sync == nullptr)
        return false;
    const bool accepted = sync->AcceptAnswer(request, applicationTime, data, length, now);
    mSync.CheckIn();
    return accepted;
}

bool ConnectionImpl::TakeSyncResult(float& time, const uint8_t*& data, int32_t& length)
{
    const double now = GetTime();
    SyncRecord* sync = mSync.CheckOut();
    if (sync == nullptr)
        return false;
    double applicationTime = 0.0;
    // The data lands in mSyncData, a member, so the pointer given out stays good after the
    // check-in, until a later result overwrites it.
    const bool taken = sync->TakeResult(now, applicationTime, mSyncData, length);
    mSync.CheckIn();
    if (!taken)
        return false;
    time = static_cast<float>(applicationTime);
    data = length > 0 ? mSyncData : nullptr;
    return true;
}

// False leaves the message with the caller, who has to return it or keep it elsewhere. The false
// given to the list means that it does not own the entry: messages belong to the pool.
bool ConnectionImpl::Append(SharedResource<PtrList<Message>>& list, Message* message)
{
    PtrList<Message>* messages = list.CheckOut();
    if (messages == nullptr)
        return false;
    const bool appended = messages->Append(message, false);
    list.CheckIn();
    return appended;
}

int32_t ConnectionImpl::CountOutgoing()
{
    return Count(mOutgoingMessages);
}

int32_t ConnectionImpl::CountDelayed()
{
    return Count(mDelayedOutgoing);
}

int32_t ConnectionImpl::CountReceived()
{
    return Count(mReceivedMessages);
}
