/*
 * Turns the bytes of a mesh file held in memory into a mesh attached to an instance. LoadMesh
 * fetches and frees the buffer; LoadMeshFromFile checks the version, has ReadGeometry fill a new
 * mesh, passes the offset it gives back to the material library, binds the materials and only then
 * hands the mesh over. ReadGeometry moves one cursor through header, sections, triangles, planes,
 * nodes and streams, so the blocks must be taken in file order. Until the last step a local
 * pointer owns the mesh, so a failed read drops it.
 */
#include "engine/graphics/zelkHVXReader.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkCollisionGrid.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkHVXFields.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"

#include <cstring>
#include <strings.h>

namespace
{

// Walks the file's bytes; a field that would pass the end reads as zeros and marks the
// cursor overrun, so a short file is refused before anything of it is used.
class HVXIn
{
public:
    HVXIn(const uint8_t* data, size_t size, size_t position) : mData(data), mSize(size), mPos(position) {}

    void Word(uint32_t& value) { Take(&value, 4); }
    void Int(int32_t& value) { Take(&value, 4); }
    void Float(float& value) { Take(&value, 4); }
    void Half(uint16_t& value) { Take(&value, 2); }
    void Byte(uint8_t& value) { Take(&value, 1); }
    void Bytes(uint8_t* bytes, size_t size) { Take(bytes, size); }
    void Text(char* text, size_t size)
    {
        // Size must be at least 1. The last byte is overwritten even when the file filled it, so a
        // 128-byte name keeps at most 127 characters.
        Take(text, size);
        text[size - 1] = '\0';
    }
    void Pad(size_t size)
    {
        if (Room(size))
            mPos += size;
    }
    // The next size bytes where they lie, passed over; null past the end.
    const uint8_t* Skip(size_t size)
    {
        if (!Room(size))
            return nullptr;
        // The pointer aims into the file's own buffer and is good only while that buffer lives.
        const uint8_t* at = mData + mPos;
        mPos += size;
        return at;
    }
    // Not a plain query: a refusal sets the overrun mark, and from then on every request fails,
    // even one that would fit. A caller can therefore read a whole run of fields and test Overrun
    // once. The subtraction relies on mPos not exceeding mSize, which holds if the starting
    // position does not.
    bool Room(size_t size)
    {
        if (mOverrun || size > mSize - mPos)
        {
            mOverrun = true;
            return false;
        }
        return true;
    }
    size_t Left() const { return mSize - mPos; }
    size_t Position() const { return mPos; }
    bool Overrun() const { return mOverrun; }

private:
    void Take(void* out, size_t size)
    {
        if (Room(size))
        {
            std::memcpy(out, mData + mPos, size); // little-endian host
            mPos += size;
        }
        else
        {
            std::memset(out, 0, size);
        }
    }

    const uint8_t* mData;
    size_t mSize;
    size_t mPos;
    bool mOverrun = false;
};

// Reads fixed-size records from bytes already known to hold them whole (the caller checked
// the block against what is left), so a field costs one load and no bound test.
class HVXRecordIn
{
public:
    explicit HVXRecordIn(const uint8_t* at) : mAt(at) {}

    void Word(uint32_t& value) { Take(&value, 4); }
    void Float(float& value) { Take(&value, 4); }
    void Half(uint16_t& value) { Take(&value, 2); }
    void Byte(uint8_t& value) { Take(&value, 1); }
    void Pad(size_t size) { mAt += size; }

private:
    void Take(void* out, size_t size)
    {
        std::memcpy(out, mAt, size); // little-endian host
        mAt += size;
    }

