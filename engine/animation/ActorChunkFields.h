// The field lists of the actor structure chunks and of the file information chunk, walked by
// the reader (SkeletonFieldReader) and the writer (SkeletonFieldWriter) alike. A list takes the
// data as the reader fills it or as the writer finds it (then const).
#pragma once

#include "engine/animation/ActorData.h"
#include "engine/animation/SkeletonFileInfo.h"

#include <cstddef>
#include <cstdint>

template <class F, class Info> void FileInfoFields(Info& info, F& f)
{
    f.SignedByte(info.exporterMajor);
    f.SignedByte(info.exporterMinor);
    f.Pad(2);
    f.Int(info.multiplicationOrder);
    f.String(info.sourceApplication);
    f.String(info.originalFile);
    f.String(info.compilationDate);
}

// A node; version 1 also stores an inverse matrix of 16 floats in rows of four, which has no
// effect (the reader computes the inverse bind pose itself).
template <class F, class Node> void NodeFields(Node& n, int32_t version, float (&inverse)[16], F& f)
{
    if (version == 1)
    {
        f.Fixed(n.name, 40);
        f.Fixed(n.parentName, 40);
        f.Vector(n.position);
        f.Rotation(n.rotation);
        f.Vector(n.scale);
        for (float& value : inverse)
            f.Float(value);
        return;
    }
    if (version == 2)
    {
        f.Fixed(n.name, 128);
        f.Fixed(n.parentName, 128);
    }
    f.Vector(n.position);
    f.Rotation(n.rotation);
    f.Rotation(n.scaleOrientation);
    f.Vector(n.scale);
    f.Vector(n.shear);
    if (version == 3)
    {
        f.String(n.name);
        f.String(n.parentName);
    }
}

// A mesh chunk's header; versions 1 and 2 have one UV set.
struct MeshHeaderRecord
{
    int32_t node = 0;
    int32_t originalVertices = 0;
    int32_t vertices = 0;
    int32_t indices = 0;
    int32_t subMeshes = 0;
    int32_t uvSets = 1;
    bool collision = false;
};

template <class F, class Header> void MeshHeaderFields(Header& h, int32_t version, F& f)
{
    f.Int(h.node);
    f.Int(h.originalVertices);
    f.Int(h.vertices);
    f.Int(h.indices);
    f.Int(h.subMeshes);
    if (version == 3)
        f.Int(h.uvSets);
    if (version >= 2)
    {
        f.Flag(h.collision);
        f.Pad(3);
    }
}

template <class F, class Mesh> void MeshVertexFields(Mesh& m, size_t v, int32_t uvSets, int32_t version, F& f)
{
    auto* uv = m.uvs.data() + v * 2 * static_cast<size_t>(uvSets);
    if (version == 3)
        f.Int(m.originalVertices[v]);
    f.Vector(m.positions[v]);
    f.Vector(m.normals[v]);
    for (int32_t i = 0; i < 2 * uvSets; ++i)
        f.Float(uv[i]);
    if (version != 3)
        f.Int(m.originalVertices[v]);
}

