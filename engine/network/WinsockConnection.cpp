/*
 * Manages the lifetime and the shared resources of the socket transport: the socket library, the
 * datagram and listening sockets, the worker thread, the tables of connections and nodes, and the
 * pools. The library is started in the constructor and stays up across sessions, while StartUp and
 * Shutdown open and close what one session needs. Pools and tables are reached by a check-out that
 * is paired with a check-in. Code that needs both tables takes the connections before the nodes.
 */
#include "engine/network/WinsockConnection.h"

#include "engine/network/ConnectionResponse.h"
#include "framework/DialogAssert.h"
#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/File.h"

#include <cstdarg>
#include <cstdio>

namespace
{

// A log line's room; longer lines are cut.
constexpr int32_t kWinsockLineSize = 256;
// A message body's room: any packet's body, so that a warm pool takes every body without
// allocating.
constexpr int32_t kWinsockLargestBody = PACKET_BUFFER_SIZE - kPacketPrefixSize - kPacketHeaderSize;

// A banner of 60-character lines: a rule, `half` fill lines, the title, `half` fill lines, the
// closing line when there is one, a rule.
void LogBanner(ConnectionImpl& impl, const char* fill, int32_t half, const char* title, const char* closing)
{
    const char* const rule = "------------------------------------------------------------";
    impl.Log(rule, 2);
    // With half = 2 this logs five lines, the third of them the title.
    for (int32_t i = 0; i < 2 * half + 1; ++i)
        impl.Log(i == half ? title : fill, 2);
    if (closing != nullptr)
        impl.Log(closing, 2);
    impl.Log(rule, 2);
}

// What use gives of the pool, held for the call; fallback when it cannot be had.
template <class T, class Use, class Result>
Result UsePool(SharedResource<ObjectPool<T>>& shared, Use use, Result fallback)
{
    // A failed check-out holds nothing, so only the path that got the pool checks it in.
    ObjectPool<T>* pool = shared.CheckOut();
    if (pool == nullptr)
        return fallback;
    const Result result = use(*pool);
    shared.CheckIn();
    return result;
}

// An element of the pool (null when there is none), and one back to it.
template <class T> T* TakeFrom(SharedResource<ObjectPool<T>>& shared)
{
    // The cast makes Result a T*; a bare nullptr would give it a type that cannot hold the
    // acquired element.
    return UsePool(shared, [](ObjectPool<T>& pool) { return pool.Acquire(); }, static_cast<T*>(nullptr));
}

// UsePool needs a result to return, which is the only use of the true and false here.
template <class T> void GiveBack(SharedResource<ObjectPool<T>>& shared, T* element)
{
    UsePool(
        shared,
        [element](ObjectPool<T>& pool)
        {
            pool.Release(element);
            return true;
        },
        false);
}

} // namespace

WinsockConnection::WinsockConnection(const ConnectionDescription& description)
    : ConnectionImpl(description),
      mSockets(description.mSockets != nullptr ? *description.mSockets : SystemSocketLayer()),
      mSleep(description.mSleep != nullptr ? description.mSleep : platform::SleepMs)
{
    if (PtrList<WSConnectionInfo>* connections = mConnections.CheckOut())
    {
        connections->KeepSpareNodes(true);
        mConnections.CheckIn();
    }
    // A failure here does not stop construction: mWinsockStarted stays false, and StartUp and
    // Shutdown then return their error codes without touching a socket.
    StartWinsock();
}

WinsockConnection::~WinsockConnection()
{
    // The worker calls this object's operations: it ends before any member goes.
    StopThread();
    ReleaseAll();
    CloseJoinSocket();
    // No socket library clean-up closes what an implementation never shut down left open.
    if (mUdpSocket != kInvalidSocket)
        mSockets.Close(mUdpSocket);
    CloseSocket(mListenSocket, false);
    // Comes last, after the sockets are closed, and balances the one successful Startup.
    if (mWinsockStarted)
    {
        mSockets.Cleanup();
        mWinsockStarted = false;
    }
}

std::unique_ptr<ConnectionImpl> WinsockConnection::Make(const ConnectionDescription& description)
{
    return std::make_unique<WinsockConnection>(description);
}

bool WinsockConnection::StartWinsock()
{
    // Keeps a repeated call from starting the library twice, since the destructor cleans up only
    // once.
    if (mWinsockStarted)
        return true;
    if (mSockets.Startup())
    {
        LogBanner(*this, "|&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&|", 2,
                  "|&&       Winsock Startup                                &&|", nullptr);
        mWinsockStarted = true;
        return true;
    }
    LogBanner(*this, "|XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX|", 6,
              "|**       Winsock Startup Failure!!!                     **|",
              "|**********************************************************|");
    mWinsockStarted = false;
    DIALOG_ASSERT_TEXT(false, "!\"Could not start Winsock\"");
    return false;
}

