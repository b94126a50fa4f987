/*
 * Wraps the implementation for the application: Create builds, starts and registers a connection,
 * later calls forward to the implementation, and Destroy ends it. A connection that fails to start
 * does not reach the caller, so the forwarding calls use mImpl without a check. Sending borrows a
 * message from the implementation's pool, fills it and hands it over; receiving takes the oldest
 * waiting message and copies its body out. Where a call returns a number for the implementation's
 * true or false, true becomes 0 and false 1.
 */
#include "engine/network/Connection.h"

#include "engine/network/ConnectionImpl.h"
#include "engine/network/ConnectionResponse.h"
#include "engine/network/Message.h"
#include "engine/network/SendList.h"
#include "engine/network/SessionDescription.h"
#include "engine/network/WSAddress.h"
#include "engine/network/WinsockConnection.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/PtrList.h"
#include "framework/DialogAssert.h"
#include "platform/Settings.h"

#include <algorithm>

namespace
{

// The live connections; what remains at the program's end is destroyed with the list.
PtrList<Connection>& Registry()
{
    static PtrList<Connection> sRegistry;
    return sRegistry;
}

bool AllZero(const uint8_t* bytes, int32_t count)
{
    return std::all_of(bytes, bytes + count, [](uint8_t byte) { return byte == 0; });
}

// The sockets' implementation. A record that names no bind address takes the program's
// "BindAddress" setting, when it holds one.
std::unique_ptr<ConnectionImpl> MakeSocketConnection(const ConnectionDescription& description)
{
    // The caller's record is const, so the bind address is filled in on a copy. An address given
    // in the record wins over the setting, which is read just when its four bytes are zero.
    ConnectionDescription made = description;
    if (AllZero(made.mBindAddress, sizeof made.mBindAddress))
        ParseDottedAddress(platform::ReadSetting("BindAddress").c_str(), made.mBindAddress);
    return WinsockConnection::Make(made);
}

} // namespace

Connection::Connection(const ConnectionDescription& description, ImplMaker maker)
{
    const bool appIDValid = !AllZero(description.mAppID, ConnectionDescription::kAppIDSize);
    DIALOG_ASSERT_TEXT(appIDValid, "appIDValid && \"Application ID in session description _should_ be set to a "
                                   "non-zero value\"");
    // Leaving early keeps mImpl null, which is how the constructor tells Create that the record
    // was refused.
    if (description.mResponse == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( cd.mResponse != 0 ) && \"A response object must be defined\"");
        return;
    }
    if (description.mType != 0 && description.mType != 1)
        return;
    mImpl = maker(description);
}

// A connection refused in its constructor has nothing to end. Otherwise Shutdown comes before the
// reset, because the implementation's destructor expects its worker to have stopped.
Connection::~Connection()
{
    if (mImpl == nullptr)
        return;
    mImpl->Shutdown();
    mImpl.reset();
}

bool Connection::Create(const ConnectionDescription& description, Connection*& connection)
{
    return Create(description, connection, MakeSocketConnection);
}

bool Connection::Create(const ConnectionDescription& description, Connection*& connection, ImplMaker maker)
{
    connection = nullptr;
    std::unique_ptr<Connection> made(new Connection(description, maker));
    // Either failure lets the unique_ptr destroy the object, so Shutdown also runs after a StartUp
    // that failed and has to cope with that.
    if (made->mImpl == nullptr || made->mImpl->StartUp() != 0)
        return false;
    // The response hears of the connection before it is registered and before the caller's pointer
    // is set, so during this callback Destroy would not find it.
    made->mImpl->GetResponse().OnConnectionCreated();
    connection = made.release();
    Registry().Append(connection, true);
    return true;
}

bool Connection::Destroy(Connection*& connection)
{
    // Only the registry's own pointers are followed: a destroyed connection is never touched.
    Connection* const target = connection;
    if (target == nullptr || Registry().Find([target](const Connection& live) { return &live == target; }) == nullptr)
        return false;
    // The callback comes while the connection is still alive and registered; Remove then takes it
    // out and destroys it, and its destructor runs Shutdown.
    target->mImpl->GetResponse().OnConnectionDestroyed();
    Registry().Remove(target, true);
    connection = nullptr;
    return true;
}

