// Packing small messages for one destination and splitting received packs: the pack's layout
// and time value, when a pack leaves, the bodies that bypass it, and every malformed pack
// dropped at its first bad entry without a byte read past its end.
#include "engine/network/MessageAccumulator.h"

#include "engine/network/Message.h"
#include "engine/network/SendList.h"
#include "support/LoopbackConnection.h"
#include "support/RecordingResponse.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Drives a MessageAccumulator attached to a loopback connection, whose outgoing queue receives the
// packs and whose received queue takes what Split or DispatchIncoming unpacks. The tests add
// messages of known sizes and check the pack's length against hand-computed sums, then take the
// queued messages out or hand a pack back in as if received. All messages the connection makes
// come from its pool, so several tests end by checking that every one has been returned. Malformed
// packs are built byte by byte and given straight to Split.
class MessageAccumulatorTest : public testing::Test
{
protected:
    // The accumulator needs its parent before use: the parent's queue takes the packs and its pack
    // size sets the flush point.
    MessageAccumulatorTest() { mAccumulator.SetParent(&mImpl); }

    // An unguaranteed application message with a body of size bytes counting up from first.
    Message& Made(int32_t size, uint32_t timeValue, uint8_t first = 0)
    {
        auto message = std::make_unique<Message>();
        message->SetHeader(MSG_CLASS_APPLICATION, 0, false, 1, timeValue);
        std::vector<uint8_t> body(static_cast<size_t>(size));
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<uint8_t>(first + i);
        message->SetBody(body.data(), size);
        // Held by pointer, so that the reference returned stays good when the vector grows in a
        // later call.
        mMessages.push_back(std::move(message));
        return *mMessages.back();
    }

    // The queued messages, back to the pool.
    std::vector<std::vector<uint8_t>> TakeQueuedBodies()
    {
        std::vector<std::vector<uint8_t>> bodies;
        Message* message = nullptr;
        while (mImpl.TakeNextOutgoing(message))
        {
            // The bytes are copied out before the message goes back to the pool, where it may be
            // used again.
            bodies.emplace_back(message->GetBodyData(), message->GetBodyData() + message->GetBodySize());
            mImpl.CheckInMessage(message);
        }
        return bodies;
    }

    test::RecordingResponse mResponse;
    // Declared before the accumulator that points to it, and after the response it was given, so
    // neither is left pointing at a destroyed object.
    test::LoopbackConnection mImpl{test::LoopbackDescription(mResponse)};
    MessageAccumulator mAccumulator;
    std::vector<std::unique_ptr<Message>> mMessages;
};

// One pack entry: h = 4, the header of an application message of that time value, b, the body.
void AppendEntry(std::vector<uint8_t>& pack, uint32_t timeValue, const std::vector<uint8_t>& body,
                 uint32_t messageClass = MSG_CLASS_APPLICATION, uint32_t type = 0)
{
    Message message;
    message.SetHeader(messageClass, type, false, 1, timeValue);
    pack.push_back(4);
    pack.insert(pack.end(), message.GetHeader().GetBytes(), message.GetHeader().GetBytes() + 4);
    // One byte holds the body length, so a body passed here must not exceed 255 bytes.
    pack.push_back(static_cast<uint8_t>(body.size()));
    pack.insert(pack.end(), body.begin(), body.end());
}

} // namespace

