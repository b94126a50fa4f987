/*
 * Answers the transport's callbacks: it logs them, fills the player table from the records nodes
 * publish, supplies the sync data and decides whether a join finds room. The callbacks that need
 * the layer load mParentImpl once and cope with null, which it holds after the connection is
 * destroyed. Game values come from the layer's mShared copy rather than from the game itself. A
 * log line needs the lock shared by all writers first and the object's own second. Room in a full
 * session takes two callbacks: OnJoinRequest removes a fill-in node, and CanAcceptJoin counts one
 * as room.
 */
#include "app/net/NetCommResponse.h"

#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/slots/SlotLimits.h"
#include "engine/network/Connection.h"
#include "engine/network/Node.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"
#include "platform/File.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qorv
{

namespace
{

// The log across every writer, and the player table while node data is stored.
SharedResource<int32_t> gNetCommLogLock;
// Only the check-out matters; the integer inside is not used.
SharedResource<int32_t> gNodeUpdateLock;

// Releases a check-out at the end of its scope.
template <class T> class CheckedOut
{
public:
    // A check-out that times out leaves mValue null, so the object has to be tested before it is
    // used through the arrow.
    CheckedOut(SharedResource<T>& resource, uint32_t milliseconds)
        : mResource(resource), mValue(resource.CheckOut(milliseconds))
    {
    }
    ~CheckedOut()
    {
        // Checking in after a failed check-out would release a resource that someone else holds.
        if (mValue != nullptr)
            mResource.CheckIn();
    }
    // A copy would check the same resource in twice.
    CheckedOut(const CheckedOut&) = delete;
    CheckedOut& operator=(const CheckedOut&) = delete;
    explicit operator bool() const { return mValue != nullptr; }
    T* operator->() const { return mValue; }

private:
    SharedResource<T>& mResource;
    T* mValue;
};

// Null must not reach a %s of WriteToLog, where it is undefined.
const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

void NetCommResponse::SetLog(const std::string& path, int32_t traceLevel)
{
    // The log folder is the trace's, which the trace made when it opened. Taken under the
    // log's lock, so that no writer on the worker sees half of it.
    const std::string resolved = path.empty() ? std::string() : platform::ResolveDataPath(path);
    CheckedOut<int32_t> global(gNetCommLogLock, platform::kWaitForever);
    mLogPath = resolved;
    mTraceLevel = traceLevel;
    // Makes the next line open the file with "wt", which empties it and writes the heading again.
    // An empty path turns the log off.
    mLogStarted = false;
}

// Gives hours, minutes, seconds and milliseconds, each rounded down: 3725.5 becomes 001:02:05.500.
// Zero, negative and non-finite values give 000:00:00.000, and the cap of 3.6e9 seconds (a million
// hours) keeps the casts within int32_t.
std::string NetCommResponse::FormatStamp(double seconds)
{
    const double t = std::isfinite(seconds) && seconds > 0.0 ? std::min(seconds, 3.6e9) : 0.0;
    const int32_t h = static_cast<int32_t>(std::floor(t / 3600.0));
    const int32_t m = static_cast<int32_t>(std::floor((t - 3600.0 * h) / 60.0));
    const int32_t s = static_cast<int32_t>(std::floor(t - 3600.0 * h - 60.0 * m));
    const int32_t ms = static_cast<int32_t>(std::floor((t - 3600.0 * h - 60.0 * m - s) * 1000.0));
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%3.3d:%02d:%02d.%03d", h, m, s, ms);
    return stamp;
}

void NetCommResponse::WriteToLog(const char* format, ...)
{
    // A callback waits a millisecond at most for other writers; after that the line is given up
    // and only counted.
    CheckedOut<int32_t> global(gNetCommLogLock, 1);
    if (!global)
    {
        mMissedLines.fetch_add(1);
        return;
    }
    // Read under the shared lock, because SetLog changes both under it.
    if (mTraceLevel <= 1 || mLogPath.empty())
        return;
    char line[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    // Text beyond kMaxLine characters is cut off.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    CheckedOut<int32_t> own(mLogLock, 500);
    if (!own || line[0] == '\0')
        return;
    NetCommImpl* parent = mParentImpl.load();
    double clock = 0.0;
    if (parent != nullptr)
        clock = parent->mShared.Read(NetCommShared{}).mGameClock;
    // Opened and closed for each line. If opening fails, mLogStarted keeps its value, so a first
    // line that failed is followed by another try with "wt".
    std::FILE* file = platform::OpenFileStream(mLogPath, mLogStarted ? "at" : "wt");
    if (file == nullptr)
        return;
    if (!mLogStarted)
        std::fputs("NetComm Response Object log file\n-----\n\n", file);
    mLogStarted = true;
    std::fprintf(file, "%s %s\n", FormatStamp(clock).c_str(), line);
    std::fclose(file);
}

void NetCommResponse::OnConnectionCreated()
{
}

void NetCommResponse::OnConnectionDestroyed()
{
    mParentImpl.store(nullptr);
}

bool NetCommResponse::OnGetSyncData(NODEID, double& applicationTime, uint8_t* data, int32_t& length)
{
    NetCommImpl* parent = mParentImpl.load();
    NetCommShared shared;
    if (parent != nullptr)
    {
        // The session-change flag travels once.
        CheckedOut<NetCommShared> copy(parent->mShared, platform::kWaitForever);
        // The flag is copied and cleared under one check-out, so a change noted in between cannot
        // be lost.
        if (copy)
        {
            shared = *copy.operator->();
            copy->mSessionChange = 0;
        }
    }
    applicationTime = shared.mGameClock;
    if (data != nullptr)
    {
        // The buffer has to hold two bytes. Without a parent they are the defaults of
        // NetCommShared.
        data[0] = shared.mSessionType;
        data[1] = shared.mSessionChange;
    }
    length = 2;
    return true;
}

void NetCommResponse::OnQueryResponse(int32_t index, const char* address, const SessionDescription&)
{
    WriteToLog("Query Response (index=%d, %s)", index, Text(address));
}

void NetCommResponse::OnJoinResult(bool accepted, const char* address)
{
    WriteToLog("Join %s @ %s", accepted ? "OK" : "Fail", Text(address));
    NetCommImpl* parent = mParentImpl.load();
    // Only an accepted join changes the connection status; a refusal is just logged.
    if (accepted && parent != nullptr && parent->mParent != nullptr)
        parent->mParent->NoteConnectionStatus(CON_STATUS_CLIENT);
}

void NetCommResponse::OnConnectionClosed(const char* address, const char* reason)
{
    WriteToLog("Connection Closed (%s) reason: %s", Text(address), Text(reason));
}

void NetCommResponse::OnSystemMessage(const char* text, int32_t level)
{
    WriteToLog("System Message(%d): \"%s\"", level, Text(text));
}

void NetCommResponse::OnTrafficMessage(const char*)
{
}

void NetCommResponse::OnSessionQuery(const char* address)
{
    WriteToLog("Session Query from %s", Text(address));
}

void NetCommResponse::OnJoinRequest(const char* address)
{
    WriteToLog("Join request from %s", Text(address));
    NetCommImpl* parent = mParentImpl.load();
    if (parent == nullptr || parent->mpConnection == nullptr)
        return;
    Connection& connection = *parent->mpConnection;
    const int32_t limit = parent->mShared.Read(NetCommShared{}).mMaxPlayers;
    // Held over count, search and removal, so that the indexes stay valid meanwhile.
    connection.LockNodes();
    const int32_t count = connection.GetNodeCount();
    if (count > 0 && count == limit)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Node* node = connection.GetNodeAt(static_cast<uint8_t>(i));
            if (node != nullptr && node->GetKind() == NODE_KIND_ADDED)
            {
                // One place is enough for one join, and the removal may shift the indexes, so the
                // loop ends here.
                connection.RemoveNode(node->GetNodeID());
                break;
            }
        }
    }
    connection.UnlockNodes();
    // A full session without a fill-in node stays full: the room check refuses the join.
}

void NetCommResponse::OnNodeAdd(const char* address, const char* name)
{
    WriteToLog("Node Add: \"%s\" @ %s", Text(name), Text(address));
}

void NetCommResponse::OnSessionUpdate(const SessionDescription&)
{
    WriteToLog("Session Update Received");
}

void NetCommResponse::OnNodeRemove(const char* address, NODEID node, int32_t index)
{
    WriteToLog("Node Remove: (address: %s nodeID=%d, Index=%d)", Text(address), node, index);
}

void NetCommResponse::OnSendFailure(uint32_t type, int32_t size, const uint8_t*)
{
    WriteToLog("Message Send Failure: Type=%u, Size=%d", type, size);
}

// Without a parent the limit is 0, and it never exceeds the player table.
int32_t NetCommResponse::NodeLimit() const
{
    NetCommImpl* parent = mParentImpl.load();
    const int32_t limit = parent != nullptr ? parent->mShared.Read(NetCommShared{}).mMaxPlayers : 0;
    return std::min(limit, NetCommImpl::kMaxPlayers);
}

// Stores one node's record in the player table. The checks run from cheap to locked, and each
// refusal leaves the table as it was. A size of 0 is valid: the node is counted, but its record is
// cleared.
void NetCommResponse::OnGetNodeData(int32_t index, NODEID node, int32_t kind, int32_t local, const uint8_t* data,
                                    int32_t size)
{
    NetCommImpl* parent = mParentImpl.load();
    DIALOG_ASSERT_TEXT(parent != nullptr,
                       "Must have parent implementation pointer to receive OnGetNodeData() response callback");
    if (parent == nullptr)
        return;
    // What a peer published is refused whole before anything is stored: an index past the
    // table, a record of another size, a node past the session's limit.
    if (index < 0 || index >= NetCommImpl::kMaxPlayers || (size > 0 && size != static_cast<int32_t>(NetPlayer::kSize)) ||
        parent->mNumPlayers >= NodeLimit())
    {
        WriteToLog("Node data refused: index %d, nodeID=%d, size %d", index, node, size);
        return;
    }
    CheckedOut<int32_t> lock(gNodeUpdateLock, 250);
    if (!lock)
    {
        WriteToLog("DEADLOCK detected:  Unsuccessful wait of ~0.25 seconds for access to Node Update mutex");
        return;
    }
    // count is asked first, because the subscript alone would add an entry for an unknown node.
    const bool otherIndex = parent->mNodeIDToIndexMap.count(static_cast<uint32_t>(node)) != 0 &&
                            parent->mNodeIDToIndexMap[static_cast<uint32_t>(node)] != index;
    if (size > 0 && otherIndex)
    {
        WriteToLog("Node data refused: nodeID=%d already has another index", node);
        return;
    }
    parent->mPlayerNodeInfo[index] = NetPlayerNodeInfo{node, kind, local};
    // Goes up with every accepted call, even for an index already filled, so a new pass over all
    // nodes needs an emptied table.
    parent->mNumPlayers += 1;
    NetPlayer& record = parent->mPlayers[index];
    if (size < 1 || data == nullptr)
    {
        record.Clear();
        return;
    }
    record.Read(data, static_cast<size_t>(size));
    parent->SetNodeIndex(node, static_cast<uint8_t>(index));
    // If two records claim the same slot, the later one holds it.
    if (record.DrivesSlot())
        parent->mSlotNodes[record.GetSlot()] = node;
}

void NetCommResponse::OnBufferFull(NODEID node)
{
    WriteToLog("!!!!!!!!!!!!!  BUFFER FULL ON SEND TO NODE %d !!!!!!!!!!!", node);
}

// Tells whether a join has room, without making any: with a limit of 20 and 20 nodes it is true
// only if one of them is a fill-in. Without a parent or connection the join is refused.
bool NetCommResponse::CanAcceptJoin()
{
    NetCommImpl* parent = mParentImpl.load();
    if (parent == nullptr || parent->mpConnection == nullptr)
        return false;
    Connection& connection = *parent->mpConnection;
    const int32_t limit = parent->mShared.Read(NetCommShared{}).mMaxPlayers;
    connection.LockNodes();
    const int32_t count = connection.GetNodeCount();
    bool room = count < limit;
    for (int32_t i = 0; !room && i < count; ++i)
    {
        Node* node = connection.GetNodeAt(static_cast<uint8_t>(i));
        room = node != nullptr && node->GetKind() == NODE_KIND_ADDED;
    }
    connection.UnlockNodes();
    return room;
}

} // namespace qorv
