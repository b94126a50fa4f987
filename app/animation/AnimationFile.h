// The animation files of skeletons (actor files: ".lma" with "_A", ".FXA") and their motions
// (motion files: ".lma" with "_M", ".FXM"): a header, then chunks of little-endian records.
// The reader builds what the game's figures use of them: the nodes with their parents and
// positions, and the motions' parts with their position keys. Rotation and scale keys, meshes,
// materials and the other chunks are read past: the figures' skeletons move by translations
// only until the full runtime comes.
#pragma once

#include "app/animation/AnimationActor.h"
#include "app/animation/SkeletalMotion.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{

// Chunk ids of the format.
enum AnimationChunkId : int32_t
{
    ANIM_CHUNK_NODE = 0,
    ANIM_CHUNK_MOTIONPART = 1,
    ANIM_CHUNK_KEYTRACK = 2,
    ANIM_CHUNK_FILEINFO = 16,
};

// An actor file's skeleton named name; null when the header is no actor header. Whatever
// follows a valid header yields the nodes read up to the end, a truncated record or a chunk
// of a motion.
std::unique_ptr<AnimationActor> ReadAnimationActor(const uint8_t* bytes, size_t size, const char* name);
// A motion file's motion named name; null when the header is no motion header. Its length is
// the latest last key of any track.
std::unique_ptr<SkeletalMotion> ReadAnimationMotion(const uint8_t* bytes, size_t size, const char* name);

// Writes files of the format with the short headers ("FXA ", "FXM ", version 1.1) and the
// long chunk headers: nodes of version 3, motion parts of version 3 and position tracks.
class AnimationFileWriter
{
public:
    explicit AnimationFileWriter(bool actor);

    // A node at its local position below parent ("" for a root).
    void AddNode(const std::string& name, const std::string& parent, const Vector3& position);
    // A motion part animating node, then its position keys (times ascending).
    void AddMotionPart(const std::string& node, const std::vector<PositionKey>& keys);
    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    void BeginChunk(int32_t id, int32_t version);
    void EndChunk();

    std::vector<uint8_t> mBytes;
    size_t mChunkStart = 0;
};

} // namespace qorv