TEST_F(MessageAccumulatorTest, ThreeMessagesPackBehindTheirCountsAndSplitBackInOrder)
{
    mAccumulator.SetTo(7);
    // An empty pack reports 500; once it holds messages it reports the time value of the first,
    // 111 here, whatever the later ones carry.
    EXPECT_EQ(mAccumulator.GetTimeValue(), 500u);
    EXPECT_EQ(mAccumulator.Add(&Made(10, 111, 0)), 0);
    EXPECT_EQ(mAccumulator.Add(&Made(20, 222, 10)), 0);
    EXPECT_EQ(mAccumulator.Add(&Made(30, 333, 30)), 0);
    // Each entry costs 6 bytes beyond its body: a count byte, 4 header bytes and a second count
    // byte. So 3 * 6 + 60 = 78.
    EXPECT_EQ(mAccumulator.GetLength(), 3 * 6 + 60);
    EXPECT_EQ(mAccumulator.GetCount(), 3u);
    EXPECT_EQ(mAccumulator.GetTimeValue(), 111u);
    // Copied now because the flush empties the buffer, and the queued body is compared with it
    // afterwards.
    const std::vector<uint8_t> packed(mAccumulator.GetBytes(), mAccumulator.GetBytes() + 78);
    EXPECT_EQ(packed[0], 4);
    EXPECT_EQ(packed[5], 10);
    // The first entry fills bytes 0 to 15, its 10 body bytes starting at 6. The second therefore
    // starts at 16 and has its body length at 16 + 5 = 21.
    EXPECT_EQ(packed[16], 4);
    EXPECT_EQ(packed[21], 20);

    ASSERT_TRUE(mAccumulator.Flush(0));
    EXPECT_EQ(mAccumulator.GetLength(), 0);
    EXPECT_EQ(mAccumulator.GetTimeValue(), 500u);
    Message* pack = nullptr;
    ASSERT_TRUE(mImpl.TakeNextOutgoing(pack));
    EXPECT_EQ(pack->GetMessageClass(), MSG_CLASS_SYSTEM);
    EXPECT_EQ(pack->GetType(), SYSMSG_ACCUMULATED_PACK);
    EXPECT_FALSE(pack->IsGuaranteed());
    EXPECT_EQ(pack->GetLevel(), 1u);
    EXPECT_EQ(pack->GetTimeValue(), 111u);
    EXPECT_EQ(std::vector<uint8_t>(pack->GetBodyData(), pack->GetBodyData() + pack->GetBodySize()), packed);
    ASSERT_NE(pack->GetSendList(), nullptr);
    EXPECT_FALSE(pack->GetSendList()->IsToAll());
    EXPECT_EQ(pack->GetSendList()->NodeCount(), 1);
    EXPECT_EQ(pack->GetSendList()->NodeAt(0), 7);

    // The receiving side hands the pack in like any received message.
    pack->SetSender(9);
    // The test does not check the pack in itself; the pool count at the end shows that dispatching
    // has returned it.
    mImpl.DispatchIncoming(pack);
    const uint32_t timeValues[] = {111, 222, 333};
    const int32_t sizes[] = {10, 20, 30};
    const uint8_t firsts[] = {0, 10, 30};
    for (int i = 0; i < 3; ++i)
    {
        Message received;
        ASSERT_TRUE(mImpl.TakeReceivedMessage(received)) << i;
        EXPECT_EQ(received.GetMessageClass(), MSG_CLASS_APPLICATION);
        EXPECT_EQ(received.GetTimeValue(), timeValues[i]);
        EXPECT_EQ(received.GetLevel(), 1u);
        ASSERT_EQ(received.GetBodySize(), sizes[i]);
        EXPECT_EQ(received.GetBodyData()[0], firsts[i]);
        EXPECT_EQ(received.GetBodyData()[sizes[i] - 1], firsts[i] + sizes[i] - 1);
        EXPECT_EQ(received.GetSender(), 9);
    }
    // The pack itself must not turn up as a received message beside its three entries.
    Message none;
    EXPECT_FALSE(mImpl.TakeReceivedMessage(none));
    EXPECT_EQ(mImpl.FreeMessages(), mImpl.MessagesMade());
    EXPECT_EQ(mImpl.GetDropCounters().Total(), 0u);
}

TEST_F(MessageAccumulatorTest, APackLeavesBeforeTheEntryThatWouldReachTheFlushPoint)
{
    struct Case
    {
        int32_t flushPoint;
        // Body sizes, each taking 6 bytes more in the pack: 24, 24, 24 makes 90, and the next body
        // of 10 needs 16. As 90 + 16 = 106 passes 100, the 90 bytes leave first and the new entry
        // starts the next pack.
        std::vector<int32_t> packedBodies;
        int32_t nextBody;
        // The pack that left first (0: none), and the pack's length after the message.
        int32_t flushed;
        int32_t after;
    };
    // In the second case 26 + 16 = 42 stays below 100, so nothing leaves. In the last two the
    // bodies make 3 * 261 + 226 = 1009, and 16 more would be 1025, one byte over the buffer, so
    // even a flush point of 2000 cannot hold the pack back.
    const Case cases[] = {
        {100, {24, 24, 24}, 10, 90, 16},
        {100, {20}, 10, 0, 42},
        // The entry's two count bytes count: 84 + 16 reaches the flush point.
        {100, {24, 24, 18}, 10, 84, 16},
        // Whatever the flush point, the pack stays inside its 1024 bytes.
        {1024, {255, 255, 255, 220}, 10, 1009, 16},
        {2000, {255, 255, 255, 220}, 10, 1009, 16},
    };
    for (const Case& c : cases)
    {
        mImpl.SetMaxPackSize(c.flushPoint);
        mAccumulator.SetTo(3);
        for (const int32_t body : c.packedBodies)
            mAccumulator.Add(&Made(body, 40));
        // Filling the pack must not have flushed it, so that a pack found below was sent by the
        // one message that follows.
        ASSERT_TRUE(TakeQueuedBodies().empty()) << c.flushPoint;
        mAccumulator.Add(&Made(c.nextBody, 41));
        const std::vector<std::vector<uint8_t>> queued = TakeQueuedBodies();
        if (c.flushed == 0)
        {
            EXPECT_TRUE(queued.empty());
        }
        else
        {
            ASSERT_EQ(queued.size(), 1u) << c.flushPoint;
            EXPECT_EQ(static_cast<int32_t>(queued[0].size()), c.flushed) << c.flushPoint;
        }
        // The message that caused the flush is not in the pack that left but alone in the new one,
        // at 10 + 6 = 16 bytes.
        EXPECT_EQ(mAccumulator.GetLength(), c.after) << c.flushPoint;
        EXPECT_LE(mAccumulator.GetLength(), MessageAccumulator::kBufferSize);
        // The cases share one accumulator and one queue, so both are emptied before the next case
        // sets its own flush point.
        mAccumulator.Flush(0);
        TakeQueuedBodies();
    }
}

