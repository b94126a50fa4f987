/*
 * Keeps a node's local and world matrices consistent down the tree, and holds its meshes and
 * deformer stacks by level of detail. Matrices act on row vectors, so a world matrix is the local
 * one times the parent's world. Levels are vector indexes: the setters grow the vectors as needed
 * and leave gaps null, which is also what the getters give for a level out of range.
 */
#include "app/animation/ActorNode.h"

#include "app/animation/NodeTransform.h"

namespace qorv
{

// mPosition, mRotation and mScale stay as they were. With an unrotated parent at x 10 and a world
// x of 12, the local x becomes 2.
void ActorNode::SetWorldMatrix(const zelkMatrix& matrix)
{
    mWorld = matrix;
    if (mParent == nullptr)
        mLocal = matrix;
    else
        zelkMath::Multiply(matrix, AffineInverse(mParent->mWorld), mLocal);
    UpdateChildren();
}

void ActorNode::UpdateChildren()
{
    for (ActorNode* child : mChildren)
    {
        zelkMath::Multiply(child->mLocal, mWorld, child->mWorld);
        child->UpdateChildren();
    }
}

ActorMesh* ActorNode::GetMesh(int32_t lod) const
{
    return lod >= 0 && lod < static_cast<int32_t>(mMeshes.size()) ? mMeshes[static_cast<size_t>(lod)].get()
                                                                  : nullptr;
}

MeshDeformerStack* ActorNode::GetStack(int32_t lod) const
{
    return lod >= 0 && lod < static_cast<int32_t>(mStacks.size()) ? mStacks[static_cast<size_t>(lod)].get()
                                                                  : nullptr;
}

bool ActorNode::IsSkinned(int32_t lod) const
{
    const MeshDeformerStack* stack = GetStack(lod);
    return GetMesh(lod) != nullptr && stack != nullptr && stack->GetNumDeformers() > 0;
}

void ActorNode::SetMesh(int32_t lod, std::unique_ptr<ActorMesh> mesh)
{
    if (lod < 0)
        return;
    if (mMeshes.size() <= static_cast<size_t>(lod))
        mMeshes.resize(static_cast<size_t>(lod) + 1);
    mMeshes[static_cast<size_t>(lod)] = std::move(mesh);
}

void ActorNode::AddDeformer(int32_t lod, std::unique_ptr<MeshDeformer> deformer)
{
    if (lod < 0 || deformer == nullptr)
        return;
    if (mStacks.size() <= static_cast<size_t>(lod))
        mStacks.resize(static_cast<size_t>(lod) + 1);
    std::unique_ptr<MeshDeformerStack>& stack = mStacks[static_cast<size_t>(lod)];
    if (stack == nullptr)
        stack = std::make_unique<MeshDeformerStack>();
    stack->Add(std::move(deformer));
}

} // namespace qorv
