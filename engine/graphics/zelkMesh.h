// A mesh of the graphics engine: a list of sections, each a run of interleaved vertices and
// 16-bit indices drawn with one material, plus per-triangle records (vertices, plane, dominant
// axis, centroid, bounding radius) for queries and the bounds used for culling, shadows and
// collisions. Meshes come from HVX files (zelkHVXReader) or, for tools and tests, are built in
// code through AddVertex and AddTriangle, which fill the last section.
#pragma once

#include "engine/device/zelkMeshData.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkTransform.h"
#include "engine/util/PtrList.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class zelkCollisionGrid;
class zelkInstance;
class zelkKeyframeAnimation;
class zelkShader;
class zelkShadowCaster;

// Mesh flags.
enum zelkMeshFlag : uint32_t
{
    ZELK_MESH_IN_VIEW = 0x1,            // visible in the current view
    ZELK_MESH_CROSSES_VIEW = 0x2,       // crosses a plane of the current view
    ZELK_MESH_NO_ZBUFFER = 0x10,        // drawn without the depth buffer
    ZELK_MESH_TRIANGLE_LIST = 0x20,     // sections are triangle lists, else strips
    ZELK_MESH_ANIMATED_TEXTURES = 0x80, // a section's material has a frame sequence
    ZELK_MESH_TRANSPARENT = 0x100,      // a section's material blends
    ZELK_MESH_SHADOW_ONLY = 0x200,      // a shadow object: casts a shadow, never drawn itself
    ZELK_MESH_SHADOW_RECEIVER = 0x400,  // receives shadows
    ZELK_MESH_COLOURS_CLEAN = 0x800,    // cleared whenever vertex colours change
    ZELK_MESH_FRAME_MARK_A = 0x2000,    // world centre up to date
    ZELK_MESH_FRAME_MARK_B = 0x8000,    // world corners up to date
    ZELK_MESH_COLLTARGET = 0x100000,    // COLLTARGET: collision geometry of the track
    ZELK_MESH_SPHERETARGET = 0x200000,  // SPHERETARGET
    ZELK_MESH_HATTARGET = 0x400000,     // HATTARGET: drivable surface for the height tree
    ZELK_MESH_TEXTURE_RECEIVER = 0x800000, // receives shadows as a texture (never gets 0x400)
    ZELK_MESH_HIDDEN = 0x1000000,       // not drawn (no reflective shader for it)
    ZELK_MESH_MATERIAL_CLASS = 0x4000000,
    ZELK_MESH_TO_SECTION_A = 0x8000000,  // copied to every section as 0x400000
    ZELK_MESH_TO_SECTION_B = 0x20000000, // copied to every section as 0x10000000
};

// Section flags.
enum zelkSectionFlag : uint32_t
{
    ZELK_SECTION_GEOMETRY_STREAM = 0x1,
    ZELK_SECTION_BLEND_STREAM = 0x2,
    ZELK_SECTION_BUMP_STREAM = 0x4,
    ZELK_SECTION_STRIDE_88 = 0x8,
    ZELK_SECTION_TEXTURE_STREAM_0 = 0x10,
    ZELK_SECTION_TEXTURE_STREAM_1 = 0x20,
    ZELK_SECTION_STRIDE_64 = 0x40,
    ZELK_SECTION_Z_BIAS = 0x2000,
    ZELK_SECTION_MOVEABLE = 0x8000,
    ZELK_SECTION_FOURTH_COLOUR = 0x40000,
    ZELK_SECTION_MATERIAL_BOUND = 0x80000,
    ZELK_SECTION_FROM_MESH_A = 0x400000,
    ZELK_SECTION_FROM_MESH_B = 0x10000000,
    ZELK_SECTION_TRIANGLE_LIST = 0x20000000,
};
constexpr uint32_t ZELK_SECTION_STREAM_BITS = 0x37;
// Bit 31 of a section's flags: world corners up to date (a per-frame render mark).
constexpr uint32_t ZELK_SECTION_FRAME_MARK = 0x80000000;

// GetVertex kinds.
enum zelkVertexKind : uint32_t
{
    ZELK_VERTEX_OWN_STRIDE = 0x1,
    ZELK_VERTEX_64 = 0x1000,
    ZELK_VERTEX_88 = 0x8000,
};

