// One node of an actor's skeleton: its name and number, its parent and children, its local
// matrix (relative to the parent) and world matrix (in the actor's own space; the actor's
// placement comes on top), the translation, rotation and scale its local matrix was last made
// from, its bind pose, and per level of detail its mesh and the stack of deformers that deform
// that mesh.
#pragma once

#include "app/animation/ActorMesh.h"
#include "app/animation/MeshDeformer.h"
#include "engine/graphics/zelkMath.h"
#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{

class ActorNode
{
public:
    // Sets the world matrix, derives the local one from the parent's and moves the children
    // (and theirs) along by their own local matrices.
    void SetWorldMatrix(const zelkMatrix& matrix);
    // The world matrices of the node's children and theirs from their local matrices.
    void UpdateChildren();
    Vector3 GetWorldPosition() const { return {mWorld.m[3][0], mWorld.m[3][1], mWorld.m[3][2]}; }

    // Null outside the node's levels of detail.
    ActorMesh* GetMesh(int32_t lod) const;
    MeshDeformerStack* GetStack(int32_t lod) const;
    // A mesh at that level and a deformer stack there with at least one deformer.
    bool IsSkinned(int32_t lod) const;
    void SetMesh(int32_t lod, std::unique_ptr<ActorMesh> mesh);
    void AddDeformer(int32_t lod, std::unique_ptr<MeshDeformer> deformer);

    std::string mName;
    // The node's place in its actor's node array.
    int32_t mID = 0;
    ActorNode* mParent = nullptr;
    std::vector<ActorNode*> mChildren;
    zelkMatrix mLocal = zelkMatrix::Identity();
    zelkMatrix mWorld = zelkMatrix::Identity();
    Vector3 mPosition;
    Quat mRotation;
    Vector3 mScale{1.0f, 1.0f, 1.0f};
    Vector3 mBindPosition;
    Quat mBindRotation;
    Vector3 mBindScale{1.0f, 1.0f, 1.0f};
    // The bind pose's world matrix and its inverse.
    zelkMatrix mBindWorld = zelkMatrix::Identity();
    zelkMatrix mInverseBind = zelkMatrix::Identity();
    std::vector<std::unique_ptr<ActorMesh>> mMeshes;
    std::vector<std::unique_ptr<MeshDeformerStack>> mStacks;
};

} // namespace qorv
