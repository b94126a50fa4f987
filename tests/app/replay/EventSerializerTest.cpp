/*
 * Checks the byte form of single events by writing them to a temporary slice file, reading them
 * back and skipping over them. Both the writer and the reader are given the slice's base time,
 * because an event stores at most a one-byte tick offset from it, not its full time. The first
 * test covers intact events of several classes and sizes; the second feeds cut or altered bytes
 * and compares what reading and skipping each accept.
 */
#include "app/replay/EventSerializer.h"
#include "app/slots/Event.h"
#include "engine/util/SmartFile.h"
#include "app/support/ReplayEvents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace qorv;
using test::MakeEvent;
using test::SliceFile;

namespace
{

TEST(EventSerializer, EventsComeBackWithTheirSliceTimesAndSizes)
{
    const float base = 10.0f;
    struct Case
    {
        const char* what;
        Event event;
        int32_t bytes;
        // The tick byte, -1 for none.
        int32_t tick;
        // The time expected after reading: the base plus whole ticks, or just the base where no
        // tick is stored, so the sound event's 0.015 s is lost.
        float readTime;
    };
    // Sizes are 4 header bytes, 4 session bytes, one tick byte for the ZIPLOC events, then the
    // payload: 52 + 9 = 61, but 16 + 8 = 24 for the simple location. An offset of 0.01 s gives
    // tick 60 and 0.002 s gives 12, so a tick is about 1/6000 s.
    const Case cases[] = {
        {"location at the base time", MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 3, base), 61, 0, base},
        {"location 0.01 s on", MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 4, base + 0.01f), 61, 60,
         base + 60.0f * EventSerializer::kTickSeconds},
        {"sound event", MakeEvent(ECLASS_SOUND, ETYPE_VEHSOUND, 12, 5, base + 0.015f), 20, -1, base},
        {"empty race-control event", MakeEvent(ECLASS_SYS, ETYPE_FLAG, 0, 255, base + 0.005f), 8, -1, base},
        {"empty location event", MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 0, 6, base + 0.002f), 9, 12,
         base + 12.0f * EventSerializer::kTickSeconds},
        {"simple location, no tick", MakeEvent(ECLASS_LOC, ETYPE_SIMPLELOC, 16, 7, base + 0.01f), 24, -1, base},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SliceFile slice("?|serializer.tmp");
        SmartFile& file = slice.File();
        ASSERT_TRUE(EventSerializer::WriteEvent(file, base, c.event));
        EXPECT_EQ(file.Tell(), c.bytes);
        EXPECT_EQ(EventSerializer::EncodedSize(c.event), c.bytes);
        ASSERT_TRUE(file.Rewind());
        // The largest case, 61 bytes, must fit here; a longer one needs a bigger buffer.
        uint8_t bytes[64] = {};
        ASSERT_EQ(file.Read(bytes, c.bytes), c.bytes);
        // The header word first, little-endian, then the session word.
        EXPECT_EQ(bytes[0], c.event.mHeader & 0xFF);
        EXPECT_EQ(bytes[3], c.event.mHeader >> 24);
        EXPECT_EQ(bytes[4], 5);
        if (c.tick >= 0)
        {
            EXPECT_EQ(bytes[8], c.tick);
        }

        ASSERT_TRUE(file.Rewind());
        Event read;
        ASSERT_TRUE(EventSerializer::ReadEvent(file, base, read));
        EXPECT_EQ(read.mHeader, c.event.mHeader);
        EXPECT_EQ(read.mSession, c.event.mSession);
        EXPECT_EQ(read.mTime, c.readTime);
        EXPECT_EQ(std::memcmp(read.mPayload, c.event.mPayload, static_cast<size_t>(c.event.GetSize())), 0);
        EXPECT_EQ(file.Tell(), c.bytes);
        // At the end of the data: false, the event untouched.
        read.mPayload[0] = 0xEE;
        EXPECT_FALSE(EventSerializer::ReadEvent(file, base, read));
        EXPECT_EQ(read.mPayload[0], 0xEE);
        EXPECT_EQ(read.mHeader, c.event.mHeader);

        // Skipping steps over exactly the event.
        ASSERT_TRUE(file.Rewind());
        EXPECT_GE(EventSerializer::SkipEvent(file), 0);
        EXPECT_EQ(file.Tell(), c.bytes);
    }
}

TEST(EventSerializer, CutAndDamagedEventsAreRefused)
{
    const float base = 3.0f;
    const Event location = MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 1, base);
    std::string whole;
    {
        SliceFile slice;
        ASSERT_TRUE(EventSerializer::WriteEvent(slice.File(), base, location));
        ASSERT_TRUE(slice.File().Rewind());
        whole.resize(61);
        ASSERT_EQ(slice.File().Read(whole.data(), 61), 61);
    }
    struct Case
    {
        const char* what;
        std::string bytes;
        bool skips;
    };
    // All 900 payload bytes are really present, so the refusal comes from the size in the header
    // and not from running out of data.
    std::string oversize = whole.substr(0, 8) + std::string(900, 'p');
    // Size 900 (ten bits allow 1023; the record holds 836), a sound event.
    const uint32_t big = (static_cast<uint32_t>(ECLASS_SOUND) << 29) | (900u << 8) | 2u;
    for (int32_t b = 0; b < 4; ++b)
        oversize[static_cast<size_t>(b)] = static_cast<char>((big >> (8 * b)) & 0xFF);
    // The class sits in the header's top three bits, hence in byte 3; the payload size of 52 lies
    // in byte 1 and stays intact. 0xE0 sets all three bits, giving class 7.
    std::string classless = whole;
    classless[3] = 0; // class 0
    std::string classSeven = whole;
    classSeven[3] = static_cast<char>(0xE0);
    const Case cases[] = {
        {"cut in the header word", whole.substr(0, 3), false},
        {"cut before the tick byte", whole.substr(0, 8), true},
        {"cut in the payload", whole.substr(0, 40), true},
        {"payload beyond the record", oversize, false},
        {"class 0", classless, false},
        {"class 7", classSeven, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SliceFile slice;
        slice.Write(c.bytes);
        Event read;
        read.mHeader = 0x12345678;
        read.mPayload[0] = 0xEE;
        // The label decides the expectation: cases whose text begins with "class" must still read,
        // though skipping refuses them. Renaming a case can change what is tested.
        const bool readable = std::string(c.what).rfind("class", 0) == 0;
        EXPECT_EQ(EventSerializer::ReadEvent(slice.File(), base, read), readable);
        if (!readable)
        {
            EXPECT_EQ(read.mHeader, 0x12345678u);
            // With 40 bytes, 31 of the 52 payload bytes are there to be read, so the payload may
            // already be partly overwritten; only the header is required to survive.
            if (std::string(c.what) != "cut in the payload")
            {
                EXPECT_EQ(read.mPayload[0], 0xEE);
            }
        }
        ASSERT_TRUE(slice.File().Rewind());
        // A skip past the end of a memory file stops at its end; the class and the payload size
        // are what it checks.
        EXPECT_EQ(EventSerializer::SkipEvent(slice.File()) >= 0, c.skips) << c.what;
    }
}

} // namespace
