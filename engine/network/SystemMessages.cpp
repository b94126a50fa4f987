// The session's own messages as every implementation handles them: the searches and their
// answers, the join's admission and its answers, node and session updates, removals, pings and
// the clock's requests and answers. Each handler sees only a message whose row of the rules
// (SystemMessageRules.h) let it through: a sender, a way and a body size it may have. What a
// body holds beyond its size is checked here; a body that does not read is dropped and counted.
#include "engine/network/ConnectionImpl.h"

#include "engine/network/ConnectionResponse.h"
#include "engine/network/Message.h"
#include "engine/network/SendList.h"
#include "engine/network/SessionDescription.h"
#include "engine/network/WSPacket.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

// An address text's room: the dotted form, or the word for none.
constexpr int32_t kAddressTextSize = 64;
// The largest packed node record or session description a message carries.
constexpr int32_t kPackedRecordSize = 768;
// The reasons a join is refused.
constexpr uint16_t kRefusedByApplication = 3;
constexpr uint16_t kNotTakingJoins = 4;
constexpr uint16_t kWrongPassword = 5;
// What a sync answer's time is until the application gives one.
constexpr double kNoApplicationTime = -1.0e38;

// The immediate address as text, or fallback when it cannot be had.
void AddressText(ConnectionImpl& impl, char* text, int32_t size, const char* fallback)
{
    if (!impl.GetImmediateAddressText(text, size))
        CopyOut(text, static_cast<size_t>(size), fallback);
}

} // namespace

bool ConnectionImpl::AnswerFits(int32_t answerBody)
{
    return kPacketPrefixSize + kPacketHeaderSize + answerBody <= GetArrival().size;
}

Message* ConnectionImpl::MakeSystemMessage(uint32_t type, const uint8_t* body, int32_t size)
{
    Message* message = CheckOutMessage();
    if (message == nullptr)
        return nullptr;
    message->SetSystemHeader(type);
    message->SetBody(body, size);
    return message;
}

bool ConnectionImpl::ProcessSystemMessage(Message& message)
{
    switch (message.GetType())
    {
    case SYSMSG_ENUM_REQUEST:
        AnswerEnumRequest(message);
        return true;
    case SYSMSG_SESSION_INFO:
        TakeSessionInfo(message);
        return true;
    case SYSMSG_JOIN_REQUEST:
        AdmitJoin(message);
        return true;
    case SYSMSG_JOIN_ACKNOWLEDGED:
        TakeJoinAcknowledged(message);
        return true;
    case SYSMSG_JOIN_REFUSED:
        TakeJoinRefused(message);
        return true;
    case SYSMSG_IMPL_DATA:
        // The implementation's own (ProcessImplMessage).
        return true;
    case SYSMSG_CONNECTION_CLOSED:
        // The sender's own node, found by the connection it came on: no other.
        if (message.GetSender() != NODEID_UNKNOWN)
            RemoveNode(message.GetSender());
        return true;
    case SYSMSG_NODE_UPDATE:
        TakeNodeUpdate(message);
        return true;
    case SYSMSG_NODE_REMOVAL:
        RemoveNode(GetInt(message.GetBodyData(), 0));
        return true;
    case SYSMSG_SESSION_UPDATE:
        TakeSessionUpdate(message);
        return true;
    case SYSMSG_PING:
        AnswerPing(message);
        return true;
    case SYSMSG_PING_ACK:
        TakePingAck(message);
        return true;
    case SYSMSG_ACCUMULATED_PACK:
        mUnpackAccumulator.Split(message.GetBodyData(), message.GetBodySize(), message.GetSender());
        return true;
    case SYSMSG_SYNC_REQUEST:
        AnswerSyncRequest(message);
        return true;
    case SYSMSG_SYNC_RESPONSE:
        TakeSyncResponse(message);
        return true;
    default:
        return false;
    }
}

