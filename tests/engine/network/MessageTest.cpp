// The transport message: its header fields and what each system type goes out with, its body,
// its send attempts, its copies, and the names logs give it.
#include "engine/network/Message.h"

#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Checks a message from its fresh state through its header, body, send attempts, copy and log
// names. The helper here reads the packed header. Three of the tests compare those bytes with
// literals, so a field that moves or changes width fails even where the setters and getters still
// agree with each other. The tests build their own messages, share no state and can run in any
// order. Reset stands for a message's return to the pool.
std::vector<uint8_t> HeaderBytes(const Message& message)
{
    const BitFlags& header = message.GetHeader();
    return std::vector<uint8_t>(header.GetBytes(), header.GetBytes() + header.GetPackedSize());
}

TEST(Message, ANewMessageIsAnEmptyApplicationMessage)
{
    Message message;
    EXPECT_EQ(message.GetMessageClass(), MSG_CLASS_APPLICATION);
    EXPECT_EQ(message.GetType(), 0u);
    EXPECT_FALSE(message.IsGuaranteed());
    EXPECT_EQ(message.GetTimeValue(), 0u);
    EXPECT_EQ(message.GetBodySize(), 0);
    EXPECT_EQ(message.GetSender(), NODEID_UNKNOWN);
    EXPECT_EQ(message.GetSendList(), nullptr);
    EXPECT_EQ(HeaderBytes(message), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x00}));
}

// The fields fill the bits from bit 0 of the first byte upward, highest bit first: class in bit 0,
// type in 1 to 8, guaranteed in 9, the fourth argument in 10 and 11, time value in 12 to 27. Type
// 13 (00001101) sets bits 5, 6 and 8, the 1 sets bit 11, and 500 sets bits 19 to 23 and 25, which
// gives 60 09 F8 02.
TEST(Message, TheHeaderPacksItsFiveFieldsIntoFourBytes)
{
    Message message;
    message.SetHeader(MSG_CLASS_SYSTEM, SYSMSG_ACCUMULATED_PACK, false, 1, 500);
    EXPECT_EQ(HeaderBytes(message), (std::vector<uint8_t>{0x60, 0x09, 0xF8, 0x02}));
    // The time value takes all 16 of its bits here, so the top four bits of the last byte stay
    // clear and it reads 0x0F.
    message.SetHeader(MSG_CLASS_APPLICATION, 0, true, 2, kNoTimeValue);
    EXPECT_EQ(HeaderBytes(message), (std::vector<uint8_t>{0x01, 0xF6, 0xFF, 0x0F}));
    EXPECT_TRUE(message.IsGuaranteed());
    EXPECT_EQ(message.GetTimeValue(), kNoTimeValue);
}

TEST(Message, EachSystemTypeGoesOutWithItsOwnHeader)
{
    struct Case
    {
        uint32_t type;
        bool guaranteed;
        uint32_t timeValue;
        std::vector<uint8_t> bytes;
    };
    // The bytes also pin the two-bit field that the struct does not list: 1 for the accumulated
    // pack, 3 for both sync types and 2 for the others.
    const Case cases[] = {
        {SYSMSG_ENUM_REQUEST, false, kNoTimeValue, {0x00, 0xF5, 0xFF, 0x0F}},
        {SYSMSG_JOIN_REQUEST, true, kNoTimeValue, {0x80, 0xF7, 0xFF, 0x0F}},
        {SYSMSG_NODE_REMOVAL, true, kNoTimeValue, {0x20, 0xF7, 0xFF, 0x0F}},
        {SYSMSG_ACCUMULATED_PACK, false, 500, {0x60, 0x09, 0xF8, 0x02}},
        {SYSMSG_SYNC_REQUEST, false, 500, {0xE0, 0x0C, 0xF8, 0x02}},
        {SYSMSG_SYNC_RESPONSE, false, kNoTimeValue, {0xE0, 0xFD, 0xFF, 0x0F}},
    };
    for (const Case& c : cases)
    {
        Message message;
        message.SetSystemHeader(c.type);
        EXPECT_EQ(message.GetMessageClass(), MSG_CLASS_SYSTEM);
        EXPECT_EQ(message.GetType(), c.type);
        EXPECT_EQ(message.IsGuaranteed(), c.guaranteed) << c.type;
        EXPECT_EQ(message.GetTimeValue(), c.timeValue) << c.type;
        EXPECT_EQ(HeaderBytes(message), c.bytes) << c.type;
    }
}

