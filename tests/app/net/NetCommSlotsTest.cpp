// The race slots of a network game over the loopback transport: who drives a loaded car, which
// car is viewed once one leaves, which vehicle names from peers load, and a shared car's
// passenger following its participant.
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/NetSessionOnLoopback.h"
#include "app/support/NetCommOnLoopback.h"
#include "app/support/SampleCarFixture.h"
#include "engine/util/LittleEndian.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// Checks how the records of network nodes decide who controls a race car, which car is viewed and
// when two drivers swap. A test takes on a machine's identity with Be, lays out nodes with Node
// and Record, and calls Refresh before it runs the layer's own steps and reads back the slots and
// this machine's record. Further down, a second fixture installs a single car to test vehicle
// names from peers and the fill-in drivers of a server. Slots, options and the vehicle list are
// global, so tests put back what they change.
class NetCommSlotsTest : public test::NetSessionOnLoopback
{
protected:
    void SetUp() override
    {
        test::NetSessionOnLoopback::SetUp();
        // Remembered for TearDown; either may be null when no such slot exists.
        mPlayer = gDynMan.PPlayerOrNull();
        mCurrent = gDynMan.PCurrentOrNull();
    }
    void TearDown() override
    {
        // gSlots outlives the test, and one that sets FINISH_FINISHED would otherwise pass it on
        // to the next.
        for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
            gSlots[slot].PScore()->mFinishStatus = FINISH_RUNNING;
        test::NetSessionOnLoopback::TearDown();
        // Without a remembered player slot, slot 0 is used; without a remembered current slot, the
        // current one is left as it is.
        gDynMan.SetPlayerSlot(mPlayer != nullptr ? mPlayer->ID() : 0);
        if (mCurrent != nullptr)
            gDynMan.SetCurrentSlot(mCurrent->ID());
    }
    const Slot* mPlayer = nullptr;
    const Slot* mCurrent = nullptr;
};

TEST_F(NetCommSlotsTest, ALoadedCarIsDrivenByWhoeverItsNodeIs)
{
    Be(kServerNode, NETCOMM_MODE_SERVER);
    // The order of these nodes gives the table index used in the cases: the host is 0, Ann 1 and
    // Fill 2.
    Node(kServerNode, Record(NETCOMM_PLAYER_PARTICIPANT, 2, NetPlayer::kFlagServer | NetPlayer::kFlagReady, "Host"));
    Node(41, Record(NETCOMM_PLAYER_PARTICIPANT, 3, NetPlayer::kFlagReady, "Ann"));
    Node(50, Record(NETCOMM_PLAYER_PARTICIPANT, 4, NetPlayer::kFlagReady, "Fill"));
    Refresh();
    // The fields before and finish are put on the slot ahead of LoadSlot, the next three being its
    // arguments index, slot and local; control is what the car must end up with.
    struct Case
    {
        const char* what;
        int32_t index;
        int32_t slot;
        int32_t local;
        int32_t before;
        int32_t finish;
        int32_t control;
    };
    // With local set to 1, the index decides: 0 is this machine's own node and gets the player, 2
    // is another node and gets the AI. A finished car stays with the AI only if it was already
    // driven; the same finish status on an empty slot still gives the player control.
    const Case cases[] = {
        {"another machine's node", 1, 3, 0, CONTROL_NONE, FINISH_RUNNING, CONTROL_REMOTE},
        {"this machine's running car", 0, 2, 1, CONTROL_AI, FINISH_RUNNING, CONTROL_PLAYER},
        {"this machine's car that finished", 0, 2, 1, CONTROL_AI, FINISH_FINISHED, CONTROL_AI},
        {"this machine's empty slot", 0, 2, 1, CONTROL_NONE, FINISH_FINISHED, CONTROL_PLAYER},
        {"a fill-in driver", 2, 4, 1, CONTROL_NONE, FINISH_RUNNING, CONTROL_AI},
    };
    // The car's session loading reports what this test folder lacks (a track's garages, the
    // cars' sound files); the layer's own checks report nothing.
    test::BoxProbe boxes;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Slot& car = gSlots[c.slot];
        car.RVehicle().SetControl(c.before, false);
        car.PScore()->mFinishStatus = c.finish;
        Impl().LoadSlot(c.index, c.slot, c.local);
        EXPECT_EQ(c.control, car.RVehicle().GetControl());
        // Start places count from 1, so the car in slot 3 starts fourth.
        EXPECT_EQ(c.slot + 1, car.PScore()->mStartPlace);
        // In these cases slot 2 holds this machine's own car, which must also become the player's
        // slot.
        if (c.slot == 2)
        {
            EXPECT_EQ(2, gDynMan.GetPlayerSlotID());
        }
        // Emptying the slot on each pass lets the next case load it afresh; slot 2 is used three
        // times.
        EXPECT_TRUE(Impl().UnloadSlot(c.slot));
        EXPECT_EQ(CONTROL_NONE, car.RVehicle().GetControl());
        EXPECT_FALSE(Impl().UnloadSlot(c.slot)) << "an empty slot";
    }
    for (const test::ShownBox& box : boxes.Boxes())
        EXPECT_EQ(std::string::npos, box.text.find("network player slot")) << box.text;
}

