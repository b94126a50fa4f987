// Mesh upload on the hardware device: each section gets a range of the pooled buffers and its
// vertices and indices are copied there, once for static owners, at every upload for moving
// ones, and into new dynamic ranges when the mesh asks for a rebuild.
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkSectionShader.h"

#include "platform/GraphicsDriver.h"

#include <cstring>

namespace
{

// Vertices a new pooled buffer of mesh data holds, so that sections share buffers.
constexpr int32_t kMeshUploadPoolHint = 32768;

uint32_t SectionFormat(const zelkSectionData& section)
{
    return (section.flags & ZELK_SECTION_BUMP_VERTICES) != 0 ? uint32_t{ZELK_STREAM_WORLD_BUMP_VERTEX}
                                                              : uint32_t{ZELK_STREAM_WORLD_VERTEX};
}

} // namespace

void zelkDirectX::FillSectionBuffers(zelkSectionData* section, int32_t, int32_t usePlacement)
{
    if (section == nullptr)
        return;
    const int32_t vertexOffset = usePlacement != 0 ? section->firstVertex : 0;
    const int32_t indexOffset = usePlacement != 0 ? section->firstIndex : 0;
    zelkVertexBuffer* vertices = section->vertexBuffer;
    if (vertices != nullptr && (vertices->flags & ZELK_BUFFER_LOCKED) != 0 && vertices->data != nullptr)
    {
        // Only the single-stream kinds of mesh sections: the engine keeps no separate streams.
        const int32_t stride = ZelkStreamStride(vertices->streamMask);
        const size_t bytes = static_cast<size_t>(section->vertexCount) * static_cast<size_t>(stride);
        if (stride > 0 && bytes <= section->vertices.size())
            std::memcpy(vertices->data + static_cast<size_t>(vertexOffset) * stride, section->vertices.data(), bytes);
    }
    zelkIndexBuffer* indices = section->indexBuffer;
    if ((section->flags & ZELK_SECTION_HAS_INDICES) != 0 && indices != nullptr &&
        (indices->flags & ZELK_BUFFER_LOCKED) != 0 && indices->data != nullptr &&
        static_cast<size_t>(section->indexCount) <= section->indices.size())
        std::memcpy(indices->data + indexOffset, section->indices.data(),
                    static_cast<size_t>(section->indexCount) * sizeof(uint16_t));
}