    const uint8_t* mAt;
};

int32_t CorruptHVX(const zelkMesh* mesh, const char* path, const char* what)
{
    ZelkSetLastError(mesh, -1, "Corrupt HVX file %s (%s)", path, what);
    return -1;
}

// Whether count records of size fit in what is left.
bool HVXFits(const HVXIn& in, int64_t count, int64_t size)
{
    // The product is taken in 64 bits, so a huge 32-bit count from the file cannot wrap it. Unlike
    // Room, a refusal here leaves the overrun mark alone.
    return count >= 0 && count * size <= static_cast<int64_t>(in.Left());
}

// Bytes one vertex takes in the file, skipped streams included: 32 + 32 = 64 at the least, 64 + 16
// + 32 + 24 = 136 with the three optional streams. Geometry and texture 0 are counted without a
// test because ReadGeometry refuses a section lacking either.
int64_t StreamBytesPerVertex(uint32_t flags)
{
    int64_t bytes = ZELK_HVX_GEOMETRY_SIZE + ZELK_HVX_TEXTURE_SIZE;
    if ((flags & ZELK_SECTION_BLEND_STREAM) != 0)
        bytes += ZELK_HVX_BLEND_SIZE;
    if ((flags & ZELK_SECTION_TEXTURE_STREAM_1) != 0)
        bytes += ZELK_HVX_TEXTURE_SIZE;
    if ((flags & ZELK_SECTION_BUMP_STREAM) != 0)
        bytes += ZELK_HVX_BUMP_SIZE;
    return bytes;
}

// Interleaves one section's streams into its vertices, straight from the file's bytes, and
// reads its indices.
bool ReadSectionStreams(HVXIn& in, zelkMeshSection& section)
{
    const size_t count = static_cast<size_t>(section.vertexCount);
    const bool bump = (section.flags & ZELK_SECTION_BUMP_STREAM) != 0;
    // The unused blend and texture 1 streams lie between the wanted ones, so they must still be
    // passed over, or the pointers taken after them would aim at the wrong bytes.
    const uint8_t* geometry = in.Skip(count * ZELK_HVX_GEOMETRY_SIZE);
    if ((section.flags & ZELK_SECTION_BLEND_STREAM) != 0)
        in.Pad(count * ZELK_HVX_BLEND_SIZE);
    const uint8_t* texture = in.Skip(count * ZELK_HVX_TEXTURE_SIZE);
    if ((section.flags & ZELK_SECTION_TEXTURE_STREAM_1) != 0)
        in.Pad(count * ZELK_HVX_TEXTURE_SIZE);
    const uint8_t* tangents = bump ? in.Skip(count * ZELK_HVX_BUMP_SIZE) : nullptr;
    const uint8_t* indices = in.Skip(static_cast<size_t>(section.indexCount) * 2);
    // Pad returns nothing, but an overrun there sticks, so the later Skip for the indices gives
    // null and is caught here too.
    if (geometry == nullptr || texture == nullptr || (bump && tangents == nullptr) || indices == nullptr)
        return false;
    // The stride mark follows from the bump stream and not from the file, whose own stride marks
    // ReadGeometry has removed. It goes in before Stride() sizes the vertices.
    section.flags |= bump ? ZELK_SECTION_STRIDE_88 : ZELK_SECTION_STRIDE_64;
    const size_t stride = static_cast<size_t>(section.Stride());
    section.vertices.resize(count * stride);
    uint8_t* vertices = section.vertices.Edit();
    for (size_t v = 0; v < count; ++v)
    {
        uint8_t* out = vertices + v * stride;
        std::memcpy(out, geometry + v * ZELK_HVX_GEOMETRY_SIZE, ZELK_HVX_GEOMETRY_SIZE);
        // In memory the tangents sit between geometry and texture, unlike in the file: the texture
        // coordinates land at 32 in a 64-byte vertex and at 32 + 24 = 56 in an 88-byte one.
        size_t at = ZELK_HVX_GEOMETRY_SIZE;
        if (bump)
        {
            std::memcpy(out + at, tangents + v * ZELK_HVX_BUMP_SIZE, ZELK_HVX_BUMP_SIZE);
            at += ZELK_HVX_BUMP_SIZE;
        }
        std::memcpy(out + at, texture + v * ZELK_HVX_TEXTURE_SIZE, ZELK_HVX_TEXTURE_SIZE);
    }
    section.indices.resize(static_cast<size_t>(section.indexCount));
    if (section.indexCount > 0)
        std::memcpy(section.indices.Edit(), indices, section.indices.size() * 2); // little-endian host
    // With 4 vertices index 3 passes and index 4 refuses the section; with 0 vertices a single
    // index is enough to refuse it.
    for (const uint16_t index : section.indices)
    {
        if (index >= count)
            return false;
    }
    // The device copies a section's indices into its index buffer only when it says it has them.
    if (section.indexCount > 0)
        section.flags |= ZELK_SECTION_HAS_INDICES;
    return !in.Overrun();
}

} // namespace