constexpr int32_t ZELK_VERTEX_SIZE_64 = 64;
constexpr int32_t ZELK_VERTEX_SIZE_88 = 88;
// Byte offset of texture coordinates 0 in each vertex size.
constexpr int32_t ZELK_VERTEX_UV0_64 = 32;
constexpr int32_t ZELK_VERTEX_UV0_88 = 56;
// Byte offset of the diffuse colour in both vertex sizes.
constexpr int32_t ZELK_VERTEX_DIFFUSE = 24;
constexpr int32_t ZELK_PRIMITIVE_LIST = 4;
constexpr int32_t ZELK_PRIMITIVE_STRIP = 5;
// A node record as the file stores it; the keyframe animation reads its track index (the low
// byte of its second word) and its placement block at byte 72.
constexpr int32_t ZELK_MESH_NODE_SIZE = 180;
constexpr int32_t ZELK_MESH_NODE_PLACEMENT = 72;
// A node track index that is not animated.
constexpr uint8_t ZELK_NODE_NOT_ANIMATED = 255;

struct zelkVertexPosition
{
    float x;
    float y;
    float z;
};

class zelkMesh;

// What the renderer reads of every visible section: its centre and class when queued, the rest
// when batched. A section's record starts with these, so that with the device's flags and
// vertex count after them they fill its first cache line.
struct zelkSectionRenderFields
{
    Vector3 localCentre;
    int32_t renderClass = 0;
    zelkShader* shader = nullptr;
    const zelkMaterial* material = nullptr;
    zelkMesh* mesh = nullptr;
    int32_t primitiveCount = 0;
    // Passes the device draws beyond the first (projections onto a transparent section).
    int32_t passCount = 0;
};

// A run of a mesh's triangles drawn with one material and one shader set.
struct alignas(64) zelkMeshSection : zelkSectionRenderFields, zelkSectionData
{
    Vector3 worldCentre;
    float radius = 0.0f;
    Vector3 localCorners[8];
    Vector3 worldCorners[8];
    // The index into the file's material list the section names (loading only).
    int32_t materialIndex = 0;
    int32_t primitiveType = ZELK_PRIMITIVE_LIST;
    // The renderer's per-section count (ClearMeshCounters).
    int32_t counter = 0;
    // The casters that shadow the section in the current view.
    std::vector<zelkShadowCaster*> casters;
    // The entry of an animated stage's sequence the section shows (negative on a pendulum's
    // way back); the section flags ZELK_SECTION_FROZEN and ZELK_SECTION_HELD stop it.
    int32_t frameCursor = 0;
    float zBias = 0.0f;

    int32_t Stride() const { return (flags & ZELK_SECTION_STRIDE_88) != 0 ? ZELK_VERTEX_SIZE_88 : ZELK_VERTEX_SIZE_64; }
    Vector3 Position(int32_t vertex) const;
    // List: indexCount / 3 triangles and the list flag; strip: indexCount - 2 (none below 3).
    void SetPrimitives(bool list);
    // The corners by the instance's world matrix, once (bit 31).
    void UpdateWorldBox(const zelkMatrix& world);
};

// A triangle of the mesh: vertex indices within its section, the dominant axis of its plane
// normal (0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z), its section's index, its plane's index, its
// centroid and the radius about it that holds its vertices.
struct zelkMeshTriangle
{
    int32_t vertex[3] = {0, 0, 0};
    uint8_t axis = 0;
    int32_t section = 0;
    int32_t plane = 0;
    Vector3 centroid;
    float radius = 0.0f;
    // A code-built mesh's own material for the triangle; null: the section's.
    const zelkMaterial* material = nullptr;
};

// The position of corner index (0..2) of a triangle of mesh, through its section's vertices;
// another index is reported and gives the origin.
Vector3 TriangleVertex(const zelkMesh& mesh, const zelkMeshTriangle& triangle, int32_t index);
// The bytes of that corner's vertex (position first) inside its section; null for another index
// or a missing section.
const uint8_t* TriangleVertexBytes(const zelkMesh& mesh, const zelkMeshTriangle& triangle, int32_t index);