TEST_F(MessageAccumulatorTest, AFlushBelowItsThresholdKeepsThePackAndAnEmptyPackNeverLeaves)
{
    mAccumulator.SetTo(4);
    // A threshold of 0 is met by a length of 0, yet an empty pack is refused and nothing is
    // queued.
    EXPECT_FALSE(mAccumulator.Flush(0));
    EXPECT_EQ(mImpl.CountOutgoing(), 0);
    mAccumulator.Add(&Made(10, 1));
    mAccumulator.Add(&Made(20, 2));
    mAccumulator.Add(&Made(30, 3));
    // The pack holds 16 + 26 + 36 = 78 bytes, below 256, so it stays whole and can still grow.
    EXPECT_FALSE(mAccumulator.Flush(256));
    EXPECT_EQ(mAccumulator.GetLength(), 78);
    EXPECT_EQ(mAccumulator.GetCount(), 3u);
    EXPECT_EQ(mImpl.CountOutgoing(), 0);
    // The threshold is inclusive: a pack of exactly 78 bytes leaves.
    EXPECT_TRUE(mAccumulator.Flush(78));
    EXPECT_EQ(mAccumulator.GetLength(), 0);
    EXPECT_EQ(mImpl.CountOutgoing(), 1);
    EXPECT_FALSE(mAccumulator.Flush(0));
    EXPECT_EQ(mImpl.CountOutgoing(), 1);
}

TEST_F(MessageAccumulatorTest, ABodyAbove255BytesGoesOutAsACopyForTheDestinationAlone)
{
    mAccumulator.SetTo(6);
    mAccumulator.Add(&Made(12, 1));
    // A length of 300 does not fit the one-byte body count of an entry, so this message cannot be
    // packed.
    Message& large = Made(300, 77, 5);
    SendList callers;
    // The caller's list addresses everyone, while the accumulator serves node 6 alone; the copy
    // must get a list of its own and leave this one as it was.
    callers.SetToAll(true);
    large.SetSendList(&callers);
    EXPECT_EQ(mAccumulator.Add(&large), 0);
    EXPECT_EQ(mAccumulator.GetLength(), 18); // the small one stays packed
    Message* queued = nullptr;
    // The large message is queued at once while the earlier small one waits in the pack, so it
    // overtakes it.
    ASSERT_TRUE(mImpl.TakeNextOutgoing(queued));
    EXPECT_NE(queued, &large);
    EXPECT_EQ(queued->GetMessageClass(), MSG_CLASS_APPLICATION);
    EXPECT_EQ(queued->GetTimeValue(), 77u);
    ASSERT_EQ(queued->GetBodySize(), 300);
    // The counting bytes wrap at 256: 5 + 299 = 304 is stored as 48.
    EXPECT_EQ(queued->GetBodyData()[299], static_cast<uint8_t>(5 + 299));
    EXPECT_FALSE(queued->GetSendList()->IsToAll());
    EXPECT_EQ(queued->GetSendList()->NodeCount(), 1);
    EXPECT_EQ(queued->GetSendList()->NodeAt(0), 6);
    EXPECT_TRUE(callers.IsToAll());
    mImpl.CheckInMessage(queued);
    // The message lives in the fixture until after the test, but the list is a local, so the
    // pointer is taken out before the list goes.
    large.SetSendList(nullptr);
}

