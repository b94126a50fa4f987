// Fuzz target for the animation files: the first byte picks the reader (0 an actor file, 1 a
// motion file, any other a scene's objects file) and the rest is the file. An actor's data
// names only entries it holds (parents form a tree, meshes keep their counts, indices stay in
// their sub-meshes, bones and deform vertices name what exists) and every inverse bind pose is
// finite; the skeleton built from it has each node below a node made before it. A motion holds
// no more keys than the bytes could carry (its phoneme tracks within a bound of their own). An objects file
// builds what it names (its meshes and skeletons are looked up in the current folder), every object stands
// at a finite place and heading, and the objects go again with the manager's Clear.
//
// The app tests include this file and run it over tests/fuzz/seeds/animation and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/animation/AnimationBuilder.h"
#include "app/animation/AnimationFileReader.h"
#include "app/animation/AnimationLoader.h"
#include "app/animation/AnimationObject.h"
#include "app/player/PlayerFile.h"
#include "engine/animation/SkeletonFileReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void Require(bool sound)
{
    if (!sound)
        std::abort();
}

bool InRange(int32_t number, size_t count)
{
    return number >= 0 && static_cast<size_t>(number) < count;
}

void CheckActor(const ActorData& actor)
{
    const size_t nodes = actor.nodes.size();
    for (size_t i = 0; i < nodes; ++i)
    {
        const NodeData& node = actor.nodes[i];
        Require(node.parent == -1 || InRange(node.parent, nodes));
        // Up the parents, every node reaches a root.
        int32_t at = node.parent;
        for (size_t steps = 0; at >= 0; ++steps, at = actor.nodes[static_cast<size_t>(at)].parent)
            Require(steps < nodes);
        for (const float value : node.inverseBind.basis.m)
            Require(std::isfinite(value));
        Require(node.renderMesh == -1 || InRange(node.renderMesh, actor.meshes.size()));
        Require(node.collisionMesh == -1 || InRange(node.collisionMesh, actor.meshes.size()));
    }
    for (const MeshData& mesh : actor.meshes)
    {
        Require(InRange(mesh.node, nodes));
        const size_t vertices = mesh.positions.size();
        Require(mesh.normals.size() == vertices && mesh.originalVertices.size() == vertices);
        Require(mesh.uvs.size() == vertices * 2 * static_cast<size_t>(mesh.uvSetCount));
        for (const SubMeshData& sub : mesh.subMeshes)
        {
            for (int32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; ++i)
            {
                Require(InRange(i, mesh.indices.size()));
                const int32_t index = mesh.indices[static_cast<size_t>(i)];
                Require(index >= sub.firstVertex && index < sub.firstVertex + sub.vertexCount);
            }
        }
        for (const int32_t original : mesh.originalVertices)
            Require(InRange(original, static_cast<size_t>(mesh.originalVertexCount)));
        for (const SkinningData& skinning : mesh.skinning)
        {
            Require(skinning.first.size() == static_cast<size_t>(mesh.originalVertexCount) + 1);
            Require(static_cast<size_t>(skinning.first.back()) == skinning.influences.size());
            for (const SkinInfluence& influence : skinning.influences)
                Require(InRange(influence.bone, nodes));
        }
    }
    for (const MaterialData& material : actor.materials)
        Require(material.kind == MATERIAL_STANDARD || material.layers.empty());
    for (const ExpressionPartData& part : actor.expressionParts)
    {
        for (const DeformData& deform : part.deforms)
        {
            Require(InRange(deform.node, nodes));
            const int32_t mesh = actor.nodes[static_cast<size_t>(deform.node)].renderMesh;
            Require(mesh >= 0);
            for (const int32_t vertex : deform.vertices)
                Require(InRange(vertex, actor.meshes[static_cast<size_t>(mesh)].positions.size()));
        }
        for (const NodeTransformationData& transformation : part.transformations)
            Require(InRange(transformation.node, nodes));
    }
    Require(actor.repositioningNode == -1 || InRange(actor.repositioningNode, nodes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t* file = data + 1;
    const size_t length = size - 1;
    // The reports are formatted, as in the game, and dropped.
    const SkeletonFileReader reader([](SkeletonLogLevel, const char*) {});
    if (data[0] == 0)
    {
        const std::unique_ptr<ActorData> actor = reader.ReadActor(file, length, "FUZZ");
        if (actor == nullptr)
            return 0;
        CheckActor(*actor);
        const std::unique_ptr<qorv::AnimationActor> skeleton =
            qorv::BuildAnimationActor(*qorv::PrepareActorFile(*actor));
        for (int32_t i = 0; i < skeleton->GetNumNodes(); ++i)
        {
            const qorv::ActorNode* node = skeleton->GetNode(i);
            for (int32_t j = i; node->mParent != nullptr && j < skeleton->GetNumNodes(); ++j)
                Require(skeleton->GetNode(j) != node->mParent);
        }
        return 0;
    }
    if (data[0] == 1)
    {
        const std::unique_ptr<MotionData> motion = reader.ReadMotion(file, length, "FUZZ");
        if (motion == nullptr)
            return 0;
        size_t keys = 0;
        for (const MotionPartData& part : motion->parts)
            keys += part.positions.size() + part.rotations.size() + part.scales.size();
        for (const FacialTrackData& track : motion->expressions)
            keys += track.keys.size();
        Require(keys <= length / 8);
        // Phoneme keys set every phoneme's track at their times, within a bound of their own.
        size_t phonemeKeys = 0;
        for (const FacialTrackData& track : motion->phonemes)
            phonemeKeys += track.keys.size();
        Require(phonemeKeys <= (size_t{1} << 22) + motion->phonemes.size());
        const std::unique_ptr<qorv::SkeletalMotion> built = qorv::BuildAnimationMotion(*motion);
        Require(built->mParts.size() == motion->parts.size());
        return 0;
    }
    qorv::gPlrFile.GRAPHIC_track_animations.Set(1);
    qorv::AnimationFileReader objects;
    objects.ReadText(reinterpret_cast<const char*>(file), static_cast<int32_t>(length));
    for (int32_t i = 0; i < qorv::gAnimMan.NumObjects(); ++i)
    {
        const qorv::AnimationObject& object = *qorv::gAnimMan.GetObject(i);
        const Vector3 at = object.GetPosition();
        Require(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z) && std::isfinite(object.GetHeading()));
    }
    qorv::gAnimMan.Clear();
    if (qorv::gAnimMan.NumObjects() != 0)
        std::abort();
    return 0;
}
