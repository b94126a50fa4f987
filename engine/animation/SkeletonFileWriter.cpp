/*
 * Builds a file's bytes from front to back in mBytes: the constructor lays down the header and
 * each Write method appends its chunks. Chunk is the common path: BeginChunk writes a chunk header
 * with a size of 0, the field templates append the body, and EndChunk puts in the real size. The
 * body has to follow the version BeginChunk returns, not the one asked for, since a file of
 * version 1.0 forces 1. There is one mChunkStart, so a chunk must be ended before the next begins.
 * WriteActor and WriteMotion set the order, in which chunks that refer to an entry come after it.
 */
#include "engine/animation/SkeletonFileWriter.h"

#include "engine/animation/ActorChunkFields.h"
#include "engine/animation/FacialChunkFields.h"
#include "engine/animation/MaterialChunkFields.h"
#include "engine/animation/MotionChunkFields.h"
#include "engine/animation/SkeletonFieldWalkers.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

// Takes the smaller of the two versions for each kind: All(3) gives mesh 3 and standardMaterial 3
// but fxMaterial 2. There is no lower bound, so a version below 1 passes through unchanged.
SkeletonChunkVersions SkeletonChunkVersions::All(int32_t version)
{
    const auto at = [version](int32_t id) { return std::min(version, kSkeletonChunkNewest[id]); };
    SkeletonChunkVersions v;
    v.node = at(SKELETON_CHUNK_NODE);
    v.mesh = at(SKELETON_CHUNK_MESH);
    v.standardMaterial = at(SKELETON_CHUNK_STANDARDMATERIAL);
    v.materialLayer = at(SKELETON_CHUNK_MATERIALLAYER);
    v.fxMaterial = at(SKELETON_CHUNK_FXMATERIAL);
    v.repositioningNode = at(SKELETON_CHUNK_REPOSITIONINGNODE);
    v.meshExpressionPart = at(SKELETON_CHUNK_MESHEXPRESSIONPART);
    v.motionPart = at(SKELETON_CHUNK_MOTIONPART);
    v.motionEvent = at(SKELETON_CHUNK_MOTIONEVENT);
    v.expressionMotionPart = at(SKELETON_CHUNK_EXPRESSIONMOTIONPART);
    v.phonemeMotionData = at(SKELETON_CHUNK_PHONEMEMOTIONDATA);
    return v;
}

// Minor version 0 chooses the 8-byte chunk headers for the whole file. The same number goes into
// byte 5, from which the reader makes the same choice.
SkeletonFileWriter::SkeletonFileWriter(bool actor, SkeletonFileHeader header, int32_t minorVersion)
    : mShortFraming(minorVersion == 0)
{
    const uint8_t* magic = header == SKELETON_HEADER_LONG ? kSkeletonLongMagic
                           : actor                        ? kSkeletonActorMagic
                                                          : kSkeletonMotionMagic;
    mBytes.assign(magic, magic + 4);
    // The major version, the only one the reader accepts.
    mBytes.push_back(1);
    mBytes.push_back(static_cast<uint8_t>(minorVersion));
    // The long magic is the same for both kinds, so this flag is what tells an actor from a
    // motion.
    if (header == SKELETON_HEADER_LONG)
        mBytes.push_back(actor ? 1 : 0);
}

// Returns the version the body must be written in: a node asked for in version 3 comes back as 1
// in the short framing, which has no place for a version.
int32_t SkeletonFileWriter::BeginChunk(int32_t id, int32_t version)
{
    SkeletonFieldWriter out(mBytes);
    if (mShortFraming)
    {
        out.SignedByte(id);
        out.Pad(3);
        // Holds the place of the size, which is known only when EndChunk runs.
        out.Int(0);
        mChunkStart = mBytes.size();
        return 1;
    }
    out.Int(id);
    out.Int(0);
    out.Int(version);
    mChunkStart = mBytes.size();
    return version;
}

template <class Fields> void SkeletonFileWriter::Chunk(int32_t id, int32_t version, Fields fields)
{
    SkeletonFieldWriter out(mBytes);
    // The argument is evaluated before fields runs, so the chunk header is in the buffer ahead of
    // the body. The walker made above it stays valid because it refers to the vector, not to a
    // position in it.
    fields(out, BeginChunk(id, version));
    EndChunk();
}

void SkeletonFileWriter::EndChunk()
{
    // The size field lies 4 bytes into the header in both framings.
    const size_t sizeAt = mChunkStart - (mShortFraming ? 4 : 8);
    // The size counts the body alone. With the long framing a chunk header at byte 7 has its size
    // at 11 and its body from 19; a buffer that ends at 39 gives 20.
    PutU32(mBytes.data(), sizeAt, static_cast<uint32_t>(mBytes.size() - mChunkStart));
}

