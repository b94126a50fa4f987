// Who may send what: every system message a sender may not send, or not by the way it came, is
// ignored and counted, so that no peer ends another's session or speaks as the server. What
// admits, refuses, removes, renumbers or updates the session is taken only from the server's
// stream, whose peer a forged datagram cannot take over.
#include "engine/network/WinsockConnection.h"

#include "engine/network/SessionDescription.h"
#include "engine/util/LittleEndian.h"
#include "support/FaultySockets.h"
#include "support/SocketSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Each value stands for a source address and a way in. The switch in the test picks the address,
// and the three Stream values set the stream flag passed to Arrives. The two Unknown values share
// one address and differ only in that flag.
enum class From
{
    ClientStream,
    ClientDatagrams,
    OtherClientDatagrams,
    HostStream,
    HostDatagrams,
    UnknownStream,
    UnknownDatagrams,
};

std::vector<uint8_t> PackedNode(NODEID id, uint8_t index, int32_t kind)
{
    Node node(id, index, kind, 0, 1);
    // The data serves as a marker: the session's nodes start with empty data, so a record that was
    // taken in shows up as "fake" in NodeData.
    const uint8_t data[] = {'f', 'a', 'k', 'e'};
    node.SetNodeData(data, sizeof data);
    // The buffer gets its size only after the node data is set, since the packed size has to cover
    // it.
    std::vector<uint8_t> packed(static_cast<size_t>(node.GetPackedSize()));
    int32_t size = static_cast<int32_t>(packed.size());
    node.Pack(packed.data(), size);
    return packed;
}

// The body of a node removal: the four bytes of the identity, written by the same helper for every
// row.
std::vector<uint8_t> Int(int32_t value)
{
    std::vector<uint8_t> bytes(4);
    PutInt(bytes.data(), 0, value);
    return bytes;
}

std::vector<uint8_t> PackedSession()
{
    WSSessionDescription session;
    // The name differs from the "Kept" that the test gives the client, so an update that was
    // applied would be seen.
    session.SetSessionName("Forged");
    std::vector<uint8_t> packed(static_cast<size_t>(session.GetPackedSize()));
    int32_t size = 0;
    session.Pack(packed.data(), static_cast<int32_t>(packed.size()), size);
    return packed;
}

} // namespace

