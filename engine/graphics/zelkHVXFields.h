// The HVX mesh file as lists of fields in their stored order, which the reader and the writer
// both walk, so they cannot disagree on the layout. Little-endian throughout:
//
//   uint32 (not read) | header (528) | section headers (108 each) | triangles (36 each)
//   | planes (16 each) | node records (180 each) | per section: its streams and indices
//   | the material list
//
// Per section, each stream present when its section flag is set, in this order: geometry
// (0x1: 32 bytes a vertex: position, normal, diffuse, specular), blend (0x2: 16, skipped),
// texture 0 (0x10: 32, texture coordinates 0-3), texture 1 (0x20: 32, skipped), bump (0x4: 24,
// tangent and binormal); then the uint16 indices.
//
// A visitor offers Word (uint32), Int, Float, Half (uint16), Byte, Bytes (array, size), Text
// (char array, stored size) and Pad (size).
#pragma once

#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkTransform.h"

#include <cstdint>

constexpr int32_t ZELK_HVX_LEAD_SIZE = 4;
constexpr int32_t ZELK_HVX_HEADER_SIZE = 528;
constexpr int32_t ZELK_HVX_SECTION_SIZE = 108;
constexpr int32_t ZELK_HVX_TRIANGLE_SIZE = 36;
constexpr int32_t ZELK_HVX_PLANE_SIZE = 16;
constexpr int32_t ZELK_HVX_VERSION_SIZE = 16;
constexpr int32_t ZELK_HVX_NAME_SIZE = 128;
// A triangle's stored section reference is the section's index times this.
constexpr uint32_t ZELK_HVX_SECTION_STEP = 340;
constexpr int32_t ZELK_HVX_GEOMETRY_SIZE = 32;
constexpr int32_t ZELK_HVX_BLEND_SIZE = 16;
constexpr int32_t ZELK_HVX_TEXTURE_SIZE = 32;
constexpr int32_t ZELK_HVX_BUMP_SIZE = 24;

constexpr char ZELK_HVX_VERSION[] = "HALVEX_HVX_2.10";
constexpr char ZELK_HVX_OLD_VERSION[] = "HALVEX_HVX_2.02";

struct zelkHVXHeader
{
    uint32_t flags = 0;
    uint8_t version[ZELK_HVX_VERSION_SIZE] = {};
    float radius = 0.0f;
    Vector3 localCorners[8];
    Vector3 worldCorners[8];
    Vector3 localCentre;
    Vector3 worldCentre;
    float lodIn = 0.0f;
    float lodOut = 10000.0f;
    zelkTransform placement;
    int32_t sectionCount = 0;
    int32_t triangleCount = 0;
    int32_t planeCount = 0;
    int32_t nodeCount = 0;
    char name[ZELK_HVX_NAME_SIZE] = {};
};

struct zelkHVXSectionHeader
{
    uint32_t flags = 0;
    int32_t materialIndex = 0;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
};

struct zelkHVXTriangle
{
    uint16_t vertex[3] = {0, 0, 0};
    uint8_t axis = 0;
    uint32_t sectionOffset = 0;
    uint32_t plane = 0;
    Vector3 centroid;
    float radius = 0.0f;
};

template <class Visitor> void ZelkVisitHVXVector(Vector3& v, Visitor& visitor)
{
    visitor.Float(v.x);
    visitor.Float(v.y);
    visitor.Float(v.z);
}

// The placement block of the header and of node records (108 bytes).
template <class Visitor> void ZelkVisitHVXPlacement(zelkTransform& p, Visitor& v)
{
    // A record holds its angles and rows, never a pending mark (nor takes one from a file).
    p.SettleAngles();
    p.SettleRotation();
    v.Word(p.mFlags);
    p.mFlags &= ~ZELK_TRANSFORM_ROTATION_PENDING;
    for (auto& row : p.mMatrix.m)
    {
        for (float& cell : row)
            v.Float(cell);
    }
    v.Int(p.mMode);
    for (float* triple : {p.mPosition, p.mAngles, p.mScale})
    {
        for (int i = 0; i < 3; ++i)
            v.Float(triple[i]);
    }
}

template <class Visitor> void ZelkVisitHVXHeader(zelkHVXHeader& h, Visitor& v)
{
    v.Word(h.flags);
    v.Bytes(h.version, ZELK_HVX_VERSION_SIZE);
    v.Float(h.radius);
    for (Vector3& corner : h.localCorners)
        ZelkVisitHVXVector(corner, v);
    for (Vector3& corner : h.worldCorners)
        ZelkVisitHVXVector(corner, v);
    ZelkVisitHVXVector(h.localCentre, v);
    ZelkVisitHVXVector(h.worldCentre, v);
    v.Float(h.lodIn);
    v.Float(h.lodOut);
    v.Pad(4);
    ZelkVisitHVXPlacement(h.placement, v);
    v.Int(h.sectionCount);
    v.Pad(4);
    v.Int(h.triangleCount);
    v.Pad(4);
    v.Int(h.planeCount);
    v.Pad(4);
    v.Int(h.nodeCount);
    v.Pad(12);
    v.Text(h.name, ZELK_HVX_NAME_SIZE);
}

template <class Visitor> void ZelkVisitHVXSection(zelkHVXSectionHeader& s, Visitor& v)
{
    v.Word(s.flags);
    v.Int(s.materialIndex);
    v.Int(s.vertexCount);
    v.Pad(24);
    v.Int(s.indexCount);
    v.Pad(68);
}

template <class Visitor> void ZelkVisitHVXTriangle(zelkHVXTriangle& t, Visitor& v)
{
    for (uint16_t& index : t.vertex)
        v.Half(index);
    v.Byte(t.axis);
    v.Pad(1);
    v.Word(t.sectionOffset);
    v.Word(t.plane);
    v.Pad(4);
    ZelkVisitHVXVector(t.centroid, v);
    v.Float(t.radius);
}

template <class Visitor> void ZelkVisitHVXPlane(zelkPlane& p, Visitor& v)
{
    v.Float(p.a);
    v.Float(p.b);
    v.Float(p.c);
    v.Float(p.d);
}

// The version field as the file stores it: the 16 bytes of the text scrambled by the
// reader's fixed seed (ZELK_HVX_VERSION_SEED, zelkHVXReader.h).
void ZelkEncodeHVXVersion(const char* text, uint8_t out[ZELK_HVX_VERSION_SIZE]);
// The decoded text, always terminated within the 16 bytes.
void ZelkDecodeHVXVersion(const uint8_t stored[ZELK_HVX_VERSION_SIZE], char out[ZELK_HVX_VERSION_SIZE + 1]);
