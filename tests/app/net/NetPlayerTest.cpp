/*
 * Checks the player record that machines exchange as bytes: where its fields lie, what a clear
 * writes, when received bytes are taken and when a record drives a race slot. The tests compare
 * raw bytes from Bytes() with the typed getters, so a shifted field shows even where setter and
 * getter still agree. Each test works on its own record, so their order does not matter.
 */
#include "app/net/NetPlayer.h"

#include "app/support/WireLayoutCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace qorv
{
namespace
{

TEST(NetPlayerTest, EveryFieldHasItsOffsetAndSize)
{
    using K = WireKind;
    // The texts end at 448 + 8 = 456 and the slot byte lies at 512, so bytes 456 to 511 belong to
    // no listed field.
    test::ExpectLayout(NetPlayer::kFields, NetPlayer::kSize,
                       {
                           {NetPlayer::kPlayerType, 0, 4, K::U32},
                           {NetPlayer::kPlayerStatus, 4, 4, K::U32},
                           {NetPlayer::kName, 8, 32, K::Text},
                           {NetPlayer::kNationality, 40, 24, K::Text},
                           {NetPlayer::kVehicleFileName, 64, 32, K::Text},
                           {NetPlayer::kLiveryFileName, 96, 32, K::Text},
                           {NetPlayer::kVehicleFile, 128, 256, K::Text},
                           {NetPlayer::kLobbyUserName, 384, 64, K::Text},
                           {NetPlayer::kIdentity, 448, 8, K::Text},
                           {NetPlayer::kSlot, 512, 1, K::U8},
                           {NetPlayer::kConnectionType, 513, 1, K::U8},
                           {NetPlayer::kViewedSlot, 514, 1, K::U8},
                           {NetPlayer::kReserved515, 515, 1, K::U8},
                           {NetPlayer::kReservedWord0, 516, 2, K::U16},
                           {NetPlayer::kReservedWord1, 518, 2, K::U16},
                           {NetPlayer::kReservedWord2, 520, 2, K::U16},
                           {NetPlayer::kReservedWord3, 522, 2, K::U16},
                           {NetPlayer::kFlags, 524, 1, K::U8},
                       });
}

TEST(NetPlayerTest, ClearSetsTheDefaultsAndKeepsTheReservedBytes)
{
    NetPlayer player;
    // A pattern that is neither 0 nor 255 tells a byte Clear skipped from one it wrote.
    std::memset(player.Bytes(), 0x5A, NetPlayer::kSize);
    player.Clear();
    const uint8_t* b = player.Bytes();
    EXPECT_EQ(player.GetPlayerType(), 0u);
    EXPECT_EQ(player.GetPlayerStatus(), 0u);
    // A zero in the first byte makes a text empty, whatever stands behind it.
    for (size_t text : {8u, 40u, 64u, 96u, 128u, 384u})
        EXPECT_EQ(b[text], 0) << text;
    // 255 lies outside the race slots 0 to 103, so a cleared record names none.
    EXPECT_EQ(b[512], 255);
    EXPECT_EQ(b[513], 0);
    EXPECT_EQ(b[514], 255);
    EXPECT_EQ(b[515], 255);
    for (size_t i = 516; i < 525; ++i)
        EXPECT_EQ(b[i], 0) << i;
    // The reserved bytes behind the texts are the record's own.
    EXPECT_EQ(b[456], 0x5A);
    // 456 and 511 are the two ends of the gap, where a clear that runs too far would show first.
    EXPECT_EQ(b[511], 0x5A);
}

TEST(NetPlayerTest, AReceivedRecordIsTakenOnlyWholeAndReadWithinItsArrays)
{
    NetPlayer player;
    // The extra byte keeps the call with one byte too many inside real memory.
    std::vector<uint8_t> bytes(NetPlayer::kSize + 1, 'z');
    EXPECT_FALSE(player.Read(bytes.data(), NetPlayer::kSize - 1));
    EXPECT_FALSE(player.Read(bytes.data(), NetPlayer::kSize + 1));
    EXPECT_FALSE(player.Read(nullptr, NetPlayer::kSize));
    // The refused reads left the default; a copied 'z' would read as 122.
    EXPECT_EQ(player.GetSlot(), 255);
    ASSERT_TRUE(player.Read(bytes.data(), NetPlayer::kSize));
    // No terminator anywhere: every text stops at its array.
    EXPECT_EQ(player.GetText(NetPlayer::kName), std::string(32, 'z'));
    EXPECT_EQ(player.GetText(NetPlayer::kIdentity), std::string(8, 'z'));
    EXPECT_EQ(player.GetText(NetPlayer::kVehicleFile), std::string(256, 'z'));
}

TEST(NetPlayerTest, OnlyAReadyParticipantWithARaceSlotDrivesIt)
{
    // Driving takes all three: participant type, ready flag and a slot up to 103. Each refused row
    // breaks one of them. The server flag does not count, neither against a ready player nor in
    // place of the ready flag.
    const struct
    {
        uint32_t type;
        uint8_t flags;
        int32_t slot;
        bool drives;
    } cases[] = {
        {NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kFlagReady, 0, true},
        {NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kFlagReady | NetPlayer::kFlagServer, 103, true},
        {NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kFlagReady, 104, false},
        {NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kFlagReady, 254, false},
        {NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kFlagServer, 3, false},
        {NETCOMM_PLAYER_PASSENGER, NetPlayer::kFlagReady, 3, false},
        {NETCOMM_PLAYER_NONE, NetPlayer::kFlagReady, 3, false},
        {7, NetPlayer::kFlagReady, 3, false},
    };
    for (const auto& c : cases)
    {
        NetPlayer player;
        player.SetPlayerType(c.type);
        player.SetFlags(c.flags);
        player.SetSlot(c.slot);
        EXPECT_EQ(player.DrivesSlot(), c.drives) << c.type << " " << int(c.flags) << " " << c.slot;
    }
}

} // namespace
} // namespace qorv