int32_t WinsockConnection::StartUp()
{
    // Ends any earlier session, worker and sockets, so StartUp may be called again at any time.
    // The result is ignored because the library check below covers the case where Shutdown
    // refuses.
    Shutdown();
    mUdpSocket = kInvalidSocket;
    mListenSocket = kInvalidSocket;
    mStarted = false;
    if (!mWinsockStarted)
        return kStartUpFailed;
    DeleteAllNodes();

    const std::string program =
        GetCreationSettings().mExecutablePath.empty() ? platform::ExecutablePath() : GetCreationSettings().mExecutablePath;
    // Only the marker's presence counts; what it holds is never read.
    const bool marked = !program.empty() && platform::IsReadableFile(program + ".NODEID");
    // Each StartUp sets the counter back to a first ID. For a program at "game", the file looked
    // for is "game.NODEID".
    mNextNodeID.Write(marked ? kMarkedFirstNodeID : kFirstNodeID);

    mUdpSocket = mSockets.Open(false);
    mListenSocket = mSockets.Open(true);
    // Neither is bound here: hosting binds both, joining the datagram socket only.
    const bool made = mUdpSocket != kInvalidSocket && mListenSocket != kInvalidSocket &&
                      SetupSocket(mUdpSocket, false) && SetupSocket(mListenSocket, true);
    // Set before the worker starts, so that the thread finds this call's result and not the
    // earlier one.
    mStarted = made;
    // The worker is made either way; sockets made so far are closed by the next Shutdown.
    StartThread();
    return made ? 0 : kStartUpFailed;
}

int32_t WinsockConnection::Shutdown()
{
    if (!mWinsockStarted)
        return kNotStarted;
    // The session is closed while the worker and the sockets still exist. The worker is stopped
    // next, before the handles it could be using are closed.
    CloseSession();
    StopThread();
    CloseJoinSocket();
    if (mUdpSocket != kInvalidSocket)
    {
        mSockets.Close(mUdpSocket);
        // Clearing the handle keeps the destructor from closing the same socket again.
        mUdpSocket = kInvalidSocket;
    }
    CloseSocket(mListenSocket, true);
    FlushOutgoing();
    FlushReceived();
    DeleteAllNodes();
    ReleaseAll();
    // mWinsockStarted stays true, so a later StartUp needs no new library start.
    mStarted = false;
    return 0;
}

bool WinsockConnection::ReleaseAll()
{
    // Waits until no other thread is inside either list.
    if (mNodes.CheckOut() != nullptr)
        mNodes.CheckIn();
    if (mFoundSessions.CheckOut() != nullptr)
        mFoundSessions.CheckIn();
    // Records point to nodes, so the records are released first.
    ReleaseAllConnections();
    DeleteAllNodes();
    ClearFoundSessions();
    ClearLatency();
    return true;
}

void WinsockConnection::DeleteAllNodes()
{
    // Records hold pointers to nodes: both tables are held, so that no holder of the records
    // alone sees a node go.
    const Tables tables = HoldTables();
    if (tables.nodes == nullptr)
        return;
    if (tables.connections != nullptr)
    {
        // Clear would otherwise leave the records pointing to nodes that are gone.
        tables.connections->ForEach([](WSConnectionInfo& record) { record.node = nullptr; });
    }
    tables.nodes->Clear();
    ReleaseTables(tables);
}

// The fixed order, connections and then nodes, keeps two threads from each holding one table while
// waiting for the other. A pointer is null when its table could not be had, so callers test the
// one they use and then pass the pair to ReleaseTables.
WinsockConnection::Tables WinsockConnection::HoldTables()
{
    Tables tables;
    tables.connections = mConnections.CheckOut();
    tables.nodes = mNodes.CheckOut();
    return tables;
}

// Gives both tables or neither. The wait applies to each table in turn, so a waitMs of 50 can take
// about 100 ms in all.
WinsockConnection::Tables WinsockConnection::HoldTables(uint32_t waitMs)
{
    Tables tables;
    tables.connections = mConnections.CheckOut(waitMs);
    if (tables.connections == nullptr)
        return tables;
    tables.nodes = mNodes.CheckOut(waitMs);
    if (tables.nodes == nullptr)
    {
        // Gives back the first table, so that a caller who gets null pointers has nothing to
        // release.
        mConnections.CheckIn();
        tables.connections = nullptr;
    }
    return tables;
}

// Checks in only what was obtained, in the reverse of the order in which it was taken.
void WinsockConnection::ReleaseTables(const Tables& tables)
{
    if (tables.nodes != nullptr)
        mNodes.CheckIn();
    if (tables.connections != nullptr)
        mConnections.CheckIn();
}

// Takes the tables in the same order as HoldTables, so the two ways of locking can be mixed
// between threads. Each call needs one UnlockNodes.
void WinsockConnection::LockNodes()
{
    mConnections.CheckOut();
    mNodes.CheckOut();
}

void WinsockConnection::UnlockNodes()
{
    mNodes.CheckIn();
    mConnections.CheckIn();
}

