/*
 * Turns a mesh and a list of materials into the bytes of a mesh file, block by block in the order
 * ReadGeometry takes them. HVXOut appends to one byte array, and HVXOutRef wraps it so that the
 * shared field lists can drive it; as both end in the same array, field records and raw blocks can
 * be mixed as long as their order is kept. WriteStream pulls the interleaved vertices apart again.
 * The counts go out ahead of the data, so they must agree with what the later loops write.
 */
#include "engine/graphics/zelkHVXWriter.h"

#include "engine/graphics/zelkHVXFields.h"
#include "engine/graphics/zelkMaterialListWriter.h"
#include "engine/graphics/zelkMesh.h"

#include <cstring>

namespace
{

class HVXOut
{
public:
    explicit HVXOut(std::vector<uint8_t>& out) : mOut(out) {}

    void Word(uint32_t value) { Put(&value, 4); }
    void Int(int32_t value) { Put(&value, 4); }
    void Float(float value) { Put(&value, 4); }
    void Half(uint16_t value) { Put(&value, 2); }
    void Byte(uint8_t value) { Put(&value, 1); }
    void Bytes(const uint8_t* bytes, size_t size) { Put(bytes, size); }
    void Text(const char* text, size_t size)
    {
        // At most size - 1 characters are kept and zeros fill the rest, so the field is
        // terminated: a 5-letter name in 128 bytes is followed by 123 zeros.
        const size_t length = strnlen(text, size - 1);
        Put(text, length);
        Pad(size - length);
    }
    void Pad(size_t size) { mOut.insert(mOut.end(), size, 0); }
    void Put(const void* bytes, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(bytes); // little-endian host
        if (size > 0)
            mOut.insert(mOut.end(), p, p + size);
    }

private:
    std::vector<uint8_t>& mOut;
};

// The field lists take references; the writer hands them copies of the mesh's values.
class HVXOutRef
{
public:
    explicit HVXOutRef(HVXOut& out) : mOut(out) {}
    void Word(uint32_t& v) { mOut.Word(v); }
    void Int(int32_t& v) { mOut.Int(v); }
    void Float(float& v) { mOut.Float(v); }
    void Half(uint16_t& v) { mOut.Half(v); }
    void Byte(uint8_t& v) { mOut.Byte(v); }
    void Bytes(uint8_t* b, size_t size) { mOut.Bytes(b, size); }
    void Text(char* t, size_t size) { mOut.Text(t, size); }
    void Pad(size_t size) { mOut.Pad(size); }

private:
    HVXOut& mOut;
};

// The reverse of the reader's interleaving: takes size bytes at offset from each vertex and sets
// them end to end. With stride 88, offset 32 and size 24, vertex 2 gives bytes 208 to 231 of the
// array.
void WriteStream(HVXOut& out, const zelkMeshSection& section, size_t offset, size_t size)
{
    const size_t stride = static_cast<size_t>(section.Stride());
    for (int32_t v = 0; v < section.vertexCount; ++v)
        out.Put(section.vertices.data() + static_cast<size_t>(v) * stride + offset, size);
}

} // namespace