int32_t zelkDirectX::UploadMesh(zelkMeshData* mesh)
{
    if (mesh == nullptr)
        return 1;
    uint32_t flags = mesh->GetFlags();
    if ((flags & ZELK_MESH_KEEP_UPLOAD) == 0)
        flags &= ~uint32_t{ZELK_MESH_UPLOADED};
    mesh->SetFlags(flags);
    if ((flags & ZELK_MESH_UPLOADED) == ZELK_MESH_UPLOADED)
        return 1;
    if (mDriver->TestCooperativeLevel() != platform::GRAPHICS_OK)
        return 0;
    const bool rebuild = (flags & ZELK_MESH_REBUILD_BUFFERS) != 0;
    const bool moveable = mesh->IsOnMoveableOwner();
    for (int32_t i = 0; i < mesh->GetSectionCount(); ++i)
    {
        zelkSectionData* section = mesh->GetSectionData(i);
        if (section == nullptr)
            continue;
        const uint32_t format = SectionFormat(*section);
        if (rebuild)
        {
            ReleaseVertexBuffer(section->vertexBuffer, format);
            section->vertexBuffer = nullptr;
            // The exclusive buffer's one reference is the range handed to this section: a second
            // one taken here outlived the release above, so every rebuild (a skinned mesh's, once
            // a frame) left its old buffer behind for good.
            if (CreateDynamicVertexBuffer(&mDynamicVertexPool, section->vertexCount, section->vertexCount, format,
                                          &section->vertexBuffer, &section->firstVertex, 1) != 0)
                return 0;
            if (section->indexBuffer == nullptr &&
                CreatePooledIndexBuffer(&mDynamicIndexPool, kMeshUploadPoolHint, section->indexCount,
                                        &section->indexBuffer, &section->firstIndex, 0, 1) != 0)
            {
                UnlockVertexBuffer(section->vertexBuffer, 0);
                return 0;
            }
            FillSectionBuffers(section, 0, 1);
            UnlockVertexBuffer(section->vertexBuffer, 0);
            UnlockIndexBuffer(section->indexBuffer);
        }
        else if (moveable)
        {
            if (section->vertexBuffer == nullptr)
            {
                const int32_t key = mesh->GetUploadKey();
                if (CreateStaticVertexBuffer(&mDynamicVertexPool, kMeshUploadPoolHint, section->vertexCount, format,
                                             &section->vertexBuffer, &section->firstVertex, key, 1) != 0 ||
                    CreatePooledIndexBuffer(&mDynamicIndexPool, kMeshUploadPoolHint, section->indexCount,
                                            &section->indexBuffer, &section->firstIndex, key, 1) != 0)
                    return 0;
                FillSectionBuffers(section, 0, 1);
            }
            else if ((section->vertexBuffer->flags & ZELK_BUFFER_LOCKED) != 0)
                FillSectionBuffers(section, 0, 1);
            else
            {
                LockVertexBuffer(section->vertexBuffer, section->firstVertex, section->vertexCount, format);
                // Only the vertices move: the indices are not written through this lock.
                zelkIndexBuffer* indices = section->indexBuffer;
                section->indexBuffer = nullptr;
                FillSectionBuffers(section, 0, 0);
                section->indexBuffer = indices;
                UnlockVertexBuffer(section->vertexBuffer, format);
            }
        }
        else if (section->vertexBuffer == nullptr)
        {
            if (CreateStaticVertexBuffer(&mStaticVertexPool, kMeshUploadPoolHint, section->vertexCount, format,
                                         &section->vertexBuffer, &section->firstVertex, 0, 0) != 0 ||
                CreatePooledIndexBuffer(&mStaticIndexPool, kMeshUploadPoolHint, section->indexCount,
                                        &section->indexBuffer, &section->firstIndex, 0, 0) != 0)
                return 0;
            FillSectionBuffers(section, 0, 1);
        }
    }
    // The keep flag stays the owner's: set here it would stop every later refill of a moving
    // mesh and every re-upload after a colour change.
    mesh->SetFlags(mesh->GetFlags() | ZELK_MESH_UPLOADED);
    return 1;
}

int32_t zelkDirectX::UploadSection(zelkSectionData* section, int32_t force)
{
    // Without force nothing is uploaded: moving sections are refilled by UploadMesh.
    if (force == 0 || section == nullptr)
        return 1;
    const uint32_t format = SectionFormat(*section);
    if (CreateDynamicVertexBuffer(&mDynamicVertexPool, section->vertexCount, section->vertexCount, format,
                                  &section->vertexBuffer, &section->firstVertex, 0) != 0 ||
        CreateDynamicIndexBuffer(&mDynamicIndexPool, section->indexCount, section->indexCount, &section->indexBuffer,
                                 &section->firstIndex) != 0)
        return 0;
    FillSectionBuffers(section, 0, 0);
    UnlockVertexBuffer(section->vertexBuffer, format);
    UnlockIndexBuffer(section->indexBuffer);
    return 1;
}

void zelkDirectX::ReleaseMeshBuffers(zelkMeshData* mesh)
{
    if (mesh == nullptr)
        return;
    for (int32_t i = 0; i < mesh->GetSectionCount(); ++i)
    {
        zelkSectionData* section = mesh->GetSectionData(i);
        if (section == nullptr)
            continue;
        // Each range holds one reference; the buffer goes with the last one.
        ReleaseVertexBuffer(section->vertexBuffer, 0);
        ReleaseIndexBuffer(section->indexBuffer);
        section->ForgetPlacement();
    }
    mesh->SetFlags(mesh->GetFlags() & ~uint32_t{ZELK_MESH_UPLOAD_FLAGS});
}
