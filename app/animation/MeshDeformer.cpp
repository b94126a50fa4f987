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
    // From the bind pose to the bone now, then back into the mesh node's frame.
    const zelkMatrix intoNode = AffineInverse(node.mWorld);
    mMatrices.resize(weights.bones.size());
    for (size_t b = 0; b < weights.bones.size(); ++b)
    {
        const ActorNode* bone = actor.GetNode(weights.bones[b]);
        zelkMatrix toWorld;
        zelkMath::Multiply(weights.bindToBone[b], bone != nullptr ? bone->mWorld : node.mWorld, toWorld);
        zelkMath::Multiply(toWorld, intoNode, mMatrices[b]);
    }
    const int32_t weighted = std::clamp(static_cast<int32_t>(weights.first.size()) - 1, 0, count);
    for (int32_t v = 0; v < weighted; ++v)
    {
        const int32_t from = weights.first[static_cast<size_t>(v)];
        const int32_t to = weights.first[static_cast<size_t>(v) + 1];
        const Vector3 p = in[v];
        if (from == to)
        {
            out[v] = p;
            continue;
        }
        Vector3 sum;
        for (int32_t i = from; i < to; ++i)
        {
            const float(&m)[4][4] = mMatrices[static_cast<size_t>(weights.bone[static_cast<size_t>(i)])].m;
            const float w = weights.weight[static_cast<size_t>(i)];
            sum.x += w * (p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0]);
            sum.y += w * (p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1]);
            sum.z += w * (p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
        }
        out[v] = sum;
    }
    if (in != out)
        std::memcpy(out + weighted, in + weighted, sizeof(Vector3) * static_cast<size_t>(count - weighted));
}

void MorphDeformer::Deform(const AnimationActor& actor, const ActorNode&, const Vector3* in, Vector3* out,
                           int32_t count)
{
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