// The body is copied as it is, so it must already be laid out for the version. In a file of
// version 1.0 the number given here is not written, and a reader will take the body as version 1.
void SkeletonFileWriter::WriteChunk(int32_t id, int32_t version, const std::vector<uint8_t>& body)
{
    Chunk(id, version,
          [&](SkeletonFieldWriter&, int32_t) { mBytes.insert(mBytes.end(), body.begin(), body.end()); });
}

void SkeletonFileWriter::WriteFileInfo(const SkeletonFileInfo& info)
{
    // File information, skinning, node limits, physics and key tracks have 1 as their newest
    // version, so their methods take none.
    Chunk(SKELETON_CHUNK_FILEINFO, 1, [&](SkeletonFieldWriter& out, int32_t) { FileInfoFields(info, out); });
}

void SkeletonFileWriter::WriteNode(const NodeData& node, int32_t version)
{
    // Version 1's matrix in rows of four, a point a row on the left of it.
    float inverse[16] = {};
    // The basis goes in transposed: basis(0, 1) lands in inverse[4]. The last column stays 0 down
    // to its final element.
    for (int32_t row = 0; row < 3; ++row)
    {
        for (int32_t column = 0; column < 3; ++column)
            inverse[4 * row + column] = node.inverseBind.basis(column, row);
    }
    inverse[12] = node.inverseBind.translation.x;
    inverse[13] = node.inverseBind.translation.y;
    inverse[14] = node.inverseBind.translation.z;
    inverse[15] = 1.0f;
    // The matrix is made whatever version was asked for, as a version 1.0 file turns even a 3 into
    // 1.
    Chunk(SKELETON_CHUNK_NODE, version,
          [&](SkeletonFieldWriter& out, int32_t written) { NodeFields(node, written, inverse, out); });
}

// The counts are taken from the mesh once and handed to both the header and the body fields, so
// the numbers written match the elements that follow.
void SkeletonFileWriter::WriteMesh(const MeshData& mesh, int32_t version)
{
    MeshHeaderRecord header;
    header.node = mesh.node;
    header.originalVertices = mesh.originalVertexCount;
    header.vertices = mesh.VertexCount();
    header.indices = static_cast<int32_t>(mesh.indices.size());
    header.subMeshes = static_cast<int32_t>(mesh.subMeshes.size());
    header.uvSets = mesh.uvSetCount;
    header.collision = mesh.collision;
    Chunk(SKELETON_CHUNK_MESH, version,
          [&](SkeletonFieldWriter& out, int32_t written)
          {
              MeshHeaderFields(header, written, out);
              MeshBodyFields(mesh, header, written, out);
          });
}

void SkeletonFileWriter::WriteSkinning(int32_t node, const SkinningData& skinning)
{
    Chunk(SKELETON_CHUNK_SKINNINGINFO, 1,
          [&](SkeletonFieldWriter& out, int32_t)
          {
              out.Int(node);
              // The list first has one entry more than the count passed on: 5 entries give 4. It
              // therefore needs at least one entry, as an empty list would give -1.
              SkinningFields(skinning, static_cast<int32_t>(skinning.first.size()) - 1, 0, out);
          });
}

void SkeletonFileWriter::WriteNodeLimit(int32_t node, const NodeLimitData& limit)
{
    Chunk(SKELETON_CHUNK_NODELIMIT, 1,
          [&](SkeletonFieldWriter& out, int32_t) { NodeLimitFields(node, limit, out); });
}

// Physics and repositioning chunks name their node by its text, while limit and skinning chunks
// use its number.
void SkeletonFileWriter::WritePhysics(const std::string& node, const NodePhysicsData& physics)
{
    Chunk(SKELETON_CHUNK_PHYSICSINFO, 1,
          [&](SkeletonFieldWriter& out, int32_t) { PhysicsFields(node, physics, out); });
}

void SkeletonFileWriter::WriteRepositioning(const std::string& node, uint32_t mask, int32_t version)
{
    Chunk(SKELETON_CHUNK_REPOSITIONINGNODE, version,
          [&](SkeletonFieldWriter& out, int32_t written) { RepositioningFields(node, mask, written, out); });
}

void SkeletonFileWriter::WriteStandardMaterial(const MaterialData& material, int32_t version)
{
    Chunk(SKELETON_CHUNK_STANDARDMATERIAL, version,
          [&](SkeletonFieldWriter& out, int32_t written) { StandardMaterialFields(material, written, out); });
}