TEST_F(NetCommSlotsTest, UnloadingTheViewedCarViewsTheFirstRemainingOne)
{
    Be(41, NETCOMM_MODE_CLIENT);
    // The player's own slot is emptied so that the view cannot fall back to it and has to look for
    // another car.
    gSlots[0].RVehicle().SetControl(CONTROL_NONE, false);
    gDynMan.SetPlayerSlot(0);
    Car(2, 0.0f, CONTROL_REMOTE);
    Car(4, 0.0f, CONTROL_REMOTE);
    gDynMan.SetCurrentSlot(2);
    ASSERT_TRUE(Impl().UnloadSlot(2));
    EXPECT_EQ(4, gDynMan.GetCurrentSlotID()) << "the player's own car is empty";
    ASSERT_TRUE(Impl().UnloadSlot(4));
    EXPECT_EQ(4, gDynMan.GetCurrentSlotID()) << "no car left: the current slot stays";

    // With the player's own car there, it is viewed again.
    Car(0, 0.0f, CONTROL_PLAYER);
    Car(5, 0.0f, CONTROL_REMOTE);
    gDynMan.SetCurrentSlot(5);
    ASSERT_TRUE(Impl().UnloadSlot(5));
    EXPECT_EQ(0, gDynMan.GetCurrentSlotID());
}

TEST_F(NetCommSlotsTest, APassengerFollowsItsParticipantAndStopsWhenItLeaves)
{
    Be(41, NETCOMM_MODE_CLIENT);
    Node(kServerNode, Record(NETCOMM_PLAYER_PARTICIPANT, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady, "Host"));
    // Ann begins in slot 1 with the same car file that Bo drives in slot 6. Following him moves
    // her record to slot 6 and leaves her a passenger.
    Node(41, Record(NETCOMM_PLAYER_PASSENGER, 1, NetPlayer::kFlagReady, "Ann", "AW_34.car"));
    Node(42, Record(NETCOMM_PLAYER_PARTICIPANT, 6, NetPlayer::kFlagReady, "Bo", "AW_34.car"));
    Refresh();
    EXPECT_TRUE(Impl().PassengerFollowDriver());
    NetPlayer record;
    ASSERT_TRUE(mNet.GetMyPlayerInfo(record));
    EXPECT_EQ(6, record.GetSlot());
    EXPECT_EQ(NETCOMM_PLAYER_PASSENGER, record.GetPlayerType());

    // Its participant moved: the passenger follows at the next frame.
    Node(42, Record(NETCOMM_PLAYER_PARTICIPANT, 9, NetPlayer::kFlagReady, "Bo", "AW_34.car"));
    Refresh();
    EXPECT_TRUE(Impl().PassengerFollowDriver());
    ASSERT_TRUE(mNet.GetMyPlayerInfo(record));
    EXPECT_EQ(9, record.GetSlot());

    // Its participant left: no longer a passenger.
    Node(42, Record(NETCOMM_PLAYER_NONE, NetPlayer::kNoSlot, 0, "Bo"));
    Refresh();
    EXPECT_FALSE(Impl().PassengerFollowDriver());
    ASSERT_TRUE(mNet.GetMyPlayerInfo(record));
    EXPECT_EQ(NETCOMM_PLAYER_NONE, record.GetPlayerType());
}

} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

