// A mesh of one node of an actor as the animation runtime deforms it: its vertex positions in
// the node's frame, made from original positions that every actor loaded from the same file
// shares, and rewritten in place each update by the node's deformers (morphs, then skinning).
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qorv
{

class ActorMesh
{
public:
    explicit ActorMesh(std::shared_ptr<const std::vector<Vector3>> original);
    explicit ActorMesh(std::vector<Vector3> original)
        : ActorMesh(std::make_shared<const std::vector<Vector3>>(std::move(original)))
    {
    }

    int32_t GetNumVertices() const { return static_cast<int32_t>(mPositions.size()); }
    // The positions as the last deformation left them (the original ones before any).
    Vector3* GetPositions() { return mPositions.data(); }
    const Vector3* GetPositions() const { return mPositions.data(); }
    const std::vector<Vector3>& GetOriginalPositions() const { return *mOriginal; }

private:
    std::shared_ptr<const std::vector<Vector3>> mOriginal;
    std::vector<Vector3> mPositions;
};

} // namespace qorv
