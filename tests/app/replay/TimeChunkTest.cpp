#include "app/replay/EventSerializer.h"
#include "app/replay/ReplayEventPool.h"
#include "app/replay/TimeChunk.h"
#include "app/slots/Event.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/SmartFile.h"
#include "app/support/ReplayEvents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace qorv;
using test::MakeEvent;

namespace
{

// The bytes of a hex fixture: pairs of hex digits, "#" to the end of a line a comment.
std::string HexFixture(const std::string& name)
{
    std::ifstream in(std::string(CHICANE_FIXTURES_DIR) + "/app/replay/" + name);
    std::string bytes;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        while (words >> word)
            bytes += static_cast<char>(std::stoi(word, nullptr, 16));
    }
    return bytes;
}

class TimeChunkTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(file.ScratchOpen("?|chunk.tmp")); }
    void TearDown() override { file.Close(); }

    // The slices Write makes of the chunk: base time and count of each.
    std::vector<std::pair<float, int32_t>> WriteAll()
    {
        std::vector<std::pair<float, int32_t>> slices;
        TimeSlice slice;
        for (int32_t count; (count = chunk.Write(file, slice)) > 0;)
        {
            EXPECT_EQ(slice.mNumEvents, count);
            slices.emplace_back(slice.mTime, count);
        }
        return slices;
    }

    SmartFile file;
    TimeChunk chunk;
};

TEST_F(TimeChunkTest, AChunkHoldsOneVehicleLocationPerOwnerAndNoClassWithoutAList)
{
    const int32_t free = gReplayEventPool.NumFree();
    EXPECT_FALSE(chunk.Record(MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 3, 1.0f))) << "not open yet";
    chunk.Clear(1.0f);
    EXPECT_TRUE(chunk.Record(MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 3, 1.0f)));
    EXPECT_FALSE(chunk.Record(MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 3, 1.02f)));
    EXPECT_TRUE(chunk.Record(MakeEvent(ECLASS_LOC, ETYPE_SIMPLELOC, 16, 3, 1.02f)));
    EXPECT_TRUE(chunk.Record(MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 4, 1.01f)));
    EXPECT_EQ(gReplayEventPool.NumFree(), free - 3);
    // Class 5 (and 0, 7) and times that are not finite are refused without taking a record.
    EXPECT_FALSE(chunk.Record(MakeEvent(5, 0, 4, 3, 1.0f)));
    Event bad = MakeEvent(ECLASS_SOUND, 0, 4, 3, 1.0f);
    bad.mTime = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(chunk.Record(bad));
    bad.mTime = -std::numeric_limits<float>::infinity();
    EXPECT_FALSE(chunk.Record(bad));
    EXPECT_EQ(gReplayEventPool.NumFree(), free - 3);

    // Owners beyond the slots (a peer's 200, no slot 255) are held, but keep no bit: two
    // vehicle locations of such an owner are both held.
    EXPECT_TRUE(chunk.Record(MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 200, 1.0f)));
    EXPECT_TRUE(chunk.Record(MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 200, 1.01f)));
    bool checked = true;
    EXPECT_EQ(chunk.FindEvent(0, 200, checked), nullptr);
    EXPECT_FALSE(checked);

    // Found, marked checked, removed: the present bit goes, the checked bit stays.
    Event* found = chunk.FindEvent(0, 3, checked);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetType(), ETYPE_ZIPLOC);
    EXPECT_FALSE(checked);
    chunk.SetChecked(0, 3);
    EXPECT_EQ(chunk.FindEvent(0, 3, checked), found);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(chunk.RemoveEvent(found));
    EXPECT_FALSE(chunk.RemoveEvent(found));
    EXPECT_EQ(chunk.FindEvent(0, 3, checked), nullptr);
    EXPECT_EQ(chunk.NumEvents(0), 4);
    // A loose object's location event carries the player's slot as its owner: it neither
    // blocks nor stands for that car's vehicle location.
    chunk.Clear(3.0f);
    EXPECT_TRUE(chunk.Record(MakeEvent(ECLASS_LOC, ETYPE_CONELOC, 40, 0, 3.0f)));
    EXPECT_EQ(chunk.FindEvent(0, 0, checked), nullptr);
    EXPECT_TRUE(chunk.Record(MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 0, 3.01f)));
    ASSERT_NE(chunk.FindEvent(0, 0, checked), nullptr);
    EXPECT_EQ(chunk.FindEvent(0, 0, checked)->GetType(), ETYPE_ZIPLOC);
    EXPECT_TRUE(chunk.RemoveEvent(chunk.FindEvent(0, 0, checked)));
    EXPECT_EQ(chunk.FindEvent(0, 0, checked), nullptr);
    EXPECT_EQ(chunk.NumEvents(0), 1);
    chunk.Clear(2.0f);
    EXPECT_EQ(gReplayEventPool.NumFree(), free);
    EXPECT_EQ(chunk.GetStartTime(), 2.0f);
}