void SkeletonFileWriter::WriteMaterialLayer(int32_t material, const MaterialLayerData& layer, int32_t version)
{
    Chunk(SKELETON_CHUNK_MATERIALLAYER, version,
          [&](SkeletonFieldWriter& out, int32_t written)
          { MaterialLayerFields(layer, material, written, out); });
}

void SkeletonFileWriter::WriteFXMaterial(const MaterialData& material, int32_t version)
{
    Chunk(SKELETON_CHUNK_FXMATERIAL, version,
          [&](SkeletonFieldWriter& out, int32_t written) { FXMaterialFields(material, written, out); });
}

void SkeletonFileWriter::WriteExpressionPart(const ExpressionPartData& part, const ActorData& actor,
                                             int32_t version)
{
    // Deforms and transformations hold node numbers, but the file holds names. The number is used
    // as an index without a check, so it must be one of the actor's nodes. The return type is
    // spelled out because without it the lambda would return a copy of the string.
    const auto nodeName = [&actor](int32_t node) -> const std::string&
    { return actor.nodes[static_cast<size_t>(node)].name; };
    // The counts go out ahead of the lists, so the loops below must keep this order: deforms,
    // transformations, phoneme sets.
    ExpressionPartCounts counts{static_cast<int32_t>(part.deforms.size()),
                                static_cast<int32_t>(part.transformations.size()),
                                static_cast<int32_t>(part.phonemeSets.size())};
    Chunk(SKELETON_CHUNK_MESHEXPRESSIONPART, version,
          [&](SkeletonFieldWriter& out, int32_t written)
          {
              ExpressionPartFields(part, counts, written, out);
              for (const DeformData& deform : part.deforms)
              {
                  const DeformHeaderRecord header{nodeName(deform.node),
                                                  static_cast<int32_t>(deform.vertices.size()),
                                                  deform.deltaMinimum, deform.deltaMaximum};
                  DeformHeaderFields(header, written, out);
                  DeformDeltaFields(deform, header.vertices, written, out);
              }
              for (const NodeTransformationData& transformation : part.transformations)
                  TransformationFields(nodeName(transformation.node), transformation, written, out);
              for (const int32_t set : part.phonemeSets)
                  out.Int(set);
          });
}

template <class Key> void SkeletonFileWriter::WriteKeyTrack(int32_t type, const std::vector<Key>& keys)
{
    // A track without keys gets no chunk at all, rather than one with a count of 0.
    if (keys.empty())
        return;
    const KeyTrackHeaderRecord header{static_cast<int32_t>(keys.size()), 'L', type};
    Chunk(SKELETON_CHUNK_KEYTRACK, 1,
          [&](SkeletonFieldWriter& out, int32_t)
          {
              KeyTrackHeaderFields(header, out);
              for (const Key& key : keys)
              {
                  // Chosen at compile time, so each key type needs only its own field function to
                  // accept it.
                  if constexpr (std::is_same_v<Key, RotationKey>)
                      RotationKeyFields(key, out);
                  else
                      VectorKeyFields(key, out);
              }
          });
}

void SkeletonFileWriter::WriteMotionPart(const MotionPartData& part, int32_t version)
{
    Chunk(SKELETON_CHUNK_MOTIONPART, version,
          [&](SkeletonFieldWriter& out, int32_t written) { MotionPartFields(part, written, out); });
    // The key track header is given a count and a type but no part, so only the order ties a track
    // to its part. No other part may be written before these three.
    WriteKeyTrack('P', part.positions);
    WriteKeyTrack('R', part.rotations);
    WriteKeyTrack('S', part.scales);
}

void SkeletonFileWriter::WriteMotionEvent(const MotionEventData& event, int32_t version)
{
    Chunk(SKELETON_CHUNK_MOTIONEVENT, version,
          [&](SkeletonFieldWriter& out, int32_t written) { MotionEventFields(event, written, out); });
}

void SkeletonFileWriter::WriteExpressionTrack(const FacialTrackData& track, int32_t version)
{
    Chunk(SKELETON_CHUNK_EXPRESSIONMOTIONPART, version,
          [&](SkeletonFieldWriter& out, int32_t written) { ExpressionTrackFields(track, written, out); });
}

