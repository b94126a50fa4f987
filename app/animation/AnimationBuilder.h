// The runtime's actors and motions built from the animation files' data. An actor file is read
// and prepared once: its data with the meshes' positions, bone weights and morph offsets,
// which every actor built from it shares; each actor gets the nodes with their bind pose, the
// meshes with their deformers (morphs, then skinning), the expression parts and the
// repositioning node. A motion gets its parts with their pose and position, rotation and scale
// keys, its length and its expression and phoneme weight tracks.
#pragma once

#include "app/animation/AnimationActor.h"
#include "app/animation/MeshDeformer.h"
#include "app/animation/SkeletalMotion.h"
#include "engine/animation/ActorData.h"
#include "engine/animation/MotionData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qorv
{

// What every actor of one file shares.
struct ActorFileData
{
    ActorData data;
    // The file's nodes in the order an actor makes them (every parent before its children):
    // an actor's node number n is the file's node order[n], and the reverse.
    std::vector<int32_t> order;
    std::vector<int32_t> actorNode;
    // Per mesh of the data: its positions, and its bone weights (null without skinning).
    std::vector<std::shared_ptr<const std::vector<Vector3>>> positions;
    std::vector<std::shared_ptr<const SkinWeights>> skins;
    // Per expression part, per deform of it: the offsets.
    std::vector<std::vector<std::shared_ptr<const MorphOffsets>>> morphs;
};

std::shared_ptr<const ActorFileData> PrepareActorFile(ActorData data);
// An actor file's prepared data; null when the header is no actor header. The reader's lines
// go to the trace, each led by the name, and none while a session runs.
std::shared_ptr<const ActorFileData> ReadActorFile(const uint8_t* bytes, size_t size, const char* name);
std::unique_ptr<AnimationActor> BuildAnimationActor(const ActorFileData& file);
// ReadActorFile and BuildAnimationActor at once.
std::unique_ptr<AnimationActor> ReadAnimationActor(const uint8_t* bytes, size_t size, const char* name);
// A motion file's motion named name; null when the header is no motion header.
std::unique_ptr<SkeletalMotion> ReadAnimationMotion(const uint8_t* bytes, size_t size, const char* name);
std::unique_ptr<SkeletalMotion> BuildAnimationMotion(const MotionData& data);

} // namespace qorv
