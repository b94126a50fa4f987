/*
 * Drives LobbyBlockStream from both ends with no network: Send turns a payload into a block that
 * reaches the handler's WriteBlock, and Receive takes those bytes back in pieces of any size and
 * hands finished payloads to DeliverPayload. The sending tests pin the block layout and the size
 * limit. The receiving tests feed recorded bytes into a second stream, which must hold the same
 * key as the sender. The last test damages one byte or the length of a good block and checks that
 * the stream can be used again afterwards.
 */
#include "app/lobby/LobbyBlockStream.h"

#include "framework/FletcherChecksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using qorv::LobbyBlockStream;

namespace
{

// Serves as the handler at either end. Written blocks are joined into one run of bytes, as a
// connection would carry them, while delivered payloads stay separate so that block boundaries can
// be checked. Both are copied, so the checks do not depend on the stream's own buffers.
struct BlockRecorder : qorv::LobbyBlockHandler
{
    void WriteBlock(const uint8_t* block, uint32_t size) override { written.insert(written.end(), block, block + size); }
    void DeliverPayload(const uint8_t* payload, uint32_t size) override
    {
        delivered.emplace_back(payload, payload + size);
    }
    std::vector<uint8_t> written;
    std::vector<std::vector<uint8_t>> delivered;
};

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The tests pass 18 as the key length, which covers the characters and leaves out the terminating
// zero.
const unsigned char kKey[] = "lobby-cipher-key18";

} // namespace

TEST(LobbyBlockStream, BlocksAreTheHeaderThePayloadAndPaddingToEightBytes)
{
    struct Case
    {
        size_t payload;
        size_t block;
    };
    // The header takes 6 bytes, 2 of length and 4 of checksum, and the total is rounded up to a
    // multiple of 8. A payload of 2 gives exactly 8, 3 gives 9 and so 16, 11 gives 17 and so 24,
    // and 1023 gives 1029 and so 1032. An empty payload still makes a block of 8.
    for (const Case c : {Case{0, 8}, Case{1, 8}, Case{2, 8}, Case{3, 16}, Case{10, 16}, Case{11, 24}, Case{1023, 1032}})
    {
        BlockRecorder out;
        LobbyBlockStream stream(&out, 1024);
        const std::vector<uint8_t> payload(c.payload, 0xA5);
        ASSERT_TRUE(stream.Send(payload.data(), static_cast<uint32_t>(payload.size())));
        EXPECT_EQ(c.block, out.written.size()) << c.payload;
    }

    // The 1-byte block: length 1, the checksum over the byte and a zero pad, the byte, one pad.
    BlockRecorder out;
    LobbyBlockStream stream(&out, 1024);
    const uint8_t one = 0x42;
    ASSERT_TRUE(stream.Send(&one, 1));
    // The checksum runs over an even number of bytes, so an odd payload is summed together with
    // one zero byte. The length field still says 1.
    const uint8_t padded[2] = {0x42, 0};
    const uint32_t sum = qorv::FletcherChecksum::compute(padded, 2);
    // Length and checksum both go out with the highest byte first.
    const std::vector<uint8_t> expected = {0, 1, uint8_t(sum >> 24), uint8_t(sum >> 16), uint8_t(sum >> 8), uint8_t(sum),
                                           0x42, 0};
    EXPECT_EQ(expected, out.written);
}

TEST(LobbyBlockStream, APayloadAtTheBlockLimitIsNeverSent)
{
    BlockRecorder out;
    LobbyBlockStream stream(&out, 1024);
    // The limit itself is already too large: with 1024 the largest payload accepted is 1023, as
    // the size table above shows. A refused Send returns false and writes nothing, not even a
    // header.
    const std::vector<uint8_t> payload(1024, 1);
    EXPECT_FALSE(stream.Send(payload.data(), 1024));
    EXPECT_FALSE(stream.Send(payload.data(), 1024 + 7));
    EXPECT_TRUE(out.written.empty());
}

TEST(LobbyBlockStream, BlocksSplitAtEveryByteAreReassembledInOrderBothKeyedAndPlain)
{
    for (const bool keyed : {false, true})
    {
        BlockRecorder sender;
        LobbyBlockStream out(&sender, 1024);
        if (keyed)
            out.SetKey(kKey, 18);
        // The blocks are 8, 24, 8 and 312 bytes long, 352 in all, so the cuts fall inside short
        // and long blocks and on the boundaries between them.
        const std::vector<std::vector<uint8_t>> payloads = {Bytes("a"), Bytes("hello lobby"), Bytes("xy"),
                                                             std::vector<uint8_t>(300, 7)};
        for (const auto& p : payloads)
            ASSERT_TRUE(out.Send(p.data(), static_cast<uint32_t>(p.size())));
        const std::vector<uint8_t> wire = sender.written;

        // Two pieces, cut at every byte (inside headers too), and all of it in one read.
        for (size_t cut = 0; cut <= wire.size(); ++cut)
        {
            BlockRecorder receiver;
            LobbyBlockStream in(&receiver, 1024);
            if (keyed)
                in.SetKey(kKey, 18);
            // At the first and last cut one of the two reads is empty. An empty read must succeed
            // and change nothing.
            ASSERT_TRUE(in.Receive(wire.data(), static_cast<uint32_t>(cut)));
            ASSERT_TRUE(in.Receive(wire.data() + cut, static_cast<uint32_t>(wire.size() - cut)));
            ASSERT_EQ(payloads.size(), receiver.delivered.size()) << cut;
            for (size_t i = 0; i < payloads.size(); ++i)
            {
                // Odd payloads come with their pad byte.
                std::vector<uint8_t> even = payloads[i];
                // The padding to an even length is delivered because the receiver gets "a" as two
                // bytes, 'a' and 0. The 11 bytes of "hello lobby" arrive as 12, while "xy" and the
                // 300 bytes arrive unchanged.
                if (even.size() % 2 == 1)
                    even.push_back(0);
                EXPECT_EQ(even, receiver.delivered[i]) << "keyed " << keyed << " cut " << cut << " block " << i;
            }
        }
        // One byte at a time.
        BlockRecorder receiver;
        LobbyBlockStream in(&receiver, 1024);
        if (keyed)
            in.SetKey(kKey, 18);
        // Receive must return true while a block is still incomplete: false is kept for bad data,
        // not for a lack of bytes.
        for (const uint8_t byte : wire)
            ASSERT_TRUE(in.Receive(&byte, 1));
        EXPECT_EQ(payloads.size(), receiver.delivered.size());
    }
}

