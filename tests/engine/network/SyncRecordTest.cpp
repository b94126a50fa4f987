// The clock estimate's record: which answers count, what the estimate is, and the data kept.
#include "engine/network/SyncRecord.h"

#include <gtest/gtest.h>

#include <vector>

// Checks which answers a clock estimate accepts and what it makes of them. A request gets a number
// and a start time, an answer is matched against the latest number, and taking the result uses it
// up. The limit of two seconds excludes 2.0 itself. Data of an unfit length is dropped without
// refusing the answer.
TEST(SyncRecord, AnAnswerCountsOnlyForTheLatestRequestWithinTwoSeconds)
{
    struct Case
    {
        const char* name;
        uint32_t answers;
        double after;
        bool accepted;
    };
    const Case cases[] = {
        {"latest, at once", 2, 0.0, true},
        {"latest, 1.999 s", 2, 1.999, true},
        {"latest, 2.0 s", 2, 2.0, false},
        {"the earlier request", 1, 0.1, false},
        {"no request at all", 0, 0.1, false},
    };
    for (const Case& c : cases)
    {
        SyncRecord record;
        record.StartRequest(10.0);
        EXPECT_EQ(record.StartRequest(20.0), 2u);
        const uint8_t data[] = {1};
        EXPECT_EQ(record.AcceptAnswer(c.answers, 5.0, data, 1, 20.0 + c.after), c.accepted) << c.name;
        double time = 0.0;
        uint8_t out[SyncRecord::kMaxData];
        int32_t length = -1;
        EXPECT_EQ(record.TakeResult(30.0, time, out, length), c.accepted) << c.name;
        if (c.accepted)
        {
            // The estimate is the time in the answer plus half the round trip plus the time since
            // the answer came. For 1.999 s: 5.0 + 0.9995 + (30 - 21.999) = 14.0005.
            EXPECT_DOUBLE_EQ(time, 30.0 - (20.0 + c.after) + c.after * 0.5 + 5.0) << c.name;
            EXPECT_FALSE(record.TakeResult(30.0, time, out, length)) << c.name;
        }
    }
}

TEST(SyncRecord, DataOfOneTo254BytesIsKeptAndAnyOtherCountKeepsNone)
{
    const std::vector<uint8_t> data(300, 0x5A);
    for (const int32_t sent : {0, 1, 254, 255, -3})
    {
        SyncRecord record;
        record.StartRequest(0.0);
        ASSERT_TRUE(record.AcceptAnswer(1, 0.0, data.data(), sent, 0.5));
        double time = 0.0;
        uint8_t out[SyncRecord::kMaxData] = {};
        int32_t length = -1;
        ASSERT_TRUE(record.TakeResult(1.0, time, out, length));
        const bool kept = sent >= 1 && sent <= 254;
        EXPECT_EQ(length, kept ? sent : 0) << sent;
        if (kept)
        {
            // The last byte kept shows that the data isn't cut.
            EXPECT_EQ(out[sent - 1], 0x5A) << sent;
        }
    }
}
