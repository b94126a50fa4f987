/*
 * Checks how zelkDirectX creates, shares, locks and frees vertex and index buffers, by reading the
 * calls its driver recorded. The fixture puts a device that counts flushes over a
 * RecordingGraphicsDriver; a test queues failures with driver.Answer, asks for buffers, and
 * compares the call strings, the buffer records and the device's pools. A pooled request returns a
 * buffer and the first element of the range it was given, and adds to the buffer's reference
 * count. Calls stay recorded until driver.Clear, so a test clears before a step it wants to see
 * alone.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkLastError.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;
using platform::GRAPHICS_DEVICE_LOST;
using platform::GRAPHICS_INVALID_CALL;
using platform::GRAPHICS_OUT_OF_VIDEO_MEMORY;

// Asks for the text alone; the other two arguments are null.
std::string BufferErrorText()
{
    char text[ZELK_LAST_ERROR_SIZE];
    ZelkGetLastError(nullptr, nullptr, text);
    return text;
}

// Counts the texture-cache flushes the buffer creation asks for.
class FlushCountingDevice : public zelkDirectX
{
public:
    using zelkDirectX::zelkDirectX;
    // Does not call the base, so nothing is really flushed: whether a retry succeeds depends only
    // on the answers queued in the driver.
    void flushTextureCache(int32_t) override { ++flushes; }
    int32_t flushes = 0;
};

struct BuffersOnRecordingDriver : ::testing::Test
{
    platform::RecordingGraphicsDriver driver;
    // Declared after the driver it points to, so it is destroyed first and the driver is still
    // there while the device goes away.
    FlushCountingDevice device{&driver};

    // The calls of one name since the last Take, with their arguments.
    Calls Take(const std::string& name)
    {
        // Reads the whole record and leaves it in place. The name is matched together with its
        // opening bracket, so a longer call name with the same start is not taken.
        Calls calls;
        for (const std::string& call : driver.Calls())
        {
            if (call.compare(0, name.size() + 1, name + "(") == 0)
                calls.push_back(call);
        }
        return calls;
    }
    // Lets a test leave ranges in the device's pools without releasing them. One test has already
    // called this itself, so it must also work on empty pools.
    void TearDown() override { device.ReleaseAllBuffers(); }
};

TEST_F(BuffersOnRecordingDriver, UsageAndLockFlagsComeFromTheBufferFlags)
{
    // Two vertices take 128 bytes, so a vertex is 64 bytes and a lock from vertex 1 covers offset
    // 64, length 64. The discard and read-only flags leave the creation call as it is and change
    // only the lock: 8192 for discard plus 16 for read-only make 8208, where a plain dynamic
    // buffer locks with 4096.
    const struct
    {
        uint32_t flags;
        bool mixed;
        std::string create; // bytes, usage, format, pool
        std::string lock;   // buffer, offset, bytes, lock flags
    } cases[] = {
        {0, false, "CreateVertexBuffer(128,8,1234,0)", "LockVertexBuffer(1,64,64,0)"},
        {ZELK_BUFFER_WRITE_ONLY, true, "CreateVertexBuffer(128,24,1234,0)", "LockVertexBuffer(1,64,64,0)"},
        {ZELK_BUFFER_DYNAMIC, false, "CreateVertexBuffer(128,512,1234,0)", "LockVertexBuffer(1,64,64,4096)"},
        {ZELK_BUFFER_DYNAMIC | ZELK_BUFFER_DISCARD | ZELK_BUFFER_READ_ONLY, false,
         "CreateVertexBuffer(128,512,1234,0)", "LockVertexBuffer(1,64,64,8208)"},
    };
    for (const auto& c : cases)
    {
        // A new driver for each case numbers its first buffer 1, which the expected lock strings
        // rely on.
        platform::RecordingGraphicsDriver fresh;
        zelkDirectX hardware(&fresh);
        hardware.mFlags = c.mixed ? uint32_t{ZELK_DEVICE_MIXED_PROCESSING} : 0u;
        zelkVertexBuffer* buffer = nullptr;
        // The caller's locked flag must not survive creation: a new buffer marked as locked would
        // have its first real lock skipped.
        ASSERT_EQ(hardware.CreateVertexBuffer(&buffer, 2, ZELK_STREAM_WORLD_VERTEX, c.flags | ZELK_BUFFER_LOCKED), 0);
        EXPECT_EQ(buffer->flags & ZELK_BUFFER_SOFTWARE, c.mixed ? uint32_t{ZELK_BUFFER_SOFTWARE} : 0u);
        EXPECT_EQ(buffer->flags & ZELK_BUFFER_LOCKED, 0u);
        // A count of 0 locks from the given vertex to the end of the buffer.
        hardware.LockVertexBuffer(buffer, 1, 0, 0);
        EXPECT_NE(buffer->data, nullptr);
        hardware.LockVertexBuffer(buffer, 0, 0, 0); // already locked: not again
        EXPECT_EQ(fresh.Calls().at(0), c.create) << c.flags;
        EXPECT_EQ(fresh.Calls().at(1), c.lock) << c.flags;
        EXPECT_EQ(fresh.Calls().size(), 2u);
        hardware.UnlockVertexBuffer(buffer, 0);
        EXPECT_EQ(buffer->data, nullptr);
        hardware.ReleaseVertexBuffer(buffer, 0);
        EXPECT_EQ(fresh.LiveBuffers(), 0u);
    }
}

TEST_F(BuffersOnRecordingDriver, OutOfVideoMemoryFlushesOnceAndRetriesOnce)
{
    test::BoxProbe boxes;
    zelkVertexBuffer* buffer = nullptr;
    // Only the first creation fails. Once the queued answer is used up the driver succeeds again,
    // so the retry and the bump stream go through and no box is shown.
    driver.Answer("CreateVertexBuffer", {GRAPHICS_OUT_OF_VIDEO_MEMORY});
    ASSERT_EQ(device.CreateVertexBuffer(&buffer, 4, ZELK_STREAM_GEOMETRY | ZELK_STREAM_BUMP, 0), 0);
    EXPECT_EQ(device.flushes, 1);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Take("CreateVertexBuffer").size(), 3u); // geometry twice, then bump

    // The bump stream fails twice: the assertion, the "Break" box, and the stream's own text;
    // the geometry stream made before it stays in the record.
    driver.Clear();
    // Geometry takes the OK and bone takes both failures. Bone is tried before bump, so the
    // request ends without asking for a bump stream: three creations in all.
    driver.Answer("CreateVertexBuffer", {platform::GRAPHICS_OK, GRAPHICS_OUT_OF_VIDEO_MEMORY, GRAPHICS_OUT_OF_VIDEO_MEMORY});
    EXPECT_EQ(device.CreateVertexBuffer(&buffer, 4, ZELK_STREAM_GEOMETRY | ZELK_STREAM_BUMP | ZELK_STREAM_BONE, 0), -1);
    EXPECT_EQ(device.flushes, 2);
    EXPECT_EQ(Take("CreateVertexBuffer").size(), 3u); // geometry, then bone twice
    const std::vector<test::ShownBox> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, test::AssertBoxText("D3D::CreateVertexBuffer::D3DERR_OUTOFVIDEOMEMORY post "
                                                 "flushTextureCache. Out of video memory."));
    EXPECT_EQ(shown[1].caption, "Break");
    EXPECT_NE(shown[1].text.find("D3D::CreateVertexBuffer::D3DERR_OUTOFVIDEOMEMORY"), std::string::npos);
    EXPECT_EQ(BufferErrorText(), "Error creating bone stream");
    EXPECT_NE(buffer->separate[0], nullptr);
    EXPECT_EQ(buffer->separate[2], nullptr);

    // Any other failure goes to the "Break" box at once, without a flush.
    boxes.Clear();
    driver.Answer("CreateVertexBuffer", {GRAPHICS_INVALID_CALL});
    EXPECT_EQ(device.CreateVertexBuffer(&buffer, 4, ZELK_STREAM_SCREEN_VERTEX | ZELK_STREAM_GEOMETRY, 0), -1);
    // The counter runs over the whole test, so an unchanged 2 shows that this failure asked for no
    // flush.
    EXPECT_EQ(device.flushes, 2);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(BufferErrorText(), "Error creating screen vertex stream");
    device.ReleaseVertexBuffer(buffer, 0);

    zelkIndexBuffer* indices = nullptr;
    boxes.Clear();
    // The index path follows the same rule: one flush, one retry, then two boxes.
    driver.Answer("CreateIndexBuffer", {GRAPHICS_OUT_OF_VIDEO_MEMORY, GRAPHICS_OUT_OF_VIDEO_MEMORY});
    EXPECT_EQ(device.CreateIndexBuffer(&indices, 6, 0), -1);
    EXPECT_EQ(device.flushes, 3);
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(BufferErrorText(), "Error creating DirectX index buffer");
    device.ReleaseIndexBuffer(indices);
    EXPECT_EQ(device.CreateVertexBuffer(nullptr, 4, ZELK_STREAM_GEOMETRY, 0), -1);
    EXPECT_EQ(BufferErrorText(), "Invalid ZELK vertex buffer pointer");
}

TEST_F(BuffersOnRecordingDriver, PoolRangesShareALockedBufferUntilThePoolsAreUnlocked)
{
    zelkVertexBuffer* a = nullptr;
    zelkVertexBuffer* b = nullptr;
    int32_t first = -1;
    // A null list means the device's own static pool. The hint of 100 sets the size of a new
    // buffer, and the 10 is the range wanted from it.
    ASSERT_EQ(device.CreateStaticVertexBuffer(nullptr, 100, 10, ZELK_STREAM_GEOMETRY, &a, &first, 0, 0), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(a->capacity, 100);
    EXPECT_EQ(a->flags & (ZELK_BUFFER_POOLED | ZELK_BUFFER_LOCKED | ZELK_BUFFER_DYNAMIC),
              uint32_t{ZELK_BUFFER_POOLED | ZELK_BUFFER_LOCKED});
    // 10 + 90 fills the 100 vertices exactly, so the range still fits and starts at 10.
    ASSERT_EQ(device.CreateStaticVertexBuffer(nullptr, 100, 90, ZELK_STREAM_GEOMETRY, &b, &first, 0, 0), 0);
    EXPECT_EQ(b, a);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(a->refCount, 2);
    // Full: the next range opens a buffer; so does one after the pools were unlocked.
    ASSERT_EQ(device.CreateStaticVertexBuffer(nullptr, 100, 1, ZELK_STREAM_GEOMETRY, &b, &first, 0, 0), 0);
    EXPECT_NE(b, a);
    device.UnlockStaticBuffers(1);
    zelkVertexBuffer* c = nullptr;
    // The buffer in b has 99 vertices free, yet it is not used again: ranges are added only while
    // a pooled buffer is still locked from its creation.
    ASSERT_EQ(device.CreateStaticVertexBuffer(nullptr, 100, 1, ZELK_STREAM_GEOMETRY, &c, &first, 0, 0), 0);
    EXPECT_NE(c, b);
    EXPECT_EQ(device.mStaticVertexPool.Count(), 3);
    // A hint of 0 always opens a buffer of the requested count; the limit caps a large hint.
    zelkVertexBuffer* d = nullptr;
    ASSERT_EQ(device.CreateStaticVertexBuffer(nullptr, 0, 7, ZELK_STREAM_GEOMETRY, &d, &first, 0, 0), 0);
    EXPECT_NE(d, c);
    EXPECT_EQ(d->capacity, 7);
    ASSERT_EQ(device.CreateStaticVertexBuffer(nullptr, 100000, 7, ZELK_STREAM_BONE, &d, &first, 0, 0), 0);
    EXPECT_EQ(d->capacity, 32768);

    // Keyed ranges: dynamic buffers of their own key, at most 8192 vertices.
    zelkVertexBuffer* keyed1 = nullptr;
    zelkVertexBuffer* keyed2 = nullptr;
    zelkVertexBuffer* keyed1Again = nullptr;
    PtrList<zelkVertexBuffer>& dynamicPool = device.mDynamicVertexPool;
    ASSERT_EQ(device.CreateStaticVertexBuffer(&dynamicPool, 100000, 5, ZELK_STREAM_GEOMETRY, &keyed1, &first, 1, 1), 0);
    ASSERT_EQ(device.CreateStaticVertexBuffer(&dynamicPool, 100000, 5, ZELK_STREAM_GEOMETRY, &keyed2, &first, 2, 1), 0);
    // The request for key 2 in between does not disturb key 1, whose second range follows its
    // first at vertex 5.
    ASSERT_EQ(device.CreateStaticVertexBuffer(&dynamicPool, 100000, 5, ZELK_STREAM_GEOMETRY, &keyed1Again, &first, 1, 1),
              0);
    EXPECT_NE(keyed1, keyed2);
    EXPECT_EQ(keyed1, keyed1Again);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(keyed1->capacity, 8192);
    EXPECT_NE(keyed1->flags & ZELK_BUFFER_DYNAMIC, 0u);

    // Index pools do the same.
    zelkIndexBuffer* i1 = nullptr;
    zelkIndexBuffer* i2 = nullptr;
    ASSERT_EQ(device.CreatePooledIndexBuffer(nullptr, 60, 30, &i1, &first, 0, 0), 0);
    ASSERT_EQ(device.CreatePooledIndexBuffer(nullptr, 60, 30, &i2, &first, 0, 0), 0);
    EXPECT_EQ(i1, i2);
    EXPECT_EQ(first, 30);
    // The whole buffer is locked, not just the range: 60 indices of 2 bytes are 120 bytes. That is
    // why the second range can share the same lock.
    EXPECT_EQ(Take("LockIndexBuffer").front(), "LockIndexBuffer(" + std::to_string(i1->object) + ",0,120,2048)");
}

TEST_F(BuffersOnRecordingDriver, DynamicRangesAppendRestartAndGrow)
{
    zelkVertexBuffer* buffer = nullptr;
    int32_t first = -1;
    ASSERT_EQ(device.CreateDynamicVertexBuffer(nullptr, 10, 4, ZELK_STREAM_SCREEN_VERTEX, &buffer, &first, 0), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(buffer->capacity, 10);
    const uint32_t object = buffer->single->object;
    // A screen vertex is 28 bytes, so the first request locks all 10 vertices, 280 bytes, with the
    // discard flag.
    EXPECT_EQ(Take("LockVertexBuffer"), (Calls{"LockVertexBuffer(" + std::to_string(object) + ",0,280,8192)"}));
    device.UnlockVertexBuffer(buffer, 0);
    driver.Clear();
    zelkVertexBuffer* same = nullptr;
    ASSERT_EQ(device.CreateDynamicVertexBuffer(nullptr, 10, 4, ZELK_STREAM_SCREEN_VERTEX, &same, &first, 0), 0);
    EXPECT_EQ(same, buffer);
    EXPECT_EQ(first, 4);
    // Only the new range is locked: 4 vertices in, 4 * 28 = 112 bytes, for another 112. The flag
    // is 4096 instead of 8192, because the earlier range must keep its contents.
    EXPECT_EQ(Take("LockVertexBuffer"), (Calls{"LockVertexBuffer(" + std::to_string(object) + ",112,112,4096)"}));
    device.UnlockVertexBuffer(buffer, 0);
    driver.Clear();
    // Does not fit: a discard lock from vertex 0.
    ASSERT_EQ(device.CreateDynamicVertexBuffer(nullptr, 10, 3, ZELK_STREAM_SCREEN_VERTEX, &same, &first, 0), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(Take("LockVertexBuffer"), (Calls{"LockVertexBuffer(" + std::to_string(object) + ",0,280,8192)"}));
    device.UnlockVertexBuffer(buffer, 0);
    // One reference for each of the three ranges handed out; starting over does not reset the
    // count.
    EXPECT_EQ(buffer->refCount, 3);
    // Larger than the buffer's size: a new buffer of the count replaces it, and the old one,
    // still held, leaves the pool to be released by its last user.
    zelkVertexBuffer* larger = nullptr;
    ASSERT_EQ(device.CreateDynamicVertexBuffer(nullptr, 10, 12, ZELK_STREAM_SCREEN_VERTEX, &larger, &first, 0), 0);
    EXPECT_NE(larger, buffer);
    EXPECT_EQ(larger->capacity, 12);
    EXPECT_EQ(device.mDynamicVertexPool.Count(), 1);
    EXPECT_EQ(driver.LiveBuffers(), 2u);
    // One release for each range. The driver's buffer goes with the last of them.
    for (int i = 0; i < 3; ++i)
        device.ReleaseVertexBuffer(buffer, 0);
    EXPECT_EQ(driver.LiveBuffers(), 1u);

    // An exclusive request always gets a buffer of its own, with discarding locks.
    zelkVertexBuffer* own = nullptr;
    ASSERT_EQ(device.CreateDynamicVertexBuffer(nullptr, 10, 5, ZELK_STREAM_SCREEN_VERTEX, &own, &first, 1), 0);
    EXPECT_NE(own, larger);
    EXPECT_EQ(own->capacity, 5);
    EXPECT_NE(own->flags & ZELK_BUFFER_DISCARD, 0u);

    // A keyed buffer of the same kind is passed over.
    zelkVertexBuffer* keyed = nullptr;
    // This list belongs to the test, not to the device, so ReleaseAllBuffers does not reach its
    // buffers and the loop at the end has to free them.
    PtrList<zelkVertexBuffer> list;
    ASSERT_EQ(device.CreateStaticVertexBuffer(&list, 50, 5, ZELK_STREAM_SCREEN_VERTEX, &keyed, &first, 9, 1), 0);
    zelkVertexBuffer* dynamic = nullptr;
    ASSERT_EQ(device.CreateDynamicVertexBuffer(&list, 10, 5, ZELK_STREAM_SCREEN_VERTEX, &dynamic, &first, 0), 0);
    EXPECT_NE(dynamic, keyed);
    EXPECT_EQ(list.Count(), 2);
    for (zelkVertexBuffer* held : {keyed, dynamic})
    {
        // Taken off the list but kept alive, since the next lines still use it. Setting the count
        // to 1 makes the release that follows the last one.
        list.Remove(held, false);
        held->refCount = 1;
        device.ReleaseVertexBuffer(held, 0);
    }
}

TEST_F(BuffersOnRecordingDriver, ALostDeviceOrAFailedLockFailsTheDynamicRequest)
{
    zelkVertexBuffer* buffer = nullptr;
    int32_t first = -1;
    // The driver still accepts the lock; it is the cooperative level that makes the request fail.
    // The caller gets no buffer, but the new one stays in the pool.
    driver.cooperativeLevel = GRAPHICS_DEVICE_LOST;
    EXPECT_EQ(device.CreateDynamicVertexBuffer(nullptr, 10, 4, ZELK_STREAM_SCREEN_VERTEX, &buffer, &first, 0), -1);
    EXPECT_EQ(buffer, nullptr);
    ASSERT_EQ(device.mDynamicVertexPool.Count(), 1);
    EXPECT_NE(device.mDynamicVertexPool.PeekAt(0)->flags & ZELK_BUFFER_LOCKED, 0u); // the lock itself succeeded

    zelkIndexBuffer* indices = nullptr;
    EXPECT_EQ(device.CreateDynamicIndexBuffer(nullptr, 30, 6, &indices, &first), -1);
    EXPECT_EQ(indices, nullptr);
    driver.cooperativeLevel = platform::GRAPHICS_OK;
    ASSERT_EQ(device.CreateDynamicIndexBuffer(nullptr, 30, 6, &indices, &first), 0);
    EXPECT_EQ(first, 0);
    // Unlocked so that the next request has to lock the buffer again and meets the failure queued
    // for it.
    device.UnlockIndexBuffer(indices);
    driver.Answer("LockIndexBuffer", {GRAPHICS_INVALID_CALL});
    zelkIndexBuffer* failed = nullptr;
    EXPECT_EQ(device.CreateDynamicIndexBuffer(nullptr, 30, 6, &failed, &first), -1);
    EXPECT_EQ(failed, nullptr);
    // One too small for the count is replaced by one of the count.
    zelkIndexBuffer* larger = nullptr;
    ASSERT_EQ(device.CreateDynamicIndexBuffer(nullptr, 30, 40, &larger, &first), 0);
    EXPECT_EQ(larger->capacity, 40);
    EXPECT_EQ(device.mDynamicIndexPool.Count(), 1);
    device.ReleaseIndexBuffer(indices); // its last user releases the buffer that left the pool
}

TEST_F(BuffersOnRecordingDriver, PurgeKeepsHeldBuffersAndLockAllFollowsThePoolOrder)
{
    zelkVertexBuffer* held = nullptr;
    zelkVertexBuffer* dropped = nullptr;
    zelkIndexBuffer* indices = nullptr;
    zelkIndexBuffer* dynamicIndices = nullptr;
    zelkVertexBuffer* dynamic = nullptr;
    int32_t first = 0;
    // A hint of 0 keeps the two geometry buffers apart; with a larger hint they could share one,
    // and the purge below would have nothing to tell apart.
    ASSERT_EQ(device.CreateStaticVertexBuffer(nullptr, 0, 4, ZELK_STREAM_GEOMETRY, &held, &first, 0, 0), 0);
    ASSERT_EQ(device.CreateStaticVertexBuffer(nullptr, 0, 4, ZELK_STREAM_GEOMETRY, &dropped, &first, 0, 0), 0);
    ASSERT_EQ(device.CreatePooledIndexBuffer(nullptr, 0, 6, &indices, &first, 0, 0), 0);
    ASSERT_EQ(device.CreateDynamicVertexBuffer(nullptr, 8, 4, ZELK_STREAM_SCREEN_VERTEX, &dynamic, &first, 0), 0);
    ASSERT_EQ(device.CreateDynamicIndexBuffer(nullptr, 8, 4, &dynamicIndices, &first), 0);
    device.UnlockStaticBuffers(0);
    driver.Clear();
    device.LockAllPoolBuffers();
    // A geometry buffer keeps its driver object in separate[0], a screen vertex buffer in single.
    const auto objectOf = [](const zelkVertexBuffer* b) { return std::to_string(b->separate[0] != nullptr
                                                                                    ? b->separate[0]->object
                                                                                    : b->single->object); };
    Calls order;
    // Cut at the first comma, which leaves the call name and the object; offsets, sizes and flags
    // are not compared here.
    for (const std::string& call : driver.Calls())
        order.push_back(call.substr(0, call.find(',')));
    // Static vertices, static indices, dynamic vertices, dynamic indices; within the static vertex
    // pool, the order of creation.
    EXPECT_EQ(order, (Calls{"LockVertexBuffer(" + objectOf(held), "LockVertexBuffer(" + objectOf(dropped),
                            "LockIndexBuffer(" + std::to_string(indices->object),
                            "LockVertexBuffer(" + objectOf(dynamic),
                            "LockIndexBuffer(" + std::to_string(dynamicIndices->object)}));

    // The purge goes by the reference count: at 0 a buffer is dropped, while held and the index
    // buffer, still counted, stay.
    dropped->refCount = 0; // its user gave its range back
    device.PurgeBuffers();
    EXPECT_EQ(device.mStaticVertexPool.Count(), 1);
    EXPECT_EQ(device.mStaticVertexPool.PeekAt(0), held);
    EXPECT_EQ(device.mStaticIndexPool.Count(), 1);
    // Releasing a pooled buffer deletes it at once, unlocking it as often as it is locked.
    driver.Clear();
    device.ReleaseVertexBuffer(held, 0);
    EXPECT_EQ(device.mStaticVertexPool.Count(), 0);
    EXPECT_EQ(Take("UnlockVertexBuffer").size(), 1u);
    // The remaining buffers still have users on their counts, and are released all the same.
    EXPECT_EQ(device.ReleaseAllBuffers(), 0);
    EXPECT_EQ(device.mDynamicVertexPool.Count() + device.mStaticIndexPool.Count() + device.mDynamicIndexPool.Count(), 0);
    EXPECT_EQ(driver.LiveBuffers(), 0u);
}

} // namespace