// The sub-meshes of a mesh whose header is h: each a 12-byte header, its vertices and its
// indices. The file numbers a sub-mesh's indices from its own first vertex. Reading, a count
// that the bytes left cannot hold, a sub-mesh past the header's counts (or sums that fall
// short of them), an index outside its sub-mesh and an original vertex number not below the
// original count fail the reading.
template <class F, class Mesh> void MeshBodyFields(Mesh& m, const MeshHeaderRecord& h, int32_t version, F& f)
{
    if (h.uvSets < 0)
    {
        if constexpr (F::kReading)
            f.Fail();
        return;
    }
    const size_t vertexBytes = version == 3 ? 28 + 8 * static_cast<size_t>(h.uvSets) : 36;
    if (!f.Fits(h.subMeshes, 12) || !f.Fits(h.vertices, vertexBytes) || !f.Fits(h.indices, 4))
        return;
    if constexpr (F::kReading)
    {
        const uint64_t bytes = 12 * static_cast<uint64_t>(h.subMeshes) +
                               vertexBytes * static_cast<uint64_t>(h.vertices) +
                               4 * static_cast<uint64_t>(h.indices);
        if (!f.Fits(static_cast<int64_t>(bytes), 1) || h.originalVertices < 0)
        {
            f.Fail();
            return;
        }
        m.uvSetCount = h.uvSets;
        m.originalVertexCount = h.originalVertices;
        m.uvs.resize(static_cast<size_t>(h.vertices) * 2 * static_cast<size_t>(h.uvSets));
    }
    f.Resize(m.subMeshes, h.subMeshes);
    f.Resize(m.positions, h.vertices);
    f.Resize(m.normals, h.vertices);
    f.Resize(m.originalVertices, h.vertices);
    f.Resize(m.indices, h.indices);
    int32_t firstVertex = 0;
    int32_t firstIndex = 0;
    for (int32_t s = 0; s < h.subMeshes; ++s)
    {
        auto& sub = m.subMeshes[static_cast<size_t>(s)];
        int32_t material = sub.material;
        int32_t uvSets = h.uvSets;
        int32_t indexCount = sub.indexCount;
        int32_t vertexCount = sub.vertexCount;
        f.SignedByte(material);
        f.SignedByte(uvSets);
        f.Pad(2);
        f.Int(indexCount);
        f.Int(vertexCount);
        if constexpr (F::kReading)
        {
            if (f.Failed() || vertexCount < 0 || vertexCount > h.vertices - firstVertex || indexCount < 0 ||
                indexCount > h.indices - firstIndex)
            {
                f.Fail();
                return;
            }
            sub = {material, firstVertex, vertexCount, firstIndex, indexCount};
        }
        for (int32_t v = firstVertex; v < firstVertex + vertexCount; ++v)
        {
            MeshVertexFields(m, static_cast<size_t>(v), h.uvSets, version, f);
            if constexpr (F::kReading)
            {
                const int32_t original = m.originalVertices[static_cast<size_t>(v)];
                if (original < 0 || original >= h.originalVertices)
                {
                    f.Fail();
                    return;
                }
            }
        }
        for (int32_t i = firstIndex; i < firstIndex + indexCount; ++i)
        {
            int32_t own = 0;
            if constexpr (!F::kReading)
                own = m.indices[static_cast<size_t>(i)] - firstVertex;
            f.Int(own);
            if constexpr (F::kReading)
            {
                if (own < 0 || own >= vertexCount)
                {
                    f.Fail();
                    return;
                }
                m.indices[static_cast<size_t>(i)] = own + firstVertex;
            }
        }
        firstVertex += vertexCount;
        firstIndex += indexCount;
    }
    if constexpr (F::kReading)
    {
        if (firstVertex != h.vertices || firstIndex != h.indices)
            f.Fail();
    }
}

// The influences of each of originalVertices original vertices: an int8 count, then each bone
// (uint16, 2 bytes padding) and weight. Reading, a bone not below nodeCount fails the reading.
template <class F, class Skin>
void SkinningFields(Skin& skin, int32_t originalVertices, int32_t nodeCount, F& f)
{
    if (!f.Fits(originalVertices, 1))
        return;
    f.Resize(skin.first, originalVertices + 1);
    for (int32_t v = 0; v < originalVertices; ++v)
    {
        const auto at = static_cast<size_t>(v);
        int32_t count = 0;
        if constexpr (!F::kReading)
            count = skin.first[at + 1] - skin.first[at];
        f.SignedByte(count);
        if constexpr (F::kReading)
        {
            skin.first[at] = static_cast<int32_t>(skin.influences.size());
            if (count > 0 && !f.Fits(count, 8))
                return;
        }
        for (int32_t k = 0; k < count; ++k)
        {
            SkinInfluence influence;
            if constexpr (!F::kReading)
                influence = skin.influences[static_cast<size_t>(skin.first[at] + k)];
            f.Short(influence.bone);
            f.Pad(2);
            f.Float(influence.weight);
            if constexpr (F::kReading)
            {
                if (influence.bone >= nodeCount)
                {
                    f.Fail();
                    return;
                }
                skin.influences.push_back(influence);
            }
        }
    }
    if constexpr (F::kReading)
        skin.first[static_cast<size_t>(originalVertices)] = static_cast<int32_t>(skin.influences.size());
}

template <class F, class Limit> void NodeLimitFields(int32_t& node, Limit& l, F& f)
{
    f.Int(node);
    f.Vector(l.translateMin);
    f.Vector(l.translateMax);
    f.Vector(l.rotateMin);
    f.Vector(l.rotateMax);
    f.Vector(l.scaleMin);
    f.Vector(l.scaleMax);
    for (auto& limited : l.limited)
    {
        int32_t flag = limited;
        f.Byte(flag);
        if constexpr (F::kReading)
            limited = static_cast<uint8_t>(flag);
    }
    f.Pad(3);
}

// The box's sizes are stored last first.
template <class F, class Node, class Physics> void PhysicsFields(Node& node, Physics& p, F& f)
{
    f.Fixed(node, 40);
    f.Float(p.sphereSize);
    f.Float(p.cylinderSizes[0]);
    f.Float(p.cylinderSizes[1]);
    f.Float(p.boxSizes[2]);
    f.Float(p.boxSizes[1]);
    f.Float(p.boxSizes[0]);
    f.Float(p.attributeValue);
    f.Int(p.shapeType);
}

template <class F, class Name, class Mask>
void RepositioningFields(Name& node, Mask& mask, int32_t version, F& f)
{
    if (version == 1)
    {
        f.Fixed(node, 128);
        f.UInt(mask);
        return;
    }
    f.UInt(mask);
    f.String(node);
}
