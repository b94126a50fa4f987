// The multiplayer layer over a connection without sockets: the modes and the session steps,
// the slot and node tables, and what SendEvent hands the transport.
#include "app/net/NetComm.h"

#include "app/core/CommandLine.h"
#include "app/core/GameState.h"
#include "app/hud/MessageCenter.h"
#include "app/lobby/OnlineLobby.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/player/PlayerFile.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/network/ConnectionImpl.h"
#include "engine/network/Message.h"
#include "support/BoxProbe.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "app/support/NetCommOnLoopback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qorv
{
namespace
{

// Drives the network layer over a loopback connection, so that modes, tables and outgoing messages
// can be read back without sockets. The usual path is to set a mode, place nodes or a connection
// status on the loopback, run one step such as Init, RefreshPlayers or ProcessIncoming, and read
// the published record, the slot table or the queue. The mode matters throughout: a server looks
// slots up in its own table, a client in the players' records. BoxProbe counts the errors reported
// on the way. Slots, options and the player file are global and carry over from test to test.
TEST(NetComm, RolesFollowTheMode)
{
    struct Case
    {
        int32_t mode;
        bool active;
        bool server;
        bool dedicated;
    };
    const Case cases[] = {
        {NETCOMM_MODE_NONE, false, false, false},   {NETCOMM_MODE_DEDICATED, true, true, true},
        {NETCOMM_MODE_SERVER, true, true, false},   {NETCOMM_MODE_CLIENT, true, false, false},
        {NETCOMM_MODE_JOINING, true, false, false},
    };
    NetComm net;
    EXPECT_EQ(net.GetMode(), NETCOMM_MODE_NONE);
    for (const Case& c : cases)
    {
        net.SetMode(c.mode);
        EXPECT_EQ(net.GetMode(), c.mode);
        EXPECT_EQ(net.IsActive(), c.active) << c.mode;
        EXPECT_EQ(net.IsServer(), c.server) << c.mode;
        EXPECT_EQ(net.IsDedicated(), c.dedicated) << c.mode;
        // False even in the dedicated mode, where IsDedicated is true, so the two queries can't
        // stand in for each other.
        EXPECT_FALSE(net.IsServerDedicated()) << c.mode;
    }
    // "+dedicated" makes a dedicated server before it hosts.
    net.SetMode(NETCOMM_MODE_NONE);
    net.SetDedicated(true);
    EXPECT_TRUE(net.IsDedicated());
    // The dedicated flag alone starts no session: with the mode still at none, the layer stays
    // inactive.
    EXPECT_FALSE(net.IsActive());
}

class NetCommTest : public test::NetCommOnLoopback
{
protected:
    NetCommImpl& Impl() { return mNet.Impl(); }
    // The next message of the outgoing queue, its body copied out.
    bool TakeQueued(std::string& body, uint32_t& level, bool& guaranteed)
    {
        // A message taken from the queue has to be checked in again, and only after its body,
        // level and guarantee have been read. On an empty queue the outputs keep their old values.
        Message* message = nullptr;
        if (!Loopback().TakeNextOutgoing(message))
            return false;
        body.assign(reinterpret_cast<const char*>(message->GetBodyData()), static_cast<size_t>(message->GetBodySize()));
        level = message->GetLevel();
        guaranteed = message->IsGuaranteed();
        Loopback().CheckInMessage(message);
        return true;
    }
    // A player record of the node at the next index of the table.
    void AddPlayer(NODEID node, uint32_t type, uint8_t flags, int32_t slot)
    {
        NetPlayer record;
        record.SetPlayerType(type);
        record.SetFlags(flags);
        record.SetSlot(slot);
        record.SetText(NetPlayer::kName, ("P" + std::to_string(node)).c_str());
        // The node goes into the loopback first, then its record is attached to it. The tables
        // don't show either until RefreshPlayers runs.
        Loopback().PutNode(node, 1);
        mNet.GetConnection()->SetNodeInfo(node, record.Bytes(), static_cast<int32_t>(NetPlayer::kSize));
    }
};

TEST_F(NetCommTest, EnterMakesTheConnectionWithTheApplicationIDAndAnEvenPortRange)
{
    const ConnectionDescription& made = mNet.GetConnection()->GetImpl()->GetCreationSettings();
    EXPECT_STREQ(reinterpret_cast<const char*>(made.mAppID), "Chicane 0.100");
    EXPECT_EQ(made.mFirstPort, 48942);
    EXPECT_EQ(made.mLastPort, 48958);
    // The settings are read when the connection is made, so each port range below needs an Exit
    // and a new Enter.
    mNet.Exit();

    // The width of the range is rounded down to an even number: 48945 - 48942 = 3 becomes 2, which
    // ends it at 48944. A width of 1 or 0 becomes 0 and is reported, yet the connection is still
    // made.
    const struct
    {
        uint16_t start;
        uint16_t end;
        uint16_t madeEnd;
        bool reported;
    } cases[] = {
        {48942, 48945, 48944, false},
        {48942, 48944, 48944, false},
        {48942, 48943, 48942, true}, // end - start = 1: the range closes on its start
        {48942, 48942, 48942, true},
    };
    for (const auto& c : cases)
    {
        test::BoxProbe probe;
        gPlrFile.MULTI_host_port_start.Set(c.start);
        gPlrFile.MULTI_host_port_end.Set(c.end);
        mNet.Enter();
        ASSERT_NE(mNet.GetConnection(), nullptr);
        EXPECT_EQ(mNet.GetConnection()->GetImpl()->GetCreationSettings().mLastPort, c.madeEnd) << c.end;
        EXPECT_EQ(probe.Count(), c.reported ? 1u : 0u) << c.end;
        if (c.reported)
        {
            EXPECT_NE(probe.LastText().find("Network port range end needs to be larger than range start"),
                      std::string::npos);
        }
        mNet.Exit();
    }
    // Leaves the layer entered, as the test found it. The start needs no restoring, since the rows
    // kept it at 48942.
    gPlrFile.MULTI_host_port_end.Set(48958);
    mNet.Enter();
}

TEST_F(NetCommTest, AJoinBecomesAClientOnTheFirstQueryAfterTheTransportSaysSo)
{
    mNet.SetMode(NETCOMM_MODE_JOINING);
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_JOINING);
    // A join that has only been sent changes nothing, even when a frame step runs.
    Loopback().SetConnectionStatus(CON_STATUS_JOIN_SENT);
    mNet.ProcessIncoming();
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_JOINING);
    EXPECT_FALSE(mNet.IsServer());
    // The join's acceptance comes from the worker, through the response object.
    Impl().mResponse.OnJoinResult(true, "127.0.0.1");
    EXPECT_TRUE(mNet.IsActive());
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_CLIENT);

    // The frame step reads the status too; a refused join stays at 4.
    mNet.SetMode(NETCOMM_MODE_JOINING);
    Loopback().SetConnectionStatus(CON_STATUS_NONE);
    Impl().mResponse.OnJoinResult(false, "127.0.0.1");
    mNet.ProcessIncoming();
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_JOINING);
    Loopback().SetConnectionStatus(CON_STATUS_CLIENT);
    // The transport's status alone doesn't change what GetMode returns; the ProcessIncoming that
    // follows makes the switch.
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_JOINING);
    mNet.ProcessIncoming();
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_CLIENT);
}