void SkeletonFileWriter::WritePhonemes(const std::vector<FacialTrackData>& phonemes, int32_t version)
{
    // Each key time of the tracks is one key of the phoneme whose weight is above 0 there.
    PhonemeDataRecord record;
    // The shortest track sets the number of keys, so keys[k] exists in every track below: tracks
    // of 5 and 3 keys give 3. Without tracks it is 0, and the loop that calls front is not
    // entered.
    size_t times = phonemes.empty() ? 0 : phonemes.front().keys.size();
    for (const FacialTrackData& track : phonemes)
    {
        // The names go in track by track, so a track's index p is also the index of its name in
        // the record.
        record.names.push_back(track.name);
        times = std::min(times, track.keys.size());
    }
    for (size_t k = 0; k < times; ++k)
    {
        // The time comes from the first track. Phoneme 0 with weight 0 stands when no track is
        // above 0 at this key.
        PhonemeKeyRecord key{phonemes.front().keys[k].time, 0, 0};
        for (size_t p = 0; p < phonemes.size(); ++p)
        {
            // The first track above 0 wins, even over a heavier one behind it: weights 0, 40 and
            // 20 give phoneme 1 with weight 40, and the 20 is not written.
            if (phonemes[p].keys[k].weight > 0)
            {
                key.phoneme = static_cast<int32_t>(p);
                key.weight = phonemes[p].keys[k].weight;
                break;
            }
        }
        record.keys.push_back(key);
    }
    Chunk(SKELETON_CHUNK_PHONEMEMOTIONDATA, version,
          [&](SkeletonFieldWriter& out, int32_t written) { PhonemeDataFields(record, written, out); });
}

void SkeletonFileWriter::WriteActor(const ActorData& actor, const SkeletonChunkVersions& versions)
{
    if (actor.fileInfo.present)
        WriteFileInfo(actor.fileInfo);
    // Nodes come first and in the order of the vector, because the mesh, skinning and limit chunks
    // behind them refer to a node by its number.
    for (const NodeData& node : actor.nodes)
        WriteNode(node, versions.node);
    // The index counts FX materials as well, so the number in a layer chunk is the material's
    // place among all of them.
    for (size_t m = 0; m < actor.materials.size(); ++m)
    {
        const MaterialData& material = actor.materials[m];
        if (material.kind == MATERIAL_FX)
        {
            WriteFXMaterial(material, versions.fxMaterial);
            // An FX material is one chunk; its layers, if it has some, are not written.
            continue;
        }
        WriteStandardMaterial(material, versions.standardMaterial);
        for (const MaterialLayerData& layer : material.layers)
            WriteMaterialLayer(static_cast<int32_t>(m), layer, versions.materialLayer);
    }
    // A skinning layer goes to the collision mesh once there is one: the render mesh's come first.
    for (const NodeData& node : actor.nodes)
    {
        for (const int32_t number : {node.renderMesh, node.collisionMesh})
        {
            // A negative number means the node has no such mesh.
            if (number < 0)
                continue;
            // Meshes follow the order of the nodes, not that of actor.meshes, and one that no node
            // refers to is not written.
            const MeshData& mesh = actor.meshes[static_cast<size_t>(number)];
            WriteMesh(mesh, versions.mesh);
            // Skinning chunks come straight after their own mesh; they carry only the node's
            // number, so the order decides which of the node's two meshes gets them.
            for (const SkinningData& skinning : mesh.skinning)
                WriteSkinning(mesh.node, skinning);
        }
    }
    for (size_t n = 0; n < actor.nodes.size(); ++n)
    {
        const NodeData& node = actor.nodes[n];
        if (node.limit)
            WriteNodeLimit(static_cast<int32_t>(n), *node.limit);
        if (node.physics)
            WritePhysics(node.name, *node.physics);
    }
    // A negative number means that no repositioning node is set, and no chunk is written.
    if (actor.repositioningNode >= 0)
        WriteRepositioning(actor.nodes[static_cast<size_t>(actor.repositioningNode)].name,
                           actor.repositioningMask, versions.repositioningNode);
    for (const ExpressionPartData& part : actor.expressionParts)
        WriteExpressionPart(part, actor, versions.meshExpressionPart);
}

void SkeletonFileWriter::WriteMotion(const MotionData& motion, const SkeletonChunkVersions& versions)
{
    if (motion.fileInfo.present)
        WriteFileInfo(motion.fileInfo);
    for (const MotionPartData& part : motion.parts)
        WriteMotionPart(part, versions.motionPart);
    for (const MotionEventData& event : motion.events)
        WriteMotionEvent(event, versions.motionEvent);
    for (const FacialTrackData& track : motion.expressions)
        WriteExpressionTrack(track, versions.expressionMotionPart);
    // All the phoneme tracks share one chunk, where each expression track above has its own;
    // without tracks there is none.
    if (!motion.phonemes.empty())
        WritePhonemes(motion.phonemes, versions.phonemeMotionData);
}