// One process plays both machines in turn. Be switches the identity, and the records handing,
// taking and former carry one side's state over to the other. Ann goes from handing over to a
// passenger not in control; Bo goes from taking control, first as passenger and then as
// participant, to being in control. Each side waits for the other's record before its next step,
// and both share the same gSlots entry.
TEST_F(NetCommSlotsTest, ADriverChangeSwapsParticipantAndPassengerOnBothMachines)
{
    constexpr NODEID kDriver = 41;
    constexpr NODEID kPassenger = 42;
    Slot& car = gSlots[3];
    car.mNumDrivers = 2;
    // The names tie drivers to nodes: driver 1 is Bo, so ChangeDrivers(1) looks for a passenger
    // whose record has that name.
    car.SetDriverName(0, "Ann", false);
    car.SetDriverName(1, "Bo", false);
    car.mCurrentDriver = 0;
    Car(3, 0.0f, CONTROL_PLAYER);
    const NetPlayer server = Record(NETCOMM_PLAYER_PARTICIPANT, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady, "Host");
    // The driver's machine: its participant hands over to the passenger named as driver 1.
    Be(kDriver, NETCOMM_MODE_CLIENT);
    Node(kServerNode, server);
    Node(kDriver, Record(NETCOMM_PLAYER_PARTICIPANT, 3, NetPlayer::kFlagReady, "Ann", "AW_34.car"));
    Node(kPassenger, Record(NETCOMM_PLAYER_PASSENGER, 3, NetPlayer::kFlagReady, "Bo", "AW_34.car"));
    Refresh();
    ASSERT_TRUE(mNet.ChangeDrivers(1));
    NetPlayer record;
    ASSERT_TRUE(mNet.GetMyPlayerInfo(record));
    EXPECT_EQ(NETPLAYER_STATUS_HANDING_OVER, record.GetPlayerStatus());
    // The slot's current driver changes at once, while control of the car stays with Ann's machine
    // until Bo has answered.
    EXPECT_EQ(1, car.mCurrentDriver);
    EXPECT_EQ(CONTROL_PLAYER, car.RVehicle().GetControl()) << "not until the passenger takes it";
    Event change;
    ASSERT_EQ(1, gMainQueue.NextEvent(change));
    EXPECT_EQ(ETYPE_DRIVER_CHANGE, change.GetType());
    // The event's owner is the slot, 3; the passenger is named in the payload by table index, not
    // by NODEID.
    EXPECT_EQ(3, change.GetOwner());
    DriverChange payload;
    ASSERT_TRUE(ReadDriverChange(change, payload));
    EXPECT_EQ(1, payload.mDriver);
    EXPECT_EQ(Impl().FindPlayerIndex(kPassenger), payload.mPlayerIndex);
    // Empties the queue before the identity changes. The copy in change is kept and delivered by
    // hand to the other machine.
    gMainQueue.Clear();

    // The passenger's machine takes the event from the server: it is taking control, then a
    // participant taking control while the driver hands over.
    Be(kPassenger, NETCOMM_MODE_CLIENT);
    Node(kPassenger, Record(NETCOMM_PLAYER_PASSENGER, 3, NetPlayer::kFlagReady, "Bo", "AW_34.car"));
    Node(kDriver, Record(NETCOMM_PLAYER_PARTICIPANT, 3, NetPlayer::kFlagReady, "Ann", "AW_34.car"));
    NetPlayer handing = Record(NETCOMM_PLAYER_PARTICIPANT, 3, NetPlayer::kFlagReady, "Ann", "AW_34.car");
    handing.SetPlayerStatus(NETPLAYER_STATUS_HANDING_OVER);
    Node(kDriver, handing);
    Refresh();
    // The slot still has the control Ann's machine gave it, so it is set to what Bo's machine
    // would have: a car driven elsewhere.
    car.RVehicle().SetControl(CONTROL_REMOTE, false);
    change.mSession = static_cast<uint32_t>(gGameState.mSession);
    Arrives(change, kServerNode);
    ASSERT_TRUE(mNet.GetMyPlayerInfo(record));
    EXPECT_EQ(NETPLAYER_STATUS_TAKING_CONTROL, record.GetPlayerStatus());
    // The event sets Bo's status; his change to participant is checked only after a refresh and a
    // handover step.
    Refresh();
    Impl().UpdateDriverHandover();
    ASSERT_TRUE(mNet.GetMyPlayerInfo(record));
    EXPECT_EQ(NETCOMM_PLAYER_PARTICIPANT, record.GetPlayerType());
    EXPECT_EQ(NETPLAYER_STATUS_TAKING_CONTROL, record.GetPlayerStatus());
    EXPECT_EQ(1, car.mCurrentDriver) << "Bo is driver 1";
    // Kept to be shown to Ann's machine. At this point both records are participants in slot 3,
    // told apart by their status alone.
    const NetPlayer taking = record;

    // The driver's machine sees it and becomes a passenger; the car is driven from afar.
    Be(kDriver, NETCOMM_MODE_CLIENT);
    Node(kDriver, handing);
    Node(kPassenger, taking);
    Refresh();
    // Back to Ann's view of the shared slot, so that the change to CONTROL_REMOTE below is the
    // handover's doing.
    car.RVehicle().SetControl(CONTROL_PLAYER, false);
    Impl().UpdateDriverHandover();
    ASSERT_TRUE(mNet.GetMyPlayerInfo(record));
    EXPECT_EQ(NETCOMM_PLAYER_PASSENGER, record.GetPlayerType());
    EXPECT_EQ(NETPLAYER_STATUS_NOT_IN_CONTROL, record.GetPlayerStatus());
    EXPECT_EQ(CONTROL_REMOTE, car.RVehicle().GetControl());
    // Ann's record as a passenger, which Bo's machine needs to see before it can finish.
    const NetPlayer former = record;

    // Once the former driver's record is a passenger's, the new one is in control.
    Be(kPassenger, NETCOMM_MODE_CLIENT);
    Node(kPassenger, taking);
    Node(kDriver, former);
    Refresh();
    Impl().UpdateDriverHandover();
    ASSERT_TRUE(mNet.GetMyPlayerInfo(record));
    EXPECT_EQ(NETPLAYER_STATUS_IN_CONTROL, record.GetPlayerStatus());
    // The step on Ann's machine left the car remote, so the player's control comes from this last
    // step.
    EXPECT_EQ(CONTROL_PLAYER, car.RVehicle().GetControl());
    // The slot is global; it goes back to a single driver for the tests that follow.
    car.mNumDrivers = 1;
    car.mCurrentDriver = 0;
}