int32_t Connection::Host(const ApplicationIdentity& identity, const SessionDescription& description,
                         const char* password, int32_t& port)
{
    const int32_t result = mImpl->HostSession(description.GetSessionName(), description.GetMaxNodes(), port);
    mImpl->Log(result == 0 ? "Server Created Successfully!" : "Server Create Failed!", 2);
    mImpl->SetApplicationIdentity(identity);
    mImpl->SetSessionDescription(&description);
    mImpl->SetAcceptingJoins(false);
    mImpl->SetJoinPassword(password);
    return result;
}

int32_t Connection::Join(const char* address, const char* password)
{
    return mImpl->JoinSession(address, password);
}

int32_t Connection::GetJoinResult(char* text)
{
    return mImpl->TakeJoinResult(text);
}

int32_t Connection::CloseSession()
{
    mImpl->CloseSession();
    mImpl->SetMyNodeData(nullptr, 0);
    return 1;
}

void Connection::SetJoinPassword(const char* password)
{
    mImpl->SetJoinPassword(password);
}

void Connection::SetAcceptingJoins(bool accepting)
{
    mImpl->SetAcceptingJoins(accepting);
}

int32_t Connection::Send(const uint8_t* data, int32_t size, const SendList* sendList, bool guaranteed,
                         uint32_t level, uint32_t timeValue, bool immediate)
{
    Message* message = mImpl->CheckOutMessage();
    // A message that comes without a send list is given back before the failure is reported, or
    // the pool would lose it.
    if (message == nullptr || message->GetSendList() == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "pMsg && \"Message check out in Connection::Send() failed.\"");
        if (message != nullptr)
            mImpl->CheckInMessage(message);
        return kNoMessage;
    }
    // The list is copied into the message's own, so the caller's can be changed or checked in as
    // soon as Send returns.
    if (sendList != nullptr)
        message->GetSendList()->CopyFrom(sendList);
    else
        message->GetSendList()->SetToAll(true);
    message->SetHeader(MSG_CLASS_APPLICATION, 0, guaranteed, level, timeValue);
    message->SetBody(data, size);
    // Immediate messages go straight to the outgoing queue, while SubmitMessage packs unguaranteed
    // ones by destination. Both take the message over, so it is not touched after this.
    if (immediate)
        mImpl->QueueOutgoing(message);
    else
        mImpl->SubmitMessage(message);
    return 0;
}

int32_t Connection::Receive(uint8_t* buffer, int32_t& size, NODEID& sender)
{
    // Locals take the results so that size and sender stay untouched when nothing waits. size goes
    // in as the buffer's room and comes out as the body's length: 100 in, 20 out for a 20-byte
    // body.
    int32_t copied = 0;
    NODEID from = NODEID_UNKNOWN;
    int32_t result = kNothingReceived;
    if (!mImpl->TakeReceivedBody(buffer, size, copied, from, result))
        return kNothingReceived;
    size = copied;
    sender = from;
    return result;
}

SendList* Connection::CheckOutSendList()
{
    return mImpl->CheckOutSendList();
}

bool Connection::CheckInSendList(SendList* sendList)
{
    const bool checkedIn = mImpl->CheckInSendList(sendList);
    DIALOG_ASSERT_TEXT(checkedIn, "ret && \"Sendlist Check in failure.\"");
    return checkedIn;
}

void Connection::FlushAccumulators(int32_t threshold)
{
    mImpl->FlushAccumulators(threshold);
    mImpl->WakeThread();
}

int32_t Connection::SetFlushThreshold(int32_t bytes)
{
    // A request of 2000 is cut to 1024 here, and SetMaxPackSize raises a negative one to 0. The
    // result is the buffer's size, not the threshold now in force.
    mImpl->SetMaxPackSize(std::min(bytes, MessageAccumulator::MaxBufferSize()));
    return MessageAccumulator::MaxBufferSize();
}