TEST_F(NetCommTest, SetupKeepsNoNetworkGameOutsideTheMultiplayerSettings)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    Loopback().SetConnectionStatus(CON_STATUS_SERVER);
    mNet.SetMode(NETCOMM_MODE_SERVER);
    mNet.Setup();
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_SERVER);
    {
        // A mode the connection does not agree with is reported and left as it is.
        test::BoxProbe probe;
        mNet.SetMode(NETCOMM_MODE_CLIENT);
        mNet.Setup();
        EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_CLIENT);
        EXPECT_EQ(probe.Count(), 1u);
    }
    // The mode is still client from the block above, so this shows Setup ending a network game
    // once the settings are no longer multiplayer.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    mNet.Setup();
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_NONE);
}

TEST_F(NetCommTest, InitPublishesThisMachinesRecordByItsKindOfPlayer)
{
    // Spectating wins over riding along: with both set the type is none and the slot 255. Only a
    // passenger who doesn't host gets a slot, here 1; a host is published as a participant even
    // with the passenger flag set.
    const struct
    {
        const char* name;
        bool spectate;
        bool passenger;
        int32_t mode;
        uint32_t type;
        uint32_t status;
        int32_t slot;
    } cases[] = {
        {"participant", false, false, NETCOMM_MODE_CLIENT, NETCOMM_PLAYER_PARTICIPANT, NETPLAYER_STATUS_IN_CONTROL, 255},
        {"spectator", true, false, NETCOMM_MODE_CLIENT, NETCOMM_PLAYER_NONE, NETPLAYER_STATUS_NOT_IN_CONTROL, 255},
        {"spectating passenger", true, true, NETCOMM_MODE_CLIENT, NETCOMM_PLAYER_NONE, 0, 255},
        {"passenger", false, true, NETCOMM_MODE_CLIENT, NETCOMM_PLAYER_PASSENGER, NETPLAYER_STATUS_NOT_IN_CONTROL, 1},
        {"passenger hosting", false, true, NETCOMM_MODE_SERVER, NETCOMM_PLAYER_PARTICIPANT, NETPLAYER_STATUS_IN_CONTROL,
         255},
    };
    gPlrFile.DRIVER_vehicle_file.Set("GAMEDATA\\TEAMS\\Works\\Falcon\\Falcon_17.car");
    mNet.SetNetworkName("Kim");
    for (const auto& c : cases)
    {
        mNet.mSpectate = c.spectate;
        mNet.mPassenger = c.passenger;
        mNet.SetMode(c.mode);
        mNet.Init();
        // Init also sets the game state's own mode, with 3 for a host and 2 for a client; these
        // are not the NETCOMM_MODE values.
        EXPECT_EQ(gGameState.mMode, c.mode == NETCOMM_MODE_SERVER ? 3 : 2) << c.name;
        NetPlayer mine;
        ASSERT_TRUE(mNet.GetMyPlayerInfo(mine)) << c.name;
        EXPECT_EQ(mine.GetPlayerType(), c.type) << c.name;
        EXPECT_EQ(mine.GetPlayerStatus(), c.status) << c.name;
        EXPECT_EQ(mine.GetSlot(), c.slot) << c.name;
        EXPECT_EQ(mine.GetText(NetPlayer::kName), "Kim") << c.name;
        // The record carries the vehicle twice: the bare file name after the last backslash, and
        // the whole path.
        EXPECT_EQ(mine.GetText(NetPlayer::kVehicleFileName), "Falcon_17.car") << c.name;
        EXPECT_EQ(mine.GetText(NetPlayer::kVehicleFile), "GAMEDATA\\TEAMS\\Works\\Falcon\\Falcon_17.car") << c.name;
        EXPECT_EQ(mine.GetText(NetPlayer::kIdentity).size(), 7u) << c.name;
    }
    // The data rate follows the connection type; a host's becomes the session's limit, and
    // the limit keeps its own name.
    gPlrFile.MULTI_net_connection_type.Set(3);
    // The last row left the mode at server, so this Init runs as a host and its rate of 14 is
    // copied to the limit as well.
    mNet.Init();
    EXPECT_EQ(gPlrFile.MULTI_net_data_rate.Get(), 14);
    EXPECT_EQ(gPlrFile.MULTI_net_data_rate_max.Get(), 14);
    EXPECT_STREQ(gPlrFile.MULTI_net_data_rate_max.mName.c_str(), "Net Data Rate Max");
}