void ConnectionImpl::AnswerEnumRequest(const Message& message)
{
    // The application is asked even when joins are not taken.
    const bool accepting = IsAcceptingJoins();
    const bool room = mResponse->CanAcceptJoin();
    if (!IsServer() || !accepting || !room || !mIdentity.SameKey(message.GetBodyData()))
        return;
    SessionDescription* session = nullptr;
    int32_t size = 0;
    if (!CheckOutSessionDescription(session, size))
        return;
    GetSessionDescription(session);
    session->SetRequestTime(GetFloat(message.GetBodyData(), ApplicationIdentity::kSize));
    uint8_t packed[kPackedRecordSize];
    int32_t packedSize = 0;
    const bool packs = session->Pack(packed, sizeof packed, packedSize);
    CheckInSessionDescription(session);
    if (!packs)
        return;
    if (!AnswerFits(packedSize))
    {
        CountDrop(DropReason::Malformed);
        return;
    }
    Message* answer = MakeSystemMessage(SYSMSG_SESSION_INFO, packed, packedSize);
    if (answer == nullptr)
        return;
    const bool sent = SendImmediate(answer);
    CheckInMessage(answer);
    char text[kAddressTextSize];
    AddressText(*this, text, sizeof text, "Unknown Node");
    if (!sent)
        std::strncat(text, "--FAILED", sizeof text - std::strlen(text) - 1);
    mResponse->OnSessionQuery(text);
}

void ConnectionImpl::TakeSessionInfo(const Message& message)
{
    const int32_t index = GetFoundSessionCount();
    SessionDescription* session = nullptr;
    int32_t size = 0;
    if (!CheckOutSessionDescription(session, size))
        return;
    int32_t consumed = 0;
    if (!session->Unpack(message.GetBodyData(), message.GetBodySize(), consumed) ||
        consumed != message.GetBodySize())
    {
        CountDrop(DropReason::Malformed);
        CheckInSessionDescription(session);
        return;
    }
    // The request's own clock value comes back: half the round trip is the latency.
    session->SetRequestTime((GetTime() - session->GetRequestTime()) * 0.5f);
    char text[32];
    AddressText(*this, text, sizeof text, "Unknown Address");
    mResponse->OnQueryResponse(index, text, *session);
    AddFoundSession(static_cast<WSSessionDescription*>(session));
}

void ConnectionImpl::AdmitJoin(const Message& message)
{
    char text[kAddressTextSize];
    AddressText(*this, text, sizeof text, "Unknown Node");
    // The application may make room here.
    mResponse->OnJoinRequest(text);
    // Both are asked.
    const bool accepting = IsAcceptingJoins();
    const bool room = mResponse->CanAcceptJoin();
    uint16_t reason = 0;
    if (!accepting || !room)
        reason = accepting ? kRefusedByApplication : kNotTakingJoins;

    char expected[JoinPasswords::kSize];
    CopyJoinPassword(expected);
    if (reason == 0 && expected[0] != '\0')
    {
        if (!mPasswords.MayTry(text, GetTime()))
        {
            CountDrop(DropReason::RateLimited);
            reason = kWrongPassword;
        }
        else
        {
            // A body longer than a password with its zero holds none.
            char given[JoinPasswords::kSize] = {};
            if (message.GetBodySize() <= JoinPasswords::kSize && message.GetBodySize() > 0)
            {
                char body[JoinPasswords::kSize + 1] = {};
                std::memcpy(body, message.GetBodyData(), static_cast<size_t>(message.GetBodySize()));
                SafeStrCopy(given, body, kPasswordLength);
            }
            if (!JoinPasswords::Same(given, expected))
            {
                mPasswords.CountWrong(text, GetTime());
                reason = kWrongPassword;
            }
        }
    }

    NODEID node = NODEID_UNKNOWN;
    if (reason == 0 && !AddNode(node, NODE_KIND_CLIENT, 0, 1, false))
        reason = kRefusedByApplication;
    if (reason != 0)
    {
        uint8_t body[2];
        PutU16(body, 0, reason);
        if (Message* refusal = MakeSystemMessage(SYSMSG_JOIN_REFUSED, body, sizeof body))
        {
            SendImmediate(refusal);
            CheckInMessage(refusal);
        }
        return;
    }
    // All go out in this order on the new node's stream: its records and the session's
    // description come before the acknowledgement.
    SendNodeUpdates(node, true);
    SendSessionUpdate(node);
    uint8_t body[2];
    PutU16(body, 0, static_cast<uint16_t>(node));
    Message* acknowledgement = MakeSystemMessage(SYSMSG_JOIN_ACKNOWLEDGED, body, sizeof body);
    if (acknowledgement == nullptr)
        return;
    if (SendList* list = acknowledgement->GetSendList())
        list->AddNode(node);
    QueueOutgoing(acknowledgement);
}