// The dominant axis of a plane normal, as triangle records store it.
uint8_t ZelkDominantAxis(const Vector3& normal);

class alignas(64) zelkMesh : public zelkMeshData
{
public:
    zelkMesh();
    ~zelkMesh() override;
    zelkMesh(const zelkMesh&) = delete;
    zelkMesh& operator=(const zelkMesh&) = delete;

    const char* GetName() const { return mName.c_str(); }
    // Stored upper-cased.
    void SetName(const char* name);
    zelkInstance* GetInstance() const { return mInstance; }
    void SetInstance(zelkInstance* instance) { mInstance = instance; }
    bool IsOnMoveableInstance() const;

    // Code-built meshes: adds a 64-byte vertex (white, no normal) to the last section, made
    // when there is none, and returns its mesh-wide index.
    int32_t AddVertex(float x, float y, float z);
    // Adds a triangle over three mesh-wide vertex indices of the last section, with its own
    // material (null: the section's), its plane (normal (b - a) x (c - a), unit length) and
    // its centroid, radius and dominant axis.
    void AddTriangle(int32_t a, int32_t b, int32_t c, const zelkMaterial* material);

    // The reference point: the centre of the vertices' bounding box (the origin without
    // vertices), and the radius of the sphere about it that holds every vertex.
    Vector3 GetBoundCentre() const;
    float GetBoundRadius() const;
    // Clears the per-frame marks of the mesh and of its sections.
    void ClearFrameMarks();

    zelkMeshSection* AddSection(const zelkMaterial* material);
    int32_t GetSectionCount() const override { return static_cast<int32_t>(mSections.size()); }
    // Null for an index outside the list.
    zelkMeshSection* GetSection(int32_t index) const;
    zelkSectionData* GetSectionData(int32_t index) const override { return GetSection(index); }
    // The sections in order, for walks that visit each (no per-section call or range check).
    const std::vector<std::unique_ptr<zelkMeshSection>>& GetSections() const { return mSections; }
    bool IsOnMoveableOwner() const override { return IsOnMoveableInstance(); }
    int32_t GetUploadKey() const override;

    // Once a scene render, for a mesh with animated textures: each section that is neither
    // frozen nor held moves its cursor on by the sequence of every animated stage of its
    // material's current level whose frame is due. A transient sequence's end hides owner.
    void UpdateTextureAnimation(zelkInstance* owner);

    // Moves every vertex by -offset (a new origin at offset).
    void ShiftVertices(float x, float y, float z);

    // Vertices by mesh-wide index (sections counted in order).
    int32_t GetVertexCount() const;
    // The position; the origin for an index outside the mesh.
    zelkVertexPosition GetVertex(int32_t index) const;
    // Calls visit with every vertex's position in the order of the mesh-wide indices, without
    // finding each index's section.
    template <typename Visit>
    void ForEachVertexPosition(Visit visit) const
    {
        for (const auto& section : mSections)
            for (int32_t v = 0; v < section->vertexCount; ++v)
                visit(section->Position(v));
    }
    // The vertex's bytes for kind ZELK_VERTEX_OWN_STRIDE, or for ZELK_VERTEX_64 / _88 when
    // that is the section's stride; null for other kinds or an index outside the mesh.
    const uint8_t* GetVertex(int32_t index, uint32_t kind) const;
    bool GetVertexPosition(int32_t index, float* x, float* y, float* z) const;
    // The vertex's own bytes to change in place (position at 0, normal at 12, diffuse colour
    // at ZELK_VERTEX_DIFFUSE); null for an index outside the mesh. The caller clears
    // ZELK_MESH_COLOURS_CLEAN so that the changed vertices are sent again.
    uint8_t* GetVertexBytes(int32_t index);
    // 0 for an index outside the mesh.
    uint32_t GetVertexColor(int32_t index) const;
    void SetVertexColorAt(int32_t index, uint32_t colour);
    void SetVertexColor(uint32_t colour);

