// A writer of the animation files, for the tests' fixtures and the sample content: the whole
// of an ActorData or a MotionData, or chunk by chunk in any order a test needs. The header is
// the long one ("LMA " with its actor flag) or the short one ("FXA ", "FXM "); a minor version
// of 0 gives the 1.0 framing, in which every chunk is written as version 1.
//
// What is written reads back as it was given, with these conditions of the format: texts in
// fixed fields are cut to their field; numbers stored in fewer bits (a sub-mesh's material,
// an influence count, a bone, a layer's material, a phoneme index) must fit them; a skinning
// layer covers its mesh's original vertices; tracks start at 0 and hold their keys in time
// order; every phoneme track has keys at the same times with at most one weight above 0 at
// each.
#pragma once

#include "engine/animation/ActorData.h"
#include "engine/animation/MotionData.h"
#include "engine/animation/SkeletonChunks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum SkeletonFileHeader : int32_t
{
    SKELETON_HEADER_SHORT = 0, // "FXA " or "FXM "
    SKELETON_HEADER_LONG = 1,  // "LMA " with the actor flag
};

class SkeletonFileWriter
{
public:
    SkeletonFileWriter(bool actor, SkeletonFileHeader header = SKELETON_HEADER_SHORT,
                       int32_t minorVersion = 1);

    // The whole actor: its file information, nodes, materials (each standard one followed by
    // its layers), each node's render mesh and then its collision mesh, each followed by its
    // skinning, the nodes' limits and physics, the repositioning node and the expression parts.
    void WriteActor(const ActorData& actor, const SkeletonChunkVersions& versions = {});
    // The whole motion: its file information, parts with their tracks, events, expression
    // tracks and phoneme tracks.
    void WriteMotion(const MotionData& motion, const SkeletonChunkVersions& versions = {});

    void WriteFileInfo(const SkeletonFileInfo& info);
    void WriteNode(const NodeData& node, int32_t version);
    void WriteMesh(const MeshData& mesh, int32_t version);
    void WriteSkinning(int32_t node, const SkinningData& skinning);
    void WriteNodeLimit(int32_t node, const NodeLimitData& limit);
    void WritePhysics(const std::string& node, const NodePhysicsData& physics);
    void WriteRepositioning(const std::string& node, uint32_t mask, int32_t version);
    void WriteStandardMaterial(const MaterialData& material, int32_t version);
    void WriteMaterialLayer(int32_t material, const MaterialLayerData& layer, int32_t version);
    void WriteFXMaterial(const MaterialData& material, int32_t version);
    // The part's node names are those of the actor's nodes.
    void WriteExpressionPart(const ExpressionPartData& part, const ActorData& actor, int32_t version);
    // The part, then a key track of each of its channels that has keys.
    void WriteMotionPart(const MotionPartData& part, int32_t version);
    void WriteMotionEvent(const MotionEventData& event, int32_t version);
    void WriteExpressionTrack(const FacialTrackData& track, int32_t version);
    // The phoneme tracks as one chunk of keys, each setting one phoneme's weight.
    void WritePhonemes(const std::vector<FacialTrackData>& phonemes, int32_t version);
    // Any chunk, its body as given.
    void WriteChunk(int32_t id, int32_t version, const std::vector<uint8_t>& body);

    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    // The chunk header, with its size filled in by EndChunk; the version written (always 1 in
    // the 1.0 framing).
    int32_t BeginChunk(int32_t id, int32_t version);
    void EndChunk();
    // A chunk whose fields the list writes, given the writer and the version written.
    template <class Fields> void Chunk(int32_t id, int32_t version, Fields fields);
    template <class Key> void WriteKeyTrack(int32_t type, const std::vector<Key>& keys);

    std::vector<uint8_t> mBytes;
    bool mShortFraming;
    size_t mChunkStart = 0;
};