void ConnectionImpl::TakeJoinAcknowledged(const Message& message)
{
    const NODEID node = GetU16(message.GetBodyData(), 0);
    // The server sends this node's record before the acknowledgement; one that did not come is
    // no join.
    Node* record = CreateNode();
    const bool known = record != nullptr && GetNodeByID(node, record);
    DestroyNode(record);
    if (!known)
    {
        CountDrop(DropReason::Malformed);
        return;
    }
    SetMyNodeID(node);
    SetMyNodeFromTable(node);
    char text[kAddressTextSize];
    AddressText(*this, text, sizeof text, "Unknown Node");
    mResponse->OnJoinResult(true, text);
    SetConnectionStatus(CON_STATUS_CLIENT);
}

void ConnectionImpl::TakeJoinRefused(const Message& message)
{
    // The result is stored before the status moves, so that whoever sees the join end reads why.
    // An implementation that closes the session on a refusal has stored it already, before
    // closing (the status is 0 then).
    if (GetConnectionStatus() != CON_STATUS_NONE)
    {
        StoreJoinResult(GetU16(message.GetBodyData(), 0), nullptr);
        SetConnectionStatus(CON_STATUS_NONE);
    }
    char text[kAddressTextSize];
    AddressText(*this, text, sizeof text, "Unknown Node");
    mResponse->OnJoinResult(false, text);
}

