/*
 * Checks the session record a host sends: its byte layout and defaults, the limits of its setters,
 * and its way out of and into the player profile. FillFromPlayerFile builds a record from the
 * host's options, and ApplyToPlayerFile checks a received one and stores it in the options of the
 * receiver. Both work on the global gPlrFile and look scenes up in the global gSceneList, so a
 * scene has to be in the list before a record that names it can be made or taken. The fixture sets
 * that up and clears the list afterwards.
 */
#include "app/net/NetSessionInfo.h"

#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/support/WireLayoutCheck.h"
#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qorv
{
namespace
{

// Joins two bytes with the low one first, so a test can check the stored order without the
// record's own getters. Bytes 0xEE 0x02 give 750.
uint16_t U16(const uint8_t* bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

TEST(NetSessionInfoTest, ANewRecordHoldsTheSessionDefaultsAtTheirOffsets)
{
    NetSessionInfo info;
    const uint8_t* bytes = info.Bytes();
    // The named constants are byte offsets into the record, used here like the plain numbers. 174
    // to 178 are the five switches for practice 1 and 2, the two qualifying sessions and warmup,
    // all on by default.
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
    // Offset 194 is the collision threshold in milliseconds, so the default is 0.2 s. 144 and 148
    // below are the repair and results minutes.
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
    // The damage dynamics flag is bit 1, so the byte at 165 reads 1 << 1 = 2. Index 8 does not fit
    // the byte and must leave it unchanged.
    EXPECT_EQ(2, info.Bytes()[165]);
    EXPECT_TRUE(info.TestFlag(1));
    EXPECT_FALSE(info.TestFlag(0));
    info.SetCollisions(true);
    EXPECT_EQ(1, info.Bytes()[114]);

    // Only the part behind the last backslash is stored. A receiver takes plain names alone, so a
    // host that sent its folders would be refused.
    info.SetGameDatabase("GameData\\Seasons\\SIM_OFFICIAL.gdb");
    EXPECT_EQ("SIM_OFFICIAL.gdb", info.GetGameDatabase());
    // This name has 26 + 10 + 4 = 40 characters. The setter keeps 31, fewer than the 34 bytes of
    // the array, so a terminator still fits.
    info.SetGameDatabase("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.gdb");
    EXPECT_EQ(31u, info.GetGameDatabase().size());
    // A peer's record without a terminator is read no further than its array.
    std::memset(info.Bytes() + 58, 'x', 34);
    // The array ends at 58 + 34 = 92, where the race length begins. Filling that with 'y' makes a
    // read past the end visible in the text.
    std::memset(info.Bytes() + 92, 'y', 4);
    EXPECT_EQ(std::string(34, 'x'), info.GetGameDatabase());
}

TEST(NetSessionInfoTest, EveryFieldHasItsOffsetAndSize)
{
    using K = WireKind;
    using I = NetSessionInfo;
    // Bytes 115, 153 to 155, 171 and 179 belong to no field. Each gap brings the next field to a
    // multiple of its own size, such as 116 for a four-byte number, so a field added or resized
    // here moves those behind it.
    test::ExpectLayout(I::kFields, I::kSize,
                       {
                           {I::kFieldGameName, 0, 26, K::Text},
                           {I::kFieldScene, 26, 32, K::Text},
                           {I::kFieldGameDatabase, 58, 34, K::Text},
                           {I::kFieldRaceLength, 92, 4, K::F32},
                           {I::kFieldSpeedCompensation, 96, 4, K::F32},
                           {I::kFieldConnectionlessNodes, 100, 1, K::U8},
                           {I::kFieldOpponents, 101, 1, K::S8},
                           {I::kFieldClientNodes, 102, 1, K::U8},
                           {I::kFieldMaxPlayers, 103, 1, K::S8},
                           {I::kFieldFuelMultiplier, 104, 1, K::S8},
                           {I::kFieldTireWearMultiplier, 105, 1, K::S8},
                           {I::kFieldDamageMultiplier, 106, 1, K::S8},
                           {I::kFieldFailureRate, 107, 1, K::S8},
                           {I::kFieldServerDataRate, 108, 1, K::S8},
                           {I::kFieldWeather, 109, 1, K::S8},
                           {I::kFieldFlagRules, 110, 1, K::S8},
                           {I::kFieldForceCockpitView, 111, 1, K::U8},
                           {I::kFieldAllowAIControl, 112, 1, K::U8},
                           {I::kFieldTimescaleDedicated, 113, 1, K::U8},
                           {I::kFieldCollisions, 114, 1, K::U8},
                           {I::kFieldPractice1Minutes, 116, 4, K::S32},
                           {I::kFieldPractice2Minutes, 120, 4, K::S32},
                           {I::kFieldQualifyMinutes, 124, 4, K::S32},
                           {I::kFieldSessionLength1, 128, 4, K::S32},
                           {I::kFieldSessionLength2, 132, 4, K::S32},
                           {I::kFieldRaceMinutes, 136, 4, K::S32},
                           {I::kFieldRaceLaps, 140, 4, K::S32},
                           {I::kFieldRepairMinutes, 144, 4, K::S32},
                           {I::kFieldResultsMinutes, 148, 4, K::S32},
                           {I::kFieldSkipFormation, 152, 1, K::U8},
                           {I::kFieldClassFilterIndex, 156, 4, K::S32},
                           {I::kFieldCarFilterIndex, 160, 4, K::U32},
                           {I::kFieldDifficultyType, 164, 1, K::U8},
                           {I::kFieldSessionFlags, 165, 1, K::U8},
                           {I::kFieldPing, 166, 2, K::U16},
                           {I::kFieldPort, 168, 2, K::U16},
                           {I::kFieldConnectionType, 170, 1, K::U8},
                           {I::kFieldAllowedAids, 172, 2, K::S16},
                           {I::kFieldRunPractice1, 174, 1, K::U8},
                           {I::kFieldRunPractice2, 175, 1, K::U8},
                           {I::kFieldRunQualify, 176, 1, K::U8},
                           {I::kFieldRunQualify2, 177, 1, K::U8},
                           {I::kFieldRunWarmup, 178, 1, K::U8},
                           {I::kFieldStartHour, 180, 4, K::S32},
                           {I::kFieldSessionType, 184, 4, K::S32},
                           {I::kFieldRuleBits, 188, 2, K::U16},
                           {I::kFieldPitOpen, 190, 2, K::S16},
                           {I::kFieldPitClosed, 192, 2, K::S16},
                           {I::kFieldCollisionThreshold, 194, 2, K::U16},
                       });
}

// A client's profile with one scene, taking a host's record.
class ApplyToPlayerFileTest : public ::testing::Test
{
protected:
    // Builds a record that is acceptable as it stands: its scene is the only one in the list, and
    // its database is the one the profile already uses. A test can then change one field and know
    // that the result comes from it.
    void SetUp() override
    {
        gSceneList.Clear();
        gSceneList.AddScene(mTrack.data());
        mInfo.SetText(NetSessionInfo::kFieldScene, "Eastmoor");
        mInfo.SetGameDatabase(gPlrFile.GAMEOPT_gdb.Get().c_str());
    }
    void TearDown() override { gSceneList.Clear(); }

    // As a member the string outlives TearDown, so the buffer handed to AddScene stays valid until
    // the list is cleared.
    std::string mTrack = "GameData\\Locations\\Eastmoor\\Eastmoor.trk";
    NetSessionInfo mInfo;
};

TEST_F(ApplyToPlayerFileTest, ValuesOutsideAnOptionsLimitsStoreTheNearestLimit)
{
    // The option runs from 2 to 105. A value outside does not refuse the record but is moved to
    // the nearer end: -5 becomes 2, and 127, the largest the signed byte can carry, becomes 105.
    const struct
    {
        int32_t sent;
        int32_t stored;
    } cases[] = {{-5, 2}, {1, 2}, {8, 8}, {127, 105}};
    for (const auto& c : cases)
    {
        mInfo.Set(NetSessionInfo::kFieldMaxPlayers, c.sent);
        ASSERT_TRUE(mInfo.ApplyToPlayerFile()) << c.sent;
        EXPECT_EQ(gPlrFile.MULTI_max_multi_opponents.Get(), c.stored) << c.sent;
    }
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), 5);
}

TEST_F(ApplyToPlayerFileTest, TheCollisionThresholdIsTakenOnlyWithRuleBitThree)
{
    // A value unlike the 750 ms sent, so a threshold taken by mistake would show.
    gPlrFile.MULTI_collision_threshold.Set(0.3f);
    mInfo.Set(NetSessionInfo::kFieldCollisionThreshold, 750);
    // 0x37 sets bits 0, 1, 2, 4 and 5 and leaves out bit 3, whose value is 8. The field holds 750,
    // but without that bit the profile keeps its own threshold.
    mInfo.Set(NetSessionInfo::kFieldRuleBits, NetSessionInfo::kRuleHalfRate | 0x37);
    ASSERT_TRUE(mInfo.ApplyToPlayerFile());
    EXPECT_FLOAT_EQ(gPlrFile.MULTI_collision_threshold.Get(), 0.3f);
    EXPECT_EQ(gPlrFile.DRIVEAIDS_half_rate.Get(), 1);

    // Now bit 3 stands alone: 750 ms is stored as 0.75 s. The half rate option follows its bit in
    // both directions, so it falls back to 0 here.
    mInfo.Set(NetSessionInfo::kFieldRuleBits, NetSessionInfo::kRuleCollisionThreshold);
    ASSERT_TRUE(mInfo.ApplyToPlayerFile());
    EXPECT_FLOAT_EQ(gPlrFile.MULTI_collision_threshold.Get(), 0.75f);
    EXPECT_EQ(gPlrFile.DRIVEAIDS_half_rate.Get(), 0);
}

TEST_F(ApplyToPlayerFileTest, OnlyPlainNamesOfThisMachinesFilesAreTaken)
{
    // Copies from before the loop, to compare with after each refusal.
    const std::string database = gPlrFile.GAMEOPT_gdb.Get().c_str();
    const std::string track = gPlrFile.SCENE_file.Get().c_str();
    // The first five rows spoil the scene: a step to the parent folder, a drive, a network share,
    // a name not in the list and an empty one. The last two have a good scene and a database name
    // with a path or drive in it. A null database leaves the fixture's good one in place.
    const struct
    {
        const char* scene;
        const char* database;
    } refused[] = {
        {"..\\Eastmoor", nullptr},
        {"C:\\Eastmoor", nullptr},
        {"\\\\host\\share\\Eastmoor", nullptr},
        {"Nowhere", nullptr},
        {"", nullptr},
        {"Eastmoor", "..\\..\\x.gdb"},
        {"Eastmoor", "C:x.gdb"},
    };
    for (const auto& c : refused)
    {
        // Each row starts from the fixture's record, so a bad text cannot carry over and refuse
        // the next row for the wrong reason.
        NetSessionInfo info = mInfo;
        info.SetText(NetSessionInfo::kFieldScene, c.scene);
        if (c.database != nullptr)
            info.SetText(NetSessionInfo::kFieldGameDatabase, c.database);
        info.Set(NetSessionInfo::kFieldMaxPlayers, 9);
        EXPECT_FALSE(info.ApplyToPlayerFile()) << c.scene;
        EXPECT_EQ(database, gPlrFile.GAMEOPT_gdb.Get().c_str()) << c.scene;
    }
    // A refused scene or database name changes no track.
    EXPECT_EQ(track, gPlrFile.SCENE_file.Get().c_str());

    // A plain name of a database this machine does not have: the one in force stays.
    mInfo.SetText(NetSessionInfo::kFieldGameDatabase, "Missing.gdb");
    EXPECT_FALSE(mInfo.ApplyToPlayerFile());
    EXPECT_EQ(database, gPlrFile.GAMEOPT_gdb.Get().c_str());
}

TEST(NetSessionInfoTest, TheCollisionThresholdTravelsInMilliseconds)
{
    // Seconds times 1000, held to what 16 bits can carry: 65.535 s just fits, while 70 s would be
    // 70000 and stays at 65535. Negative times give 0. NaN needs its own row because it fails
    // every comparison, so a plain range check can let it through to an integer conversion that
    // C++ leaves undefined.
    const struct
    {
        float seconds;
        uint16_t field;
    } cases[] = {{0.2f, 200}, {0.3f, 300}, {65.535f, 65535}, {70.0f, 65535}, {0.0f, 0}, {-1.0f, 0}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.field, NetSessionInfo::CollisionThresholdField(c.seconds)) << c.seconds;
}

TEST_F(ApplyToPlayerFileTest, TheHostDescribesItsGameFromItsProfile)
{
    PlayerFile& file = gPlrFile;
    file.SCENE_file.Set(mTrack.c_str());
    file.GAMEOPT_gdb.Set("GameData\\Databases\\SIM_OFFICIAL.gdb");
    file.MULTI_collision_threshold.Set(0.2f);
    file.MULTI_max_multi_opponents.Set(24);
    // The hour every machine's race sessions start at (a dedicated server writes its own over it).
    file.RACECOND_race_start_hour.Set(18);
    // The data rate is not sent as the user set it but chosen by connection type, for example 12
    // for type 2.
    const struct
    {
        int32_t connection;
        int32_t rate;
    } rates[] = {{0, 6}, {1, 8}, {2, 12}, {3, 14}, {4, 32}};
    for (const auto& r : rates)
    {
        file.MULTI_net_connection_type.Set(r.connection);
        NetSessionInfo info;
        ASSERT_TRUE(info.FillFromPlayerFile());
        EXPECT_EQ(r.rate, info.Get(NetSessionInfo::kFieldServerDataRate));
        // Filling the record also writes the chosen rate back to the profile, so the call changes
        // the host's options.
        EXPECT_EQ(r.rate, file.MULTI_net_data_rate.Get());
        // The profile holds the whole track path, but the record carries the scene's short name,
        // which the receiver looks up in its own list.
        EXPECT_EQ("Eastmoor", info.GetText(NetSessionInfo::kFieldScene));
        EXPECT_EQ("SIM_OFFICIAL.gdb", info.GetGameDatabase());
        EXPECT_EQ(200, info.Get(NetSessionInfo::kFieldCollisionThreshold));
        EXPECT_EQ(24, info.Get(NetSessionInfo::kFieldMaxPlayers));
        EXPECT_EQ(18, info.Get(NetSessionInfo::kFieldStartHour));
        EXPECT_EQ(0, info.Get(NetSessionInfo::kFieldClientNodes));
        EXPECT_FALSE(info.TestFlag(NetSessionInfo::kFlagDedicated));
    }
    // Without a scene of that file there is nothing to describe.
    gSceneList.Clear();
    NetSessionInfo none;
    EXPECT_FALSE(none.FillFromPlayerFile());
    // The profile is global, so the options changed here go back to their defaults for later
    // tests. The data rate is among them because FillFromPlayerFile wrote it. The list type is
    // spelled out since the options have different classes and only share the base PFData.
    for (PFData* option : std::initializer_list<PFData*>{&file.SCENE_file, &file.GAMEOPT_gdb, &file.MULTI_collision_threshold,
                                                         &file.MULTI_max_multi_opponents, &file.MULTI_net_connection_type,
                                                         &file.MULTI_net_data_rate, &file.RACECOND_race_start_hour})
        option->Reset();
}

} // namespace
} // namespace qorv
