// Joining a server: the port request over datagrams, the server's answer or denial, the stream
// to the server's listener (made without waiting: each worker pass looks whether it stands, for
// at most kJoinConnectWait seconds; an address already in use moves the local port on, at most
// kJoinPortRetries times in a row), then the joiner's address and its join request on the new
// stream. The server's admission is a system message (SystemMessages.cpp).
#include "engine/network/WinsockConnection.h"

#include "engine/network/ConnectionResponse.h"
#include "engine/network/TCPInfoDatagram.h"
#include "engine/network/WinsockErrorText.h"
#include "platform/NetworkError.h"

#include <cstring>

// Starts a join and returns without waiting for the server: 0 means the port request has left, 1
// that this attempt ended here. The rest runs from HandleWinsockDatagram when the answer arrives,
// and from ContinueJoin after that.
int32_t WinsockConnection::JoinSession(const char* address, const char* password)
{
    StartUp();
    SetJoinPassword(password);
    WSAddress server = WSAddress::Cleared();
    if (address == nullptr || !ParseAddress(address, server))
        return 1;
    Resume();
    const int32_t port = BindToPort(mUdpSocket, kJoinFirstPort, kJoinFirstPort + kJoinPorts, 1);
    if (port <= 0)
    {
        // Read straight after the failed bind, before another network call can replace the
        // thread's last error.
        Log(WinsockErrorText(-1), 0);
        Log("Binding of UDP comm socket FAILED", 0);
        return 1;
    }
    LogLine(0, "Join: Binding of UDP comm socket to port %d was successful", port);

    // The join is under way before its request leaves, so that the fastest answer is not
    // taken for a stray one.
    mJoinTarget.Write(server);
    StoreJoinResult(0, nullptr);
    SetConnectionStatus(CON_STATUS_JOINING);
    char appID[ConnectionDescription::kAppIDSize];
    OwnAppID(appID);
    uint8_t request[TCPInfoDatagram::kLongest];
    const int32_t size = TCPInfoDatagram::WriteRequest(appID, request);
    // A short send counts as a failure too. The status set above is then taken back, so that a
    // later answer is treated as a stray one.
    if (mSockets.SendTo(mUdpSocket, request, static_cast<size_t>(size), server) < size)
    {
        SetConnectionStatus(CON_STATUS_NONE);
        return 1;
    }
    LogLine(0, "Sent TCP port info request to %d.%d.%d.%d:%d", server.address[0], server.address[1], server.address[2],
            server.address[3], server.port);
    return 0;
}

// Copies the ID at its full fixed size and forces the last byte to zero, so the result can go to
// strcmp even if the ID fills its field.
void WinsockConnection::OwnAppID(char (&text)[ConnectionDescription::kAppIDSize]) const
{
    std::memcpy(text, GetCreationSettings().mAppID, sizeof text);
    text[sizeof text - 1] = '\0';
}

// Returns false only for data that is not a port message, which leaves it to the caller. An
// unknown command is counted as dropped and still returns true, so that the datagram is not read
// as something else.
bool WinsockConnection::HandleWinsockDatagram(const uint8_t* data, int32_t length, const WSAddress& source)
{
    TCPInfoDatagram datagram;
    switch (datagram.Read(data, length))
    {
    case TCPInfoDatagram::NOT_TCP_INFO:
        return false;
    case TCPInfoDatagram::REQUEST:
        AnswerPortRequest(datagram.GetAppID(), length, source);
        break;
    case TCPInfoDatagram::ANSWER:
        TakePortAnswer(datagram.GetText(), datagram.GetListenPort(), datagram.GetSeen(), source);
        break;
    case TCPInfoDatagram::DENIAL:
        TakePortDenial(datagram.GetReason(), datagram.GetReasonText(), source);
        break;
    case TCPInfoDatagram::UNKNOWN_COMMAND:
        CountDrop(DropReason::Malformed);
        break;
    }
    return true;
}

// Answers on the server alone. An answer carries the listener's port and the requester's address
// as seen from here, which the joiner sends back over its stream in JoinConnected.
void WinsockConnection::AnswerPortRequest(const char* appID, int32_t requestSize, const WSAddress& source)
{
    if (GetConnectionStatus() != CON_STATUS_SERVER)
        return;
    WSAddress listen;
    if (!mSockets.LocalAddress(mListenSocket, listen))
    {
        Log("Could not get socket name of TCP listen socket for this server", 2);
        return;
    }
    char own[ConnectionDescription::kAppIDSize];
    OwnAppID(own);
    const bool sameApplication = std::strcmp(appID, own) == 0;
    // Both are asked.
    const bool accepting = IsAcceptingJoins();
    const bool room = GetResponse().CanAcceptJoin();
    const bool admitted = sameApplication && accepting && room;
    uint8_t answer[TCPInfoDatagram::kLongest];
    // The reasons are ranked: another application gives 2 whatever the rest says, a server that
    // takes no joins gives 4 even if it has no room either, and 3 is left for one that accepts
    // joins but has no room.
    const int32_t size = admitted ? TCPInfoDatagram::WriteAnswer(listen.port, source, answer)
                                  : TCPInfoDatagram::WriteDenial(!sameApplication ? 2 : accepting ? 3 : 4, own, answer);
    // A request's source can be forged: no answer is larger than the request.
    if (size > requestSize)
    {
        CountDrop(DropReason::Malformed);
        return;
    }
    const bool sent = mSockets.SendTo(mUdpSocket, answer, static_cast<size_t>(size), source) == size;
    // The answer is bytes with a length; the zeroed extra byte ends the copy for %s even at
    // kLongest bytes.
    char text[TCPInfoDatagram::kLongest + 1] = {};
    std::memcpy(text, answer, static_cast<size_t>(size));
    if (admitted)
    {
        TrafficLine("Received TCP Info request, return sending:%s", text);
        if (!sent)
            Log("couldn't return TCP join info request", 2);
        return;
    }
    if (!sent)
    {
        Log("couldn't return TCP join info DENIAL message", 2);
        return;
    }
    TrafficLine("DENYING TCP Info request, invalid app ID");
    TrafficLine("incoming=\"%s\" local=\"%s\"", appID, own);
}