// Fills this mesh from the bytes at position and returns 0, or -1 with the last error set.
// position moves only on success, to the byte after the last section's indices. A failure can
// leave the mesh half filled, so the caller must discard it, as LoadMeshFromFile does.
int32_t zelkMesh::ReadGeometry(const uint8_t* data, size_t size, size_t& position, const char* path)
{
    HVXIn in(data, size, position);
    zelkHVXHeader header;
    ZelkVisitHVXHeader(header, in);
    if (in.Overrun())
        return CorruptHVX(this, path, "header");
    // Added to the flags the mesh already has, not put in their place.
    mFlags |= header.flags;
    SetName(header.name);
    mRadius = header.radius;
    std::memcpy(mLocalCorners, header.localCorners, sizeof mLocalCorners);
    std::memcpy(mWorldCorners, header.worldCorners, sizeof mWorldCorners);
    mLocalCentre = header.localCentre;
    mWorldCentre = header.worldCentre;
    mLodIn = header.lodIn;
    mLodOut = header.lodOut;
    mPlacement = header.placement;
    if (header.sectionCount < 1)
    {
        ZelkSetLastError(this, -1, "Mesh has no tripstrips %s", mName.c_str());
        return -1;
    }
    // Tested ahead of the loop, so a huge count cannot make it add sections whose headers the file
    // does not hold.
    if (!HVXFits(in, header.sectionCount, ZELK_HVX_SECTION_SIZE))
        return CorruptHVX(this, path, "section count");

    for (int32_t s = 0; s < header.sectionCount; ++s)
    {
        zelkHVXSectionHeader stored;
        ZelkVisitHVXSection(stored, in);
        zelkMeshSection* section = AddSection(nullptr);
        section->flags = stored.flags & ~uint32_t{ZELK_SECTION_STRIDE_64 | ZELK_SECTION_STRIDE_88};
        if ((stored.flags & ZELK_SECTION_GEOMETRY_STREAM) == 0)
        {
            ZelkSetLastError(this, -1, "Geometry stream not present");
            return -1;
        }
        if ((stored.flags & ZELK_SECTION_TEXTURE_STREAM_0) == 0)
        {
            ZelkSetLastError(this, -1, "Texture stream 0 not present");
            return -1;
        }
        // 16-bit indices address at most 65536 vertices.
        if (stored.vertexCount < 0 || stored.vertexCount > 65536 || stored.indexCount < 0)
            return CorruptHVX(this, path, "section counts");
        section->materialIndex = stored.materialIndex;
        section->vertexCount = stored.vertexCount;
        section->indexCount = stored.indexCount;
    }

    if (!HVXFits(in, header.triangleCount, ZELK_HVX_TRIANGLE_SIZE))
        return CorruptHVX(this, path, "triangle count");
    // Triangles and planes are measured together before either is used: 10 triangles and 4 planes
    // need 10 * 36 + 4 * 16 = 424 bytes. The loops below depend on this, since HVXRecordIn tests
    // nothing itself.
    const int64_t planesAt = static_cast<int64_t>(header.triangleCount) * ZELK_HVX_TRIANGLE_SIZE;
    if (header.planeCount < 0 ||
        planesAt + static_cast<int64_t>(header.planeCount) * ZELK_HVX_PLANE_SIZE > static_cast<int64_t>(in.Left()))
        return CorruptHVX(this, path, "plane count");
    // The records are cleared whole, their padding too, so that equal files give equal bytes
    // to share (ShareEqual compares bytes), and then filled in place.
    mTriangles.resize(static_cast<size_t>(header.triangleCount));
    zelkMeshTriangle* records = mTriangles.Edit();
    if (header.triangleCount > 0)
        std::memset(static_cast<void*>(records), 0, mTriangles.size() * sizeof(zelkMeshTriangle));
    mCollisionGrid.reset();
    const uint8_t* triangles = in.Skip(static_cast<size_t>(planesAt));
    for (int32_t t = 0; t < header.triangleCount; ++t)
    {
        zelkMeshTriangle& triangle = records[t];
        zelkHVXTriangle stored;
        HVXRecordIn record(triangles + static_cast<size_t>(t) * ZELK_HVX_TRIANGLE_SIZE);
        ZelkVisitHVXTriangle(stored, record);
        // The reference must be an exact multiple: 680 gives section 680 / 340 = 2, while 700
        // leaves 20 and is refused. The quotient must also lie below the section count, because it
        // indexes mSections next.
        if (stored.sectionOffset % ZELK_HVX_SECTION_STEP != 0 ||
            stored.sectionOffset / ZELK_HVX_SECTION_STEP >= static_cast<uint32_t>(header.sectionCount))
            return CorruptHVX(this, path, "triangle section");
        triangle.section = static_cast<int32_t>(stored.sectionOffset / ZELK_HVX_SECTION_STEP);
        const zelkMeshSection& section = *mSections[static_cast<size_t>(triangle.section)];
        for (int32_t i = 0; i < 3; ++i)
        {
            // The limit comes from the section header already read; the vertices themselves follow
            // later in the file.
            if (stored.vertex[i] >= section.vertexCount)
                return CorruptHVX(this, path, "triangle vertex");
            triangle.vertex[i] = stored.vertex[i];
        }
        // Without planes this refuses any triangle, as no index is below 0.
        if (stored.plane >= static_cast<uint32_t>(header.planeCount))
            return CorruptHVX(this, path, "triangle plane");
        if (stored.axis > 5)
            return CorruptHVX(this, path, "triangle axis");
        triangle.plane = static_cast<int32_t>(stored.plane);
        triangle.axis = stored.axis;
        triangle.centroid = stored.centroid;
        triangle.radius = stored.radius;
    }
    mPlanes.resize(static_cast<size_t>(header.planeCount));
    zelkPlane* planeRecords = mPlanes.Edit();
    const uint8_t* planes = in.Skip(static_cast<size_t>(header.planeCount) * ZELK_HVX_PLANE_SIZE);
    for (int32_t p = 0; p < header.planeCount; ++p)
    {
        HVXRecordIn record(planes + static_cast<size_t>(p) * ZELK_HVX_PLANE_SIZE);
        ZelkVisitHVXPlane(planeRecords[p], record);
    }
    if (!HVXFits(in, header.nodeCount, ZELK_MESH_NODE_SIZE))
        return CorruptHVX(this, path, "node count");
    const size_t nodeBytes = static_cast<size_t>(header.nodeCount) * ZELK_MESH_NODE_SIZE;
    // Node records are kept as raw bytes and not decoded; ZelkWriteHVX puts the same bytes out
    // again.
    if (const uint8_t* nodes = in.Skip(nodeBytes))
        mNodes.assign(nodes, nodes + nodeBytes);
    else
        mNodes.clear();

    const bool list = (mFlags & ZELK_MESH_TRIANGLE_LIST) != 0;
    for (const auto& section : mSections)
    {
        // The whole section is measured before ReadSectionStreams sizes its arrays. With no
        // optional streams, 4 vertices and 6 indices need 4 * 64 + 6 * 2 = 268 bytes.
        const int64_t bytes = static_cast<int64_t>(section->vertexCount) * StreamBytesPerVertex(section->flags) +
                              static_cast<int64_t>(section->indexCount) * 2;
        if (!HVXFits(in, bytes, 1) || !ReadSectionStreams(in, *section))
            return CorruptHVX(this, path, "section streams");
        section->SetPrimitives(list);
        // The stream marks describe the file's layout. The size sum and ReadSectionStreams both
        // read them, so they cannot be cleared earlier.
        section->flags &= ~ZELK_SECTION_STREAM_BITS;
        FitSectionBox(*section, true);
        // Every car of a team reads the same meshes: they keep one copy until one changes it.
        section->vertices.ShareEqual();
        section->indices.ShareEqual();
    }
    if (in.Overrun())
        return CorruptHVX(this, path, "length");
    mTriangles.ShareEqual();
    mPlanes.ShareEqual();
    mNodes.ShareEqual();
    position = in.Position();
    return 0;
}