// All rows run one after another against the same live session. Each must leave it as it was,
// because the next row relies on the same nodes, connections and status; a row that changed
// something would make later ones fail too.
TEST(SenderChecks, WhatASenderMayNotSayIsIgnoredAndCounted)
{
    test::FaultySockets sockets;
    test::SocketSession session(2, &sockets);
    ASSERT_TRUE(session.Ready());
    test::WiredWinsock& host = session.HostImpl();
    test::WiredWinsock& client = session.ClientImpl(0);
    const NODEID hostNode = session.HostNode();
    const NODEID own = session.ClientNode(0);
    const NODEID other = session.ClientNode(1);
    // No member of the session has this address, so nothing that arrives from it can be matched to
    // a node or a connection.
    const WSAddress unknown(127, 0, 0, 1, 9);

    struct Case
    {
        const char* name;
        // True delivers the message to the host, false to the first client.
        bool atHost;
        uint32_t type;
        std::vector<uint8_t> body;
        From from;
        // The counter that has to grow. In this table a sender the receiver knows gives
        // WrongRoleOrChannel, and one from the unknown address gives UnknownSender.
        DropReason reason;
    };
    std::vector<Case> cases;
    // Guaranteed types travel only on streams: a datagram of one is forged or broken.
    for (uint32_t type = SYSMSG_JOIN_REQUEST; type <= SYSMSG_SESSION_UPDATE; ++type)
    {
        cases.push_back({"a guaranteed type by datagram at the host", true, type, {}, From::ClientDatagrams,
                         DropReason::WrongRoleOrChannel});
        cases.push_back({"a guaranteed type by datagram at a client", false, type, {}, From::HostDatagrams,
                         DropReason::WrongRoleOrChannel});
    }
    // These rows need bodies that fit their types, so that the sender or the way in is the reason
    // for the refusal and not a malformed body.
    const std::vector<Case> rows = {
        // Only the server admits, refuses, removes and updates: a client's stream is no server's.
        {"an acknowledgement from a client", true, SYSMSG_JOIN_ACKNOWLEDGED, {2, 0}, From::ClientStream,
         DropReason::WrongRoleOrChannel},
        {"a refusal from a client", true, SYSMSG_JOIN_REFUSED, {5, 0}, From::ClientStream,
         DropReason::WrongRoleOrChannel},
        {"a removal from a client", true, SYSMSG_NODE_REMOVAL, Int(other), From::ClientStream,
         DropReason::WrongRoleOrChannel},
        {"a session update from a client", true, SYSMSG_SESSION_UPDATE, PackedSession(), From::ClientStream,
         DropReason::WrongRoleOrChannel},
        {"an acknowledgement from no connection", false, SYSMSG_JOIN_ACKNOWLEDGED, {2, 0}, From::UnknownStream,
         DropReason::UnknownSender},
        {"a refusal from no connection", false, SYSMSG_JOIN_REFUSED, {5, 0}, From::UnknownStream,
         DropReason::UnknownSender},
        {"a removal from no connection", false, SYSMSG_NODE_REMOVAL, Int(other), From::UnknownStream,
         DropReason::UnknownSender},
        {"a session update from no connection", false, SYSMSG_SESSION_UPDATE, PackedSession(), From::UnknownStream,
         DropReason::UnknownSender},
        {"the server's node update from no connection", false, SYSMSG_NODE_UPDATE,
         PackedNode(other, 2, NODE_KIND_CLIENT), From::UnknownStream, DropReason::UnknownSender},
        // A node speaks only for itself.
        {"connection closed for another's address, by datagram", true, SYSMSG_CONNECTION_CLOSED, {},
         From::OtherClientDatagrams, DropReason::WrongRoleOrChannel},
        {"a client's node update naming another node", true, SYSMSG_NODE_UPDATE,
         PackedNode(other, 2, NODE_KIND_CLIENT), From::ClientStream, DropReason::WrongRoleOrChannel},
        {"a client's node update naming the host", true, SYSMSG_NODE_UPDATE, PackedNode(hostNode, 0, NODE_KIND_SERVER),
         From::ClientStream, DropReason::WrongRoleOrChannel},
        {"impl data naming another host", true, SYSMSG_IMPL_DATA,
         [] {
             std::vector<uint8_t> bytes(16);
             WSAddress(10, 0, 0, 7, 27393).Pack(bytes.data());
             return bytes;
         }(),
         From::ClientStream, DropReason::WrongRoleOrChannel},
        {"a join request from an admitted node", true, SYSMSG_JOIN_REQUEST, {}, From::ClientStream,
         DropReason::WrongRoleOrChannel},
        {"a join request at a client", false, SYSMSG_JOIN_REQUEST, {}, From::HostStream,
         DropReason::WrongRoleOrChannel},
        {"a sync answer at the host", true, SYSMSG_SYNC_RESPONSE, std::vector<uint8_t>(17, 0), From::ClientDatagrams,
         DropReason::WrongRoleOrChannel},
        // From an address without a node only searches are taken.
        {"a ping from no node", true, SYSMSG_PING, {0, 0, 0, 0}, From::UnknownDatagrams, DropReason::UnknownSender},
        {"a ping answer from no node", false, SYSMSG_PING_ACK, {0, 0, 0, 0}, From::UnknownDatagrams,
         DropReason::UnknownSender},
        {"a pack from no node", true, SYSMSG_ACCUMULATED_PACK, {}, From::UnknownDatagrams,
         DropReason::UnknownSender},
        {"a sync request from no node", true, SYSMSG_SYNC_REQUEST,
         std::vector<uint8_t>(static_cast<size_t>(ConnectionImpl::kSyncRequestBody), 0), From::UnknownDatagrams,
         DropReason::UnknownSender},
        {"a sync answer from no node", false, SYSMSG_SYNC_RESPONSE, std::vector<uint8_t>(17, 0),
         From::UnknownDatagrams, DropReason::UnknownSender},
        {"connection closed from no connection", true, SYSMSG_CONNECTION_CLOSED, {}, From::UnknownStream,
         DropReason::UnknownSender},
        {"impl data from no connection", true, SYSMSG_IMPL_DATA, std::vector<uint8_t>(16, 0), From::UnknownStream,
         DropReason::UnknownSender},
    };
    cases.insert(cases.end(), rows.begin(), rows.end());

    WSSessionDescription named;
    named.SetSessionName("Kept");
    // Gives the client a session name to keep, which the check at the end of each row looks for.
    // It has to be set before the first row runs.
    client.SetSessionDescription(&named);
    for (const Case& c : cases)
    {
        // Starts as the unknown address, so the two Unknown cases have nothing to assign.
        WSAddress from = unknown;
        switch (c.from)
        {
        case From::ClientStream:
            from = client.StreamEnd();
            break;
        case From::ClientDatagrams:
            from = client.UdpAddress();
            break;
        case From::OtherClientDatagrams:
            from = session.ClientImpl(1).UdpAddress();
            break;
        case From::HostStream:
            from = host.ListenAddress();
            break;
        case From::HostDatagrams:
            from = host.UdpAddress();
            break;
        case From::UnknownStream:
        case From::UnknownDatagrams:
            break;
        }
        const bool stream = c.from == From::ClientStream || c.from == From::HostStream || c.from == From::UnknownStream;
        test::WiredWinsock& at = c.atHost ? host : client;
        // Taken anew for each row, so the comparison sees only what this one message adds.
        const DropCounters before = at.GetDropCounters();
        at.Arrives(c.type, c.body, from, stream);
        const DropCounters after = at.GetDropCounters();
        // The two checks belong together: the expected reason grows by one and so does the total,
        // which leaves no room for a second count under another reason.
        EXPECT_EQ(after.Get(c.reason), before.Get(c.reason) + 1) << c.name << " (type " << c.type << ")";
        EXPECT_EQ(after.Total(), before.Total() + 1) << c.name << " (type " << c.type << ")";
        // Nothing changed.
        EXPECT_EQ(host.GetConnectionStatus(), CON_STATUS_SERVER) << c.name;
        EXPECT_EQ(client.GetConnectionStatus(), CON_STATUS_CLIENT) << c.name;
        EXPECT_EQ(host.GetNodeCount(), 3) << c.name;
        EXPECT_EQ(client.GetNodeCount(), 3) << c.name;
        EXPECT_EQ(host.GetConnectionCount(), 2) << c.name;
        EXPECT_EQ(client.GetConnectionCount(), 1) << c.name;
        // Still empty, so none of the forged records with the data "fake" was stored for the other
        // client.
        EXPECT_EQ(test::NodeData(host, other), "") << c.name;
        EXPECT_EQ(test::NodeData(client, other), "") << c.name;
        // A forged acknowledgement or refusal must not leave a join result behind for the client
        // to pick up.
        EXPECT_EQ(client.TakeJoinResult(nullptr), 0) << c.name;
        WSSessionDescription current;
        client.GetSessionDescription(&current);
        EXPECT_STREQ(current.GetSessionName(), "Kept") << c.name;
    }

    // A client's own record: its data is taken, its kind and its place stay the server's, and
    // what it tried to change of them is counted.
    const DropCounters before = host.GetDropCounters();
    // The record claims place 0 and the server's kind, while the client really has place 1 and the
    // client's kind. It is taken in part: the data is stored, the two claims are not, and the
    // message still adds one to the counter.
    host.Arrives(SYSMSG_NODE_UPDATE, PackedNode(own, 0, NODE_KIND_SERVER), client.StreamEnd(), true);
    EXPECT_EQ(host.GetDropCounters().Get(DropReason::WrongRoleOrChannel),
              before.Get(DropReason::WrongRoleOrChannel) + 1);
    EXPECT_EQ(test::NodeData(host, own), "fake");
    EXPECT_EQ(host.GetNodeKind(own), NODE_KIND_CLIENT);
    // Filled by the lookup below; the values given here are only placeholders.
    Node record(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    ASSERT_TRUE(host.GetNodeByID(own, &record));
    EXPECT_EQ(record.GetIndex(), 1);
    // The host is still the only server, so the claim made no second one.
    EXPECT_EQ(host.CountNodesOfKind(NODE_KIND_SERVER), 1);
    // ... and one that names its own kind and place is taken without a count.
    host.Arrives(SYSMSG_NODE_UPDATE, PackedNode(own, 1, NODE_KIND_CLIENT), client.StreamEnd(), true);
    // The snapshot dates from before both updates: the first added one, so a total of one more
    // means that the second added nothing.
    EXPECT_EQ(host.GetDropCounters().Total(), before.Total() + 1);
}
