// The device's vertex and index buffer records. The engine writes a buffer only through the
// address a lock left in its record; a device without memory for a buffer leaves none there.
#pragma once

#include <cstdint>
#include <memory>

// Flag bits of vertex and index buffers alike.
enum zelkBufferFlag : uint32_t
{
    ZELK_BUFFER_READ_ONLY = 0x1,
    ZELK_BUFFER_WRITE_ONLY = 0x2,
    ZELK_BUFFER_DYNAMIC = 0x4,
    ZELK_BUFFER_DISCARD = 0x8,
    ZELK_BUFFER_SOFTWARE = 0x40,
    ZELK_BUFFER_LOCKED = 0x80,
    ZELK_BUFFER_RELEASED = 0x20000,
    ZELK_BUFFER_POOLED = 0x40000,
};

// The bits of a creation call's flags a plain buffer keeps.
constexpr uint32_t ZELK_BUFFER_CREATION_FLAGS =
    ZELK_BUFFER_READ_ONLY | ZELK_BUFFER_WRITE_ONLY | ZELK_BUFFER_DYNAMIC | ZELK_BUFFER_DISCARD;

// Stream kinds of a vertex buffer's stream mask: five separate streams that combine, and
// single-stream kinds that replace the mask.
enum zelkStreamKind : uint32_t
{
    ZELK_STREAM_GEOMETRY = 0x1,
    ZELK_STREAM_BONE = 0x2,
    ZELK_STREAM_BUMP = 0x4,
    ZELK_STREAM_TEXTURE0 = 0x10,
    ZELK_STREAM_TEXTURE1 = 0x20,
    ZELK_STREAM_WORLD_VERTEX = 0x1000,
    ZELK_STREAM_SCREEN_VERTEX = 0x2000,
    ZELK_STREAM_PROJECTED_VERTEX = 0x4000,
    ZELK_STREAM_WORLD_BUMP_VERTEX = 0x8000,
    ZELK_STREAM_LWORLD_VERTEX = 0x20000,
};

// Bytes a vertex of a single-stream kind takes; 0 for the separate streams' masks.
constexpr int32_t ZelkStreamStride(uint32_t streamMask)
{
    switch (streamMask)
    {
    case ZELK_STREAM_WORLD_VERTEX:
        return 64;
    case ZELK_STREAM_SCREEN_VERTEX:
    case ZELK_STREAM_LWORLD_VERTEX:
        return 28;
    case ZELK_STREAM_PROJECTED_VERTEX:
        return 32;
    case ZELK_STREAM_WORLD_BUMP_VERTEX:
        return 88;
    default:
        return 0;
    }
}

// The separate streams, in the order of a buffer's stream arrays.
constexpr int32_t ZELK_SEPARATE_STREAMS = 5;

// One platform vertex buffer.
struct zelkVertexStream
{
    // Copied from its buffer.
    uint32_t flags = 0;
    int32_t vertexCount = 0;
    int32_t lockCount = 0;
    int32_t stride = 0;
    int32_t streamIndex = 0;
    // Fixed-function vertex format, 0 when a vertex declaration gives the layout.
    uint32_t vertexFormat = 0;
    // The driver's buffer, 0 none.
    uint32_t object = 0;
};

struct zelkVertexBuffer
{
    uint32_t flags = 0;
    // Vertices the streams hold.
    int32_t capacity = 0;
    // Pool fill mark: the next free vertex (0 outside pools).
    int32_t used = 0;
    // Users holding a range; the last one to give its range back releases the buffer.
    int32_t refCount = 0;
    uint32_t streamMask = 0;
    // Owner key of a keyed pool buffer; keyed tells it from an unkeyed one.
    int32_t key = 0;
    bool keyed = false;
    // The one stream of a single-stream kind.
    std::unique_ptr<zelkVertexStream> single;
    // Geometry, bone, bump, texture 0 and texture 1, and their locked addresses.
    std::unique_ptr<zelkVertexStream> separate[ZELK_SEPARATE_STREAMS];
    uint8_t* separateData[ZELK_SEPARATE_STREAMS] = {};
    // The locked address of the single stream, or null.
    uint8_t* data = nullptr;
};

struct zelkIndexBuffer
{
    uint32_t flags = 0;
    // Indices the buffer holds.
    int32_t capacity = 0;
    int32_t used = 0;
    int32_t refCount = 0;
    int32_t lockCount = 0;
    int32_t key = 0;
    bool keyed = false;
    // The driver's buffer, 0 none.
    uint32_t object = 0;
    // The locked address, or null.
    uint16_t* data = nullptr;
};
