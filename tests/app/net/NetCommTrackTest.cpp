// The server's qualification order and the client's taking of it, and the track's opening.
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/race/Score.h"
#include "app/slots/Slot.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qorv
{
namespace
{

class NetCommTrackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
        {
            mStart[slot] = gSlots[slot].PScore()->mStartPlace;
            gSlots[slot].PScore()->mStartPlace = -1;
        }
    }
    void TearDown() override
    {
        for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
            gSlots[slot].PScore()->mStartPlace = mStart[slot];
    }

    NetCommImpl& Impl() { return mNet.Impl(); }
    static int32_t StartPlace(int32_t slot) { return gSlots[slot].PScore()->mStartPlace; }
    // A player record at the table's next index.
    void Player(NODEID node, uint32_t type, int32_t slot, bool ready, int32_t place)
    {
        const int32_t i = Impl().mNumPlayers++;
        NetPlayer& player = Impl().mPlayers[i];
        player.SetPlayerType(type);
        player.SetSlot(slot);
        player.SetFlags(ready ? NetPlayer::kFlagReady : 0);
        Impl().mPlayerNodeInfo[i].mNodeID = node;
        if (slot >= 0 && slot < kMaxRaceVehicles)
            gSlots[slot].PScore()->mStartPlace = place;
    }
    std::vector<NODEID> Order() const
    {
        const SyncNotice& notice = mNet.Impl().mSyncNotice;
        return std::vector<NODEID>(notice.mOrder, notice.mOrder + notice.mCount);
    }

    NetComm mNet;
    std::array<int32_t, kMaxRaceVehicles> mStart{};
};

TEST_F(NetCommTrackTest, TheServerOrdersPlacedParticipantsFirstThenTheRestBySlot)
{
    mNet.SetMode(NETCOMM_MODE_SERVER);
    Player(60, NETCOMM_PLAYER_PARTICIPANT, 3, true, 2);
    Player(61, NETCOMM_PLAYER_PARTICIPANT, 1, true, 1);
    Player(62, NETCOMM_PLAYER_PARTICIPANT, 5, true, -1); // no place
    Player(63, NETCOMM_PLAYER_PARTICIPANT, 9, false, 1); // not ready: listed without a place
    Player(64, NETCOMM_PLAYER_PARTICIPANT, 2, true, -1);
    Player(65, NETCOMM_PLAYER_NONE, 7, true, 1); // a spectator: not listed
    Impl().BuildQualificationOrder();
    EXPECT_EQ((std::vector<NODEID>{61, 60, 63, 64, 62}), Order());
    EXPECT_EQ(1, StartPlace(1));
    EXPECT_EQ(2, StartPlace(3));
    EXPECT_EQ(4, StartPlace(2));
    EXPECT_EQ(5, StartPlace(5));
    // The rest keep their index + 1.
    EXPECT_EQ(10, StartPlace(9));
    EXPECT_EQ(8, StartPlace(7));
    EXPECT_EQ(1, StartPlace(0));
}

TEST_F(NetCommTrackTest, AClientTakesTheOrderAndStartsBehindItWhenNotListed)
{
    mNet.SetMode(NETCOMM_MODE_CLIENT);
    Impl().mSlotNodes[2] = 50;
    Impl().mSlotNodes[4] = 51;
    SyncNotice& notice = Impl().mSyncNotice;
    notice.mSessionType = 6;
    notice.mCount = 3;
    notice.mOrder[0] = 51;
    notice.mOrder[1] = 77; // drives no slot here
    notice.mOrder[2] = 50;
    Impl().ApplyQualificationOrder();
    EXPECT_EQ(1, StartPlace(4));
    EXPECT_EQ(3, StartPlace(2));
    // This machine's car (slot 0 of the player) is not in the list: behind the three.
    EXPECT_EQ(4, StartPlace(0));
    EXPECT_EQ(4, gSlots[0].PScore()->mPlace);

    // A notice without an order leaves every place.
    gSlots[0].PScore()->mStartPlace = 7;
    notice.mCount = 0;
    Impl().ApplyQualificationOrder();
    EXPECT_EQ(7, StartPlace(0));
}

TEST_F(NetCommTrackTest, AClientOpensTheTrackAfterFiveSecondsOfFrames)
{
    mNet.SetMode(NETCOMM_MODE_CLIENT);
    mNet.SetTrackOpen(true);
    EXPECT_FALSE(mNet.IsTrackOpen());
    // Frames of 1/1000 s count as 0.01 s, frames of 2 s as 0.5 s.
    for (int32_t frame = 0; frame < 499; ++frame)
        Impl().AdvanceTrackOpening(0.001f);
    EXPECT_FALSE(mNet.IsTrackOpen());
    Impl().AdvanceTrackOpening(2.0f);
    EXPECT_TRUE(mNet.IsTrackOpen());
    EXPECT_EQ(-1.0f, Impl().mTrackOpenCountdown);

    mNet.SetTrackOpen(true);
    for (int32_t frame = 0; frame < 9; ++frame)
        Impl().AdvanceTrackOpening(2.0f);
    mNet.SetTrackOpen(false);
    EXPECT_FALSE(mNet.IsTrackOpen());
    Impl().AdvanceTrackOpening(2.0f);
    EXPECT_FALSE(mNet.IsTrackOpen());
}

TEST_F(NetCommTrackTest, TheServerOpensAndClosesAtOnce)
{
    mNet.SetMode(NETCOMM_MODE_SERVER);
    mNet.SetTrackOpen(true);
    EXPECT_TRUE(mNet.IsTrackOpen());
    Impl().AdvanceTrackOpening(2.0f);
    mNet.SetTrackOpen(false);
    EXPECT_FALSE(mNet.IsTrackOpen());
}

} // namespace
} // namespace qorv