// The buffer is freed whether or not the load worked, so nothing the mesh keeps may point into it.
int32_t zelkInstance::LoadMesh(const char* path)
{
    zelkFileBuffer* file = ZelkLoadFile(this, path);
    if (file == nullptr)
    {
        ZelkSetLastError(this, -1, "Error loading mesh file %s to memory", path);
        return -1;
    }
    const int32_t result = LoadMeshFromFile(file, path);
    ZelkFreeFile(this, file);
    return result;
}

// The name is set first and stays set even when the load then fails.
int32_t zelkInstance::SetNameAndLoadMesh(const char* name, const char* path, uint32_t creationFlags)
{
    SetName(name, creationFlags);
    return LoadMesh(path);
}

// Returns 0, or -1 on failure. The instance's position and meshes are touched only after the
// geometry is read and the materials are bound. The file buffer stays the caller's to free.
int32_t zelkInstance::LoadMeshFromFile(zelkFileBuffer* file, const char* path)
{
    // A negative size counts as 0 and fails the next test, which asks for 4 + 528 = 532 bytes.
    // That test is what allows the version to be read at a fixed offset, before any cursor exists.
    const size_t size = file->size > 0 ? static_cast<size_t>(file->size) : 0;
    if (size < ZELK_HVX_LEAD_SIZE + ZELK_HVX_HEADER_SIZE)
    {
        ZelkSetLastError(this, -1, "Corrupt HVX file %s (%s)", path, "header");
        return -1;
    }
    // Passes the lead and the header's 4 bytes of flags, so the version starts at byte 8.
    const uint8_t* stored = file->data + ZELK_HVX_LEAD_SIZE + 4;
    char version[ZELK_HVX_VERSION_SIZE + 1];
    ZelkDecodeHVXVersion(stored, version);
    // The format matters only to ReadMaterials below; the geometry of both versions goes through
    // the same ReadGeometry.
    const bool oldFormat = std::strcmp(version, ZELK_HVX_OLD_VERSION) == 0;
    if (!oldFormat && std::strcmp(version, ZELK_HVX_VERSION) != 0)
    {
        ZelkSetLastError(this, -1, "Wrong HVX version (%.16s -- %.16s) for file %s", reinterpret_cast<const char*>(stored),
                         version, path);
        ZelkReportLastError(this);
        return -1;
    }
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetInstance(this);
    size_t position = ZELK_HVX_LEAD_SIZE;
    if (mesh->ReadGeometry(file->data, size, position, path) != 0)
    {
        ZelkReportLastError(this);
        return -1;
    }
    file->Seek(static_cast<int32_t>(position), 0);
    std::vector<zelkMaterial*> materials;
    if (gMaterialLibrary.ReadMaterials(file, oldFormat, materials) != 0)
    {
        // The error left by the failed read is reported first, because the next call sets a
        // broader one.
        ZelkReportLastError(this);
        ZelkSetLastError(this, -1, "Error reading material lib from HVX file %s", path);
        return -1;
    }
    if (mesh->BindMaterials(materials) != 0)
    {
        mesh->ReleaseBuffers();
        return -1;
    }
    // The mesh is named after its file.
    std::string name(path, strnlen(path, 511));
    // Cuts from the last dot on: "body.hvx" gives "body". A header name that differs from this
    // only in letter case is kept as it is.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    if (strcasecmp(name.c_str(), mesh->GetName()) != 0)
        mesh->SetName(name.c_str());
    // This refers into the mesh, so it must be used before AddMesh takes the mesh over and leaves
    // the local pointer empty.
    const zelkTransform& placement = mesh->mPlacement;
    SetPositionAndOrientation(placement.mPosition[0], placement.mPosition[1], placement.mPosition[2],
                              placement.mAngles[0], placement.mAngles[1], placement.mAngles[2]);
    AddMesh(std::move(mesh));
    return 0;
}
