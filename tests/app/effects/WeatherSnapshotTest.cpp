// The weather's record in a saved game state: the pending forecast relative to the clock and
// the conditions, written and read back, and records that cannot be taken.
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using namespace qorv;

// A record starts with a count byte followed by three zero bytes, then has room for 144 entries of
// three floats (time relative to the clock, air temperature, conditions value), and ends with the
// current conditions as floats. The conditions therefore sit at a fixed offset, however few
// entries are in use.
constexpr size_t kFirstEntry = 4;
constexpr size_t kConditionsAt = 4 + 144 * 12;

TEST(WeatherSnapshotTest, FutureNodesComeBackRelativeToTheClock)
{
    Weather saved;
    saved.mNodes = {{0.0f, 15.0f, 0.2f}, {100.0f, 16.0f, 0.3f}, {200.0f, 17.0f, 0.9f}, {300.0f, 18.0f, 0.4f}};
    // Set by hand to agree with the clock at 150, since no Advance runs here. The node at 0 is
    // past and is left out, so three entries remain: the current one at 100 - 150 = -50, then 50
    // and 150.
    saved.mCurrentNode = 1;
    saved.SetCurrentConditions({1.0f, 0.25f, 0.5f, 0.75f, 18.5f, 24.25f});
    gSimClock.mTime = 150.0;
    // The 0xAA fill shows that saving itself writes the zeros checked in bytes 1 to 3.
    std::vector<uint8_t> record(Weather::kSnapshotSize, 0xAA);
    saved.SaveSnapshot(record.data());
    EXPECT_EQ(record[0], 3);
    EXPECT_EQ(record[1], 0);
    EXPECT_EQ(record[2], 0);
    EXPECT_EQ(record[3], 0);
    EXPECT_EQ(GetFloat(record.data(), kFirstEntry), -50.0f);
    EXPECT_EQ(GetFloat(record.data(), kFirstEntry + 12), 50.0f);
    EXPECT_EQ(GetFloat(record.data(), kConditionsAt + 20), 24.25f);

    gSimClock.mTime = 1000.0;
    Weather restored;
    restored.mLineDrying = 0.25f;
    ASSERT_TRUE(restored.RestoreSnapshot(record.data()));
    ASSERT_EQ(restored.mNodes.size(), 3u);
    // The current entry would land at 1000 - 50 = 950 but is moved up to the clock; the later ones
    // keep their distance, 1000 + 50 and 1000 + 150.
    const float times[] = {1000.0f, 1050.0f, 1150.0f};
    const float conditions[] = {0.3f, 0.9f, 0.4f};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(restored.mNodes[i].et, times[i]);
        EXPECT_EQ(restored.mNodes[i].conditions, conditions[i]);
    }
    EXPECT_EQ(restored.mCurrentNode, 0u);
    EXPECT_EQ(restored.mConditions.offPathWetness, 0.75f);
    // Reading the wetness by distance shows that restoring also refreshes the wetness across the
    // track, not just the conditions fields.
    EXPECT_EQ(restored.GetWetnessByDistance(5.0f), 0.75f);
    // The line drying is not part of the record, so the value set before the restore stays.
    EXPECT_EQ(restored.mLineDrying, 0.25f);
}

TEST(WeatherSnapshotTest, AtMost143FutureNodesAreKept)
{
    Weather saved;
    for (int32_t i = 0; i < 300; ++i)
        saved.mNodes.push_back({static_cast<float>(i) * 60.0f, 20.0f, 0.2f});
    gSimClock.mTime = 30.0;
    std::vector<uint8_t> record(Weather::kSnapshotSize);
    saved.SaveSnapshot(record.data());
    // The current node plus 143 future ones fill the table; the other 156 are dropped.
    EXPECT_EQ(record[0], 144);
    EXPECT_EQ(GetFloat(record.data(), kFirstEntry + 143 * 12), 143.0f * 60.0f - 30.0f);
    Weather restored;
    ASSERT_TRUE(restored.RestoreSnapshot(record.data()));
    EXPECT_EQ(restored.mNodes.size(), 144u);
    EXPECT_EQ(restored.mNodes.back().et, 30.0f + 143.0f * 60.0f - 30.0f);

    // A client has no forecast: no entries, and none come back.
    Weather client;
    client.SaveSnapshot(record.data());
    EXPECT_EQ(record[0], 0);
    // A count of zero clears the 144 nodes restored before, rather than leaving them in place.
    ASSERT_TRUE(restored.RestoreSnapshot(record.data()));
    EXPECT_FALSE(restored.HasForecast());
}

TEST(WeatherSnapshotTest, UnsoundRecordsChangeNothingAndHandMadeOrderIsRepaired)
{
    Weather saved;
    saved.mNodes = {{0.0f, 20.0f, 0.2f}, {60.0f, 20.0f, 0.5f}};
    gSimClock.mTime = 0.0;
    std::vector<uint8_t> record(Weather::kSnapshotSize);
    saved.SaveSnapshot(record.data());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        size_t at;
        float value;
        uint8_t count;
    };
    // Each case spoils one thing in a sound record. Offset 0 means that only the count changes,
    // and 2 is the record's true count.
    for (const Case& c : {Case{"145 entries", 0, 0.0f, 145}, Case{"NaN time", kFirstEntry + 12, nan, 2},
                          Case{"infinite rain", kConditionsAt + 4, std::numeric_limits<float>::infinity(), 2},
                          Case{"negative wetness", kConditionsAt + 8, -0.5f, 2},
                          Case{"track at 3e38 degrees", kConditionsAt + 20, 3e38f, 2},
                          Case{"conditions 2", kFirstEntry + 20, 2.0f, 2}})
    {
        std::vector<uint8_t> bad = record;
        bad[0] = c.count;
        if (c.at != 0)
            PutFloat(bad.data(), c.at, c.value);
        Weather weather;
        weather.mNodes = {{0.0f, 11.0f, 0.2f}};
        EXPECT_FALSE(Weather::IsSnapshotSound(bad.data())) << c.name;
        EXPECT_FALSE(weather.RestoreSnapshot(bad.data())) << c.name;
        // The node set beforehand is still there, so a record is refused before any of it is
        // applied.
        EXPECT_EQ(weather.mNodes.size(), 1u) << c.name;
    }

    // Entries out of order, at one time or not after the current one: sorted, the repeats and
    // the past dropped, so every step divides by a positive span.
    std::vector<uint8_t> shuffled = record;
    // With the clock at 0, the first entry is the current one. The -5 and the second 0 are not
    // after it and one 100 is a repeat, which leaves 0, 100 and 300.
    const float entryTimes[] = {0.0f, 300.0f, 100.0f, 100.0f, -5.0f, 0.0f};
    shuffled[0] = 6;
    for (size_t i = 0; i < 6; ++i)
    {
        PutFloat(shuffled.data(), kFirstEntry + i * 12, entryTimes[i]);
        PutFloat(shuffled.data(), kFirstEntry + i * 12 + 4, 20.0f);
        PutFloat(shuffled.data(), kFirstEntry + i * 12 + 8, 0.5f);
    }
    Weather weather;
    ASSERT_TRUE(weather.RestoreSnapshot(shuffled.data()));
    ASSERT_EQ(weather.mNodes.size(), 3u);
    EXPECT_EQ(weather.mNodes[1].et, 100.0f);
    EXPECT_EQ(weather.mNodes[2].et, 300.0f);
}

} // namespace
