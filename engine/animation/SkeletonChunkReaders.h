// The readers of the chunk kinds. Each reads one chunk's body from the state's bytes into the
// actor or the motion being built and answers whether the reading goes on; the reader that
// calls them has checked that the chunk belongs to the file's kind.
#pragma once

#include "engine/animation/SkeletonReadState.h"

#include <cstdint>

using SkeletonChunkReader = bool (*)(SkeletonReadState& state, int32_t version);

bool ReadFileInfoChunk(SkeletonReadState& state, int32_t version);
bool ReadNodeChunk(SkeletonReadState& state, int32_t version);
bool ReadMeshChunk(SkeletonReadState& state, int32_t version);
bool ReadSkinningChunk(SkeletonReadState& state, int32_t version);
bool ReadNodeLimitChunk(SkeletonReadState& state, int32_t version);
bool ReadPhysicsChunk(SkeletonReadState& state, int32_t version);
bool ReadRepositioningChunk(SkeletonReadState& state, int32_t version);
bool ReadStandardMaterialChunk(SkeletonReadState& state, int32_t version);
bool ReadMaterialLayerChunk(SkeletonReadState& state, int32_t version);
bool ReadFXMaterialChunk(SkeletonReadState& state, int32_t version);
bool ReadMeshExpressionPartChunk(SkeletonReadState& state, int32_t version);
bool ReadMotionPartChunk(SkeletonReadState& state, int32_t version);
bool ReadKeyTrackChunk(SkeletonReadState& state, int32_t version);
bool ReadMotionEventChunk(SkeletonReadState& state, int32_t version);
bool ReadExpressionMotionPartChunk(SkeletonReadState& state, int32_t version);
bool ReadPhonemeMotionDataChunk(SkeletonReadState& state, int32_t version);

// After an actor's last chunk: the parents resolved by name, the bind pose's placements and
// their inverses, and the bounds.
void FinishActor(SkeletonReadState& state);
