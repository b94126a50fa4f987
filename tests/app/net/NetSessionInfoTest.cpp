#include "app/net/NetSessionInfo.h"

#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qorv
{
namespace
{

uint16_t U16(const uint8_t* bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

TEST(NetSessionInfoTest, ANewRecordHoldsTheSessionDefaultsAtTheirOffsets)
{
    NetSessionInfo info;
    const uint8_t* bytes = info.Bytes();
    const struct
    {
        size_t offset;
        int value;
    } bytesSet[] = {
        {NetSessionInfo::kMaxPlayers, 16},
        {NetSessionInfo::kFuelMultiplier, 1},
        {NetSessionInfo::kTireWearMultiplier, 1},
        {NetSessionInfo::kDamageMultiplier, 100},
        {NetSessionInfo::kFailureRate, 1},
        {NetSessionInfo::kAllowAIControl, 1},
        {NetSessionInfo::kSkipFormation, 1},
        {NetSessionInfo::kCollisions, 0},
        {174, 1},
        {175, 1},
        {176, 1},
        {177, 1},
        {178, 1},
    };
    for (const auto& b : bytesSet)
        EXPECT_EQ(b.value, bytes[b.offset]) << b.offset;
    EXPECT_EQ(200, U16(bytes, 194));
    EXPECT_EQ(0, GetInt(bytes, 144));
    EXPECT_EQ(0, GetInt(bytes, 148));
    EXPECT_FALSE(info.GetCollisions());
}

TEST(NetSessionInfoTest, FlagsCollisionsAndTheGameDatabaseKeepToTheirBytes)
{
    NetSessionInfo info;
    info.SetFlag(NetSessionInfo::kFlagDamageDynamics, true);
    info.SetFlag(8, true); // no such bit
    EXPECT_EQ(2, info.Bytes()[165]);
    EXPECT_TRUE(info.TestFlag(1));
    EXPECT_FALSE(info.TestFlag(0));
    info.SetCollisions(true);
    EXPECT_EQ(1, info.Bytes()[114]);

    info.SetGameDatabase("GameData\\Seasons\\SIM_OFFICIAL.gdb");
    EXPECT_EQ("SIM_OFFICIAL.gdb", info.GetGameDatabase());
    info.SetGameDatabase("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.gdb");
    EXPECT_EQ(31u, info.GetGameDatabase().size());
    // A peer's record without a terminator is read no further than its array.
    std::memset(info.Bytes() + 58, 'x', 34);
    std::memset(info.Bytes() + 92, 'y', 4);
    EXPECT_EQ(std::string(34, 'x'), info.GetGameDatabase());
}

} // namespace
} // namespace qorv