// Returns the file's bytes, or an empty vector when a triangle's vertex index does not fit 16
// bits.
std::vector<uint8_t> ZelkWriteHVX(const zelkMesh& mesh, const std::vector<const zelkMaterial*>& materials,
                                  const zelkHVXWriteOptions& options)
{
    std::vector<uint8_t> bytes;
    HVXOut out(bytes);
    HVXOutRef fields(out);
    // The four lead bytes that the reader steps over.
    out.Word(0);

    zelkHVXHeader header;
    header.flags = mesh.GetFlags();
    const char* version = options.oldFormat ? ZELK_HVX_OLD_VERSION : ZELK_HVX_VERSION;
    // A given versionText replaces both known texts, and LoadMeshFromFile refuses the file unless
    // it matches one of them. The layout of the material list still follows oldFormat.
    ZelkEncodeHVXVersion(options.versionText != nullptr ? options.versionText : version, header.version);
    header.radius = mesh.mRadius;
    std::memcpy(header.localCorners, mesh.mLocalCorners, sizeof header.localCorners);
    std::memcpy(header.worldCorners, mesh.mWorldCorners, sizeof header.worldCorners);
    header.localCentre = mesh.mLocalCentre;
    header.worldCentre = mesh.mWorldCentre;
    header.lodIn = mesh.mLodIn;
    header.lodOut = mesh.mLodOut;
    // The field list settles the placement and clears its pending mark as it walks. It does so on
    // this copy, so the const mesh stays as it was.
    header.placement = mesh.mPlacement;
    header.sectionCount = mesh.GetSectionCount();
    header.triangleCount = mesh.GetTriangleCount();
    header.planeCount = static_cast<int32_t>(mesh.mPlanes.size());
    header.nodeCount = mesh.GetNodeCount();
    std::strncpy(header.name, mesh.GetName(), sizeof header.name - 1);
    ZelkVisitHVXHeader(header, fields);

    for (int32_t s = 0; s < mesh.GetSectionCount(); ++s)
    {
        const zelkMeshSection& section = *mesh.GetSection(s);
        zelkHVXSectionHeader stored;
        // Built afresh and not copied from the section, because the reader clears the stream marks
        // after loading. The bump mark comes from the stride instead.
        stored.flags = ZELK_SECTION_GEOMETRY_STREAM | ZELK_SECTION_TEXTURE_STREAM_0 | options.extraStreams;
        if (section.Stride() == ZELK_VERTEX_SIZE_88)
            stored.flags |= ZELK_SECTION_BUMP_STREAM;
        stored.materialIndex = section.materialIndex;
        stored.vertexCount = section.vertexCount;
        // Counted from the array that the index loop below walks, so the stored count and the data
        // agree.
        stored.indexCount = static_cast<int32_t>(section.indices.size());
        ZelkVisitHVXSection(stored, fields);
    }
    for (const zelkMeshTriangle& triangle : mesh.mTriangles)
    {
        zelkHVXTriangle stored;
        for (int32_t i = 0; i < 3; ++i)
        {
            // The cast below would silently turn such a value into another index: 65536 would
            // become 0.
            if (triangle.vertex[i] < 0 || triangle.vertex[i] > 0xFFFF)
                return {};
            stored.vertex[i] = static_cast<uint16_t>(triangle.vertex[i]);
        }
        stored.axis = triangle.axis;
        // Section 2 is stored as 2 * 340 = 680, which the reader divides back.
        stored.sectionOffset = static_cast<uint32_t>(triangle.section) * ZELK_HVX_SECTION_STEP;
        stored.plane = static_cast<uint32_t>(triangle.plane);
        stored.centroid = triangle.centroid;
        stored.radius = triangle.radius;
        ZelkVisitHVXTriangle(stored, fields);
    }
    // Each plane is copied because the field list takes a reference it could write through.
    for (zelkPlane plane : mesh.mPlanes)
        ZelkVisitHVXPlane(plane, fields);
    out.Put(mesh.mNodes.data(), static_cast<size_t>(mesh.GetNodeCount()) * ZELK_MESH_NODE_SIZE);

    for (int32_t s = 0; s < mesh.GetSectionCount(); ++s)
    {
        const zelkMeshSection& section = *mesh.GetSection(s);
        const bool bump = section.Stride() == ZELK_VERTEX_SIZE_88;
        const size_t count = static_cast<size_t>(section.vertexCount);
        WriteStream(out, section, 0, ZELK_HVX_GEOMETRY_SIZE);
        // Extra streams are zeros that the reader passes over. These tests must match the flags
        // put in the section headers, or the reader would lose its place.
        if ((options.extraStreams & ZELK_SECTION_BLEND_STREAM) != 0)
            out.Pad(count * ZELK_HVX_BLEND_SIZE);
        WriteStream(out, section, bump ? ZELK_VERTEX_UV0_88 : ZELK_VERTEX_UV0_64, ZELK_HVX_TEXTURE_SIZE);
        if ((options.extraStreams & ZELK_SECTION_TEXTURE_STREAM_1) != 0)
            out.Pad(count * ZELK_HVX_TEXTURE_SIZE);
        // The tangents go out after the texture streams, although they directly follow the
        // geometry inside the vertex.
        if (bump)
            WriteStream(out, section, ZELK_HVX_GEOMETRY_SIZE, ZELK_HVX_BUMP_SIZE);
        for (uint16_t index : section.indices)
            out.Half(index);
    }
    // The list follows the last index without padding, at the position ReadGeometry hands back.
    const std::vector<uint8_t> list = ZelkWriteMaterialList(materials, options.oldFormat);
    bytes.insert(bytes.end(), list.begin(), list.end());
    return bytes;
}
