// The response object: its log, the room it makes for a joining player and the node data it
// stores in the player table.
#include "app/net/NetCommResponse.h"

#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/support/LifeCycleTrace.h"
#include "engine/network/Connection.h"
#include "engine/network/Node.h"
#include "platform/DataPath.h"
#include "support/BoxProbe.h"
#include "app/support/NetCommOnLoopback.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Calls the response object's handlers directly, in place of a running network engine, and checks
// what they leave behind: lines in a log file, nodes gone from the connection, entries in the
// player table and bytes of sync data. The fixture's base supplies mNet and a loopback connection
// on which tests place nodes by hand. Tests that depend on the opponent limit set it in gPlrFile
// first and call PublishShared afterwards, before a handler runs.
class NetCommResponseTest : public test::NetCommOnLoopback
{
protected:
    NetCommResponse& Response() { return mNet.Impl().mResponse; }
    // Lists the node kinds in index order. The lock is held from the count to the last read, so
    // both see the same node list.
    std::vector<int32_t> Kinds()
    {
        std::vector<int32_t> kinds;
        Connection& connection = *mNet.GetConnection();
        connection.LockNodes();
        for (int32_t i = 0; i < connection.GetNodeCount(); ++i)
            kinds.push_back(connection.GetNodeAt(static_cast<uint8_t>(i))->GetKind());
        connection.UnlockNodes();
        return kinds;
    }

    test::TempDir mDir;
    // Built from mDir, which must stay declared above it because members are initialised in
    // declaration order.
    std::string mLog = mDir / "NetCommResponse.txt";
};

TEST_F(NetCommResponseTest, BelowTraceLevelTwoTheLogIsNeverMade)
{
    for (int32_t level : {0, 1})
    {
        Response().SetLog(mLog, level);
        Response().OnSystemMessage("Started", 0);
        Response().OnJoinRequest("10.0.0.7");
        // Checks for the file itself, so even an empty log made by SetLog would fail.
        EXPECT_FALSE(std::filesystem::exists(mLog)) << level;
    }
}

TEST_F(NetCommResponseTest, TheFirstLineOfARunReplacesTheFileAndLaterOnesAppend)
{
    // Old content is planted so that replacing can be told from appending: the expected text
    // starts at the header and holds nothing of this line.
    mDir.Write("NetCommResponse.txt", "an older run's log\n");
    Response().SetLog(mLog, 2);
    Response().OnSystemMessage("Started", 2);
    Response().OnNodeRemove("10.0.0.7", 3, 1);
    // Leaves no line at level 2: the expected text goes straight from the node removal to the row
    // of w's.
    Response().OnTrafficMessage("<OUT > dropped");
    // 3000 characters are cut to kMaxLine. The stamp is not part of that count, and the cut line
    // still ends in a newline.
    Response().WriteToLog("%s", std::string(3000, 'w').c_str());
    // Each line's stamp is the game clock's.
    const std::string log =
        std::regex_replace(test::TempDir::Read(mLog), std::regex("[0-9]{3}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} "), "000:00:00.000 ");
    const std::string expected = "NetComm Response Object log file\n-----\n\n"
                                 "000:00:00.000 System Message(2): \"Started\"\n"
                                 "000:00:00.000 Node Remove: (address: 10.0.0.7 nodeID=3, Index=1)\n"
                                 "000:00:00.000 " +
                                 std::string(NetCommResponse::kMaxLine, 'w') + "\n";
    EXPECT_EQ(log, expected);
}

TEST_F(NetCommResponseTest, AtTraceLevelTwoTheLogIsWrittenInTheLogFolder)
{
    ASSERT_TRUE(test::TraceCapture::Start());
    // SetLog is not called in this test. The layer is left and entered again once the trace has
    // started, and the log must then turn up in the configured folder.
    mNet.Exit();
    mNet.Enter();
    Response().OnJoinResult(false, "10.0.0.3");
    const std::string path = platform::ResolveDataPath(std::string(gConfig.GetFolder(CONFIG_LOGDIR)) + "NetCommResponse.txt");
    EXPECT_NE(test::TempDir::Read(path).find("Join Fail @ 10.0.0.3\n"), std::string::npos);
}

TEST_F(NetCommResponseTest, TheTimeStampShowsHoursMinutesSecondsAndMilliseconds)
{
    // 3723.5 s is 3600 + 120 + 3.5, so 1 hour, 2 minutes and 3.500 seconds. A negative time shows
    // as zero, and 360000 s is 100 hours, which uses all three hour digits.
    const struct
    {
        double seconds;
        const char* stamp;
    } cases[] = {{0.0, "000:00:00.000"}, {61.25, "000:01:01.250"}, {3723.5, "001:02:03.500"},
                 {-5.0, "000:00:00.000"}, {360000.0, "100:00:00.000"}};
    for (const auto& c : cases)
        EXPECT_EQ(NetCommResponse::FormatStamp(c.seconds), c.stamp) << c.seconds;
}

