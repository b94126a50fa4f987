// The sockets' implementation made, started, shut down and destroyed, and the node identity
// a session's nodes take.
#include "engine/network/WinsockConnection.h"

#include "engine/network/Connection.h"
#include "support/BoxProbe.h"
#include "support/FaultySockets.h"
#include "support/RecordingResponse.h"
#include "support/ScopedEnv.h"
#include "support/SocketSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

// Runs the same two-node session with and without the marker file. The host takes the first
// identity and the client the next one, so 20000 is followed by 20001 and 1 by 2.
TEST(WinsockStartUp, TheMarkerBesideTheProgramStartsTheNodeIdentitiesAt20000)
{
    struct Case
    {
        bool marker;
        NODEID host;
        NODEID client;
    };
    for (const Case c : {Case{true, 20000, 20001}, Case{false, 1, 2}})
    {
        test::TempDir folder;
        // Only the marker's presence counts: an empty file will do.
        if (c.marker)
            folder.Write("chicane.NODEID", "");
        // The session is given the program's path as folder/chicane; the marker is that path with
        // .NODEID appended, so it has to be written before the session is made.
        test::SocketSession session(1, nullptr, nullptr, folder / "chicane");
        ASSERT_TRUE(session.Ready());
        EXPECT_EQ(session.HostNode(), c.host) << c.marker;
        EXPECT_EQ(session.ClientNode(0), c.client) << c.marker;
        EXPECT_EQ(session.Host()->GetMyNodeID(), c.host);
        EXPECT_EQ(session.Client(0)->GetMyNodeID(), c.client);
        // The marker moves the identities alone: the node indices stay 0 and 1 in both cases.
        EXPECT_EQ(session.Host()->GetMyNodeIndex(), 0);
        EXPECT_EQ(session.Client(0)->GetMyNodeIndex(), 1);
    }
}

TEST(WinsockStartUp, ASecondStartUpClosesTheOldSocketsStopsTheWorkerAndEmptiesTheTable)
{
    test::SocketSession session(1);
    ASSERT_TRUE(session.Ready());
    // The workers are let go first, so the second start-up has to end a worker that was running
    // rather than one still held at its first pause.
    session.ResumeAll();
    test::WiredWinsock& host = session.HostImpl();
    // Both addresses are copied now because the second StartUp replaces the sockets they belong
    // to.
    const WSAddress oldUdp = host.UdpAddress();
    const WSAddress oldListen = host.ListenAddress();
    ASSERT_EQ(host.GetNodeCount(), 2);
    ASSERT_EQ(host.GetConnectionCount(), 1);

    ASSERT_EQ(host.StartUp(), 0);
    EXPECT_TRUE(host.IsStarted());
    EXPECT_EQ(host.GetNodeCount(), 0);
    EXPECT_EQ(host.GetConnectionCount(), 0);
    EXPECT_EQ(host.GetConnectionStatus(), CON_STATUS_NONE);
    // The new worker waits for its first Resume; the old one ended.
    EXPECT_TRUE(host.HasWorker());
    EXPECT_TRUE(host.IsWorkerPaused());
    // One exit banner in the host's log: the old worker wrote it on ending, and the new one has
    // not ended.
    EXPECT_EQ(session.HostResponse().LinesStartingWith("|**       MainThread() Exiting").size(), 1u);
    // The old datagram port is free again, and nothing listens on the old listen port (its
    // closed connection may still hold the port a while).
    SocketLayer& system = SystemSocketLayer();
    SocketHandle probe = system.Open(false);
    // The probe goes through the system's socket layer, outside the host, so the bind succeeds
    // only if the old datagram socket has really let go of the port.
    EXPECT_TRUE(system.Bind(probe, oldUdp));
    system.Close(probe);
    probe = system.Open(true);
    EXPECT_FALSE(system.Connect(probe, oldListen));
    system.Close(probe);
}

