// Skinned meshes for actors made in code: a node given a mesh whose vertices it holds itself
// drives an engine mesh of the same vertices (ConnectInstance needs a skinned mesh).
#pragma once

#include "app/animation/AnimationActor.h"
#include "engine/graphics/zelkMesh.h"

#include <memory>
#include <vector>

namespace test
{

// Every vertex of positions held by node alone, at weight 1.
inline void GiveSkinnedMesh(qorv::ActorNode& node, std::vector<Vector3> positions)
{
    auto weights = std::make_shared<qorv::SkinWeights>();
    weights->bones = {node.mID};
    weights->bindToBone = {zelkMatrix::Identity()};
    for (size_t v = 0; v < positions.size(); ++v)
    {
        weights->bone.push_back(0);
        weights->weight.push_back(1.0f);
        weights->first.push_back(static_cast<int32_t>(v) + 1);
    }
    node.SetMesh(0, std::make_unique<qorv::ActorMesh>(std::move(positions)));
    node.AddDeformer(0, std::make_unique<qorv::SkinningDeformer>(std::move(weights)));
}

// The same with the vertices of an engine mesh.
inline void GiveSkinnedMesh(qorv::ActorNode& node, const zelkMesh& mesh)
{
    std::vector<Vector3> positions;
    mesh.ForEachVertexPosition([&positions](const Vector3& at) { positions.push_back(at); });
    GiveSkinnedMesh(node, std::move(positions));
}

} // namespace test