TEST(LobbyBlockStream, TheCipherAppliesToWholeBlocksOnceKeyed)
{
    BlockRecorder plain;
    BlockRecorder secret;
    LobbyBlockStream a(&plain, 1024);
    LobbyBlockStream b(&secret, 1024);
    b.SetKey(kKey, 18);
    // These 17 bytes make a block of 24, three of the 8-byte units that Blowfish works on. The
    // cipher therefore adds no bytes, and the two recordings have equal sizes.
    const std::vector<uint8_t> payload = Bytes("channel chat text");
    a.Send(payload.data(), static_cast<uint32_t>(payload.size()));
    b.Send(payload.data(), static_cast<uint32_t>(payload.size()));
    ASSERT_EQ(plain.written.size(), secret.written.size());
    // The header is enciphered too: nothing of the plain block shows through.
    EXPECT_NE(0, std::memcmp(plain.written.data(), secret.written.data(), 8));
    // A separate cipher with the same key undoes the whole recording in one call, header and
    // padding included, which ties the stream's output to plain BlowFish buffer encryption.
    BlowFish cipher;
    cipher.SetKey(kKey, 18);
    std::vector<uint8_t> deciphered(secret.written);
    cipher.DecryptBuffer(deciphered.data(), deciphered.data(), static_cast<uint32_t>(deciphered.size()));
    EXPECT_EQ(plain.written, deciphered);

    // A keyed stream reading plain blocks (or the other way round) delivers nothing.
    BlockRecorder receiver;
    LobbyBlockStream in(&receiver, 1024);
    in.SetKey(kKey, 18);
    in.Receive(plain.written.data(), static_cast<uint32_t>(plain.written.size()));
    EXPECT_TRUE(receiver.delivered.empty());
    // The key is dropped and the stream reset before the retry, so that bytes taken in under the
    // key cannot count as the start of the plain block.
    in.SetCipherOff();
    in.Reset();
    EXPECT_TRUE(in.Receive(plain.written.data(), static_cast<uint32_t>(plain.written.size())));
    EXPECT_EQ(1u, receiver.delivered.size());
}

TEST(LobbyBlockStream, ABadBlockIsRefusedAndTheStreamStartsOverAtABlockBoundary)
{
    BlockRecorder sender;
    LobbyBlockStream out(&sender, 1024);
    const std::vector<uint8_t> payload = Bytes("abcd");
    out.Send(payload.data(), 4);
    const std::vector<uint8_t> good = sender.written;

    // Each case overwrites one byte of a good block: offsets 0 and 1 hold the length, 2 to 5 the
    // checksum, and the payload starts at 6. Offset 7 is thus the 'b' of "abcd".
    struct Case
    {
        const char* name;
        size_t offset;
        uint8_t value;
    };
    for (const Case c : {Case{"length at the limit", 0, 0x04}, Case{"length past it", 0, 0xFF},
                         Case{"checksum", 3, 0x00}, Case{"payload byte", 7, 'z'}})
    {
        std::vector<uint8_t> bad = good;
        bad[c.offset] = c.value;
        // With the low byte cleared the length cases read exactly 0x0400, which is 1024 and so the
        // limit, and 0xFF00, which is 65280.
        if (c.offset == 0)
            bad[1] = 0;
        bad.insert(bad.end(), good.begin(), good.end()); // a good block after it in the same read
        BlockRecorder receiver;
        LobbyBlockStream in(&receiver, 1024);
        // The good block behind the bad one is lost too: a failed read drops the rest of its bytes
        // instead of searching them for the next block.
        EXPECT_FALSE(in.Receive(bad.data(), static_cast<uint32_t>(bad.size()))) << c.name;
        EXPECT_TRUE(receiver.delivered.empty()) << c.name;
        // Nothing of the bad block is kept: the next read starts a block.
        EXPECT_TRUE(in.Receive(good.data(), static_cast<uint32_t>(good.size()))) << c.name;
        EXPECT_EQ(1u, receiver.delivered.size()) << c.name;
    }
}
