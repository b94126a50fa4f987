/*
 * Keeps a mesh's geometry: vertices as raw bytes in sections, and triangles that refer to a
 * section, to vertices within it and to a plane. Callers number vertices across the whole mesh,
 * and FindVertex and FirstVertexOf translate between that numbering and a section's own. Centroid,
 * radius, axis and collision grid are derived from the vertices and planes, so moving vertices
 * calls for BuildTriangleInfo afterwards. World-space centres and boxes are worked out once and
 * then kept behind frame marks until ClearFrameMarks drops them.
 */
#include "engine/graphics/zelkMesh.h"

#include "engine/graphics/zelkCollisionGrid.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkKeyframe.h"
#include "engine/util/LittleEndian.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace
{

constexpr uint32_t kCodeVertexWhite = 0xFFFFFFFF;

// memcpy reads the float without assuming that the byte buffer is aligned or typed for it.
float MeshFloatAt(const uint8_t* bytes)
{
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void MeshPutFloat(uint8_t* bytes, float value)
{
    std::memcpy(bytes, &value, sizeof value);
}

} // namespace

// The position is the first 12 bytes of a vertex. The index is the section's own and is not
// checked, so callers must keep it below vertexCount.
Vector3 zelkMeshSection::Position(int32_t vertex) const
{
    const uint8_t* v = vertices.data() + static_cast<size_t>(vertex) * static_cast<size_t>(Stride());
    return {MeshFloatAt(v), MeshFloatAt(v + 4), MeshFloatAt(v + 8)};
}

void zelkMeshSection::SetPrimitives(bool list)
{
    if (list)
    {
        primitiveType = ZELK_PRIMITIVE_LIST;
        // Three indices make a list triangle and a remainder is ignored: 7 indices give 2.
        primitiveCount = indexCount / 3;
        flags |= ZELK_SECTION_TRIANGLE_LIST;
    }
    else
    {
        primitiveType = ZELK_PRIMITIVE_STRIP;
        // Every index after the first two adds a strip triangle, so 7 indices give 5; the limit
        // keeps 0 or 1 index from giving a negative count.
        primitiveCount = std::max(0, indexCount - 2);
    }
}

void zelkMeshSection::UpdateWorldBox(const zelkMatrix& world)
{
    // A box already marked is kept, even if world differs from the matrix it was made with;
    // zelkMesh::ClearFrameMarks allows the next update.
    if ((flags & ZELK_SECTION_FRAME_MARK) != 0)
        return;
    for (int32_t i = 0; i < 8; ++i)
        zelkMath::TransformPoint(localCorners[i], worldCorners[i], world);
    flags |= ZELK_SECTION_FRAME_MARK;
}

// Returns 0 or 1 for +x or -x, 2 or 3 for y, and 4 or 5 for z, by the component of largest size.
// Ties go to the later axis: (1, 1, 0) gives 2 and (1, 1, 1) gives 4. A zero normal gives 5.
uint8_t ZelkDominantAxis(const Vector3& n)
{
    const float ax = std::fabs(n.x);
    const float ay = std::fabs(n.y);
    const float az = std::fabs(n.z);
    if (ax > ay)
        return ax > az ? (n.x > 0.0f ? 0 : 1) : (n.z > 0.0f ? 4 : 5);
    return ay > az ? (n.y > 0.0f ? 2 : 3) : (n.z > 0.0f ? 4 : 5);
}

zelkMesh::zelkMesh()
{
    mPlacement.mFlags = 1;
}

zelkMesh::~zelkMesh() = default;

void zelkMesh::SetName(const char* name)
{
    mName = name != nullptr ? name : "";
    // Names are stored in upper case, so a lookup has to compare with upper case too. The cast
    // matters because toupper is undefined for negative char values.
    for (char& c : mName)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool zelkMesh::IsOnMoveableInstance() const
{
    return mInstance != nullptr && mInstance->IsMoveable();
}

// Gives the meshes of one instance tree the same key, taken from the tree's root. An instance with
// neither parent nor children, or no instance at all, gives 0.
int32_t zelkMesh::GetUploadKey() const
{
    const zelkInstance* key = nullptr;
    if (mInstance != nullptr && mInstance->GetParent() != nullptr)
    {
        key = mInstance;
        while (key->GetParent() != nullptr)
            key = key->GetParent();
    }
    else if (mInstance != nullptr && mInstance->GetChildCount() > 0)
        key = mInstance;
    // The instance's address folded to the pools' 32-bit key; 0 stays for none.
    const auto address = reinterpret_cast<uintptr_t>(key);
    // The widening to 64 bits keeps the shift by 32 valid where pointers have 32 bits. An address
    // of 0x100000010 folds to 0x11.
    return static_cast<int32_t>(static_cast<uint32_t>(address ^ (static_cast<uint64_t>(address) >> 32)));
}

// Appends to the last section, making one if the mesh has none. The new vertex is zeroed apart
// from its position and a white diffuse colour, and its mesh-wide index is returned.
int32_t zelkMesh::AddVertex(float x, float y, float z)
{
    if (mSections.empty())
        AddSection(nullptr);
    zelkMeshSection& section = *mSections.back();
    const size_t at = section.vertices.size();
    section.vertices.resize(at + static_cast<size_t>(section.Stride()), 0);
    // Taken after the resize, which may move the storage.
    uint8_t* v = section.vertices.Edit() + at;
    MeshPutFloat(v, x);
    MeshPutFloat(v + 4, y);
    MeshPutFloat(v + 8, z);
    std::memcpy(v + ZELK_VERTEX_DIFFUSE, &kCodeVertexWhite, 4);
    ++section.vertexCount;
    return FirstVertexOf(&section) + section.vertexCount - 1;
}

// Takes mesh-wide indices, which must belong to the last section, and stores them relative to it.
// After a first section of 4 vertices, index 5 becomes 1. Nothing checks the range.
void zelkMesh::AddTriangle(int32_t a, int32_t b, int32_t c, const zelkMaterial* material)
{
    if (mSections.empty())
        AddSection(nullptr);
    const zelkMeshSection& section = *mSections.back();
    const int32_t first = FirstVertexOf(&section);
    zelkMeshTriangle triangle;
    triangle.vertex[0] = a - first;
    triangle.vertex[1] = b - first;
    triangle.vertex[2] = c - first;
    triangle.section = GetSectionCount() - 1;
    triangle.material = material;
    const Vector3 pa = section.Position(triangle.vertex[0]);
    Vector3 n = Vector3::Cross(section.Position(triangle.vertex[1]) - pa, section.Position(triangle.vertex[2]) - pa);
    // A triangle without area keeps a zero normal, since it has none to normalise.
    if (!n.IsZero())
        n.Normalize();
    triangle.plane = static_cast<int32_t>(mPlanes.size());
    // The mesh's planes store d as n . p, the opposite sign to the n . p + d = 0 form of
    // zelkPlane. The plane must be added before FillTriangleInfo, which looks it up.
    mPlanes.push_back({n.x, n.y, n.z, Vector3::Dot(n, pa)});
    FillTriangleInfo(triangle);
    mTriangles.push_back(triangle);
    // A grid built earlier does not know the new triangle.
    mCollisionGrid.reset();
}

// Walks the sections, taking off their vertex counts. With sections of 4 and 3 vertices, index 5
// is local 1 of the second and index 7 gives null. local is set only when a section is found.
const zelkMeshSection* zelkMesh::FindVertex(int32_t index, int32_t& local) const
{
    if (index < 0)
        return nullptr;
    for (const auto& section : mSections)
    {
        if (index < section->vertexCount)
        {
            local = index;
            return section.get();
        }
        index -= section->vertexCount;
    }
    return nullptr;
}

// Counts the vertices ahead of the section. One that does not belong to this mesh yields the total
// count.
int32_t zelkMesh::FirstVertexOf(const zelkMeshSection* section) const
{
    int32_t first = 0;
    for (const auto& s : mSections)
    {
        if (s.get() == section)
            break;
        first += s->vertexCount;
    }
    return first;
}

int32_t zelkMesh::GetVertexCount() const
{
    int32_t count = 0;
    for (const auto& section : mSections)
        count += section->vertexCount;
    return count;
}

zelkVertexPosition zelkMesh::GetVertex(int32_t index) const
{
    int32_t local = 0;
    const zelkMeshSection* section = FindVertex(index, local);
    // An index out of range reads as the origin; GetVertexPosition tells the two cases apart.
    if (section == nullptr)
        return {0.0f, 0.0f, 0.0f};
    const Vector3 p = section->Position(local);
    return {p.x, p.y, p.z};
}

const uint8_t* zelkMesh::GetVertex(int32_t index, uint32_t kind) const
{
    int32_t local = 0;
    const zelkMeshSection* section = FindVertex(index, local);
    if (section == nullptr)
        return nullptr;
    const int32_t stride = section->Stride();
    // A caller asking for a fixed layout gets null if the section's stride differs, so it cannot
    // step through the bytes at the wrong size.
    const bool fits = kind == ZELK_VERTEX_OWN_STRIDE || (kind == ZELK_VERTEX_64 && stride == ZELK_VERTEX_SIZE_64) ||
                      (kind == ZELK_VERTEX_88 && stride == ZELK_VERTEX_SIZE_88);
    return fits ? section->vertices.data() + static_cast<size_t>(local) * static_cast<size_t>(stride) : nullptr;
}

bool zelkMesh::GetVertexPosition(int32_t index, float* x, float* y, float* z) const
{
    int32_t local = 0;
    const zelkMeshSection* section = FindVertex(index, local);
    if (section == nullptr)
        return false;
    const Vector3 p = section->Position(local);
    *x = p.x;
    *y = p.y;
    *z = p.z;
    return true;
}

uint8_t* zelkMesh::GetVertexBytes(int32_t index)
{
    int32_t local = 0;
    // The section is this mesh's own; its vertices may be shared with other meshes until Edit.
    auto* section = const_cast<zelkMeshSection*>(FindVertex(index, local));
    if (section == nullptr)
        return nullptr;
    return section->vertices.Edit() + static_cast<size_t>(local) * static_cast<size_t>(section->Stride());
}

Vector3 TriangleVertex(const zelkMesh& mesh, const zelkMeshTriangle& triangle, int32_t vertIndex)
{
    // If execution goes on past the assertion, TriangleVertexBytes refuses the same index and the
    // result is a zero vector.
    DIALOG_ASSERT((vertIndex >= 0) && (vertIndex < 3));
    const uint8_t* v = TriangleVertexBytes(mesh, triangle, vertIndex);
    if (v == nullptr)
        return {};
    return {MeshFloatAt(v), MeshFloatAt(v + 4), MeshFloatAt(v + 8)};
}

const uint8_t* TriangleVertexBytes(const zelkMesh& mesh, const zelkMeshTriangle& triangle, int32_t index)
{
    const zelkMeshSection* section = mesh.GetSection(triangle.section);
    // The corner number and the section are checked, but the stored vertex index is taken as it
    // is.
    if (index < 0 || index >= 3 || section == nullptr)
        return nullptr;
    return section->vertices.data() +
           static_cast<size_t>(triangle.vertex[index]) * static_cast<size_t>(section->Stride());
}

uint32_t zelkMesh::GetVertexColor(int32_t index) const
{
    const uint8_t* v = GetVertex(index, ZELK_VERTEX_OWN_STRIDE);
    uint32_t colour = 0;
    if (v != nullptr)
        std::memcpy(&colour, v + ZELK_VERTEX_DIFFUSE, 4);
    // An index out of range reads as 0, the same as a vertex whose colour is 0.
    return colour;
}

void zelkMesh::SetVertexColorAt(int32_t index, uint32_t colour)
{
    uint8_t* v = GetVertexBytes(index);
    if (v == nullptr)
        return;
    std::memcpy(v + ZELK_VERTEX_DIFFUSE, &colour, 4);
    // The flag falls whenever a colour is written, even if the value is the same.
    mFlags &= ~uint32_t{ZELK_MESH_COLOURS_CLEAN};
}

void zelkMesh::SetVertexColor(uint32_t colour)
{
    for (const auto& section : mSections)
    {
        const size_t stride = static_cast<size_t>(section->Stride());
        uint8_t* vertices = section->vertices.Edit();
        // Counts in whole strides, so leftover bytes shorter than a vertex are not touched.
        for (size_t at = 0; at + stride <= section->vertices.size(); at += stride)
            std::memcpy(vertices + at + ZELK_VERTEX_DIFFUSE, &colour, 4);
    }
    mFlags &= ~uint32_t{ZELK_MESH_COLOURS_CLEAN};
}

const zelkMeshTriangle* zelkMesh::GetTriangle(int32_t index) const
{
    return index >= 0 && index < GetTriangleCount() ? &mTriangles[static_cast<size_t>(index)] : nullptr;
}

bool zelkMesh::GetTriangleVertices(int32_t index, zelkVertexPosition& a, zelkVertexPosition& b,
                                   zelkVertexPosition& c) const
{
    const zelkMeshTriangle* triangle = GetTriangle(index);
    if (triangle == nullptr)
        return false;
    const zelkMeshSection& section = *mSections[static_cast<size_t>(triangle->section)];
    zelkVertexPosition* out[3] = {&a, &b, &c};
    for (int32_t i = 0; i < 3; ++i)
    {
        const Vector3 p = section.Position(triangle->vertex[i]);
        *out[i] = {p.x, p.y, p.z};
    }
    return true;
}

bool zelkMesh::GetTrianglePlane(int32_t index, zelkPlane& plane) const
{
    const zelkMeshTriangle* triangle = GetTriangle(index);
    if (triangle == nullptr)
        return false;
    const zelkPlane& stored = mPlanes[static_cast<size_t>(triangle->plane)];
    // d is worked out anew from the first corner, so it follows the current vertex position, while
    // the normal comes from the stored plane. A normal of (0, 1, 0) and a corner at y = 3 give d =
    // 3.
    const Vector3 a = mSections[static_cast<size_t>(triangle->section)]->Position(triangle->vertex[0]);
    plane = stored;
    plane.d = stored.a * a.x + stored.b * a.y + stored.c * a.z;
    return true;
}

const zelkMaterial* zelkMesh::GetTriangleMaterial(int32_t index) const
{
    const zelkMeshTriangle* triangle = GetTriangle(index);
    if (triangle == nullptr)
        return nullptr;
    // A triangle's own material comes before that of its section.
    if (triangle->material != nullptr)
        return triangle->material;
    return mSections[static_cast<size_t>(triangle->section)]->material;
}

// Derives the centroid, the radius around it and the main axis. Corners (0, 0, 0), (3, 0, 0) and
// (0, 3, 0) give the centroid (1, 1, 0) and squared distances 2, 5 and 5, so the radius is about
// 2.236. The triangle's section, vertices and plane must be set beforehand.
void zelkMesh::FillTriangleInfo(zelkMeshTriangle& triangle) const
{
    const zelkMeshSection& section = *mSections[static_cast<size_t>(triangle.section)];
    const Vector3 p[3] = {section.Position(triangle.vertex[0]), section.Position(triangle.vertex[1]),
                          section.Position(triangle.vertex[2])};
    triangle.centroid = (p[0] + p[1] + p[2]) * 0.33333334f;
    float largest = 0.0f;
    for (const Vector3& v : p)
        largest = std::max(largest, (v - triangle.centroid).LengthSquared());
    triangle.radius = std::sqrt(largest);
    const zelkPlane& plane = mPlanes[static_cast<size_t>(triangle.plane)];
    triangle.axis = ZelkDominantAxis({plane.a, plane.b, plane.c});
}

// Refreshes what depends on vertex positions and drops the collision grid. The plane normals are
// used as stored, so a change that turns triangles needs new planes first.
void zelkMesh::BuildTriangleInfo()
{
    mCollisionGrid.reset();
    zelkMeshTriangle* triangles = mTriangles.Edit();
    for (size_t t = 0; t < mTriangles.size(); ++t)
        FillTriangleInfo(triangles[t]);
}

// Subtracts the offset, so passing the mesh's centre brings that point to the origin.
void zelkMesh::ShiftVertices(float x, float y, float z)
{
    for (const auto& section : mSections)
    {
        const size_t stride = static_cast<size_t>(section->Stride());
        uint8_t* vertices = section->vertices.Edit();
        for (size_t at = 0; at + stride <= section->vertices.size(); at += stride)
        {
            uint8_t* v = vertices + at;
            MeshPutFloat(v, MeshFloatAt(v) - x);
            MeshPutFloat(v + 4, MeshFloatAt(v + 4) - y);
            MeshPutFloat(v + 8, MeshFloatAt(v + 8) - z);
        }
    }
    zelkPlane* planes = mPlanes.Edit();
    // Since d is n . p, moving p by -shift lowers d by n . shift; the normals do not change. With
    // n = (0, 1, 0), d = 3 and y = 2, d becomes 1.
    for (size_t p = 0; p < mPlanes.size(); ++p)
        planes[p].d -= planes[p].a * x + planes[p].b * y + planes[p].c * z;
    // The fitted centre and boxes move with the vertices, so the collision test's broad sphere
    // stays around the mesh.
    const Vector3 shift{x, y, z};
    mLocalCentre = mLocalCentre - shift;
    for (Vector3& corner : mLocalCorners)
        corner = corner - shift;
    for (const auto& section : mSections)
    {
        section->localCentre = section->localCentre - shift;
        for (Vector3& corner : section->localCorners)
            corner = corner - shift;
    }
    // Comes last because the centroids are computed from the moved vertices.
    BuildTriangleInfo();
}

// The middle of the axis-aligned box around the vertices, or the origin if there are none. It
// scans every vertex on each call.
Vector3 zelkMesh::GetBoundCentre() const
{
    bool any = false;
    Vector3 low;
    Vector3 high;
    for (const auto& section : mSections)
    {
        for (int32_t i = 0; i < section->vertexCount; ++i)
        {
            const Vector3 v = section->Position(i);
            if (!any)
            {
                low = high = v;
                any = true;
            }
            low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
            high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
        }
    }
    return any ? (low + high) * 0.5f : Vector3{};
}

// The distance from the box centre to the farthest vertex. It holds the whole mesh but need not be
// the smallest such sphere.
float zelkMesh::GetBoundRadius() const
{
    const Vector3 centre = GetBoundCentre();
    float radius = 0.0f;
    for (const auto& section : mSections)
    {
        for (int32_t i = 0; i < section->vertexCount; ++i)
            radius = std::max(radius, (section->Position(i) - centre).Length());
    }
    return radius;
}

// Until this runs, UpdateWorldBox and, on a moveable instance, GetWorldCentre keep their earlier
// results. The sections' marks go with the mesh's own.
void zelkMesh::ClearFrameMarks()
{
    mFlags &= ~uint32_t{ZELK_MESH_FRAME_MARK_A | ZELK_MESH_FRAME_MARK_B};
    for (const auto& section : mSections)
        section->flags &= ~ZELK_SECTION_FRAME_MARK;
}

zelkMeshSection* zelkMesh::AddSection(const zelkMaterial* material)
{
    // The mesh owns the section through a pointer, so the address returned stays valid while the
    // list of sections grows.
    mSections.push_back(std::make_unique<zelkMeshSection>());
    zelkMeshSection* section = mSections.back().get();
    section->material = material;
    section->flags = ZELK_SECTION_STRIDE_64;
    section->mesh = this;
    return section;
}

zelkMeshSection* zelkMesh::GetSection(int32_t index) const
{
    return index >= 0 && index < GetSectionCount() ? mSections[static_cast<size_t>(index)].get() : nullptr;
}

void zelkMesh::SetZBias(float value)
{
    for (const auto& section : mSections)
    {
        section->zBias = value;
        // The flag mirrors whether the bias is non-zero, so setting 0 switches it off again.
        if (value != 0.0f)
            section->flags |= ZELK_SECTION_Z_BIAS;
        else
            section->flags &= ~uint32_t{ZELK_SECTION_Z_BIAS};
    }
}

void zelkMesh::GetWorldCentre(float* x, float* y, float* z)
{
    // The centre is recomputed once per mark, and only on a moveable instance; otherwise the
    // stored world centre is returned as it stands.
    if (IsOnMoveableInstance() && (mFlags & ZELK_MESH_FRAME_MARK_A) == 0)
    {
        zelkMath::TransformPoint(mLocalCentre, mWorldCentre, mInstance->GetWorld().matrix);
        mFlags |= ZELK_MESH_FRAME_MARK_A;
    }
    *x = mWorldCentre.x;
    *y = mWorldCentre.y;
    *z = mWorldCentre.z;
}

void zelkMesh::UpdateWorldBox(const zelkMatrix* matrix)
{
    if ((mFlags & ZELK_MESH_FRAME_MARK_B) != 0)
        return;
    // A matrix from the caller comes first, then the instance's world matrix, then the identity.
    // While mark B is set the choice has no effect, since the corners are kept.
    const zelkMatrix& world =
        matrix != nullptr ? *matrix : (mInstance != nullptr ? mInstance->GetWorld().matrix : zelkMatrix::Identity());
    for (int32_t i = 0; i < 8; ++i)
        zelkMath::TransformPoint(mLocalCorners[i], mWorldCorners[i], world);
    mFlags |= ZELK_MESH_FRAME_MARK_B;
}
