/*
 * Moves a mesh's vertices through a chain of deformers, each taking the positions the one before
 * it left. The stack hands the first one the original positions and the rest the mesh's own buffer
 * as both input and output, so a deformer must write every vertex when the two differ and cope
 * when they are the same. Skinning blends bone matrices per vertex; morphing adds weighted
 * offsets.
 */
#include "app/animation/MeshDeformer.h"

#include "app/animation/AnimationActor.h"
#include "app/animation/NodeTransform.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

void MeshDeformerStack::Update(const AnimationActor& actor, const ActorNode& node, ActorMesh& mesh) const
{
    const int32_t count = mesh.GetNumVertices();
    const Vector3* in = mesh.GetOriginalPositions().data();
    for (const std::unique_ptr<MeshDeformer>& deformer : mDeformers)
    {
        deformer->Deform(actor, node, in, mesh.GetPositions(), count);
        in = mesh.GetPositions();
    }
}

void SkinningDeformer::Deform(const AnimationActor& actor, const ActorNode& node, const Vector3* in,
                              Vector3* out, int32_t count)
{
    const SkinWeights& weights = *mWeights;
    // From the bind pose to the bone now, then back into the mesh node's frame: each bone's
    // three axis rows and translation row, 12 floats.
    const zelkMatrix intoNode = AffineInverse(node.mWorld);
    mMatrices.resize(weights.bones.size() * 12);
    for (size_t b = 0; b < weights.bones.size(); ++b)
    {
        const ActorNode* bone = actor.GetNode(weights.bones[b]);
        zelkMatrix toWorld;
        zelkMatrix toNode;
        // A bone the actor lacks is replaced by the mesh node itself, whose world matrix the next
        // step cancels, so its vertices follow the bind matrix alone.
        zelkMath::Multiply(weights.bindToBone[b], bone != nullptr ? bone->mWorld : node.mWorld, toWorld);
        zelkMath::Multiply(toWorld, intoNode, toNode);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                mMatrices[b * 12 + static_cast<size_t>(r) * 3 + static_cast<size_t>(c)] = toNode.m[r][c];
    }
    // The list has one entry more than the vertices it covers: 5 entries for a mesh of 6 vertices
    // blend the first 4 and leave 2 to the copy at the end. An empty list gives -1, clamped to 0.
    const int32_t weighted = std::clamp(static_cast<int32_t>(weights.first.size()) - 1, 0, count);
    // Nothing written below is read through these (the positions may be read and written in
    // place).
    const int32_t* __restrict first = weights.first.data();
    const int32_t* __restrict boneOf = weights.bone.data();
    const float* __restrict weightOf = weights.weight.data();
    const float* __restrict matrices = mMatrices.data();
    for (int32_t v = 0; v < weighted; ++v)
    {
        const Vector3 p = in[v];
        const int32_t from = first[v];
        const int32_t to = first[v + 1];
        if (from == to)
        {
            out[v] = p;
            continue;
        }
        // The influences' matrices blended by their weights, then one transform.
        float m[12] = {};
        // Weights are used as given; they must add up to 1 for a blend of equal matrices to equal
        // that matrix.
        for (int32_t i = from; i < to; ++i)
        {
            const float* bone = matrices + static_cast<size_t>(boneOf[i]) * 12;
            const float w = weightOf[i];
            for (int k = 0; k < 12; ++k)
                m[k] += w * bone[k];
        }
        out[v] = {p.x * m[0] + p.y * m[3] + p.z * m[6] + m[9], p.x * m[1] + p.y * m[4] + p.z * m[7] + m[10],
                  p.x * m[2] + p.y * m[5] + p.z * m[8] + m[11]};
    }
    if (in != out)
        std::memcpy(out + weighted, in + weighted, sizeof(Vector3) * static_cast<size_t>(count - weighted));
}

void MorphDeformer::Deform(const AnimationActor& actor, const ActorNode&, const Vector3* in, Vector3* out,
                           int32_t count)
{
    // Copied before the weight is tested, because the positions must be passed on even when no
    // offset applies.
    if (in != out)
        std::memcpy(out, in, sizeof(Vector3) * static_cast<size_t>(count));
    const float weight = actor.GetExpressionWeight(mPart);
    if (weight == 0.0f)
        return;
    const MorphOffsets& offsets = *mOffsets;
    for (size_t i = 0; i < offsets.vertices.size(); ++i)
    {
        const int32_t v = offsets.vertices[i];
        if (v >= 0 && v < count)
            out[v] = out[v] + offsets.offsets[i] * weight;
    }
}

} // namespace qorv
