// A mesh of the graphics engine as the game's track code reads it: its flags, its vertex
// positions and its triangles, each with a material. Headless: meshes are filled in code
// until the mesh file loader comes with the engine.
#pragma once

#include "engine/graphics/zelkMaterial.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class zelkInstance;

// Mesh flags set by the scene file's target keywords.
enum zelkMeshFlag : uint32_t
{
    ZELK_MESH_COLLTARGET = 0x100000, // COLLTARGET: collision geometry of the track
    ZELK_MESH_HATTARGET = 0x400000,  // HATTARGET: drivable surface for the height tree
    ZELK_MESH_FRAME_MARK_A = 0x2000, // per-frame render marks, cleared when the world moves
    ZELK_MESH_FRAME_MARK_B = 0x8000,
    ZELK_MESH_ANIMATED_TEXTURES = 0x80, // a section's material has a frame sequence
};

struct zelkVertexPosition
{
    float x;
    float y;
    float z;
};

// A run of a mesh's triangles drawn with one material and one shader set.
struct zelkMeshSection
{
    const zelkMaterial* material = nullptr;
    uint32_t flags = 0;
    const void* shader = nullptr;
    // The renderer's per-section count (ClearMeshCounters).
    int32_t counter = 0;
    // The entry of an animated stage's sequence the section shows (negative on a pendulum's
    // way back); the section flags ZELK_SECTION_FROZEN and ZELK_SECTION_HELD stop it.
    int32_t frameCursor = 0;
};

// Bit 31 of a section's flags: a per-frame render mark.
constexpr uint32_t ZELK_SECTION_FRAME_MARK = 0x80000000;

class zelkMesh
{
public:
    uint32_t GetFlags() const { return mFlags; }
    bool HasFlag(uint32_t flag) const { return (mFlags & flag) != 0; }
    void SetFlags(uint32_t flags) { mFlags = flags; }

    // Adds a vertex and returns its index.
    int32_t AddVertex(float x, float y, float z);
    // Adds a triangle over three vertex indices with a material of the mesh's list.
    void AddTriangle(int32_t a, int32_t b, int32_t c, const zelkMaterial* material);

    // The reference point: the centre of the vertices' bounding box (the origin without
    // vertices), and the radius of the sphere about it that holds every vertex.
    Vector3 GetBoundCentre() const;
    float GetBoundRadius() const;
    // Clears the per-frame marks of the mesh and of its sections.
    void ClearFrameMarks();

    zelkMeshSection* AddSection(const zelkMaterial* material);
    int32_t GetSectionCount() const { return static_cast<int32_t>(mSections.size()); }
    // Null for an index outside the list.
    zelkMeshSection* GetSection(int32_t index) const;

    // Once a scene render, for a mesh with animated textures: each section that is neither
    // frozen nor held moves its cursor on by the sequence of every animated stage of its
    // material's current level whose frame is due. A transient sequence's end hides owner.
    void UpdateTextureAnimation(zelkInstance* owner);

    // Moves every vertex by -offset (a new origin at offset).
    void ShiftVertices(float x, float y, float z);

    int32_t GetTriangleCount() const { return static_cast<int32_t>(mTriangles.size()); }
    int32_t GetVertexCount() const { return static_cast<int32_t>(mVertices.size()); }
    const zelkVertexPosition& GetVertex(int32_t index) const { return mVertices[static_cast<size_t>(index)]; }
    // Copies the positions of the triangle's three vertices; false, writing nothing, for an
    // index outside 0 .. count - 1.
    bool GetTriangleVertices(int32_t index, zelkVertexPosition& a, zelkVertexPosition& b,
                             zelkVertexPosition& c) const;
    // Null for an index outside 0 .. count - 1.
    const zelkMaterial* GetTriangleMaterial(int32_t index) const;

private:
    struct Triangle
    {
        int32_t vertex[3];
        const zelkMaterial* material;
    };

    uint32_t mFlags = 0;
    std::vector<zelkVertexPosition> mVertices;
    std::vector<Triangle> mTriangles;
    std::vector<std::unique_ptr<zelkMeshSection>> mSections;
};