// Logged in to the online lobby, this machine's record carries the lobby's user name, so the
// other players' lists can name the account; logged out, it carries none.
TEST_F(NetCommTest, TheRecordNamesTheLobbyAccountWhileLoggedIn)
{
    // The configuration folder is redirected, so nothing written below it lands in the real one.
    // Declared before the variable that names it, the folder is destroyed after that variable is
    // restored.
    test::TempDir folder;
    test::ScopedEnv config("XDG_CONFIG_HOME", folder.Path().c_str());
    OnlineLobby* lobby = mNet.GetLobby();
    ASSERT_NE(lobby, nullptr);
    // No lobby service is named, so the login fails at once; the name is kept all the same.
    lobby->Login("Night,Racer", false, false, false);
    mNet.SetMode(NETCOMM_MODE_CLIENT);
    for (const bool loggedIn : {true, false})
    {
        // Set by hand, because the failed login can't do it. The name comes back without its
        // comma: \"Night,Racer\" is published as \"NightRacer\".
        mNet.mLobbyLoggedIn = loggedIn;
        mNet.Init();
        NetPlayer mine;
        ASSERT_TRUE(mNet.GetMyPlayerInfo(mine));
        EXPECT_EQ(mine.GetText(NetPlayer::kLobbyUserName), loggedIn ? "NightRacer" : "") << loggedIn;
    }
}

