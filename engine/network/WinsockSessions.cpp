#include "engine/network/WinsockConnection.h"

#include "framework/DialogAssert.h"

// Hosting, joining, the session query, the latency table and the transport's own handling of
// the session's system messages come with sessions: until then a host binds nothing (6, no
// port), a join starts nothing (1), a query finds nothing (1), no latency is known and no
// system message is used here.

int32_t WinsockConnection::HostSession(const char*, uint8_t, int32_t& port)
{
    port = -1;
    return kStartUpFailed;
}

int32_t WinsockConnection::JoinSession(const char*, const char*)
{
    return 1;
}

int32_t WinsockConnection::QuerySessions(const ApplicationIdentity&, const char*, uint32_t)
{
    return 1;
}

bool WinsockConnection::AddFoundSession(WSSessionDescription* session)
{
    CheckInSessionDescription(session);
    return true;
}

bool WinsockConnection::GetFoundSession(int32_t, SessionDescription&)
{
    return false;
}

void WinsockConnection::SendSessionUpdate(NODEID)
{
}

bool WinsockConnection::ProcessImplMessage(Message*)
{
    return false;
}

bool WinsockConnection::GetImmediateLatency(int32_t&)
{
    return false;
}

bool WinsockConnection::AddLatencyReading(int32_t)
{
    return false;
}

bool WinsockConnection::GetNodeLatency(int32_t, int32_t&)
{
    return false;
}

void WinsockConnection::ClearLatency()
{
}

void WinsockConnection::ResetImmediateLatency()
{
}

bool WinsockConnection::PeriodicUpdate(float seconds)
{
    MaintainConnections(seconds);
    // The node updates' round joins the maintenance with the session's node updates.
    return true;
}

void WinsockConnection::ClearFoundSessions()
{
    for (;;)
    {
        PtrList<WSSessionDescription>* found = mFoundSessions.CheckOut();
        if (found == nullptr)
            return;
        WSSessionDescription* session = found->TakeHead();
        mFoundSessions.CheckIn();
        if (session == nullptr)
            return;
        CheckInSessionDescription(session);
    }
}

int32_t WinsockConnection::GetFoundSessionCount()
{
    return Count(mFoundSessions);
}

void WinsockConnection::SetSessionDescription(const SessionDescription* session)
{
    if (session == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( pDesc != 0 ) && \"Cannot set session description with NULL pointer.\"");
        return;
    }
    if (const auto* transport = dynamic_cast<const WSSessionDescription*>(session))
        mSession = *transport;
    else
        static_cast<SessionDescription&>(mSession) = *session;
    SetMaxNodes(mSession.GetMaxNodes());
}

bool WinsockConnection::GetSessionDescription(SessionDescription* session)
{
    if (session == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( pDesc != 0 ) && \"Cannot get session description to NULL pointer.\"");
        return false;
    }
    // The port is the one the datagram socket is bound to now.
    WSAddress local;
    if (mUdpSocket != kInvalidSocket && mSockets.LocalAddress(mUdpSocket, local))
    {
        platform::Ipv4Endpoint endpoint = mSession.GetAddress();
        endpoint.port = local.port;
        mSession.SetAddress(endpoint);
    }
    if (auto* transport = dynamic_cast<WSSessionDescription*>(session))
        *transport = mSession;
    else
        *session = mSession;
    return true;
}
