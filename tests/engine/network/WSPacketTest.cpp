// Packets: a message packed into the wire form and cut out of received bytes again, and every
// kind of malformed packet refused and counted before it reaches a message.
#include "engine/network/WSPacket.h"
#include "engine/network/Message.h"

#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A received packet: the counts h and b, then `length - 4` bytes.
std::vector<uint8_t> Received(uint16_t h, uint16_t b, size_t length)
{
    // The 0xAB filler stands in for header and body alike, so a test can recognise body bytes it
    // never wrote. Below 4 bytes there is no room for both counts and the filler is left as it is.
    std::vector<uint8_t> bytes(length, 0xAB);
    if (length >= 4)
    {
        // Each count goes low byte first: 1532 is 0x05FC and is stored as FC 05.
        bytes[0] = static_cast<uint8_t>(h);
        bytes[1] = static_cast<uint8_t>(h >> 8);
        bytes[2] = static_cast<uint8_t>(b);
        bytes[3] = static_cast<uint8_t>(b >> 8);
    }
    return bytes;
}

TEST(WSPacket, AnApplicationMessagePacksBehindItsCounts)
{
    Message message;
    message.SetHeader(MSG_CLASS_APPLICATION, 0, true, 2, kNoTimeValue);
    uint8_t body[20];
    for (uint8_t i = 0; i < 20; ++i)
        body[i] = static_cast<uint8_t>(100 + i);
    message.SetBody(body, sizeof body);

    WSPacket packet;
    ASSERT_TRUE(PackMessage(message, packet));
    // 28 is two 2-byte counts, 4 header bytes and the 20 body bytes.
    ASSERT_EQ(packet.GetSendSize(), 28);
    const std::vector<uint8_t> sent(packet.GetBytes(), packet.GetBytes() + 28);
    // Header count 4, then body count 0x14 = 20, both low byte first. The last four bytes are the
    // packed header, and the body follows it unchanged.
    std::vector<uint8_t> expected = {0x04, 0x00, 0x14, 0x00, 0x01, 0xF6, 0xFF, 0x0F};
    expected.insert(expected.end(), body, body + 20);
    EXPECT_EQ(sent, expected);

    // And back: the receiving side fills a pooled message from it.
    WSPacket received;
    PacketRefusals refusals;
    ASSERT_TRUE(ExtractPacket(received, sent.data(), 28, refusals));
    Message pooled;
    // The pooled message starts with another class, no guarantee and another time value, so the
    // checks below pass only if unpacking overwrites what the last use left behind.
    pooled.SetHeader(MSG_CLASS_SYSTEM, SYSMSG_PING, false, 0, 0);
    ASSERT_TRUE(UnpackMessage(received, pooled));
    EXPECT_EQ(pooled.GetMessageClass(), MSG_CLASS_APPLICATION);
    EXPECT_TRUE(pooled.IsGuaranteed());
    EXPECT_EQ(pooled.GetTimeValue(), kNoTimeValue);
    ASSERT_EQ(pooled.GetBodySize(), 20);
    EXPECT_EQ(pooled.GetBodyData()[19], 119);
    EXPECT_EQ(refusals.Total(), 0u);
}

