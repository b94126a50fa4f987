/*
 * Exercises three pieces of the connection code: a fixed-size byte ring, a pool that grows by
 * chunks, and the per-connection record holding two such rings and two addresses. The ring tests
 * store bytes and then read them back with Look, Take or Skip, checking the count and the start
 * position as the data moves. The pool tests follow which chunk an element comes from and how many
 * are free. The last test fills a record, matches it by address and resets it.
 */
#include "engine/network/TCPBuffer.h"

#include "engine/network/ObjectPool.h"
#include "engine/network/WSConnectionInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace
{

// Values count up from first and wrap after 255, so the pattern repeats every 256 bytes.
std::vector<uint8_t> Bytes(size_t count, uint8_t first)
{
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

} // namespace

TEST(TCPBuffer, TheInBufferTakes2048BytesAndNotOneMore)
{
    auto in = std::make_unique<TCPBuffer<kTcpInBufferSize>>();
    const std::vector<uint8_t> full = Bytes(2048, 0);
    EXPECT_TRUE(in->Store(full.data(), 2048));
    const uint8_t one = 7;
    // The ring is exactly full here, so a single byte is refused, and the count staying at 2048
    // shows that the refused store left it alone.
    EXPECT_FALSE(in->Store(&one, 1));
    EXPECT_EQ(in->Count(), 2048u);
    EXPECT_EQ(in->Room(), 0u);
    std::vector<uint8_t> out(2048);
    ASSERT_TRUE(in->Take(out.data(), 2048));
    EXPECT_EQ(out, full);
}

TEST(TCPBuffer, TheOutBufferKeeps100000BytesInOrderPastA16BitCount)
{
    auto out = std::make_unique<TCPBuffer<kTcpOutBufferSize>>();
    std::vector<uint8_t> stored;
    // 65 pieces of 1536 bytes make 99840, and the min cuts the last piece to 160. A count kept in
    // 16 bits would end at 100000 - 65536 = 34464.
    for (size_t at = 0; at < 100000; at += 1536)
    {
        const size_t piece = std::min<size_t>(1536, 100000 - at);
        std::vector<uint8_t> bytes(piece);
        // Adding the position divided by 256 makes bytes 256 apart differ by one, so data shifted
        // by a multiple of 256 within a few pieces does not compare equal.
        for (size_t i = 0; i < piece; ++i)
            bytes[i] = static_cast<uint8_t>((at + i) * 31 + (at + i) / 256);
        ASSERT_TRUE(out->Store(bytes.data(), static_cast<uint32_t>(piece)));
        stored.insert(stored.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(out->Count(), 100000u);
    std::vector<uint8_t> taken(100000);
    ASSERT_TRUE(out->Take(taken.data(), 100000));
    EXPECT_EQ(taken, stored);
    EXPECT_EQ(out->Count(), 0u);
}

TEST(TCPBuffer, AStoreAcrossTheRingsEndReadsBackInOrder)
{
    TCPBuffer<kTcpInBufferSize> in;
    std::vector<uint8_t> scratch(2000);
    ASSERT_TRUE(in.Store(scratch.data(), 2000));
    // Emptying the ring leaves its start at 2000, only 48 bytes before the end. The next 300 bytes
    // therefore lie as 48 at the end and 252 from the beginning.
    in.Skip(2000);
    EXPECT_EQ(in.Start(), 2000u);
    const std::vector<uint8_t> wrapped = Bytes(300, 1);
    ASSERT_TRUE(in.Store(wrapped.data(), 300));
    std::vector<uint8_t> looked(300);
    // Look copies without consuming, which is why the Take below still gets the same 300 bytes.
    ASSERT_TRUE(in.Look(looked.data(), 300));
    EXPECT_EQ(looked, wrapped);
    EXPECT_EQ(in.Count(), 300u);
    std::vector<uint8_t> taken(300);
    ASSERT_TRUE(in.Take(taken.data(), 300));
    EXPECT_EQ(taken, wrapped);
    EXPECT_EQ(in.Start(), (2000u + 300u) % 2048u);
}

TEST(TCPBuffer, ATakeOrSkipBeyondTheCountChangesNothing)
{
    TCPBuffer<kTcpInBufferSize> in;
    const std::vector<uint8_t> bytes = Bytes(10, 0);
    ASSERT_TRUE(in.Store(bytes.data(), 10));
    in.Skip(3);
    // After the skip 7 bytes are left, so asking for 8 is one too many. 0xEE does not occur among
    // the stored values 0 to 9, so a partial copy would show.
    std::vector<uint8_t> out(8, 0xEE);
    EXPECT_FALSE(in.Take(out.data(), 8));
    EXPECT_FALSE(in.Look(out.data(), 8));
    in.Skip(8);
    EXPECT_EQ(in.Count(), 7u);
    EXPECT_EQ(in.Start(), 3u);
    EXPECT_EQ(out, std::vector<uint8_t>(8, 0xEE));
    in.Reset();
    EXPECT_EQ(in.Count(), 0u);
    EXPECT_EQ(in.Start(), 0u);
}

TEST(ObjectPool, TheFifthRecordOfAFreshPoolComesFromTheThirdChunk)
{
    // The first chunk holds 2 elements and later ones 2 each: five Acquires need three chunks,
    // which makes 6 elements and leaves 1 free.
    ObjectPool<WSConnectionInfo> pool(2, 2);
    EXPECT_EQ(pool.ChunkCount(), 1);
    std::vector<WSConnectionInfo*> taken;
    for (int i = 0; i < 5; ++i)
        taken.push_back(pool.Acquire());
    EXPECT_EQ(pool.ChunkOf(taken[0]), 0);
    EXPECT_EQ(pool.ChunkOf(taken[1]), 0);
    EXPECT_EQ(pool.ChunkOf(taken[2]), 1);
    EXPECT_EQ(pool.ChunkOf(taken[4]), 2);
    EXPECT_EQ(pool.Made(), 6);
    EXPECT_EQ(pool.FreeCount(), 1);

    // A released element is the next one handed out; the pool never shrinks.
    pool.Release(taken[1]);
    // This Acquire also takes the element out again, so the loop below releases each of the five
    // exactly once.
    EXPECT_EQ(pool.Acquire(), taken[1]);
    for (WSConnectionInfo* record : taken)
        pool.Release(record);
    EXPECT_EQ(pool.FreeCount(), 6);
    EXPECT_EQ(pool.ChunkCount(), 3);
}

TEST(ObjectPool, APoolWithoutAFirstChunkMakesItsElementsWhenFirstAsked)
{
    ObjectPool<WSConnectionInfo> pool(0, 2);
    EXPECT_EQ(pool.ChunkCount(), 0);
    EXPECT_EQ(pool.Made(), 0);
    // The first Acquire makes chunk 0 with its 2 elements, hands out one and keeps the other free.
    WSConnectionInfo* record = pool.Acquire();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(pool.ChunkOf(record), 0);
    EXPECT_EQ(pool.Made(), 2);
    EXPECT_EQ(pool.FreeCount(), 1);
    pool.Release(record);
}

TEST(WSConnectionInfo, AFreshRecordHasNothingAndMatchesEitherAddress)
{
    auto record = std::make_unique<WSConnectionInfo>();
    // Both addresses share the host and differ in port, so the matches below depend on the port:
    // 27394 belongs to neither.
    record->udpAddress = WSAddress(10, 0, 0, 7, 27393);
    record->tcpAddress = WSAddress(10, 0, 0, 7, 40000);
    record->tcpSocket = 12;
    record->drop = true;
    record->lastActivity = 3.0f;
    const uint8_t byte = 1;
    record->in.Store(&byte, 1);
    record->out.Store(&byte, 1);
    EXPECT_TRUE(record->Matches(WSAddress(10, 0, 0, 7, 27393)));
    EXPECT_TRUE(record->Matches(WSAddress(10, 0, 0, 7, 40000)));
    EXPECT_FALSE(record->Matches(WSAddress(10, 0, 0, 7, 27394)));
    // Each field checked below was given a value other than its reset value first, so a field that
    // Reset forgot would fail.
    record->Reset();
    EXPECT_TRUE(record->udpAddress.IsZero());
    EXPECT_EQ(record->udpAddress.family, 0);
    EXPECT_EQ(record->tcpSocket, kInvalidSocket);
    EXPECT_FALSE(record->drop);
    EXPECT_EQ(record->lastActivity, 0.0f);
    EXPECT_EQ(record->in.Count() + record->out.Count(), 0u);
}
