// What deforms a node's mesh each update: a stack of deformers run in order, each reading the
// positions the one before left (the first reads the original positions) and writing the
// mesh's own. The morph deformer adds an expression part's offsets at the part's weight; the
// skinning deformer moves every vertex by the bones that hold it, from the bind pose to the
// bones' pose now, and leaves the result in the mesh node's frame.
#pragma once

#include "app/animation/ActorMesh.h"
#include "engine/graphics/zelkMath.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qorv
{

class ActorNode;
class AnimationActor;

class MeshDeformer
{
public:
    virtual ~MeshDeformer() = default;
    // out and in hold count positions; in may be out.
    virtual void Deform(const AnimationActor& actor, const ActorNode& node, const Vector3* in, Vector3* out,
                        int32_t count) = 0;
};

class MeshDeformerStack
{
public:
    void Add(std::unique_ptr<MeshDeformer> deformer) { mDeformers.push_back(std::move(deformer)); }
    int32_t GetNumDeformers() const { return static_cast<int32_t>(mDeformers.size()); }
    MeshDeformer* GetDeformer(int32_t index) const { return mDeformers[static_cast<size_t>(index)].get(); }
    // The deformers in order over the mesh, from its original positions.
    void Update(const AnimationActor& actor, const ActorNode& node, ActorMesh& mesh) const;

private:
    std::vector<std::unique_ptr<MeshDeformer>> mDeformers;
};

// The bone weights of a mesh, shared by every actor loaded from one file.
struct SkinWeights
{
    // The nodes that hold vertices, by node number; an influence names its bone by place here.
    std::vector<int32_t> bones;
    // Each bone's bind pose seen from the mesh node's bind pose: the mesh node's bind matrix
    // times the bone's inverse bind matrix.
    std::vector<zelkMatrix> bindToBone;
    // Vertex v's influences are [first[v], first[v + 1]).
    std::vector<int32_t> first{0};
    std::vector<int32_t> bone;
    std::vector<float> weight;
};

class SkinningDeformer : public MeshDeformer
{
public:
    explicit SkinningDeformer(std::shared_ptr<const SkinWeights> weights) : mWeights(std::move(weights)) {}
    // Vertices past the weights' count, and vertices without an influence, stay where they are.
    void Deform(const AnimationActor& actor, const ActorNode& node, const Vector3* in, Vector3* out,
                int32_t count) override;
    const SkinWeights& GetWeights() const { return *mWeights; }

private:
    std::shared_ptr<const SkinWeights> mWeights;
    // Per bone, this update's move from the bind pose into the mesh node's frame now (its rows
    // of three floats).
    std::vector<float> mMatrices;
};

// One expression part's offsets of some vertices of a node's mesh.
struct MorphOffsets
{
    std::vector<int32_t> vertices;
    std::vector<Vector3> offsets;
};

class MorphDeformer : public MeshDeformer
{
public:
    // part: the actor's expression part whose weight applies.
    MorphDeformer(int32_t part, std::shared_ptr<const MorphOffsets> offsets)
        : mPart(part), mOffsets(std::move(offsets))
    {
    }
    void Deform(const AnimationActor& actor, const ActorNode& node, const Vector3* in, Vector3* out,
                int32_t count) override;

private:
    int32_t mPart;
    std::shared_ptr<const MorphOffsets> mOffsets;
};

} // namespace qorv