void ConnectionImpl::TakeNodeUpdate(const Message& message)
{
    Node update(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    if (message.GetBodySize() > kPackedRecordSize || !update.Unpack(message.GetBodyData(), message.GetBodySize()) ||
        update.GetPackedSize() != message.GetBodySize())
    {
        CountDrop(DropReason::Malformed);
        return;
    }
    if (!IsServer())
    {
        // From the server's stream: the server's word on any node.
        SetNode(message.GetBodyData(), message.GetBodySize(), false, true);
        return;
    }
    // A client speaks only for its own record, and only for its data: its kind and its place
    // in the table are the server's.
    const NODEID sender = message.GetSender();
    Node* current = CreateNode();
    const bool known = current != nullptr && update.GetNodeID() == sender && GetNodeByID(sender, current);
    const bool ownPlace =
        known && current->GetKind() == update.GetKind() && current->GetIndex() == update.GetIndex();
    DestroyNode(current);
    if (!known)
    {
        CountDrop(DropReason::WrongRoleOrChannel);
        return;
    }
    if (!ownPlace)
        CountDrop(DropReason::WrongRoleOrChannel);
    StoreNodeData(sender, update, true);
}

void ConnectionImpl::TakeSessionUpdate(const Message& message)
{
    SessionDescription* session = nullptr;
    int32_t size = 0;
    if (!CheckOutSessionDescription(session, size))
        return;
    int32_t consumed = 0;
    if (message.GetBodySize() > kPackedRecordSize ||
        !session->Unpack(message.GetBodyData(), message.GetBodySize(), consumed) ||
        consumed != message.GetBodySize())
    {
        CountDrop(DropReason::Malformed);
        CheckInSessionDescription(session);
        return;
    }
    SetSessionDescription(session);
    mResponse->OnSessionUpdate(*session);
    CheckInSessionDescription(session);
}

void ConnectionImpl::AnswerPing(const Message& message)
{
    // The first 4 bytes come back as they were.
    constexpr int32_t kPingBody = 4;
    if (!AnswerFits(kPingBody))
    {
        CountDrop(DropReason::Malformed);
        return;
    }
    if (Message* answer = MakeSystemMessage(SYSMSG_PING_ACK, message.GetBodyData(), kPingBody))
    {
        SendImmediate(answer);
        CheckInMessage(answer);
    }
    char text[kAddressTextSize];
    AddressText(*this, text, sizeof text, "");
    char line[kAddressTextSize + 32];
    std::snprintf(line, sizeof line, "Ping Request from %s", text);
    Log(line, 0);
}

void ConnectionImpl::TakePingAck(const Message& message)
{
    const float sent = GetFloat(message.GetBodyData(), 0);
    // The body is this node's own clock as the peer echoes it: a time the clock has not shown,
    // or a round trip past the drop time-out, is no reading.
    const double elapsed = static_cast<double>(GetTime()) - static_cast<double>(sent);
    if (!(elapsed >= 0.0 && elapsed <= mDropTimeout))
    {
        CountDrop(DropReason::Malformed);
        return;
    }
    // Half the round trip, whole milliseconds toward zero.
    const auto roundTrip = static_cast<int32_t>(elapsed * 1000.0);
    const int32_t reading = roundTrip / 2;
    AddLatencyReading(reading);
    char text[kAddressTextSize];
    AddressText(*this, text, sizeof text, "");
    char line[kAddressTextSize + 48];
    std::snprintf(line, sizeof line, "Ping Ack from %s - (%d milliseconds)", text, reading);
    Log(line, 0);
}

void ConnectionImpl::AnswerSyncRequest(const Message& message)
{
    const uint32_t request = GetU32(message.GetBodyData(), 0);
    double applicationTime = kNoApplicationTime;
    uint8_t answer[kSyncRequestBody] = {};
    int32_t length = 0;
    if (!mResponse->OnGetSyncData(message.GetSender(), applicationTime, answer + kSyncAnswerBase, length))
    {
        Log("Could not get sync data from application response object", 2);
        return;
    }
    const uint8_t count = static_cast<uint8_t>(length);
    const int32_t size = kSyncAnswerBase + count;
    if (!AnswerFits(size))
    {
        CountDrop(DropReason::Malformed);
        return;
    }
    PutU32(answer, 0, request);
    PutDouble(answer, 8, applicationTime);
    answer[16] = count;
    Message* response = MakeSystemMessage(SYSMSG_SYNC_RESPONSE, answer, size);
    if (response == nullptr)
        return;
    SendImmediate(response);
    char line[128];
    std::snprintf(line, sizeof line, "Responded To Sync Request: ID(%u) from NODE(%d) at appET(%.3f)", request,
                  message.GetSender(), applicationTime);
    Log(line, 0);
    CheckInMessage(response);
}

void ConnectionImpl::TakeSyncResponse(const Message& message)
{
    const uint8_t* body = message.GetBodyData();
    const int32_t count = body[16];
    if (message.GetBodySize() != kSyncAnswerBase + count)
    {
        CountDrop(DropReason::Malformed);
        return;
    }
    AcceptSyncAnswer(GetU32(body, 0), GetDouble(body, 8), body + kSyncAnswerBase, count);
}

void ConnectionImpl::SendNodeUpdates(NODEID destination, bool force)
{
    const NODEID own = GetMyNodeID();
    Node mine(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    bool sendMine = false;
    if (const Node* record = mMyNode.CheckOut())
    {
        if (force || record->GetTransmit() > 0)
        {
            mine = *record;
            sendMine = true;
        }
        mMyNode.CheckIn();
    }

    constexpr int32_t kMostRecords = 256;
    Node* kept[kMostRecords];
    int32_t count = 0;
    LockNodes();
    const bool updated = sendMine && StoreNodeData(own, mine, true);
    const int32_t nodes = std::min(GetNodeCount(), kMostRecords);
    for (int32_t i = 0; i < nodes; ++i)
    {
        Node* record = CreateNode();
        if (record == nullptr)
            continue;
        if (GetNode(static_cast<uint8_t>(i), record) && (force || record->GetTransmit() > 0) && destination != own)
            kept[count++] = record;
        else
            DestroyNode(record);
    }
    UnlockNodes();

    for (int32_t i = 0; i < count; ++i)
    {
        Node* record = kept[i];
        // As the destination sees it: its own record local, every other remote.
        const int32_t local = record->GetLocal();
        const int32_t remote = record->GetRemote();
        if (remote != 1 || record->GetNodeID() == destination)
        {
            record->SetLocal(remote);
            record->SetRemote(local);
        }
        uint8_t packed[kPackedRecordSize];
        int32_t size = sizeof packed;
        if (record->GetPackedSize() <= size && record->Pack(packed, size))
        {
            if (Message* message = MakeSystemMessage(SYSMSG_NODE_UPDATE, packed, size))
            {
                if (SendList* list = message->GetSendList())
                    list->AddNode(destination);
                if (!AppendOutgoing(message))
                    CheckInMessage(message);
                NotifyOutgoing();
            }
        }
        else
        {
            Log("Could not pack node data to allocated buffer", 2);
        }
        DestroyNode(record);
    }
    if (updated)
    {
        if (Node* record = mMyNode.CheckOut())
        {
            record->SetTransmit(false);
            mMyNode.CheckIn();
        }
    }
}