TEST_F(NetCommSlotsTest, ChangeDriversFindsTheOwnCarBySlotIDAfterALowerSlotLeft)
{
    // Slot 1 is empty, so the own car in slot 6 is not at mapped index 6.
    Car(0, 0.0f, CONTROL_REMOTE);
    Car(6, 0.0f, CONTROL_PLAYER);
    // Guards the test itself: if mapped index 6 were slot 6, a lookup by index would pass as well
    // as one by slot ID.
    ASSERT_NE(&gSlots[6], gDynMan.PSlot(6));
    Slot& car = gSlots[6];
    car.mNumDrivers = 2;
    car.SetDriverName(1, "Bo", false);
    Be(41, NETCOMM_MODE_CLIENT);
    Node(kServerNode, Record(NETCOMM_PLAYER_PARTICIPANT, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady, "Host"));
    Node(41, Record(NETCOMM_PLAYER_PARTICIPANT, 6, NetPlayer::kFlagReady, "Ann", "AW_34.car"));
    Node(42, Record(NETCOMM_PLAYER_PASSENGER, 6, NetPlayer::kFlagReady, "Bo", "AW_34.car"));
    Refresh();
    // Succeeds only if the car is found in slot 6, where driver 1 is named Bo like the passenger.
    EXPECT_TRUE(mNet.ChangeDrivers(1));
    EXPECT_EQ(1, car.mCurrentDriver);
    // No passenger of the other driver's name: nothing changes.
    Node(41, Record(NETCOMM_PLAYER_PARTICIPANT, 6, NetPlayer::kFlagReady, "Ann", "AW_34.car"));
    // No record has this name, so asking for driver 0 must fail and leave driver 1 as the current
    // one.
    car.SetDriverName(0, "Nobody", false);
    EXPECT_FALSE(mNet.ChangeDrivers(0));
    EXPECT_EQ(1, car.mCurrentDriver);
    car.mNumDrivers = 1;
    car.mCurrentDriver = 0;
}