TEST(WinsockStartUp, AFailedLibraryStartFailsEveryStartUpAndShutdownSays8)
{
    test::RecordingResponse response;
    test::FaultySockets sockets;
    // The injected error is used up by one library start, so it is armed again before the second
    // object below.
    sockets.FailNext(test::SocketCall::Startup, 10091);
    test::BoxProbe probe;
    Connection* connection = nullptr;
    EXPECT_FALSE(Connection::Create(test::SocketDescription(response, &sockets), connection, test::WiredWinsock::Make));
    EXPECT_EQ(connection, nullptr);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("!\"Could not start Winsock\""));
    const std::vector<test::LoggedLine> lines = response.SystemLines();
    // The start-up's own lines and the failure's lines together make 16, each padded to the same
    // 60 characters and logged at level 2.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[7].text, "|**       Winsock Startup Failure!!!                     **|");
    for (const test::LoggedLine& line : lines)
    {
        EXPECT_EQ(line.text.size(), 60u);
        EXPECT_EQ(line.level, 2);
    }

    sockets.FailNext(test::SocketCall::Startup, 10091);
    // Cleared so that the count of 1 below belongs to this constructor: the library is started
    // there, not in StartUp.
    probe.Clear();
    test::WiredWinsock impl(test::SocketDescription(response, &sockets));
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_FALSE(impl.IsWinsockStarted());
    // No further failure is armed for this call. StartUp fails because the constructor's library
    // start did, and it neither makes a worker nor opens a socket.
    EXPECT_EQ(impl.StartUp(), WinsockConnection::kStartUpFailed);
    EXPECT_EQ(impl.Shutdown(), WinsockConnection::kNotStarted);
    EXPECT_FALSE(impl.HasWorker());
    EXPECT_EQ(impl.GetUdpSocket(), kInvalidSocket);
}

TEST(WinsockStartUp, ASocketThatCannotBeMadeFailsTheStartUpButTheWorkerIsMade)
{
    test::RecordingResponse response;
    test::FaultySockets sockets;
    test::WiredWinsock impl(test::SocketDescription(response, &sockets));
    // Armed after the constructor, so it hits the first socket that StartUp opens.
    sockets.FailNext(test::SocketCall::Open, 10024);
    EXPECT_EQ(impl.StartUp(), WinsockConnection::kStartUpFailed);
    EXPECT_FALSE(impl.IsStarted());
    // A failed start-up still leaves a worker behind, so HasWorker does not tell whether the
    // sockets are up; IsStarted does.
    EXPECT_TRUE(impl.HasWorker());
    // The next start-up closes what was made and tries again.
    EXPECT_EQ(impl.StartUp(), 0);
    EXPECT_TRUE(impl.IsStarted());
    EXPECT_EQ(impl.Shutdown(), 0);
}