TEST(WSPacket, TheLargestPacketsGoOutAndComeIn)
{
    Message message;
    // One byte longer than the first body, so both sizes can be read from the same buffer. Counts
    // and header add 8 bytes: 1528 fills the packet to 1536, and 1529 would make 1537.
    std::vector<uint8_t> body(1529, 0x5A);
    message.SetBody(body.data(), 1528);
    WSPacket packet;
    ASSERT_TRUE(PackMessage(message, packet));
    EXPECT_EQ(packet.GetSendSize(), PACKET_BUFFER_SIZE);

    message.SetBody(body.data(), 1529);
    {
        test::BoxProbe probe;
        EXPECT_FALSE(PackMessage(message, packet));
        EXPECT_EQ(probe.LastText(),
                  test::AssertBoxText("( wsPacket.GetSendSize() <= PACKET_BUFFER_SIZE ) && "
                                      "\"Packet send size above packet buffer size constant.\""));
    }
    // The refused message did not replace the packed one: its body size is still there.
    EXPECT_EQ(packet.GetBodySize(), 1528);

    // A receiver takes up to 1536 bytes behind the counts.
    const std::vector<uint8_t> largest = Received(4, 1532, 1540);
    PacketRefusals refusals;
    // 1540 is 4 for the counts, 4 of header and 1532 of body. That is 4 bytes more than
    // PackMessage lets out, so the receiving limit is wider than the sending one.
    ASSERT_TRUE(ExtractPacket(packet, largest.data(), 1540, refusals));
    EXPECT_EQ(packet.GetBodySize(), 1532);
    EXPECT_EQ(packet.GetBody()[1531], 0xAB);
}

TEST(WSPacket, MalformedPacketsAreRefusedAndCounted)
{
    struct Case
    {
        std::string what;
        std::vector<uint8_t> bytes;
        // Pointer to the counter this case must raise, so one loop can check a different field for
        // each case.
        uint32_t PacketRefusals::*reason;
    };
    std::vector<Case> cases;
    for (size_t length = 0; length < 4; ++length)
        cases.push_back(
            {"length " + std::to_string(length), Received(4, 0, length), &PacketRefusals::tooShort});
    // The counts agree with the length here, 4 + 4 + 1533 = 1541, so the length limit is the sole
    // reason to refuse it.
    cases.push_back({"1541 bytes", Received(4, 1533, 1541), &PacketRefusals::tooLong});
    cases.push_back({"65535 bytes", Received(4, 65527, 65535), &PacketRefusals::tooLong});
    // Counts of 4 and 20 call for exactly 28 bytes; 27 and 29 miss by one on either side.
    cases.push_back({"one byte short", Received(4, 20, 27), &PacketRefusals::lengthMismatch});
    cases.push_back({"one byte over", Received(4, 20, 29), &PacketRefusals::lengthMismatch});
    cases.push_back({"counts only", Received(4, 20, 4), &PacketRefusals::lengthMismatch});
    // The length is computed from h, so it matches the counts and the header count, which must be
    // 4, is the one thing wrong.
    for (const uint16_t h : {0, 3, 5, 255})
        cases.push_back(
            {"header count " + std::to_string(h), Received(h, 20, 4u + h + 20), &PacketRefusals::headerSize});
    // These counts disagree with 1540 bytes as well, yet the header reason is expected: the header
    // count is judged before the length is compared.
    cases.push_back(
        {"both counts at their maximum", Received(0xFFFF, 0xFFFF, 1540), &PacketRefusals::headerSize});

    // What the packet held before stays.
    const std::vector<uint8_t> sound = Received(4, 2, 10);
    WSPacket packet;
    PacketRefusals refusals;
    ASSERT_TRUE(ExtractPacket(packet, sound.data(), 10, refusals));
    for (const Case& c : cases)
    {
        // The counters run on through all cases, so each case is measured against a copy taken
        // just before it. The total rising by one as well shows that no second reason was counted.
        PacketRefusals before = refusals;
        EXPECT_FALSE(ExtractPacket(packet, c.bytes.data(), static_cast<int32_t>(c.bytes.size()), refusals))
            << c.what;
        EXPECT_EQ(refusals.*c.reason, before.*c.reason + 1) << c.what;
        EXPECT_EQ(refusals.Total(), before.Total() + 1) << c.what;
        EXPECT_EQ(packet.GetSendSize(), 10) << c.what;
    }
    // A null pointer is refused and counted even though the length of 10 would be acceptable. The
    // successful extraction at the top added nothing, hence one more than the number of cases.
    EXPECT_FALSE(ExtractPacket(packet, nullptr, 10, refusals));
    EXPECT_EQ(refusals.Total(), cases.size() + 1);
}

} // namespace