TEST_F(MessageAccumulatorTest, ABadEntryDropsTheRestOfThePackWithoutReadingPastIt)
{
    const std::vector<uint8_t> five = {1, 2, 3, 4, 5};
    std::vector<uint8_t> good;
    AppendEntry(good, 10, five);
    std::vector<uint8_t> smallest;
    for (int i = 0; i < 218; ++i)
        AppendEntry(smallest, static_cast<uint32_t>(i), {static_cast<uint8_t>(i)});
    // 218 entries of 7 bytes, and 2 bytes that begin another.
    smallest.push_back(4);
    smallest.push_back(0);
    // 218 * 7 + 2 = 1528, more than the 1024 bytes the accumulator packs itself, so splitting is
    // not bound to the size of its own buffer.
    ASSERT_EQ(smallest.size(), 1528u);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> pack;
        // Entries ahead of the bad one count as delivered and are not taken back; those behind it
        // are lost even when they are well formed.
        int32_t delivered;
        uint32_t malformed;
    };
    auto then = [](std::vector<uint8_t> first, const std::vector<uint8_t>& more)
    {
        // The first pack is taken by value, so appending to it leaves the shared good entry
        // unchanged for the other cases.
        first.insert(first.end(), more.begin(), more.end());
        return first;
    };
    std::vector<uint8_t> nested;
    // A well-formed entry whose header marks it as a pack. It is refused rather than split again,
    // and the good entry after it goes with it.
    AppendEntry(nested, 500, good, MSG_CLASS_SYSTEM, SYSMSG_ACCUMULATED_PACK);
    // The count cases of 255 and 3 have bytes enough for the header they announce, so it is the
    // count itself that is refused: only 4 is accepted. An empty pack is whole, with nothing
    // delivered and nothing dropped.
    const Case cases[] = {
        {"whole", then(good, good), 2, 0},
        {"empty", {}, 0, 0},
        {"header count cut", then(good, {4}), 1, 1},
        {"header cut", then(good, {4, 0x01, 0xF6}), 1, 1},
        {"body count cut", then(good, {4, 0x01, 0xF6, 0xFF, 0x0F}), 1, 1},
        {"header count 0", then({0, 0}, good), 0, 1},
        {"header count 255", then(std::vector<uint8_t>(1, 255), std::vector<uint8_t>(300, 0)), 0, 1},
        {"header count 3", then({3, 1, 2, 3, 0}, good), 0, 1},
        {"body past the end", then(good, {4, 0x01, 0xF6, 0xFF, 0x0F, 9, 1, 2}), 1, 1},
        {"trailing byte", then(good, {0}), 1, 1},
        {"nested pack", then(then(good, nested), good), 1, 1},
        {"1,528 bytes of one-byte bodies", smallest, 218, 1},
    };
    for (const Case& c : cases)
    {
        // An exact copy on the heap, so that a read past the pack shows under the sanitizer.
        const std::unique_ptr<uint8_t[]> exact(new uint8_t[c.pack.size() + 1]);
        std::copy(c.pack.begin(), c.pack.end(), exact.get());
        // The counter runs on across the cases, so each one is judged by the difference: one drop
        // per bad pack, however many entries are lost with it.
        const uint32_t before = mImpl.GetDropCounters().Get(DropReason::Malformed);
        const bool whole = mAccumulator.Split(exact.get(), static_cast<int32_t>(c.pack.size()), 12);
        EXPECT_EQ(whole, c.malformed == 0) << c.name;
        EXPECT_EQ(mImpl.GetDropCounters().Get(DropReason::Malformed) - before, c.malformed) << c.name;
        EXPECT_EQ(mImpl.CountReceived(), c.delivered) << c.name;
        Message received;
        int32_t index = 0;
        // Draining also readies the next case, whose CountReceived check expects its own messages
        // only.
        while (mImpl.TakeReceivedMessage(received))
        {
            EXPECT_EQ(received.GetSender(), 12) << c.name;
            // Only the pack of one-byte bodies delivers 218. There the body and the time value
            // both equal the entry's index, which proves the order; in the other cases each
            // delivered message is the same good entry.
            if (c.delivered == 218)
            {
                ASSERT_EQ(received.GetBodySize(), 1) << index;
                EXPECT_EQ(received.GetBodyData()[0], static_cast<uint8_t>(index));
                EXPECT_EQ(received.GetTimeValue(), static_cast<uint32_t>(index));
            }
            else
            {
                EXPECT_EQ(received.GetBodySize(), 5) << c.name;
                EXPECT_EQ(received.GetTimeValue(), 10u) << c.name;
            }
            ++index;
        }
        // Stopping at a bad entry must not keep a pooled message checked out.
        EXPECT_EQ(mImpl.FreeMessages(), mImpl.MessagesMade()) << c.name;
    }
}