Message* WinsockConnection::CheckOutMessage()
{
    Message* message = TakeFrom(mMessagePool);
    if (message == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "message");
        return nullptr;
    }
    SendList* list = TakeFrom(mSendListPool);
    DIALOG_ASSERT_TEXT(list != nullptr, "message->mpSendList");
    // The list stays with the message until CheckInMessage gives both back to their pools.
    message->SetSendList(list);
    // Reserves 1536 - 4 - 4 = 1528 bytes, the largest body that PackMessage accepts beside a
    // 4-byte header.
    message->ReserveBody(kWinsockLargestBody);
    return message;
}

bool WinsockConnection::CheckInMessage(Message* message)
{
    if (message == nullptr)
        return true;
    // The list is fetched before Reset, while the message still refers to it. A message without a
    // list is fine, since CheckInSendList accepts null.
    CheckInSendList(message->GetSendList());
    message->Reset();
    GiveBack(mMessagePool, message);
    return true;
}

SendList* WinsockConnection::CheckOutSendList()
{
    SendList* list = TakeFrom(mSendListPool);
    DIALOG_ASSERT_TEXT(list != nullptr, "( sl != 0 ) && \"SendList Checkout Failure.\"");
    return list;
}

bool WinsockConnection::CheckInSendList(SendList* list)
{
    if (list == nullptr)
        return true;
    // Reset comes before the return because another thread may take the list as soon as the pool
    // has it.
    list->Reset();
    GiveBack(mSendListPool, list);
    return true;
}

bool WinsockConnection::CheckOutSessionDescription(SessionDescription*& session, int32_t& size)
{
    WSSessionDescription* description = TakeFrom(mSessionDescriptionPool);
    DIALOG_ASSERT_TEXT(description != nullptr, "( desc ) && \"Could not check out session description.\"");
    session = description;
    // The size is that of the derived type the pool holds, not of SessionDescription; on failure
    // the caller gets null and 0.
    size = description != nullptr ? static_cast<int32_t>(sizeof(WSSessionDescription)) : 0;
    return description != nullptr;
}

bool WinsockConnection::CheckInSessionDescription(SessionDescription* session)
{
    // The cast is unchecked, so only a session that came from CheckOutSessionDescription may be
    // passed here.
    auto* description = static_cast<WSSessionDescription*>(session);
    if (description == nullptr)
        return true;
    description->Reset();
    GiveBack(mSessionDescriptionPool, description);
    return true;
}

WSConnectionInfo* WinsockConnection::AcquireConnectionInfo()
{
    return TakeFrom(mConnectionInfoPool);
}

void WinsockConnection::ReleaseConnectionInfo(WSConnectionInfo* record)
{
    if (record == nullptr)
        return;
    // Reset drops the socket handle and the node link without closing or unlinking anything, so
    // both must be dealt with before this call.
    record->Reset();
    GiveBack(mConnectionInfoPool, record);
}

// This and the three counts below also give 0 when the pool cannot be had, so a 0 does not prove
// that it is empty.
int32_t WinsockConnection::MessagesMade()
{
    return UsePool(mMessagePool, [](const ObjectPool<Message>& pool) { return pool.Made(); }, 0);
}

int32_t WinsockConnection::FreeMessages()
{
    return UsePool(mMessagePool, [](const ObjectPool<Message>& pool) { return pool.FreeCount(); }, 0);
}

int32_t WinsockConnection::SendListsMade()
{
    return UsePool(mSendListPool, [](const ObjectPool<SendList>& pool) { return pool.Made(); }, 0);
}

int32_t WinsockConnection::ConnectionRecordsMade()
{
    return UsePool(mConnectionInfoPool, [](const ObjectPool<WSConnectionInfo>& pool) { return pool.Made(); }, 0);
}

int32_t WinsockConnection::ConnectionRecordChunk(const WSConnectionInfo* record)
{
    // The -1 is the answer when the pool cannot be had.
    return UsePool(
        mConnectionInfoPool, [record](const ObjectPool<WSConnectionInfo>& pool) { return pool.ChunkOf(record); }, -1);
}

WSAddress WinsockConnection::GetImmediateAddress()
{
    return mImmediateAddress.Read(WSAddress::Cleared());
}

void WinsockConnection::SetImmediateAddress(const WSAddress& address)
{
    mImmediateAddress.Write(address);
}

void WinsockConnection::LogLine(int32_t level, const char* format, ...)
{
    char line[kWinsockLineSize];
    va_list arguments;
    va_start(arguments, format);
    // The size bound keeps 255 characters and a terminator: a line of 300 characters loses its
    // last 45.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    Log(line, level);
}

void WinsockConnection::TrafficLine(const char* format, ...)
{
    char line[kWinsockLineSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    // The text lives in this call's stack buffer, so a receiver that wants to keep it has to copy
    // it.
    GetResponse().OnTrafficMessage(line);
}