TEST(Message, GetBodyCopiesOnlyWhatFits)
{
    uint8_t out[8] = {};
    // Starts at a value no body here has, so the 0 below shows that a failed call writes the size
    // too.
    int32_t size = 99;
    Message fresh;
    EXPECT_EQ(fresh.GetBody(out, sizeof out, size), 1);
    EXPECT_EQ(size, 0);

    Message pooled;
    const uint8_t body[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(pooled.SetBody(body, sizeof body));
    // One byte short of the six: the result is 4, unlike the 1 for a message that never had a
    // body, and not even a part is copied.
    EXPECT_EQ(pooled.GetBody(out, 5, size), 4);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(pooled.GetBody(out, sizeof out, size), 0);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(out[5], 6);

    // Back in the pool the storage stays: an empty body with storage reads as size 0.
    pooled.Reset();
    EXPECT_EQ(pooled.GetBody(out, sizeof out, size), 0);
    EXPECT_EQ(size, 0);
    // A null source is accepted and leaves an empty body, whatever length comes with it.
    EXPECT_TRUE(pooled.SetBody(nullptr, 4));
    EXPECT_EQ(pooled.GetBodySize(), 0);
}

TEST(Message, SendAttemptsRunOutOnTheSixth)
{
    Message message;
    // Calls one to five return true and the sixth returns false; Reset puts the count back to 0.
    for (int attempt = 1; attempt <= 5; ++attempt)
        EXPECT_TRUE(message.CountSendAttempt()) << attempt;
    EXPECT_FALSE(message.CountSendAttempt());
    message.Reset();
    EXPECT_EQ(message.GetSendAttempts(), 0);
    EXPECT_TRUE(message.CountSendAttempt());
}

TEST(Message, ACopyTakesEverythingButTheSendList)
{
    Message source;
    source.SetHeader(MSG_CLASS_SYSTEM, SYSMSG_PING, false, 2, 1000);
    const uint8_t body[3] = {7, 8, 9};
    source.SetBody(body, sizeof body);
    source.SetSender(20001);
    source.SetDelay(250);
    source.CountSendAttempt();

    Message copy;
    int marker = 0;
    // The marker's address only serves as a recognizable pointer to compare. The source's list is
    // null, so an assignment that took it would show at the end.
    copy.SetSendList(reinterpret_cast<SendList*>(&marker));
    copy = source;
    EXPECT_EQ(HeaderBytes(copy), HeaderBytes(source));
    EXPECT_EQ(copy.GetBodySize(), 3);
    EXPECT_EQ(copy.GetBodyData()[2], 9);
    EXPECT_EQ(copy.GetSender(), 20001);
    EXPECT_EQ(copy.GetDelay(), 250);
    EXPECT_EQ(copy.GetSendAttempts(), 1);
    EXPECT_EQ(copy.GetSendList(), reinterpret_cast<SendList*>(&marker));
}

TEST(Message, NamesForTheLogs)
{
    const std::pair<uint32_t, std::string> system[] = {
        {0, "Undefined"},  {1, "Enum Request"},    {4, "Join Acknowleged"},      {8, "Node Update"},
        {9, "Undefined"},  {10, "Session Update"}, {13, "Accumulated Msg Pack"}, {15, "Sync Response"},
        {16, "Undefined"}, {255, "Undefined"},
    };
    for (const auto& [type, name] : system)
        EXPECT_EQ(GetMessageName(type, false), name) << type;
    // With the second argument true the type no longer matters: 9 and 0 both read as application
    // data.
    EXPECT_STREQ(GetMessageName(9, true), "App Data");
    EXPECT_STREQ(GetMessageName(0, true), "App Data");
}

TEST(Message, ASystemHeaderOfNoTypeIsRefused)
{
    Message message;
    test::BoxProbe probe;
    // The refusal raises one box and comes before the header is touched, so the message keeps the
    // class it was made with.
    message.SetSystemHeader(SYSMSG_MAXIMUM);
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(message.GetMessageClass(), MSG_CLASS_APPLICATION);
}

} // namespace