TEST(NetCommSession, OnlyAParticipantsMachineDrivesACarOfItsOwn)
{
    // The global layer is used here in place of the fixture's, so the maker must be set by hand,
    // before Enter makes the connection with it.
    gNetComm.SetConnectionMaker(test::LoopbackConnection::Make);
    gNetComm.Enter();
    ASSERT_NE(gNetComm.GetConnection(), nullptr);
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    const struct
    {
        bool spectate;
        bool passenger;
        bool local;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases)
    {
        // Either flag alone takes the local car away; with both off the machine drives one.
        gNetComm.mSpectate = c.spectate;
        gNetComm.mPassenger = c.passenger;
        gNetComm.Init();
        EXPECT_EQ(gDynMan.mLocalPlayer, c.local) << c.spectate << c.passenger;
    }
    EXPECT_TRUE(gNetComm.IsAcceptingJoins());
    gNetComm.GetConnection()->SetAcceptingJoins(false);
    EXPECT_FALSE(gNetComm.IsAcceptingJoins());
    gNetComm.Exit();
    // The query has to work after Exit too, and then answers no.
    EXPECT_FALSE(gNetComm.IsAcceptingJoins());
}

TEST_F(NetCommTest, SkippedMenusLeaveTheSessionAndThePublishedRecordAlone)
{
    mNet.SetMode(NETCOMM_MODE_CLIENT);
    mNet.Init();
    NetPlayer before;
    ASSERT_TRUE(mNet.GetMyPlayerInfo(before));
    gOptions.ParseCommandLine(CommandLine("skipoptions"));
    ASSERT_TRUE(gOptions.SkipsMenus());
    gPlrFile.MULTI_previous_game_database.Set("Other.gdb");
    // A spectator's record differs in type and status, so the equal bytes at the end show that
    // Init published nothing.
    mNet.mSpectate = true;
    mNet.Init();
    mNet.Post();
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_CLIENT);
    EXPECT_NE(mNet.GetConnection(), nullptr);
    EXPECT_STREQ(gPlrFile.MULTI_previous_game_database.Get().c_str(), "Other.gdb");
    NetPlayer after;
    ASSERT_TRUE(mNet.GetMyPlayerInfo(after));
    EXPECT_EQ(std::memcmp(before.Bytes(), after.Bytes(), NetPlayer::kSize), 0);
}

TEST_F(NetCommTest, PostAndDisconnectLeaveTheNetworkGameButKeepTheConnection)
{
    // Leaving must work for a host and for a join still under way. The mode is set again before
    // Disconnect, because Post has already cleared it.
    for (int32_t mode : {NETCOMM_MODE_SERVER, NETCOMM_MODE_JOINING})
    {
        mNet.SetMode(mode);
        mNet.Post();
        EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_NONE) << mode;
        mNet.SetMode(mode);
        mNet.Disconnect();
        EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_NONE) << mode;
        EXPECT_NE(mNet.GetConnection(), nullptr);
    }
}

TEST_F(NetCommTest, AShortOwnRecordIsReportedAndStillUsed)
{
    NetPlayer record;
    record.SetText(NetPlayer::kName, "Short");
    // Only 100 bytes are stored in place of kSize. The read reports the short record once but
    // succeeds, and the name in it can still be used.
    ASSERT_EQ(mNet.GetConnection()->SetMyNodeInfo(record.Bytes(), 100), 0);
    test::BoxProbe probe;
    NetPlayer mine;
    EXPECT_TRUE(mNet.GetMyPlayerInfo(mine));
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(mine.GetText(NetPlayer::kName), "Short");
}

