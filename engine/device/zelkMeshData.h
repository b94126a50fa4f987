// What the device reads and writes of an engine mesh and its sections: the section's stream
// flags, its vertices and 16-bit indices, and the buffer placement mesh upload gives it; the
// mesh's flags and its sections. The engine's mesh (engine/graphics/zelkMesh.h) is built on it.
#pragma once

#include "engine/device/zelkSharedBuffer.h"

#include <cstdint>

struct zelkIndexBuffer;
struct zelkVertexBuffer;

// Mesh flags of the upload: 0x800 and 0x10000 together mark a mesh uploaded, 0x1000 keeps that
// mark between uploads, 0x20000000 asks for new buffers at every upload.
enum zelkMeshUploadFlag : uint32_t
{
    ZELK_MESH_UPLOADED = 0x10800,
    ZELK_MESH_UPLOAD_FLAGS = 0x11800,
    ZELK_MESH_KEEP_UPLOAD = 0x1000,
    ZELK_MESH_REBUILD_BUFFERS = 0x20000000,
};

// Section flag the upload reads beside the bump-vertex flag (zelkSectionShader.h): indices.
constexpr uint32_t ZELK_SECTION_HAS_INDICES = 0x4000;

struct zelkSectionData
{
    uint32_t flags = 0;
    int32_t vertexCount = 0;
    // Interleaved vertices of the section's stride, shared with every mesh read with the same.
    zelkSharedBuffer<uint8_t> vertices;
    int32_t indexCount = 0;
    zelkSharedBuffer<uint16_t> indices;
    // Where the section's vertices and indices lie in the device's buffers; null buffers while
    // the section has none.
    zelkVertexBuffer* vertexBuffer = nullptr;
    int32_t firstVertex = 0;
    zelkIndexBuffer* indexBuffer = nullptr;
    int32_t firstIndex = 0;

    void ForgetPlacement()
    {
        vertexBuffer = nullptr;
        firstVertex = 0;
        indexBuffer = nullptr;
        firstIndex = 0;
    }
};

class zelkMeshData
{
public:
    virtual ~zelkMeshData() = default;

    uint32_t GetFlags() const { return mFlags; }
    bool HasFlag(uint32_t flag) const { return (mFlags & flag) != 0; }
    void SetFlags(uint32_t flags) { mFlags = flags; }

    virtual int32_t GetSectionCount() const = 0;
    // Null for an index outside the list.
    virtual zelkSectionData* GetSectionData(int32_t index) const = 0;
    // Whether the owner instance moves, and the key its ranges share in the keyed pools (the
    // owner's topmost ancestor, or the owner itself when it has children; 0 for none).
    virtual bool IsOnMoveableOwner() const { return false; }
    virtual int32_t GetUploadKey() const { return 0; }

protected:
    uint32_t mFlags = 0;
};