TEST(WinsockStartUp, AfterShutdownEveryTableAndQueueIsEmpty)
{
    test::SocketSession session(1);
    ASSERT_TRUE(session.Ready());
    test::WiredWinsock& host = session.HostImpl();
    // A guaranteed message waiting to go, one received, and a pack for the client.
    const uint8_t body[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(session.Client(0)->Send(body, sizeof body, nullptr, true, 1, 0, false), 0);
    // The client's message is pushed out by hand, and the host then polls up to 1000 times,
    // because a datagram sent over the loopback need not be readable at the very next call.
    session.ClientImpl(0).ProcessSend();
    for (int i = 0; i < 1000 && host.CountReceived() == 0; ++i)
        host.ProcessReceive();
    ASSERT_EQ(host.CountReceived(), 1);
    // The host's send processing is not run after this, so the message is still queued when
    // Shutdown comes.
    ASSERT_EQ(session.Host()->Send(body, sizeof body, nullptr, true, 1, 0, false), 0);
    ASSERT_EQ(host.CountOutgoing(), 1);

    EXPECT_EQ(host.Shutdown(), 0);
    EXPECT_EQ(host.GetNodeCount(), 0);
    EXPECT_EQ(host.GetConnectionCount(), 0);
    EXPECT_EQ(host.GetFoundSessionCount(), 0);
    EXPECT_EQ(host.CountOutgoing() + host.CountDelayed() + host.CountReceived(), 0);
    // Every message ever made is back in the pool, so the shutdown returned the queued and the
    // received ones rather than dropping them.
    EXPECT_EQ(host.FreeMessages(), host.MessagesMade());
    EXPECT_EQ(host.GetUdpSocket(), kInvalidSocket);
    EXPECT_EQ(host.GetListenSocket(), kInvalidSocket);
    EXPECT_FALSE(host.HasWorker());
    // Left by a closed session: no node of its own.
    EXPECT_EQ(host.GetMyNodeIndex(), kNoNodeIndex);
}

TEST(WinsockStartUp, TheDefaultMakerMakesTheSocketsImplementationBoundWhereTheSettingsSay)
{
    test::TempDir config;
    config.Write("chicane/settings", "BindAddress = 127.0.0.1\n");
    test::ScopedEnv settings("XDG_CONFIG_HOME", config.Path().c_str());
    test::RecordingResponse response;
    ConnectionDescription description = test::SocketDescription(response);
    std::memset(description.mBindAddress, 0, sizeof description.mBindAddress);
    Connection* connection = nullptr;
    // No maker is passed, unlike in the tests above; the cast that follows shows which
    // implementation the default one made.
    ASSERT_TRUE(Connection::Create(description, connection));
    auto* impl = dynamic_cast<WinsockConnection*>(connection->GetImpl());
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->GetCreationSettings().mBindAddress[0], 127);
    EXPECT_EQ(impl->GetCreationSettings().mBindAddress[3], 1);
    EXPECT_TRUE(impl->IsStarted());
    const std::vector<test::LoggedLine> lines = response.SystemLines();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[3].text, "|&&       Winsock Startup                                &&|");
    // The heading block is the first seven lines, with its title in the middle at index 3.
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(lines[i].text.size(), 60u) << i;
        EXPECT_EQ(lines[i].level, 2) << i;
    }
    EXPECT_TRUE(Connection::Destroy(connection));
}

TEST(WinsockStartUp, DestroyingWithoutAShutdownClosesEverySocket)
{
    test::RecordingResponse hostResponse;
    test::RecordingResponse clientResponse;
    WSAddress udp;
    WSAddress stream;
    {
        // Both implementations live in this inner scope without a Shutdown. They are destroyed in
        // reverse order, the client before the host it is connected to.
        test::WiredWinsock host(test::SocketDescription(hostResponse));
        ASSERT_EQ(host.StartUp(), 0);
        ASSERT_NE(host.HostByHand(), NODEID_UNKNOWN);
        test::WiredWinsock client(test::SocketDescription(clientResponse));
        ASSERT_EQ(client.StartUp(), 0);
        WSConnectionInfo* record = client.ConnectByHand(host);
        ASSERT_NE(record, nullptr);
        udp = client.UdpAddress();
        // The stream address is read while the record still exists; the record goes with the
        // client at the end of the scope, and only the copied addresses are used afterwards.
        client.GetSockets().LocalAddress(record->tcpSocket, stream);
        // Neither is shut down: their destruction releases the records and the sockets.
    }
    SocketLayer& system = SystemSocketLayer();
    for (const auto& [address, isStream] : {std::pair{udp, false}, std::pair{stream, true}})
    {
        SocketHandle probe = system.Open(isStream);
        // A closed stream connection can keep its port in a waiting state for a while. With
        // address reuse set, that state does not fail the bind, but a socket left open would.
        platform::SetSocketReuseAddress(probe, true);
        EXPECT_TRUE(system.Bind(probe, address)) << address.port;
        system.Close(probe);
    }
}