TEST_F(NetCommTest, ALostConnectionIsToldOnceOverManyFrames)
{
    gMessageCenter.Clear();
    mNet.SetMode(NETCOMM_MODE_CLIENT);
    Loopback().SetConnectionStatus(CON_STATUS_NONE);
    int32_t told = 0;
    // 100 frames of 0.02 s cover 2 s. The box is cleared after each count, so a line told again in
    // a later frame would be counted again.
    for (int32_t frame = 0; frame < 100; ++frame)
    {
        mNet.CheckConnection(0.02f);
        told += gMessageCenter.GetBox().CountShown();
        gMessageCenter.Clear();
    }
    EXPECT_EQ(told, 1);
    // A session load may tell it again.
    mNet.Init();
    mNet.CheckConnection(0.02f);
    EXPECT_STREQ(gMessageCenter.GetEntry(0).mText, "Connection lost");
}

TEST_F(NetCommTest, TheServersSlotTableGivesFreeSlotsAndNodes)
{
    NetCommImpl& impl = Impl();
    impl.ClearSlotsUsed();
    impl.TagSlot(0, 11);
    impl.TagSlot(1, 12);
    EXPECT_EQ(impl.GetUnusedSlot(), 2);
    mNet.SetMode(NETCOMM_MODE_SERVER);
    EXPECT_EQ(impl.GetSlotForNode(12), 1);
    // 104 is one past the last race slot, 103, and is the answer for a node without a slot.
    EXPECT_EQ(impl.GetSlotForNode(99), 104);
    mNet.SetMode(NETCOMM_MODE_CLIENT);
    EXPECT_EQ(impl.GetSlotForNode(12), 104); // a client reads the published records
    // Slots 0 and 1 are taken already, so this fills the table to its last place; asking for a
    // free one then gives -1 and one report.
    for (int32_t slot = 2; slot < 104; ++slot)
        impl.TagSlot(slot, 100 + slot);
    test::BoxProbe probe;
    EXPECT_EQ(impl.GetUnusedSlot(), -1);
    EXPECT_EQ(probe.Count(), 1u);
}

TEST_F(NetCommTest, AServersSlotLookupRefusesTheAuxiliarySlotQuietly)
{
    mNet.SetMode(NETCOMM_MODE_SERVER);
    AddPlayer(5, NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kFlagReady, 3);
    Impl().RefreshPlayers(true);
    // On a server the published slot isn't enough: the lookup goes through the slot table, so slot
    // 3 has to be tagged with node 5.
    Impl().TagSlot(3, 5);
    NetPlayer record;
    NODEID node = 0;
    test::BoxProbe probe;
    EXPECT_TRUE(mNet.GetPlayerInfoForSlot(3, record, node));
    EXPECT_EQ(node, 5);
    EXPECT_EQ(record.GetText(NetPlayer::kName), "P5");
    // 104 and 255 are expected values that name no race slot, and 4 is a slot nobody holds, so all
    // three fail without a report. The 200 below is outside these and is reported, but only on a
    // server.
    for (int32_t slot : {104, 255, 4})
        EXPECT_FALSE(mNet.GetPlayerInfoForSlot(slot, record, node)) << slot;
    EXPECT_EQ(probe.Count(), 0u);
    EXPECT_FALSE(mNet.GetPlayerInfoForSlot(200, record, node));
    EXPECT_EQ(probe.Count(), 1u);
    mNet.SetMode(NETCOMM_MODE_CLIENT);
    EXPECT_FALSE(mNet.GetPlayerInfoForSlot(200, record, node));
    EXPECT_EQ(probe.Count(), 1u);
}