int32_t Connection::SendSyncRequest()
{
    DIALOG_ASSERT(GetConnectionStatus() != CON_STATUS_SERVER);
    // The request number is drawn first because the body carries it. It is 0 when the sync record
    // cannot be had.
    const uint32_t request = mImpl->StartSyncRequest();
    Message* message = mImpl->CheckOutMessage();
    if (message != nullptr)
    {
        message->SetSystemHeader(SYSMSG_SYNC_REQUEST);
        if (message->GetSendList() != nullptr)
            message->GetSendList()->SetToAll(true);
        // Padded to the longest answer, so that no answer is larger than its request.
        uint8_t body[ConnectionImpl::kSyncRequestBody] = {};
        PutU32(body, 0, request);
        message->SetBody(body, sizeof body);
    }
    // A failed checkout needs no branch of its own: QueueOutgoing answers null with 2, which
    // becomes the result.
    return mImpl->QueueOutgoing(message);
}

bool Connection::GetSyncResult(float& time, const uint8_t*& data, int32_t& length)
{
    return mImpl->TakeSyncResult(time, data, length);
}

int32_t Connection::GetConnectionStatus()
{
    return mImpl->GetConnectionStatus();
}

NODEID Connection::GetMyNodeID()
{
    return mImpl->GetMyNodeID();
}

uint8_t Connection::GetMyNodeIndex()
{
    return mImpl->GetMyNodeIndex();
}

int32_t Connection::SetMyNodeInfo(const uint8_t* data, int32_t size)
{
    return mImpl->SetMyNodeData(data, size) ? 0 : 1;
}

int32_t Connection::GetMyNodeInfo(uint8_t* buffer, int32_t capacity, int32_t& size)
{
    return mImpl->GetMyNodeData(buffer, capacity, size) ? 0 : 1;
}

int32_t Connection::SetNodeInfo(NODEID node, const uint8_t* data, int32_t size)
{
    return mImpl->SetNodeData(node, data, size) ? 0 : 1;
}

int32_t Connection::AddLocalNode(NODEID& node)
{
    return mImpl->AddNode(node, NODE_KIND_ADDED, 1, 0, false) ? 0 : 1;
}

int32_t Connection::RemoveNode(NODEID node)
{
    return mImpl->RemoveNode(node) ? 0 : 1;
}

int32_t Connection::GetNodeCount()
{
    return mImpl->GetNodeCount();
}

int32_t Connection::CountNodes(int32_t kind)
{
    return mImpl->CountNodesOfKind(kind);
}

void Connection::LockNodes()
{
    mImpl->LockNodes();
}

void Connection::UnlockNodes()
{
    mImpl->UnlockNodes();
}

Node* Connection::GetNodeAt(uint8_t index)
{
    return mImpl->GetNodeAt(index);
}

int32_t Connection::EnumerateNodeData()
{
    mImpl->EnumerateNodeData();
    return 0;
}

SessionDescription* Connection::CheckOutSessionDescription()
{
    SessionDescription* session = nullptr;
    int32_t size = 0;
    // The implementation's call also gives a size, which is dropped here. A description given out
    // goes back through CheckInSessionDescription.
    return mImpl->CheckOutSessionDescription(session, size) ? session : nullptr;
}

bool Connection::CheckInSessionDescription(SessionDescription* session)
{
    return mImpl->CheckInSessionDescription(session);
}

int32_t Connection::GetSessionDescription(SessionDescription* session)
{
    return mImpl->GetSessionDescription(session) ? 0 : 1;
}

int32_t Connection::SetSessionDescription(const SessionDescription* session)
{
    if (session == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "pInfo != 0");
        return 1;
    }
    mImpl->SetSessionDescription(session);
    return 0;
}

bool Connection::Suspend()
{
    return mImpl->Suspend();
}

bool Connection::Resume()
{
    return mImpl->Resume();
}

DropCounters Connection::GetDropCounters()
{
    return mImpl->GetDropCounters();
}