TEST_F(NetCommResponseTest, AJoinRequestToAFullSessionRemovesAFillInFirst)
{
    gPlrFile.MULTI_max_multi_opponents.Set(4);
    mNet.Impl().PublishShared();
    Loopback().PutNode(1, 2);
    Loopback().PutNode(2, 1);
    Loopback().PutNode(3, 3); // a fill-in driver
    Loopback().PutNode(4, 1);
    // Four nodes fill the limit of four, yet a join is possible because the node of kind 3 can
    // give up its place.
    EXPECT_TRUE(Response().CanAcceptJoin());
    Response().OnJoinRequest("10.0.0.9");
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{2, 1, 1}));
    EXPECT_TRUE(Response().CanAcceptJoin());
    Loopback().PutNode(5, 1);
    // Full again, now without a fill-in: the join is refused and the request below removes nobody.
    EXPECT_FALSE(Response().CanAcceptJoin());
    Response().OnJoinRequest("10.0.0.10");
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{2, 1, 1, 1}));
}

TEST_F(NetCommResponseTest, NodeDataIsStoredOnlyWholeAndAnEmptyRecordStillCounts)
{
    NetCommImpl& impl = mNet.Impl();
    gPlrFile.MULTI_max_multi_opponents.Set(8);
    mNet.SetMode(NETCOMM_MODE_SERVER);
    impl.PublishShared();
    NetPlayer record;
    record.SetPlayerType(NETCOMM_PLAYER_PARTICIPANT);
    record.SetFlags(NetPlayer::kFlagReady);
    record.SetSlot(3);
    record.SetText(NetPlayer::kName, "Ana");
    // A stale name at index 1 shows that a record without data clears the entry instead of keeping
    // the old one.
    impl.mPlayers[1].SetText(NetPlayer::kName, "left over");

    test::BoxProbe probe;
    Response().OnGetNodeData(0, 50, 1, 0, record.Bytes(), static_cast<int32_t>(NetPlayer::kSize));
    Response().OnGetNodeData(1, 51, 1, 0, nullptr, 0);
    // Refused before anything is written: an index past the table, another size.
    Response().OnGetNodeData(208, 52, 1, 0, record.Bytes(), static_cast<int32_t>(NetPlayer::kSize));
    Response().OnGetNodeData(-1, 52, 1, 0, record.Bytes(), static_cast<int32_t>(NetPlayer::kSize));
    Response().OnGetNodeData(2, 53, 1, 0, record.Bytes(), 527);
    // A NODEID that another index holds.
    Response().OnGetNodeData(3, 50, 1, 0, record.Bytes(), static_cast<int32_t>(NetPlayer::kSize));
    EXPECT_EQ(probe.Count(), 0u);
    // Only indices 0 and 1 were stored; the empty record at index 1 counts as a player, with no
    // name and slot 255.
    EXPECT_EQ(impl.mNumPlayers, 2);
    EXPECT_EQ(impl.mPlayerNodeInfo[1].mNodeID, 51);
    EXPECT_EQ(impl.mPlayers[1].GetText(NetPlayer::kName), "");
    EXPECT_EQ(impl.mPlayers[1].GetSlot(), 255);
    EXPECT_EQ(impl.mPlayers[0].GetText(NetPlayer::kName), "Ana");
    // The slot map follows the stored record: Ana asked for slot 3 and her node is 50.
    EXPECT_EQ(impl.mSlotNodes[3], 50);
    EXPECT_EQ(impl.mPlayerNodeInfo[2].mNodeID, NODEID_UNKNOWN);
    // Node 50 is still found at index 0, so the attempt to store it at index 3 did not take it
    // over.
    EXPECT_EQ(impl.FindPlayerIndex(50), 0);
}

TEST_F(NetCommResponseTest, AClientHoldsNoMoreNodesThanTheSessionsLimit)
{
    NetCommImpl& impl = mNet.Impl();
    mNet.SetMode(NETCOMM_MODE_CLIENT);
    gPlrFile.MULTI_max_multi_opponents.Set(2);
    impl.PublishShared();
    NetPlayer record;
    // Five different nodes, 60 to 64, are offered; with a limit of two, only two are counted.
    for (int32_t i = 0; i < 5; ++i)
        Response().OnGetNodeData(i, 60 + i, 1, 0, record.Bytes(), static_cast<int32_t>(NetPlayer::kSize));
    EXPECT_EQ(impl.mNumPlayers, 2);
}

TEST_F(NetCommResponseTest, TheSyncDataCarriesTheSessionChangeOnce)
{
    mNet.Impl().PublishShared();
    gGameState.mSession = GSESS_QUALIFY;
    gGameState.mSessionAdvance = 1;
    // Takes over the pending session change and resets the game's own flag. The first sync data
    // read afterwards carries 1 in its second byte, the next one 0.
    mNet.ProcessOutgoing();
    EXPECT_EQ(gGameState.mSessionAdvance, 0);
    uint8_t data[kSyncDataCapacity] = {};
    // Starts below zero so that the later check proves the handler wrote a clock value.
    double clock = -1.0;
    int32_t length = 0;
    ASSERT_TRUE(Response().OnGetSyncData(2, clock, data, length));
    EXPECT_EQ(length, 2);
    EXPECT_EQ(data[0], GSESS_QUALIFY);
    EXPECT_EQ(data[1], 1);
    EXPECT_GE(clock, 0.0);
    ASSERT_TRUE(Response().OnGetSyncData(2, clock, data, length));
    EXPECT_EQ(data[1], 0);
}

} // namespace
} // namespace qorv