    int32_t GetTriangleCount() const { return static_cast<int32_t>(mTriangles.size()); }
    // Null for an index outside 0 .. count - 1.
    const zelkMeshTriangle* GetTriangle(int32_t index) const;
    // Copies the positions of the triangle's three vertices; false, writing nothing, for an
    // index outside 0 .. count - 1.
    bool GetTriangleVertices(int32_t index, zelkVertexPosition& a, zelkVertexPosition& b,
                             zelkVertexPosition& c) const;
    // The stored normal with the distance n . a recomputed; false for a bad index.
    bool GetTrianglePlane(int32_t index, zelkPlane& plane) const;
    // Null for an index outside 0 .. count - 1.
    const zelkMaterial* GetTriangleMaterial(int32_t index) const;
    // Recomputes every triangle's centroid, radius and dominant axis.
    void BuildTriangleInfo();

    // Fits the mesh's oriented box (with withCentre also its centres and radius), then every
    // section's box with its centre.
    void ComputeOrientedBox(bool withCentre);
    void FitSectionBox(zelkMeshSection& section, bool withCentre);
    void UpdateWorldBox(const zelkMatrix* matrix);
    void GetWorldCentre(float* x, float* y, float* z);
    void SetZBias(float value);

    // Reads the HVX geometry at position (just past the file's first word) and moves position
    // past the last section's indices; 0, or -1 with the engine's last error set.
    int32_t ReadGeometry(const uint8_t* data, size_t size, size_t& position, const char* path);
    // Binds every section to its material of list (the file's materials in order) and its
    // shader; 0, or -1 with the engine's last error set and reported.
    int32_t BindMaterials(const std::vector<zelkMaterial*>& list);
    // Forgets the bound materials and has the device release the sections' buffers.
    void ReleaseBuffers();

    // The keyframe animation of the data name (exact); null when none.
    zelkKeyframeAnimation* FindAnimation(const char* name) const;
    // Applies the animation at time (null is ignored).
    void ApplyAnimation(zelkKeyframeAnimation* animation, float time);
    // Takes the animation (owned).
    void AddAnimation(zelkKeyframeAnimation* animation);
    // The animation at index in the order added; null past the end.
    zelkKeyframeAnimation* GetAnimation(int32_t index) const { return mAnimations.PeekAt(index); }

private:
    // What every view's culling reads of a mesh in view sits in the record's first line (the
    // record starts on one), its centres in the next.
    std::vector<std::unique_ptr<zelkMeshSection>> mSections;
    zelkInstance* mInstance = nullptr;

public:
    // Read by the HVX reader and filled in code by tests.
    float mRadius = 0.0f;
    float mLodIn = 0.0f;
    float mLodOut = 10000.0f;
    Vector3 mLocalCentre;
    Vector3 mWorldCentre;
    Vector3 mLocalCorners[8];
    Vector3 mWorldCorners[8];
    // The caster made for this mesh (the scene's caster lists or its parent caster own it).
    zelkShadowCaster* mShadowCaster = nullptr;
    zelkTransform mPlacement;
    // The triangle records, planes and node records read from a file are shared, like the
    // sections' vertices, with every mesh read from the same bytes (Edit() to change them).
    zelkSharedBuffer<zelkMeshTriangle> mTriangles;
    // The collision test's grid of the triangles, made on the first test against the mesh
    // where it stands in scene coordinates; dropped when the triangle records are refitted.
    mutable std::unique_ptr<zelkCollisionGrid> mCollisionGrid;
    zelkSharedBuffer<zelkPlane> mPlanes;
    // Node records, ZELK_MESH_NODE_SIZE bytes each, as read.
    zelkSharedBuffer<uint8_t> mNodes;
    int32_t GetNodeCount() const { return static_cast<int32_t>(mNodes.size()) / ZELK_MESH_NODE_SIZE; }

private:
    // The section holding mesh-wide vertex index, and the index within it; null outside.
    const zelkMeshSection* FindVertex(int32_t index, int32_t& local) const;
    int32_t FirstVertexOf(const zelkMeshSection* section) const;
    void FillTriangleInfo(zelkMeshTriangle& triangle) const;
    int32_t BindSection(zelkMeshSection& section, const std::vector<zelkMaterial*>& list);
    const zelkMaterial* ShadowMapMaterial(const zelkMaterial* material);
    void FitBox(const std::vector<Vector3>& points, Vector3 corners[8], Vector3* centre, float* radius) const;

    PtrList<zelkKeyframeAnimation> mAnimations;
    std::string mName;
};