// Turns the server's answer into a connect attempt. A join has to be in progress, the sender has
// to be the address that was asked, and no join socket may exist yet; only then is mJoin filled
// anew.
void WinsockConnection::TakePortAnswer(const char* text, int32_t listenPort, const WSAddress& seen,
                                       const WSAddress& source)
{
    if (GetConnectionStatus() != CON_STATUS_JOINING)
    {
        Log("Received TCP port info, but there is no join in progress", 0);
        return;
    }
    // Only the server asked speaks for it; a second answer finds the connection under way.
    if (!source.SameEndpoint(mJoinTarget.Read(WSAddress::Cleared())))
    {
        CountDrop(DropReason::UnknownSender);
        return;
    }
    if (mJoin.socket != kInvalidSocket)
        return;
    mJoin = PendingJoin();
    mJoin.serverStream = source;
    // Only the port is taken from the answer; the host comes from the datagram's source. For
    // example, a server that answers from port 5000 and names 6000 is reached by stream at 6000
    // and by datagram still at 5000.
    mJoin.serverStream.port = static_cast<uint16_t>(listenPort);
    mJoin.serverDatagrams = source;
    mJoin.seen = seen;
    mJoin.port = kJoinFirstPort;
    // One clock for the whole connect: a move to another local port does not restart it, so
    // kJoinConnectWait spans the retries as well.
    mJoin.started = GetTime();
    LogLine(0, "Received TCP Info:%s", text);
    TryJoinConnect();
}

void WinsockConnection::TakePortDenial(int32_t reason, const char* text, const WSAddress& source)
{
    if (GetConnectionStatus() != CON_STATUS_JOINING)
        return;
    if (!source.SameEndpoint(mJoinTarget.Read(WSAddress::Cleared())))
    {
        CountDrop(DropReason::UnknownSender);
        return;
    }
    // The result is stored before the status moves, so that whoever sees the join end reads why.
    switch (reason)
    {
    case 2:
        StoreJoinResult(2, text);
        break;
    case 3:
    case 4:
    case 5:
        StoreJoinResult(reason, nullptr);
        break;
    // A reason outside 2 to 5 is stored as the general 1, so an unexpected number from the network
    // does not become a join result.
    default:
        StoreJoinResult(1, nullptr);
        break;
    }
    SetConnectionStatus(CON_STATUS_NONE);
}

// Leaves in one of three ways: connected at once, pending with the socket kept in mJoin for
// ContinueJoin, or failed. It goes round again only after NextJoinPort has closed the socket and
// moved the port on.
void WinsockConnection::TryJoinConnect()
{
    for (;;)
    {
        mJoin.socket = CreateJoinSocket();
        if (mJoin.socket == kInvalidSocket)
        {
            JoinFailed(platform::LastNetworkError());
            return;
        }
        // Never waiting: the connection is looked at again at each pass.
        SetupSocket(mJoin.socket, true);
        BindToPort(mJoin.socket, mJoin.port, mJoin.port + kJoinPorts, 1);
        if (mSockets.Connect(mJoin.socket, mJoin.serverStream))
        {
            JoinConnected();
            return;
        }
        const int code = platform::LastNetworkError();
        // These codes mean that the connect is under way, the usual outcome on a non-blocking
        // socket.
        if (code == platform::NET_WOULD_BLOCK || code == platform::NET_IN_PROGRESS || code == platform::NET_ALREADY)
            return;
        if (!NextJoinPort(code))
            return;
    }
}