TEST_F(TimeChunkTest, SlicesGatherEventsWithinTwoHundredthsOfTheEarliest)
{
    chunk.Clear(10.0f);
    // Out of order, over three lists.
    chunk.Record(MakeEvent(ECLASS_SYS, ETYPE_FLAG, 4, 255, 10.10f));
    chunk.Record(MakeEvent(ECLASS_SOUND, ETYPE_VEHSOUND, 8, 2, 10.01f));
    chunk.Record(MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 2, 10.05f));
    chunk.Record(MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 1, 10.00f));
    const auto slices = WriteAll();
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[0], std::make_pair(10.00f, 2));
    EXPECT_EQ(slices[1], std::make_pair(10.05f, 1));
    EXPECT_EQ(slices[2], std::make_pair(10.10f, 1));
    EXPECT_FALSE(chunk.IsOpen());
    EXPECT_FALSE(chunk.Record(MakeEvent(ECLASS_SOUND, 0, 4, 2, 10.2f)));

    // The file: the first slice holds the location event first, then the sound event.
    ASSERT_TRUE(file.Rewind());
    uint8_t header[6];
    ASSERT_EQ(file.Read(header, 6), 6);
    EXPECT_EQ(GetFloat(header, 0), 10.0f);
    EXPECT_EQ(header[4] | header[5] << 8, 2);
    Event e;
    ASSERT_TRUE(EventSerializer::ReadEvent(file, 10.0f, e));
    EXPECT_EQ(e.GetClass(), ECLASS_LOC);
    ASSERT_TRUE(EventSerializer::ReadEvent(file, 10.0f, e));
    EXPECT_EQ(e.GetClass(), ECLASS_SOUND);

    // Equal times of different lists share a slice, the location first; an empty chunk writes
    // nothing.
    chunk.Clear(20.0f);
    chunk.Record(MakeEvent(ECLASS_PIT, ETYPE_PIT_STATE, 4, 1, 20.0f));
    chunk.Record(MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 1, 20.0f));
    const int32_t start = file.Tell();
    TimeSlice slice;
    EXPECT_EQ(chunk.Write(file, slice), 2);
    EXPECT_EQ(slice.mFileOffset, start);
    EXPECT_NE(file.Seek(start + 6), -1);
    ASSERT_TRUE(EventSerializer::ReadEvent(file, 20.0f, e));
    EXPECT_EQ(e.GetClass(), ECLASS_LOC);
    ASSERT_TRUE(file.SeekEnd());
    const int32_t end = file.Tell();
    EXPECT_EQ(chunk.Write(file, slice), 0);
    chunk.Clear(21.0f);
    EXPECT_EQ(chunk.Write(file, slice), 0);
    EXPECT_EQ(file.Tell(), end);
}

TEST_F(TimeChunkTest, EqualTimesInOneListComeOutInTheMergeOrder)
{
    chunk.Clear(5.0f);
    // Three sound events at one time: split {a | b c}, the later half first on ties.
    for (int32_t owner : {1, 2, 3})
        chunk.Record(MakeEvent(ECLASS_SOUND, 0, 0, owner, 5.0f));
    TimeSlice slice;
    ASSERT_EQ(chunk.Write(file, slice), 3);
    ASSERT_TRUE(file.Rewind());
    uint8_t header[6];
    file.Read(header, 6);
    std::vector<int32_t> owners;
    Event e;
    while (EventSerializer::ReadEvent(file, 5.0f, e))
        owners.push_back(e.GetOwner());
    EXPECT_EQ(owners, (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(TimeChunkTest, TheWrittenSliceIsTheHandAssembledFixture)
{
    Event location = MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 3, 10.005f);
    for (int32_t i = 0; i < 52; ++i)
        location.mPayload[i] = static_cast<uint8_t>(i);
    Event sound = MakeEvent(ECLASS_SOUND, ETYPE_VEHSOUND, 4, 255, 10.0f);
    const uint8_t soundBytes[] = {0xAA, 0xBB, 0xCC, 0xDD};
    std::memcpy(sound.mPayload, soundBytes, 4);
    chunk.Clear(10.0f);
    chunk.Record(sound);
    chunk.Record(location);
    TimeSlice slice;
    ASSERT_EQ(chunk.Write(file, slice), 2);
    EXPECT_EQ(slice.mTime, 10.0f);

    const std::string expected = HexFixture("two-event-slice.hex");
    ASSERT_EQ(file.Tell(), static_cast<int32_t>(expected.size()));
    ASSERT_TRUE(file.Rewind());
    std::string written(expected.size(), '\0');
    file.Read(written.data(), static_cast<int32_t>(written.size()));
    EXPECT_EQ(written, expected);

    // Read back: the location event 30 ticks after the base, the sound event at the base.
    ASSERT_NE(file.Seek(6), -1);
    Event e;
    ASSERT_TRUE(EventSerializer::ReadEvent(file, 10.0f, e));
    EXPECT_EQ(e.mTime, 10.0f + 30.0f * EventSerializer::kTickSeconds);
    EXPECT_EQ(std::memcmp(e.mPayload, location.mPayload, 52), 0);
    ASSERT_TRUE(EventSerializer::ReadEvent(file, 10.0f, e));
    EXPECT_EQ(e.mTime, 10.0f);
    EXPECT_EQ(e.mHeader, sound.mHeader);
}

TEST(ReplayEventPool, ThePoolStartsWithThirtyTwoAndGrowsByEight)
{
    ReplayEventPool pool;
    EXPECT_EQ(pool.NumRecords(), 32);
    std::vector<Event*> taken;
    for (int32_t i = 0; i < 32; ++i)
        taken.push_back(pool.Take());
    EXPECT_EQ(pool.NumFree(), 0);
    EXPECT_EQ(pool.NumRecords(), 32);
    taken.push_back(pool.Take());
    EXPECT_NE(taken.back(), nullptr);
    EXPECT_EQ(pool.NumRecords(), 40);
    EXPECT_EQ(pool.NumFree(), 7);
    // A record given back is the next one handed out.
    pool.Give(taken[5]);
    EXPECT_EQ(pool.Take(), taken[5]);
    for (Event* e : taken)
        pool.Give(e);
    EXPECT_EQ(pool.NumFree(), 40);
}

} // namespace
