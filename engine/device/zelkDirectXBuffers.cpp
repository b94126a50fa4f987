/*
 * Creates, locks, shares and frees the device's vertex and index buffers. A vertex buffer is one
 * record over either a single stream or up to five separate ones, picked through a table of stream
 * kinds; an index buffer wraps one driver object of 16-bit indices. A pool request finds or makes
 * a buffer, gets it locked, hands out its next range and raises its reference count, and the
 * release functions lower that count until the driver objects can go. The LOCKED and RELEASED
 * flags carry the state between these steps: static pools add ranges just to locked buffers, and
 * PurgeBuffers frees buffers that are released or unreferenced.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkLastError.h"
#include "framework/DialogAssert.h"
#include "platform/GraphicsDriver.h"

#include <algorithm>

using namespace platform;

namespace
{

// A stream kind: its mask bit, vertex size, stream index, fixed-function format, the slot it
// takes (0 .. 4 a separate stream, -1 the single stream) and its name in error texts. In the
// order streams are created.
struct StreamKindRow
{
    uint32_t bit;
    // Bytes per vertex. CreateStream multiplies it by the vertex count for the object's size, and
    // LockVertexRange turns vertex positions into byte offsets with it.
    int32_t stride;
    int32_t streamIndex;
    uint32_t vertexFormat;
    // Index into the buffer's separate and separateData arrays. A negative value sends the stream
    // to the buffer's single and data members instead.
    int32_t slot;
    const char* failure;
};

// Row order matters twice: separate streams are created from top to bottom, and when a mask names
// several single-stream kinds the upper row wins in EffectiveStreamMask.
const StreamKindRow kStreamKinds[] = {
    {ZELK_STREAM_GEOMETRY, 32, 0, 0, 0, "Error creating geometry stream"},
    {ZELK_STREAM_BONE, 16, 1, 0, 1, "Error creating bone stream"},
    {ZELK_STREAM_BUMP, 24, 2, 0, 2, "Error creating bump stream"},
    {ZELK_STREAM_TEXTURE0, 32, 3, 0, 3, "Error creating texture 0 stream"},
    {ZELK_STREAM_TEXTURE1, 32, 4, 0, 4, "Error creating texture 1 stream"},
    {ZELK_STREAM_WORLD_VERTEX, 64, 0, 0x4D2, -1, "Error creating world vertex stream"},
    {ZELK_STREAM_WORLD_BUMP_VERTEX, 88, 0, 0, -1, "Error creating world bump vertex stream"},
    {ZELK_STREAM_SCREEN_VERTEX, 28, 0, 0x144, -1, "Error creating screen vertex stream"},
    {ZELK_STREAM_PROJECTED_VERTEX, 32, 0, 0, -1, "Error creating projected vertex stream"},
    {ZELK_STREAM_LWORLD_VERTEX, 28, 0, 0x1C2, -1, "Error creating lworld vertex stream"},
};

constexpr uint32_t kSingleStreamKinds = ZELK_STREAM_WORLD_VERTEX | ZELK_STREAM_SCREEN_VERTEX |
                                        ZELK_STREAM_PROJECTED_VERTEX | ZELK_STREAM_WORLD_BUMP_VERTEX |
                                        ZELK_STREAM_LWORLD_VERTEX;
// Creation keeps just these bits of the caller's flags. ZELK_BUFFER_POOLED is listed so that the
// mark set by the pool helpers survives the masking.
constexpr uint32_t kPlainBufferFlags = ZELK_BUFFER_CREATION_FLAGS | ZELK_BUFFER_POOLED;
// These limits cap the caller's size hint, not the request itself: a count above the limit still
// gets a buffer large enough to hold it.
constexpr int32_t kStaticPoolLimit = 32768;
constexpr int32_t kKeyedVertexLimit = 8192;
constexpr int32_t kKeyedIndexLimit = 32768;

// The mask a buffer's streams are made from: a single-stream kind replaces the others.
uint32_t EffectiveStreamMask(uint32_t mask)
{
    for (const StreamKindRow& kind : kStreamKinds)
    {
        // A mask of geometry, world and screen vertices gives the world vertex bit alone, because
        // its row comes before the screen row. The pool searches compare masks reduced this way,
        // so they must reduce a request with this function before matching.
        if (kind.slot < 0 && (mask & kind.bit) != 0)
            return kind.bit;
    }
    return mask & ~kSingleStreamKinds;
}

uint32_t UsageOf(uint32_t flags)
{
    // Dynamic buffers are write-only just when the caller asks for it, while a buffer without the
    // dynamic flag gets write-only usage in either case. The software bit comes from the
    // mixed-processing device flag that the create functions fold into the buffer's flags.
    uint32_t usage = (flags & ZELK_BUFFER_SOFTWARE) != 0 ? uint32_t{GUSAGE_SOFTWAREPROCESSING} : 0u;
    if ((flags & ZELK_BUFFER_WRITE_ONLY) != 0)
        usage |= GUSAGE_WRITEONLY;
    usage |= (flags & ZELK_BUFFER_DYNAMIC) != 0 ? uint32_t{GUSAGE_DYNAMIC} : uint32_t{GUSAGE_WRITEONLY};
    return usage;
}

// Lock flags of a buffer's own locks.
uint32_t LockFlagsOf(uint32_t flags)
{
    // A static buffer locks with no special flags. A dynamic one either discards its old contents
    // or promises not to touch ranges already handed out, so a writer under GLOCK_NOOVERWRITE must
    // stay within its own new range.
    uint32_t lock = (flags & ZELK_BUFFER_READ_ONLY) != 0 ? uint32_t{GLOCK_READONLY} : 0u;
    if ((flags & ZELK_BUFFER_DYNAMIC) != 0)
        lock |= (flags & ZELK_BUFFER_DISCARD) != 0 ? uint32_t{GLOCK_DISCARD} : uint32_t{GLOCK_NOOVERWRITE};
    return lock;
}

// Calls f(stream, row) for each stream of the buffer the mask (0: all) names.
template <typename Visit>
void ForEachStream(zelkVertexBuffer* buffer, uint32_t mask, Visit visit)
{
    for (const StreamKindRow& kind : kStreamKinds)
    {
        if (mask != 0 && (mask & kind.bit) == 0)
            continue;
        if ((buffer->streamMask & kind.bit) == 0)
            continue;
        // The pointer can be null although the mask names the kind: ReleaseStreams resets the
        // streams but leaves streamMask as it was, and a failed CreateVertexBuffer stops before
        // the later streams are made.
        std::unique_ptr<zelkVertexStream>& stream = kind.slot < 0 ? buffer->single : buffer->separate[kind.slot];
        if (stream != nullptr)
            visit(*stream, kind);
    }
}

// Hands the next count entries of a pooled buffer to one more user.
template <typename Buffer>
int32_t HandOutRange(Buffer* buffer, int32_t count, Buffer** out, int32_t* first)
{
    // The count rises once per range, not once per buffer, so three ranges from one buffer need
    // three releases before it is freed. With used at 700 and a count of 300, the caller gets 700
    // as its first entry and used becomes 1000. Room for the range must have been checked by the
    // caller.
    ++buffer->refCount;
    if (out != nullptr)
        *out = buffer;
    if (first != nullptr)
        *first = buffer->used;
    buffer->used += count;
    return 0;
}

} // namespace

// Makes one driver vertex buffer for a kind and fills in its stream record. The bit must be one
// from kStreamKinds, as the row found there supplies the stride and format; 100 geometry vertices,
// for example, take 3200 bytes.
int32_t zelkDirectX::CreateStream(uint32_t kindBit, int32_t count, uint32_t flags,
                                  std::unique_ptr<zelkVertexStream>& stream)
{
    const StreamKindRow* kind = nullptr;
    for (const StreamKindRow& row : kStreamKinds)
    {
        if (row.bit == kindBit)
            kind = &row;
    }
    const uint32_t usage = UsageOf(flags);
    const uint32_t bytes = static_cast<uint32_t>(count) * static_cast<uint32_t>(kind->stride);
    GraphicsHandle object = 0;
    mLastResult = mDriver->CreateVertexBuffer(bytes, usage, kind->vertexFormat, GPOOL_DEFAULT, &object);
    // Video memory may be held by cached textures, so the cache is flushed and the creation tried
    // once more. A second failure falls through to the common error path below.
    if (mLastResult == GRAPHICS_OUT_OF_VIDEO_MEMORY)
    {
        flushTextureCache(0);
        mLastResult = mDriver->CreateVertexBuffer(bytes, usage, kind->vertexFormat, GPOOL_DEFAULT, &object);
        DIALOG_ASSERT_TEXT(mLastResult == GRAPHICS_OK, "D3D::CreateVertexBuffer::"
                                                           << GraphicsResultName(mLastResult)
                                                           << " post flushTextureCache. "
                                                           << GraphicsResultDescription(mLastResult));
    }
    if (mLastResult != GRAPHICS_OK)
    {
        DIALOG_BREAK("D3D::CreateVertexBuffer::" << GraphicsResultName(mLastResult));
        ZelkSetLastError(this, -1, "D3D::CreateVertexBuffer::%s", GraphicsResultName(mLastResult));
        return -1;
    }
    // The record is made after the driver has succeeded, so a failure leaves the stream pointer as
    // it was and no record refers to an object that does not exist.
    stream = std::make_unique<zelkVertexStream>();
    stream->flags = flags;
    stream->vertexCount = count;
    stream->stride = kind->stride;
    stream->streamIndex = kind->streamIndex;
    stream->vertexFormat = kind->vertexFormat;
    stream->object = object;
    return 0;
}

// Frees the driver objects but keeps the zelkVertexBuffer record itself, marked RELEASED, so that
// PurgeBuffers can find it in a list or the caller can delete it.
void zelkDirectX::ReleaseStreams(zelkVertexBuffer* buffer)
{
    ForEachStream(buffer, 0,
                  [&](zelkVertexStream& stream, const StreamKindRow&)
                  {
                      // Successful locks are counted per stream, and the outstanding ones are
                      // undone here before the object is released.
                      for (; stream.lockCount > 0; --stream.lockCount)
                          mDriver->UnlockVertexBuffer(stream.object);
                      const uint32_t left = mDriver->ReleaseBuffer(stream.object);
                      DIALOG_ASSERT_TEXT(left == 0, "hrRetVal == ((HRESULT)0x00000000L)");
                  });
    buffer->single.reset();
    for (std::unique_ptr<zelkVertexStream>& stream : buffer->separate)
        stream.reset();
    for (uint8_t*& data : buffer->separateData)
        data = nullptr;
    buffer->data = nullptr;
    buffer->flags = (buffer->flags & ~uint32_t{ZELK_BUFFER_LOCKED}) | ZELK_BUFFER_RELEASED;
}

// Fills the record in *slot, making one when the slot is null and otherwise reusing the one there.
// On failure the record stays in the slot, perhaps with some streams already made, so the caller
// has to release and delete it as NewPoolVertexBuffer does.
int32_t zelkDirectX::CreateVertexBuffer(zelkVertexBuffer** slot, int32_t count, uint32_t streamMask, uint32_t flags)
{
    if (slot == nullptr)
    {
        ZelkSetLastError(this, -1, "Invalid ZELK vertex buffer pointer");
        return -1;
    }
    if (*slot == nullptr)
        *slot = new zelkVertexBuffer();
    zelkVertexBuffer& buffer = **slot;
    // The driver objects must go before the next line, which replaces the record and with it the
    // streams that ReleaseStreams walks. Reference count, key and used position return to their
    // defaults too.
    ReleaseStreams(&buffer);
    buffer = zelkVertexBuffer{};
    buffer.flags = (flags & kPlainBufferFlags) |
                   ((mFlags & ZELK_DEVICE_MIXED_PROCESSING) != 0 ? uint32_t{ZELK_BUFFER_SOFTWARE} : 0u);
    // Storing the reduced mask lets later pool searches compare it directly, and lets
    // ForEachStream visit just the kinds that were created.
    buffer.streamMask = EffectiveStreamMask(streamMask);
    if (buffer.streamMask == 0 || count <= 0)
    {
        ZelkSetLastError(this, -1, "Error creating DirectX vertex buffer");
        return -1;
    }
    for (const StreamKindRow& kind : kStreamKinds)
    {
        if ((buffer.streamMask & kind.bit) == 0)
            continue;
        std::unique_ptr<zelkVertexStream>& stream = kind.slot < 0 ? buffer.single : buffer.separate[kind.slot];
        if (CreateStream(kind.bit, count, buffer.flags, stream) != 0)
        {
            ZelkSetLastError(this, -1, "%s", kind.failure);
            return -1;
        }
    }
    buffer.capacity = count;
    buffer.used = 0;
    return 0;
}

// Gives up one reference. While others remain just the count drops; at a count of one or zero the
// streams are released and the record is freed.
void zelkDirectX::ReleaseVertexBuffer(zelkVertexBuffer* buffer, uint32_t)
{
    if (buffer == nullptr)
        return;
    if (buffer->refCount > 1)
    {
        --buffer->refCount;
        return;
    }
    buffer->refCount = 0;
    ReleaseStreams(buffer);
    // A listed record must leave its list before it is deleted, which PurgeBuffers does,
    // recognising it by the zero count and the RELEASED flag. A record in none of the lists, such
    // as the device's line buffers or one dropped from its pool while in use, is deleted directly.
    const bool listed = mStaticVertexPool.Find([&](const zelkVertexBuffer& b) { return &b == buffer; }) ||
                        mDynamicVertexPool.Find([&](const zelkVertexBuffer& b) { return &b == buffer; }) ||
                        mExtraVertexList.Find([&](const zelkVertexBuffer& b) { return &b == buffer; });
    if (listed)
        PurgeBuffers();
    else
        delete buffer;
}

// Locks a vertex range in the streams named by the mask and stores the addresses in the record. A
// false result means a null or released buffer, a bad range, or at least one stream the driver
// refused.
bool zelkDirectX::LockVertexRange(zelkVertexBuffer* buffer, int32_t first, int32_t count, uint32_t streamMask,
                                  uint32_t lockFlags)
{
    if (buffer == nullptr || (buffer->flags & ZELK_BUFFER_RELEASED) != 0)
        return false;
    // A locked buffer counts as success without a look at the requested range, and its addresses
    // stay as they are. A caller that needs a different range has to unlock first, as
    // CreateDynamicVertexBuffer does.
    if ((buffer->flags & ZELK_BUFFER_LOCKED) != 0)
        return true;
    // Zero means the rest of the buffer: with a capacity of 256 and first at 100, the count
    // becomes 156.
    if (count == 0)
        count = buffer->capacity - first;
    // Comparing with capacity minus first avoids adding first and count, a sum that could overflow
    // for large values.
    if (first < 0 || count <= 0 || first > buffer->capacity || count > buffer->capacity - first)
        return false;
    bool all = true;
    ForEachStream(buffer, streamMask,
                  [&](zelkVertexStream& stream, const StreamKindRow& kind)
                  {
                      void* address = nullptr;
                      mLastResult = mDriver->LockVertexBuffer(
                          stream.object, static_cast<uint32_t>(first * stream.stride),
                          static_cast<uint32_t>(count * stream.stride), &address, lockFlags);
                      uint8_t*& data = kind.slot < 0 ? buffer->data : buffer->separateData[kind.slot];
                      if (mLastResult == GRAPHICS_OK)
                      {
                          ++stream.lockCount;
                          data = static_cast<uint8_t*>(address);
                      }
                      else
                          all = false;
                  });
    // LOCKED is set when no visited stream failed. After a partial failure the streams that did
    // lock keep their lockCount, which ReleaseStreams later works off.
    if (all)
        buffer->flags |= ZELK_BUFFER_LOCKED;
    return all;
}

void zelkDirectX::LockVertexBuffer(zelkVertexBuffer* buffer, int32_t first, int32_t count, uint32_t streamMask)
{
    if (buffer != nullptr)
        LockVertexRange(buffer, first, count, streamMask, LockFlagsOf(buffer->flags));
}

void zelkDirectX::UnlockVertexBuffer(zelkVertexBuffer* buffer, uint32_t streamMask)
{
    if (buffer == nullptr)
        return;
    ForEachStream(buffer, streamMask,
                  [&](zelkVertexStream& stream, const StreamKindRow& kind)
                  {
                      if (mDriver->UnlockVertexBuffer(stream.object) == GRAPHICS_OK && stream.lockCount > 0)
                          --stream.lockCount;
                      (kind.slot < 0 ? buffer->data : buffer->separateData[kind.slot]) = nullptr;
                  });
    buffer->flags &= ~uint32_t{ZELK_BUFFER_LOCKED};
}

// Index counterpart of ReleaseStreams. An object of zero means there is nothing to give back to
// the driver, so it also serves records whose creation failed.
void zelkDirectX::ReleaseIndexObject(zelkIndexBuffer* buffer)
{
    if (buffer->object != 0)
    {
        for (; buffer->lockCount > 0; --buffer->lockCount)
            mDriver->UnlockIndexBuffer(buffer->object);
        const uint32_t left = mDriver->ReleaseBuffer(buffer->object);
        DIALOG_ASSERT_TEXT(left == 0, "hrRetVal == ((HRESULT)0x00000000L)");
    }
    buffer->object = 0;
    buffer->data = nullptr;
    buffer->flags = (buffer->flags & ~uint32_t{ZELK_BUFFER_LOCKED}) | ZELK_BUFFER_RELEASED;
}

// Works like CreateVertexBuffer with a single object: the slot's record is reused or made, and it
// stays there on failure for the caller to dispose of.
int32_t zelkDirectX::CreateIndexBuffer(zelkIndexBuffer** slot, int32_t count, uint32_t flags)
{
    if (slot == nullptr)
    {
        ZelkSetLastError(this, -1, "Invalid ZELK index buffer pointer");
        return -1;
    }
    if (*slot == nullptr)
        *slot = new zelkIndexBuffer();
    zelkIndexBuffer& buffer = **slot;
    ReleaseIndexObject(&buffer);
    buffer = zelkIndexBuffer{};
    buffer.flags = (flags & kPlainBufferFlags) |
                   ((mFlags & ZELK_DEVICE_MIXED_PROCESSING) != 0 ? uint32_t{ZELK_BUFFER_SOFTWARE} : 0u);
    if (count <= 0)
    {
        ZelkSetLastError(this, -1, "Error creating DirectX index buffer");
        return -1;
    }
    const uint32_t usage = UsageOf(buffer.flags);
    // Indices are 16 bits wide, so 24 of them take 48 bytes.
    const uint32_t bytes = static_cast<uint32_t>(count) * 2u;
    mLastResult = mDriver->CreateIndexBuffer(bytes, usage, GFMT_INDEX16, GPOOL_DEFAULT, &buffer.object);
    if (mLastResult == GRAPHICS_OUT_OF_VIDEO_MEMORY)
    {
        flushTextureCache(0);
        mLastResult = mDriver->CreateIndexBuffer(bytes, usage, GFMT_INDEX16, GPOOL_DEFAULT, &buffer.object);
        DIALOG_ASSERT_TEXT(mLastResult == GRAPHICS_OK, "D3D::CreateIndexBuffer::"
                                                           << GraphicsResultName(mLastResult)
                                                           << " post flushTextureCache. "
                                                           << GraphicsResultDescription(mLastResult));
    }
    if (mLastResult != GRAPHICS_OK)
    {
        // A zero object keeps LockIndexRange and ReleaseIndexObject from passing an unusable
        // handle to the driver.
        buffer.object = 0;
        DIALOG_BREAK("D3D::CreateIndexBuffer::" << GraphicsResultName(mLastResult));
        ZelkSetLastError(this, -1, "D3D::CreateIndexBuffer::%s", GraphicsResultName(mLastResult));
        ZelkSetLastError(this, -1, "Error creating DirectX index buffer");
        return -1;
    }
    buffer.capacity = count;
    return 0;
}

void zelkDirectX::ReleaseIndexBuffer(zelkIndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (buffer->refCount > 1)
    {
        --buffer->refCount;
        return;
    }
    // From here the path matches the vertex release: a pooled record is left to PurgeBuffers,
    // another is deleted at once.
    buffer->refCount = 0;
    ReleaseIndexObject(buffer);
    const bool listed = mStaticIndexPool.Find([&](const zelkIndexBuffer& b) { return &b == buffer; }) ||
                        mDynamicIndexPool.Find([&](const zelkIndexBuffer& b) { return &b == buffer; });
    if (listed)
        PurgeBuffers();
    else
        delete buffer;
}

// Same range rules as LockVertexRange, including a count of zero for the rest and early success on
// a locked buffer. There is one object, so the address, count and flag change together after the
// driver succeeds.
bool zelkDirectX::LockIndexRange(zelkIndexBuffer* buffer, int32_t first, int32_t count, uint32_t lockFlags)
{
    if (buffer == nullptr || buffer->object == 0)
        return false;
    if ((buffer->flags & ZELK_BUFFER_LOCKED) != 0)
        return true;
    if (count == 0)
        count = buffer->capacity - first;
    if (first < 0 || count <= 0 || first > buffer->capacity || count > buffer->capacity - first)
        return false;
    void* address = nullptr;
    mLastResult = mDriver->LockIndexBuffer(buffer->object, static_cast<uint32_t>(first) * 2u,
                                           static_cast<uint32_t>(count) * 2u, &address, lockFlags | GLOCK_NOSYSLOCK);
    if (mLastResult != GRAPHICS_OK)
        return false;
    ++buffer->lockCount;
    buffer->data = static_cast<uint16_t*>(address);
    buffer->flags |= ZELK_BUFFER_LOCKED;
    return true;
}

void zelkDirectX::LockIndexBuffer(zelkIndexBuffer* buffer, int32_t first, int32_t count)
{
    if (buffer != nullptr)
        LockIndexRange(buffer, first, count, LockFlagsOf(buffer->flags));
}

void zelkDirectX::UnlockIndexBuffer(zelkIndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (buffer->object != 0 && mDriver->UnlockIndexBuffer(buffer->object) == GRAPHICS_OK && buffer->lockCount > 0)
        --buffer->lockCount;
    buffer->data = nullptr;
    buffer->flags &= ~uint32_t{ZELK_BUFFER_LOCKED};
}

// Creates a buffer, puts it in the list and locks it whole. A failed lock does not undo the
// creation; it shows as a clear LOCKED flag, which the dynamic callers test before handing out a
// range.
zelkVertexBuffer* zelkDirectX::NewPoolVertexBuffer(PtrList<zelkVertexBuffer>& list, int32_t count,
                                                   uint32_t streamMask, uint32_t flags, uint32_t lockFlags)
{
    zelkVertexBuffer* buffer = nullptr;
    if (CreateVertexBuffer(&buffer, count, streamMask, flags | ZELK_BUFFER_POOLED) != 0)
    {
        // Creation may have stopped after some streams were made, so those go back to the driver
        // before the record is deleted. The record is not yet in the list here.
        ReleaseStreams(buffer);
        delete buffer;
        return nullptr;
    }
    list.Append(buffer, false);
    LockVertexRange(buffer, 0, 0, 0, lockFlags);
    return buffer;
}

zelkIndexBuffer* zelkDirectX::NewPoolIndexBuffer(PtrList<zelkIndexBuffer>& list, int32_t count, uint32_t flags,
                                                 uint32_t lockFlags)
{
    zelkIndexBuffer* buffer = nullptr;
    if (CreateIndexBuffer(&buffer, count, flags | ZELK_BUFFER_POOLED) != 0)
    {
        ReleaseIndexObject(buffer);
        delete buffer;
        return nullptr;
    }
    list.Append(buffer, false);
    LockIndexRange(buffer, 0, 0, lockFlags);
    return buffer;
}

// Takes count vertices from a static pool, sharing a buffer with earlier requests where the mask,
// key and room allow. A hint of zero or less skips the search and makes a buffer of exactly count
// vertices.
int32_t zelkDirectX::CreateStaticVertexBuffer(PtrList<zelkVertexBuffer>* list, int32_t hint, int32_t count,
                                              uint32_t streamMask, zelkVertexBuffer** out, int32_t* first,
                                              int32_t key, int32_t keyed)
{
    PtrList<zelkVertexBuffer>& pool = list != nullptr ? *list : mStaticVertexPool;
    const bool isKeyed = keyed != 0;
    const uint32_t mask = EffectiveStreamMask(streamMask);
    // An unkeyed hint of 50000 with a count of 300 gives 32768 vertices, and the same hint keyed
    // gives 8192. A keyed count of 10000 still gets 10000, since the request outranks the limit.
    const int32_t size = std::max(std::min(hint, isKeyed ? kKeyedVertexLimit : kStaticPoolLimit), count);
    zelkVertexBuffer* buffer = nullptr;
    if (hint > 0)
    {
        // Only a buffer still being filled (locked) takes more ranges.
        buffer = pool.Find(
            [&](const zelkVertexBuffer& b)
            {
                // The key matters just for keyed requests, and an exact fit is accepted: a
                // capacity of 1000 with 700 used takes 300 more but not 301.
                return b.streamMask == mask && b.keyed == isKeyed && (!isKeyed || b.key == key) &&
                       b.capacity - b.used >= count && (b.flags & ZELK_BUFFER_LOCKED) != 0;
            });
    }
    if (buffer == nullptr)
    {
        const uint32_t flags = ZELK_BUFFER_WRITE_ONLY | (isKeyed ? uint32_t{ZELK_BUFFER_DYNAMIC} : 0u);
        buffer = NewPoolVertexBuffer(pool, size, streamMask, flags, LockFlagsOf(flags));
        if (buffer == nullptr)
        {
            ZelkSetLastError(this, -1, "Error creating new static vertex buffer");
            return -1;
        }
        // Set after creation because CreateVertexBuffer resets the whole record. Later searches
        // depend on both values to keep keyed and unkeyed ranges apart.
        buffer->key = key;
        buffer->keyed = isKeyed;
    }
    return HandOutRange(buffer, count, out, first);
}

// Index counterpart of CreateStaticVertexBuffer. It has no stream mask to match, and a keyed
// buffer gets the same write-only flags as an unkeyed one.
int32_t zelkDirectX::CreatePooledIndexBuffer(PtrList<zelkIndexBuffer>* list, int32_t hint, int32_t count,
                                             zelkIndexBuffer** out, int32_t* first, int32_t key, int32_t keyed)
{
    PtrList<zelkIndexBuffer>& pool = list != nullptr ? *list : mStaticIndexPool;
    const bool isKeyed = keyed != 0;
    const int32_t size = std::max(std::min(hint, isKeyed ? kKeyedIndexLimit : kStaticPoolLimit), count);
    zelkIndexBuffer* buffer = nullptr;
    if (hint > 0)
    {
        buffer = pool.Find(
            [&](const zelkIndexBuffer& b)
            {
                return b.keyed == isKeyed && (!isKeyed || b.key == key) && b.capacity - b.used >= count &&
                       (b.flags & ZELK_BUFFER_LOCKED) != 0;
            });
    }
    if (buffer == nullptr)
    {
        buffer = NewPoolIndexBuffer(pool, size, ZELK_BUFFER_WRITE_ONLY, LockFlagsOf(ZELK_BUFFER_WRITE_ONLY));
        if (buffer == nullptr)
        {
            ZelkSetLastError(this, -1, "Error creating new index buffer for pool");
            return -1;
        }
        buffer->key = key;
        buffer->keyed = isKeyed;
    }
    return HandOutRange(buffer, count, out, first);
}

// Takes a buffer out of its pool. If ranges of it are still referenced the record lives on outside
// the list, and the last ReleaseVertexBuffer, finding it unlisted, deletes it.
void zelkDirectX::DropVertexBuffer(PtrList<zelkVertexBuffer>& list, zelkVertexBuffer* buffer)
{
    list.Remove(buffer, false);
    if (buffer->refCount > 0)
        return;
    ReleaseStreams(buffer);
    delete buffer;
}

void zelkDirectX::DropIndexBuffer(PtrList<zelkIndexBuffer>& list, zelkIndexBuffer* buffer)
{
    list.Remove(buffer, false);
    if (buffer->refCount > 0)
        return;
    ReleaseIndexObject(buffer);
    delete buffer;
}

// Hands out a range for vertices rewritten often. An exclusive request gets a new buffer of its
// own size; otherwise one buffer per stream mask is filled from front to back and then started
// over.
int32_t zelkDirectX::CreateDynamicVertexBuffer(PtrList<zelkVertexBuffer>* list, int32_t newSize, int32_t count,
                                               uint32_t streamMask, zelkVertexBuffer** out, int32_t* first,
                                               int32_t exclusive)
{
    // Cleared first so that the failure returns below leave the caller with a null buffer and
    // position zero instead of old values.
    if (out != nullptr)
        *out = nullptr;
    if (first != nullptr)
        *first = 0;
    PtrList<zelkVertexBuffer>& pool = list != nullptr ? *list : mDynamicVertexPool;
    const uint32_t mask = EffectiveStreamMask(streamMask);
    const uint32_t dynamicFlags = ZELK_BUFFER_WRITE_ONLY | ZELK_BUFFER_DYNAMIC;
    zelkVertexBuffer* buffer = nullptr;
    if (exclusive != 0)
        buffer = NewPoolVertexBuffer(pool, count, streamMask, dynamicFlags | ZELK_BUFFER_DISCARD, GLOCK_DISCARD);
    else
    {
        // Keyed buffers belong to their owners' ranges and are never handed out here.
        buffer = pool.Find([&](const zelkVertexBuffer& b) { return b.streamMask == mask && !b.keyed; });
        // A request above newSize replaces the buffer found with one of exactly count vertices.
        // Earlier users keep the old one alive through their references.
        if (buffer != nullptr && count > newSize)
        {
            DropVertexBuffer(pool, buffer);
            buffer = NewPoolVertexBuffer(pool, count, streamMask, dynamicFlags, GLOCK_DISCARD);
        }
        else if (buffer == nullptr)
            buffer = NewPoolVertexBuffer(pool, newSize, streamMask, dynamicFlags, GLOCK_DISCARD);
        else
        {
            // A lock left open would keep its old address; the range is locked afresh.
            if ((buffer->flags & ZELK_BUFFER_LOCKED) != 0)
                UnlockVertexBuffer(buffer, 0);
            // With a capacity of 1000 and 900 used, 100 vertices fit and are locked at 900 without
            // disturbing earlier ranges. A request for 200 starts again at zero with a discard,
            // which gives fresh storage while the hardware may still read the old contents.
            if (count > buffer->capacity - buffer->used)
            {
                buffer->used = 0;
                LockVertexRange(buffer, 0, 0, 0, GLOCK_DISCARD);
            }
            else
                LockVertexRange(buffer, buffer->used, count, 0, GLOCK_NOOVERWRITE);
        }
    }
    if (buffer == nullptr)
    {
        ZelkSetLastError(this, -1, "Error creating new dynamic vertex buffer");
        return -1;
    }
    // Direct3D calls can report success on a lost device, so the device is asked as well. Failing
    // here leaves the reference count alone and the buffer in the pool for a later request.
    if ((buffer->flags & ZELK_BUFFER_LOCKED) == 0 || mDriver->TestCooperativeLevel() != GRAPHICS_OK)
        return -1;
    return HandOutRange(buffer, count, out, first);
}

int32_t zelkDirectX::CreateDynamicIndexBuffer(PtrList<zelkIndexBuffer>* list, int32_t newSize, int32_t count,
                                              zelkIndexBuffer** out, int32_t* first)
{
    if (out != nullptr)
        *out = nullptr;
    if (first != nullptr)
        *first = 0;
    PtrList<zelkIndexBuffer>& pool = list != nullptr ? *list : mDynamicIndexPool;
    zelkIndexBuffer* buffer = pool.Find([](const zelkIndexBuffer& b) { return !b.keyed; });
    // The test is on the buffer's real capacity, so a request that fits in the existing buffer
    // keeps it even when count is above newSize.
    if (buffer != nullptr && buffer->capacity < count)
    {
        DropIndexBuffer(pool, buffer);
        buffer = NewPoolIndexBuffer(pool, count, ZELK_BUFFER_WRITE_ONLY, GLOCK_DISCARD);
    }
    else if (buffer == nullptr)
        buffer = NewPoolIndexBuffer(pool, std::max(newSize, count), ZELK_BUFFER_WRITE_ONLY, GLOCK_DISCARD);
    else
    {
        if ((buffer->flags & ZELK_BUFFER_LOCKED) != 0)
            UnlockIndexBuffer(buffer);
        // The same wrap as for vertices: the next range if it fits, otherwise a discard and a
        // start at zero.
        if (count > buffer->capacity - buffer->used)
        {
            buffer->used = 0;
            LockIndexRange(buffer, 0, 0, GLOCK_DISCARD);
        }
        else
            LockIndexRange(buffer, buffer->used, count, GLOCK_NOOVERWRITE);
    }
    if (buffer == nullptr)
    {
        ZelkSetLastError(this, -1, "Error creating new dynamic index buffer");
        return -1;
    }
    // Without a locked buffer on a usable device the caller would draw another mesh's indices.
    if ((buffer->flags & ZELK_BUFFER_LOCKED) == 0 || mDriver->TestCooperativeLevel() != GRAPHICS_OK)
        return -1;
    return HandOutRange(buffer, count, out, first);
}

// Locks the four main pools again with the flags of each buffer. Static pools depend on this after
// UnlockStaticBuffers, because they add ranges just to locked buffers; mExtraVertexList is not
// touched.
void zelkDirectX::LockAllPoolBuffers()
{
    const auto lockVertices = [&](PtrList<zelkVertexBuffer>& list)
    {
        for (int32_t i = 0; i < list.Count(); ++i)
            LockVertexBuffer(list.PeekAt(i), 0, 0, 0);
    };
    const auto lockIndices = [&](PtrList<zelkIndexBuffer>& list)
    {
        for (int32_t i = 0; i < list.Count(); ++i)
            LockIndexBuffer(list.PeekAt(i), 0, 0);
    };
    lockVertices(mStaticVertexPool);
    lockIndices(mStaticIndexPool);
    lockVertices(mDynamicVertexPool);
    lockIndices(mDynamicIndexPool);
}

// Ends the filling of the pools. A nonzero staticOnly leaves the dynamic pools as they are, and
// later static requests make new buffers until the old ones are locked again.
void zelkDirectX::UnlockStaticBuffers(int32_t staticOnly)
{
    const auto unlockVertices = [&](PtrList<zelkVertexBuffer>& list)
    {
        for (int32_t i = 0; i < list.Count(); ++i)
            UnlockVertexBuffer(list.PeekAt(i), 0);
    };
    const auto unlockIndices = [&](PtrList<zelkIndexBuffer>& list)
    {
        for (int32_t i = 0; i < list.Count(); ++i)
            UnlockIndexBuffer(list.PeekAt(i));
    };
    unlockVertices(mStaticVertexPool);
    unlockIndices(mStaticIndexPool);
    if (staticOnly == 0)
    {
        unlockVertices(mDynamicVertexPool);
        unlockIndices(mDynamicIndexPool);
    }
}

// Frees the listed buffers that are marked RELEASED or have no references left. The search starts
// over after each removal, so changing the list does not upset it.
void zelkDirectX::PurgeBuffers()
{
    for (PtrList<zelkVertexBuffer>* list : {&mStaticVertexPool, &mDynamicVertexPool, &mExtraVertexList})
    {
        while (zelkVertexBuffer* buffer = list->Find(
                   [](const zelkVertexBuffer& b) { return (b.flags & ZELK_BUFFER_RELEASED) != 0 || b.refCount == 0; }))
        {
            list->Remove(buffer, false);
            ReleaseStreams(buffer);
            delete buffer;
        }
    }
    for (PtrList<zelkIndexBuffer>* list : {&mStaticIndexPool, &mDynamicIndexPool})
    {
        while (zelkIndexBuffer* buffer = list->Find(
                   [](const zelkIndexBuffer& b) { return (b.flags & ZELK_BUFFER_RELEASED) != 0 || b.refCount == 0; }))
        {
            list->Remove(buffer, false);
            ReleaseIndexObject(buffer);
            delete buffer;
        }
    }
}

// Empties the lists whatever the reference counts are, so pointers still held to these buffers
// become invalid. Buffers dropped from their pools earlier are not reached from here.
int32_t zelkDirectX::ReleaseAllBuffers()
{
    for (PtrList<zelkVertexBuffer>* list : {&mStaticVertexPool, &mDynamicVertexPool, &mExtraVertexList})
    {
        while (zelkVertexBuffer* buffer = list->PeekAt(0))
        {
            list->Remove(buffer, false);
            ReleaseStreams(buffer);
            delete buffer;
        }
    }
    for (PtrList<zelkIndexBuffer>* list : {&mStaticIndexPool, &mDynamicIndexPool})
    {
        while (zelkIndexBuffer* buffer = list->PeekAt(0))
        {
            list->Remove(buffer, false);
            ReleaseIndexObject(buffer);
            delete buffer;
        }
    }
    return 0;
}