void WinsockConnection::ContinueJoin()
{
    if (mJoin.socket == kInvalidSocket)
        return;
    bool ready = false;
    mSockets.PollWritable(&mJoin.socket, 1, &ready);
    if (!ready)
    {
        // The limit is checked only while the socket is not writable, so a connection that is
        // found standing at a late pass is still taken.
        if (GetTime() - mJoin.started > kJoinConnectWait)
            JoinFailed(platform::NET_TIMED_OUT);
        return;
    }
    // Asked again, the connection tells how it ended.
    if (mSockets.Connect(mJoin.socket, mJoin.serverStream) ||
        platform::LastNetworkError() == platform::NET_ALREADY_CONNECTED)
    {
        JoinConnected();
        return;
    }
    const int code = platform::LastNetworkError();
    if (code == platform::NET_ALREADY || code == platform::NET_IN_PROGRESS || code == platform::NET_WOULD_BLOCK)
        return;
    if (NextJoinPort(code))
        TryJoinConnect();
}

// Returns true if the caller should connect again from the next port. On false JoinFailed has
// already run, so the caller has only to return.
bool WinsockConnection::NextJoinPort(int code)
{
    if (code != platform::NET_ADDRESS_IN_USE)
    {
        JoinFailed(code);
        return false;
    }
    Log("Address was tagged as IN USE, trying next port", 0);
    // Counts the ports tried so far. If the first port were 1000 and the retries 3, ports 1000 to
    // 1002 would give 1 to 3 and move on, while 1003 would give 4 and end the join.
    if (mJoin.port - (kJoinFirstPort - 1) > kJoinPortRetries)
    {
        Log("Tried binding to too many ports...  none available in specified range", 2);
        JoinFailed(code);
        return false;
    }
    // Closed before the next round, because TryJoinConnect overwrites mJoin.socket and the old
    // handle would be lost.
    CloseSocket(mJoin.socket, true);
    mSleep(kJoinRetrySleepMs);
    ++mJoin.port;
    return true;
}

// The code is passed in, not read here, so calls made since the failure cannot change what is
// logged. It also lets ContinueJoin report a timeout that no network call returned.
void WinsockConnection::JoinFailed(int code)
{
    const WSAddress& server = mJoin.serverStream;
    Log(WinsockErrorText(code), 0);
    Log("*********************", 0);
    LogLine(0, "* Initial join \"connect()\" failure to %d.%d.%d.%d:%d:", server.address[0], server.address[1],
            server.address[2], server.address[3], server.port);
    Log("*********************", 0);
    // The status stays: the application gives up or joins again.
    CloseJoinSocket();
}

void WinsockConnection::CloseJoinSocket()
{
    CloseSocket(mJoin.socket, true);
}

// Hands the connected stream to a connection record and queues the two opening messages, first the
// address the server saw, then the join request.
void WinsockConnection::JoinConnected()
{
    const SocketHandle stream = mJoin.socket;
    // Taken out of mJoin first, so that ContinueJoin finds no pending join and CloseJoinSocket
    // cannot close a stream that the record now holds.
    mJoin.socket = kInvalidSocket;
    SetConnectionStatus(CON_STATUS_JOIN_SENT);
    WSConnectionInfo* record = AcquireConnectionInfo();
    if (record == nullptr)
    {
        SocketHandle closing = stream;
        CloseSocket(closing, false);
        return;
    }
    record->tcpSocket = stream;
    mSockets.PeerAddress(stream, record->tcpAddress);
    record->udpAddress = mJoin.serverDatagrams;
    record->server = true;

    // Keeps the old contents for the log lines after the reset; if the own node cannot be checked
    // out, these defaults are logged.
    Node before(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    if (Node* mine = mMyNode.CheckOut())
    {
        before = *mine;
        mine->Reset();
        mMyNode.CheckIn();
    }
    const uint8_t* data = nullptr;
    int32_t dataSize = 0;
    before.GetNodeData(data, dataSize);
    Log("Pre-Join Node Clear, contents were:", 0);
    LogLine(0, "  NODEID: %d", before.GetNodeID());
    LogLine(0, "  NODEINDEX: %d", before.GetIndex());
    LogLine(0, "  App Data Size: %d", dataSize);

    const WSAddress& server = mJoin.serverStream;
    uint8_t seen[WSAddress::kPackedSize];
    mJoin.seen.Pack(seen);
    if (Message* message = MakeSystemMessage(SYSMSG_IMPL_DATA, seen, sizeof seen))
    {
        // A message that was not queued, for want of a send list, an address or a place, has to be
        // checked in here.
        if (message->GetSendList() == nullptr || !message->GetSendList()->AddAddress(record->tcpAddress) ||
            !AppendOutgoing(message))
            CheckInMessage(message);
    }
    LogLine(0, "Successful join to %d.%d.%d.%d:%d", server.address[0], server.address[1], server.address[2],
            server.address[3], server.port);
    char password[JoinPasswords::kSize];
    CopyJoinPassword(password);
    if (Message* message = MakeSystemMessage(SYSMSG_JOIN_REQUEST, reinterpret_cast<const uint8_t*>(password),
                                             sizeof password))
    {
        if (message->GetSendList() == nullptr || !message->GetSendList()->AddAddress(record->tcpAddress) ||
            !AppendOutgoing(message))
            CheckInMessage(message);
    }
    LogLine(0, "Sending official session join request to %d.%d.%d.%d:%d", server.address[0], server.address[1],
            server.address[2], server.address[3], server.port);
    AddConnection(record);
}