// Vehicle names from peers with the sample car installed.
class NetCommVehicleNamesTest : public test::SampleCarFixture
{
protected:
    void SetUp() override
    {
        test::SampleCarFixture::SetUp();
        // Copied from the source tree into the test folder before the car is loaded.
        Write("shared/Standard.HED",
              test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/shared/Standard.HED"));
        const std::string car = CarFile("AW_34.car");
        const char* paths[] = {car.c_str()};
        ASSERT_EQ(1, gVehMan.LoadVehicles(paths, 1));
    }
    void TearDown() override
    {
        // Empties the global vehicle list before the base class tears down, so that it holds no
        // car from this fixture.
        gVehMan.LoadVehicles(nullptr, 0);
        test::SampleCarFixture::TearDown();
    }
};

TEST_F(NetCommVehicleNamesTest, OnlyAPlainInstalledFileNameNamesACar)
{
    NetComm net;
    struct Case
    {
        std::string name;
        bool found;
    };
    // Upper and lower case do not matter, but a name with a path is refused even when its last
    // part is the installed file; it is not cut down to that part.
    const Case cases[] = {
        {"AW_34.car", true},      {"aw_34.CAR", true},        {"AW_35.car", false},
        {"..\\AW_34.car", false}, {"/etc/AW_34.car", false},  {"C:\\AW_34.car", false},
        {"\\\\host\\share\\AW_34.car", false}, {"Aurel\\AW_34.car", false}, {std::string(255, 'x'), false},
        {"", false},              {"..", false},
    };
    for (const Case& c : cases)
    {
        NetPlayer record;
        // The same name goes into both fields, so a refused case cannot be found through the other
        // one.
        record.SetText(NetPlayer::kVehicleFileName, c.name.c_str());
        record.SetText(NetPlayer::kVehicleFile, c.name.c_str());
        EXPECT_EQ(c.found, net.Impl().FindInstalledVehicle(record) >= 0) << c.name;
    }

    // On a server a client's car of any other name stays unloaded and the client is kicked
    // with reason 4 when only installed cars may join.
    const int32_t installedOnly = gPlrFile.MULTI_server_installed_cars_only.Get();
    gPlrFile.MULTI_server_installed_cars_only.Set(1);
    // Set before Enter, so that the connection fetched below is a loopback one and its sent events
    // can be read.
    net.SetConnectionMaker(test::LoopbackConnection::Make);
    net.Enter();
    net.SetMode(NETCOMM_MODE_SERVER);
    test::LoopbackConnection& loopback = test::LoopbackConnection::Of(net.GetConnection()->GetImpl());
    loopback.SetMyNodeID(1);
    NetCommImpl& impl = net.Impl();
    // The table is filled by hand here, without a refresh: index 1 is the client, node 41.
    impl.mNumPlayers = 2;
    impl.mPlayerNodeInfo[1] = NetPlayerNodeInfo{41, 1, 0};
    for (const char* name : {"..\\AW_34.car", "/etc/AW_34.car", "C:\\AW_34.car"})
    {
        // A new record and a cleared join mark start each name afresh, so it gets a kick of its
        // own although the name before it already had one.
        impl.mPlayers[1] = NetPlayer();
        impl.mPlayers[1].SetPlayerType(NETCOMM_PLAYER_PARTICIPANT);
        impl.mPlayers[1].SetSlot(4);
        impl.mPlayers[1].SetText(NetPlayer::kVehicleFileName, name);
        gSlots[4].mNetJoined = false;
        EXPECT_FALSE(impl.CheckParticipant(1, 4, 0)) << name;
        EXPECT_EQ(CONTROL_NONE, gSlots[4].RVehicle().GetControl());
        const auto sent = test::TakeSentEvents(loopback);
        ASSERT_EQ(1u, sent.size()) << name;
        EXPECT_EQ(ETYPE_KICK, sent[0].event.GetType());
        // Byte 4 of the payload holds the reason, which happens to be 4 as well.
        EXPECT_EQ(4, sent[0].event.mPayload[4]);
        EXPECT_FALSE(impl.CheckParticipant(1, 4, 0));
        // TakeSentEvents has already removed the first kick, so an event found here would be a
        // second one.
        EXPECT_TRUE(test::TakeSentEvents(loopback).empty()) << "one kick, not one a frame";
    }
    gSlots[4].mNetJoined = false;
    net.Exit();
    gPlrFile.MULTI_server_installed_cars_only.Set(installedOnly);
}

TEST_F(NetCommVehicleNamesTest, AServerFillsTheSessionsOpponentsWithItsOwnDrivers)
{
    const int32_t opponents = gPlrFile.GAMEOPT_opponents[SETTING_MULTIPLAYER].Get();
    const int32_t limit = gPlrFile.MULTI_max_multi_opponents.Get();
    // Three opponents are asked for and the limit is four. With two nodes already present, two
    // fill-ins are expected.
    gPlrFile.GAMEOPT_opponents[SETTING_MULTIPLAYER].Set(3);
    gPlrFile.MULTI_max_multi_opponents.Set(4);
    NetComm net;
    net.SetConnectionMaker(test::LoopbackConnection::Make);
    net.Enter();
    net.SetMode(NETCOMM_MODE_SERVER);
    test::LoopbackConnection& loopback = test::LoopbackConnection::Of(net.GetConnection()->GetImpl());
    // Away from the identities the loopback gives the nodes it adds (1, 2, ...).
    loopback.SetMyNodeID(100);
    NetCommImpl& impl = net.Impl();
    NetPlayer record;
    record.SetPlayerType(NETCOMM_PLAYER_PARTICIPANT);
    for (const NODEID node : {100, 141})
    {
        loopback.PutNode(node, node == 100 ? 2 : 1);
        record.SetSlot(node == 100 ? 0 : 1);
        loopback.SetNodeData(node, record.Bytes(), static_cast<int32_t>(NetPlayer::kSize));
    }
    // Slots 0 and 1 are marked as held by the two real nodes before fill-ins are added, as the
    // fill-ins need slots of their own.
    impl.ClearSlotsUsed();
    impl.TagSlot(0, 100);
    impl.TagSlot(1, 141);
    impl.RefreshPlayers(true);
    ASSERT_EQ(2, impl.mNumPlayers);
    impl.AddFillInPlayers();
    // The new nodes are counted after this refresh, which brings them into the player table.
    impl.RefreshPlayers(true);
    EXPECT_EQ(4, impl.mNumPlayers) << "two fill-ins reach the limit of four";
    int32_t fillIns = 0;
    for (int32_t index = 0; index < impl.mNumPlayers; ++index)
    {
        const NetPlayer& player = impl.mPlayers[index];
        // A fill-in's record is that of an ordinary ready participant; the kind of its node is
        // what tells it apart.
        if (impl.mPlayerNodeInfo[index].mKind != NetCommImpl::kFillInNodeKind)
            continue;
        ++fillIns;
        EXPECT_EQ(NETCOMM_PLAYER_PARTICIPANT, player.GetPlayerType());
        EXPECT_TRUE(player.TestFlags(NetPlayer::kFlagReady));
        // The only installed car, so each fill-in must have it.
        EXPECT_EQ("AW_34.car", player.GetText(NetPlayer::kVehicleFileName));
        // The slot in the fill-in's record must be marked with its own node, which also rules out
        // two of them sharing a slot.
        EXPECT_EQ(impl.mPlayerNodeInfo[index].mNodeID, impl.mSlotsUsed[player.GetSlot()]);
    }
    EXPECT_EQ(2, fillIns);
    // With all four places taken, a second call must add nobody.
    impl.AddFillInPlayers();
    impl.RefreshPlayers(true);
    EXPECT_EQ(4, impl.mNumPlayers) << "none beyond the limit";
    net.Exit();
    // These options are global, so the values saved at the start are put back.
    gPlrFile.GAMEOPT_opponents[SETTING_MULTIPLAYER].Set(opponents);
    gPlrFile.MULTI_max_multi_opponents.Set(limit);
}

} // namespace
} // namespace qorv
