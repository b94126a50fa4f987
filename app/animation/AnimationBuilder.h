// The runtime's skeletons and motions built from the animation files' data: a skeleton takes
// the nodes with their parents and positions, a motion its parts with their position keys and
// its length. Rotation and scale keys, meshes, materials and the other data are not used yet:
// the figures' skeletons move by translations only until the full runtime comes.
#pragma once

#include "app/animation/AnimationActor.h"
#include "app/animation/SkeletalMotion.h"
#include "engine/animation/ActorData.h"
#include "engine/animation/MotionData.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qorv
{

// An actor file's skeleton named name; null when the header is no actor header. The reader's
// lines go to the trace, each led by the name.
std::unique_ptr<AnimationActor> ReadAnimationActor(const uint8_t* bytes, size_t size, const char* name);
// A motion file's motion named name; null when the header is no motion header.
std::unique_ptr<SkeletalMotion> ReadAnimationMotion(const uint8_t* bytes, size_t size, const char* name);

// The skeleton of the actor's nodes, every parent before its children.
std::unique_ptr<AnimationActor> BuildAnimationActor(const ActorData& data);
std::unique_ptr<SkeletalMotion> BuildAnimationMotion(const MotionData& data);

} // namespace qorv
