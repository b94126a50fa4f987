// The chunk kinds of the animation files. A file is a header ("LMA " of 7 bytes with its actor
// flag, or the short "FXA " or "FXM " of 6; major version 1) and chunks behind it. In a file of
// version 1.0 a chunk header is 8 bytes (an int8 id, 3 bytes not read, an int32 body size) and
// every chunk is of version 1; any other minor version gives 12 bytes (id, body size and
// version, int32 each). A reader reads the fields of a chunk it knows and skips by its size
// any other.
#pragma once

#include <cstdint>

// The headers' magics: the long header's for either kind, the short one's of each kind.
inline constexpr uint8_t kSkeletonLongMagic[4] = {'L', 'M', 'A', ' '};
inline constexpr uint8_t kSkeletonActorMagic[4] = {'F', 'X', 'A', ' '};
inline constexpr uint8_t kSkeletonMotionMagic[4] = {'F', 'X', 'M', ' '};

enum SkeletonChunkId : int32_t
{
    SKELETON_CHUNK_NODE = 0,
    SKELETON_CHUNK_MOTIONPART = 1,
    SKELETON_CHUNK_KEYTRACK = 2,
    SKELETON_CHUNK_MESH = 3,
    SKELETON_CHUNK_SKINNINGINFO = 4,
    SKELETON_CHUNK_STANDARDMATERIAL = 6,
    SKELETON_CHUNK_MATERIALLAYER = 7,
    SKELETON_CHUNK_NODELIMIT = 8,
    SKELETON_CHUNK_PHYSICSINFO = 9,
    SKELETON_CHUNK_MESHEXPRESSIONPART = 10,
    SKELETON_CHUNK_EXPRESSIONMOTIONPART = 11,
    SKELETON_CHUNK_PHONEMEMOTIONDATA = 12,
    SKELETON_CHUNK_FXMATERIAL = 13,
    SKELETON_CHUNK_REPOSITIONINGNODE = 14,
    SKELETON_CHUNK_MOTIONEVENT = 15,
    SKELETON_CHUNK_FILEINFO = 16,
};

// The newest version of each chunk kind; the versions a reader knows run from 1 to it.
inline constexpr int32_t kSkeletonChunkNewest[17] = {3, 3, 1, 3, 1, 0, 5, 4, 1, 1, 3, 2, 2, 2, 2, 2, 1};

// The version a writer gives each chunk kind of several versions; in a file of version 1.0
// every chunk is written as version 1.
struct SkeletonChunkVersions
{
    int32_t node = 3;
    int32_t mesh = 3;
    int32_t standardMaterial = 5;
    int32_t materialLayer = 4;
    int32_t fxMaterial = 2;
    int32_t repositioningNode = 2;
    int32_t meshExpressionPart = 3;
    int32_t motionPart = 3;
    int32_t motionEvent = 2;
    int32_t expressionMotionPart = 2;
    int32_t phonemeMotionData = 1;

    // Every kind at the same version, or its newest where it has fewer.
    static SkeletonChunkVersions All(int32_t version);
};