TEST_F(NetCommTest, RefreshPlayersMapsOnlyReadyParticipantsSlots)
{
    mNet.SetMode(NETCOMM_MODE_CLIENT);
    AddPlayer(21, NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kFlagReady, 4);
    AddPlayer(22, NETCOMM_PLAYER_PARTICIPANT, 0, 5);                        // not ready yet
    AddPlayer(23, NETCOMM_PLAYER_PASSENGER, NetPlayer::kFlagReady, 6);       // rides along
    AddPlayer(24, NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kFlagReady, 104);   // no race slot
    AddPlayer(25, NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kFlagReady, 7);
    NetCommImpl& impl = Impl();
    impl.RefreshPlayers(true);
    EXPECT_EQ(impl.mNumPlayers, 5);
    // Being ready is all that counts here: the passenger and the participant at slot 104 are
    // included, and only node 22 is left out.
    EXPECT_EQ(mNet.CountReadyPlayers(), 4);
    for (int32_t slot = 0; slot < 104; ++slot)
    {
        const NODEID expected = slot == 4 ? 21 : slot == 7 ? 25 : NODEID_UNKNOWN;
        EXPECT_EQ(impl.mSlotNodes[slot], expected) << slot;
    }
    EXPECT_TRUE(impl.IsNodeMapped(25));
    // Node 22 is in the player table, as the lookup below shows, but isn't mapped until it is
    // ready.
    EXPECT_FALSE(impl.IsNodeMapped(22));
    EXPECT_EQ(impl.GetSlotForNode(21), 4);
    EXPECT_EQ(impl.GetNameForNode(23), "P23");
    EXPECT_EQ(impl.GetNameForNode(99), "?");
    NetPlayer record;
    int32_t index = 0;
    EXPECT_TRUE(mNet.GetPlayerInfoForNode(22, record, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(mNet.GetPlayerInfoForNode(99, record, index));
    // On a miss the index comes back as 6, beyond the five entries at 0 to 4. The return value
    // must be checked before the index is used.
    EXPECT_EQ(index, 6);

    // A server frees the slot of a node that is gone.
    mNet.SetMode(NETCOMM_MODE_SERVER);
    // Node 21 is still connected and node 77 never was, so the refresh keeps slot 4 and frees slot
    // 9.
    impl.TagSlot(4, 21);
    impl.TagSlot(9, 77);
    impl.RefreshPlayers(false);
    EXPECT_EQ(impl.mSlotsUsed[4], 21);
    EXPECT_EQ(impl.mSlotsUsed[9], NODEID_UNKNOWN);
}

TEST_F(NetCommTest, ASilentRemoteCarLosesItsCollisionsEachFrameAndGoesInactiveAfterOneSecond)
{
    mNet.SetMode(NETCOMM_MODE_CLIENT);
    AddPlayer(31, NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kFlagReady, 2);
    NetCommImpl& impl = Impl();
    impl.RefreshPlayers(true);
    Slot& car = gSlots[2];
    car.mVehicle.mControl = CONTROL_REMOTE;
    car.SetActive(true);
    gPlrFile.MULTI_collision_threshold.Set(0.3f);
    struct Frame
    {
        float silence;
        bool collisions;
        bool active;
    };
    // With the threshold at 0.3 s, 0.2 s of silence keeps the collisions and 0.35 s loses them.
    // The car itself stays active at 0.9 s and is gone at 1.05 s.
    const Frame frames[] = {{0.2f, true, true}, {0.35f, false, true}, {0.9f, false, true},
                            {1.05f, false, false}, {1.5f, false, false}};
    float heard = 0.0f;
    for (const Frame& f : frames)
    {
        // Update takes the time passed, not the total silence: from 0.2 to 0.35 s it is given
        // 0.15.
        impl.mStats.Update(f.silence - heard);
        heard = f.silence;
        // Switched on again each frame, so the check has to take the collisions away each time and
        // not just when the threshold is first crossed.
        car.mSlotFlags |= SLOTFLAG_COLLISIONS;
        impl.CheckRemoteSlots();
        EXPECT_EQ((car.mSlotFlags & SLOTFLAG_COLLISIONS) != 0, f.collisions) << f.silence;
        EXPECT_EQ((car.mSlotFlags & SLOTFLAG_ACTIVE) != 0, f.active) << f.silence;
    }
    car.mVehicle.mControl = CONTROL_NONE;
}

TEST_F(NetCommTest, SetViewedSlotPublishesOnlyAChange)
{
    mNet.SetMode(NETCOMM_MODE_CLIENT);
    mNet.Init();
    EXPECT_TRUE(mNet.SetViewedSlot(6));
    EXPECT_FALSE(mNet.SetViewedSlot(6));
    // A slot out of range is refused before anything is published, so the record read below still
    // shows 6.
    EXPECT_FALSE(mNet.SetViewedSlot(105));
    NetPlayer mine;
    ASSERT_TRUE(mNet.GetMyPlayerInfo(mine));
    EXPECT_EQ(mine.GetViewedSlot(), 6);
}

TEST_F(NetCommTest, AnExpandedLocationLeavesCompressedAndTheCallersEventKeepsItsSize)
{
    Event location;
    location.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, 3, 1.5f, ESEND_GUARANTEED);
    ASSERT_TRUE(location.IsExpandedZipLoc());
    ASSERT_TRUE(mNet.SendEvent(location, NET_RELIABILITY_PLAIN, NODEID_UNKNOWN, -1));
    // The compression works on something other than the caller's event, which can therefore be
    // sent or read again at its full size.
    EXPECT_EQ(location.GetSize(), Event::kExpandedZipLocSize);
    std::string body;
    // No send gives level 9, so the value would show that the output was never filled.
    uint32_t level = 9;
    bool guaranteed = false;
    ASSERT_TRUE(TakeQueued(body, level, guaranteed));
    EXPECT_EQ(body.size(), 40u + 12u);
    Event received;
    // Reading the 52 bytes expands the location again, so the receiver sees the same size and
    // owner as the sender.
    ASSERT_EQ(ReadMessageBody(reinterpret_cast<const uint8_t*>(body.data()), body.size(), 7, received),
              NetBodyResult::Accepted);
    EXPECT_EQ(received.GetSize(), Event::kExpandedZipLocSize);
    EXPECT_EQ(received.GetOwner(), 3);
}

TEST_F(NetCommTest, TheReliabilityGivesTheLevelAndOnlyTwoSendsAtOnce)
{
    // A reliability of 3, outside the levels in use, falls back to level 0. Sending at once
    // belongs to 2 alone.
    const struct
    {
        int32_t reliability;
        uint32_t level;
        bool atOnce;
    } cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, true}, {3, 0, false}};
    for (const auto& c : cases)
    {
        // Guaranteed, each leaves by the queue and shows its level.
        Event kick;
        MakeKick(kick, KickNotice{4, 1}, 2.0f);
        ASSERT_TRUE(mNet.SendEvent(kick, c.reliability, 4, 1000)) << c.reliability;
        std::string body;
        uint32_t level = 9;
        bool guaranteed = false;
        ASSERT_TRUE(TakeQueued(body, level, guaranteed)) << c.reliability;
        EXPECT_EQ(level, c.level) << c.reliability;
        EXPECT_TRUE(guaranteed);
        EXPECT_EQ(body.size(), 12u + 5u);
        // Unguaranteed, only one sent at once leaves unpacked.
        Event report;
        MakeLatencyReport(report, 0.1f, 2.0f);
        ASSERT_TRUE(mNet.SendEvent(report, c.reliability, NODEID_UNKNOWN, -1));
        // An unguaranteed report with reliability 0, 1 or 3 waits in an accumulator to be packed
        // with others, so the queue is still empty here.
        EXPECT_EQ(TakeQueued(body, level, guaranteed), c.atOnce) << c.reliability;
        // Flushing and draining between rows keeps a waiting report from turning up as the next
        // row's first message.
        mNet.GetConnection()->FlushAccumulators(0);
        while (TakeQueued(body, level, guaranteed))
        {
        }
    }
}

