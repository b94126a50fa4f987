// The steering motion of a car's driver arms: "CATSTEER.FXM" in the car's folder, one motion
// part per hand, made into keyframe data of evenly counted keys that the arm meshes' nodes
// follow by their tracks (the motion's part k drives track k).
#pragma once

#include "engine/graphics/zelkKeyframe.h"

#include <memory>

class zelkMesh;

namespace qorv
{

// The data named "CATSTEER" of the motion file in folder (ending in a separator); null when
// the file is missing, unreadable or moves nothing.
std::unique_ptr<zelkKeyframeData> LoadArmSteering(const char* folder);
// The mesh's CATSTEER animation: its own when it has one, else a new one over data that the
// mesh owns from now on.
zelkKeyframeAnimation* BindArmSteering(zelkMesh& mesh, const zelkKeyframeData* data);

} // namespace qorv