TEST_F(NetCommTest, SlowAndInactiveCarsReportLessOften)
{
    Slot& car = gSlots[4];
    car.mVehicle.mControl = CONTROL_AI;
    // From a base of 0.1 s, a standing car waits 0.125 s longer and one at 10 m/s 0.075 s, which
    // fits 0.005 s for each m/s below 25. An inactive car at 30 m/s waits 0.3 s longer. The result
    // is held to 0.5 s, even for a base of 0.9, and a negative base takes the default of 1/24 s.
    const struct
    {
        float speed;
        bool active;
        float base;
        float interval;
    } cases[] = {
        {0.0f, true, 0.1f, 0.225f},   {10.0f, true, 0.1f, 0.175f}, {30.0f, true, 0.1f, 0.1f},
        {0.0f, false, 0.1f, 0.5f},    {30.0f, false, 0.1f, 0.4f},  {30.0f, true, -1.0f, 1.0f / 24.0f},
        {30.0f, true, 0.9f, 0.5f},
    };
    for (const auto& c : cases)
    {
        car.mVehicle.mVelocity = {c.speed, 0.0f, 0.0f};
        car.SetActive(c.active);
        EXPECT_NEAR(mNet.GetSlotUpdateInterval(4, c.base), c.interval, 1e-6f) << c.speed << " " << c.active;
    }
    // gSlots is global, so the car is left standing and without control for the tests that follow.
    car.SetActive(true);
    car.mVehicle.mVelocity = {};
    car.mVehicle.mControl = CONTROL_NONE;
}

} // namespace
} // namespace qorv
