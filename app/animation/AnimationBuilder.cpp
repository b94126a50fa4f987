/*
 * Turns parsed actor and motion data into the objects the runtime plays. ReadActorFile parses the
 * bytes, and PrepareActorFile fixes the node order and converts positions, bone weights and morph
 * offsets into shared, constant form; BuildAnimationActor then makes an actor from that result as
 * often as wanted. Two numberings run through the code: indices into the file's nodes and numbers
 * of the actor's nodes, with ActorFileData::actorNode leading from the first to the second.
 * Motions need no such shared stage and are built directly from their parsed data.
 */
#include "app/animation/AnimationBuilder.h"

#include "app/animation/NodeTransform.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "engine/animation/SkeletonFileReader.h"
#include "framework/DataReport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The reader's reports go to the trace's progress lines, formatted only when the trace writes
// them, and its problems to its error lines and, once each, to the error output. Nothing
// traces while a session runs.
SkeletonFileReader TraceReader(const std::string& name)
{
    // Taken once, when the reader is made; the callback keeps copies of this flag and of the name
    // because it outlives this call's locals.
    const bool quiet = gGameState.GetState() == GSTATE_DYN;
    SkeletonFileReader reader(
        [name, quiet](SkeletonLogLevel level, const char* line)
        {
            if (level == SKELETON_LOG_PROBLEM)
            {
                std::string problem = line;
                // Strips trailing stops and newlines in any mix, so "bad size.\n" becomes "bad
                // size".
                while (!problem.empty() && (problem.back() == '.' || problem.back() == '\n'))
                    problem.pop_back();
                // Stands before the quiet test, so a problem is still said during a session even
                // though the trace stays silent.
                SayDataErrorOnce("Animation file \"" + name + "\": " + problem);
            }
            if (!quiet)
                TRACE_LINE(level == SKELETON_LOG_PROBLEM ? TRACE_ERROR : TRACE_PROGRESS, "animation: %s: %s",
                           name.c_str(), line);
        });
    // The trace level is read here once; changing it later does not reach a reader already made.
    reader.SetLogging(!quiet && gLog.GetLevel() >= TRACE_PROGRESS);
    return reader;
}

// The nodes in passes over the file's order, each pass taking those whose parent is made.
std::vector<int32_t> BuildOrder(const ActorData& data)
{
    // With parents {2, -1, 1} the first pass takes node 1, then node 2, and the second takes node
    // 0, giving {1, 2, 0}. Each round adds at least one node, so the loop ends.
    const size_t count = data.nodes.size();
    std::vector<int32_t> order;
    std::vector<bool> made(count, false);
    while (order.size() < count)
    {
        const size_t before = order.size();
        for (size_t i = 0; i < count; ++i)
        {
            const int32_t parent = data.nodes[i].parent;
            // A parent index outside the nodes counts as no parent, so such a node is taken in the
            // first pass as a root.
            const bool parentKnown = parent >= 0 && static_cast<size_t>(parent) < count;
            if (made[i] || (parentKnown && !made[static_cast<size_t>(parent)]))
                continue;
            made[i] = true;
            order.push_back(static_cast<int32_t>(i));
        }
        // For two nodes that are each other's parent no pass can start: node 0 is forced in here,
        // and the next pass takes node 1. The search for an unmade node succeeds because order is
        // still shorter than the node count.
        if (order.size() == before)
        {
            // Data made without the reader may hang nodes on a loop of parents: the first of
            // them becomes a root.
            const size_t first =
                static_cast<size_t>(std::find(made.begin(), made.end(), false) - made.begin());
            made[first] = true;
            order.push_back(static_cast<int32_t>(first));
        }
    }
    return order;
}

// A node's parent as the actor makes it: none when the parent is not made before it.
int32_t MadeParent(const ActorFileData& file, int32_t node)
{
    // Comparing actor numbers cuts the link that BuildOrder broke. With nodes 0 and 1 as each
    // other's parent and order {0, 1}, node 0 gets -1 and node 1 keeps parent 0. A node that is
    // its own parent also gets -1.
    const int32_t parent = file.data.nodes[static_cast<size_t>(node)].parent;
    if (parent < 0 || static_cast<size_t>(parent) >= file.data.nodes.size())
        return -1;
    return file.actorNode[static_cast<size_t>(parent)] < file.actorNode[static_cast<size_t>(node)] ? parent
                                                                                                   : -1;
}

// Flattens the mesh's first skinning layer into one run of bone slots and weights per vertex. It
// reads file.actorNode, which must be filled before the call. Null means the mesh has no skinning
// or no valid node, and BuildAnimationActor then adds no skinning deformer.
std::shared_ptr<const SkinWeights> MakeSkinWeights(const ActorFileData& file, const MeshData& mesh)
{
    if (mesh.skinning.empty() || mesh.node < 0 || static_cast<size_t>(mesh.node) >= file.data.nodes.size())
        return nullptr;
    const SkinningData& layer = mesh.skinning.front();
    auto weights = std::make_shared<SkinWeights>();
    const zelkMatrix meshBind = RowMatrixOf(file.data.nodes[static_cast<size_t>(mesh.node)].world);
    // Maps a file node to its slot in weights->bones, so each bone and its matrix is stored once,
    // in order of first use. Influences on nodes 7, 3 and 7 give the slots 0, 1 and 0.
    std::vector<int32_t> slotOf(file.data.nodes.size(), -1);
    for (int32_t v = 0; v < mesh.VertexCount(); ++v)
    {
        // Skinning is stored per original vertex, so the mesh's vertex is first led back to the
        // one it came from; without an entry it gets no influences.
        const int32_t original = static_cast<size_t>(v) < mesh.originalVertices.size()
                                     ? mesh.originalVertices[static_cast<size_t>(v)]
                                     : -1;
        // The entry after original marks the end of its run, so both must exist.
        if (original >= 0 && static_cast<size_t>(original) + 1 < layer.first.size())
        {
            for (int32_t i = layer.first[static_cast<size_t>(original)];
                 i < layer.first[static_cast<size_t>(original) + 1] &&
                 static_cast<size_t>(i) < layer.influences.size();
                 ++i)
            {
                const SkinInfluence& influence = layer.influences[static_cast<size_t>(i)];
                if (influence.bone < 0 || static_cast<size_t>(influence.bone) >= file.data.nodes.size())
                    continue;
                int32_t& slot = slotOf[static_cast<size_t>(influence.bone)];
                if (slot < 0)
                {
                    slot = static_cast<int32_t>(weights->bones.size());
                    // Stored as the actor's node number, since the file's index means nothing to a
                    // built actor.
                    weights->bones.push_back(file.actorNode[static_cast<size_t>(influence.bone)]);
                    zelkMatrix bindToBone;
                    // Combines the mesh node's bind matrix with the bone's inverse bind, so that a
                    // vertex goes from the mesh's space straight to the bone's.
                    zelkMath::Multiply(
                        meshBind,
                        RowMatrixOf(file.data.nodes[static_cast<size_t>(influence.bone)].inverseBind),
                        bindToBone);
                    weights->bindToBone.push_back(bindToBone);
                }
                weights->bone.push_back(slot);
                weights->weight.push_back(influence.weight);
            }
        }
        // Added for vertices without influences too, keeping one entry per vertex: influence
        // counts of 2, 0 and 1 add 2, 2 and 3.
        weights->first.push_back(static_cast<int32_t>(weights->bone.size()));
    }
    return weights;
}

} // namespace

// The steps depend on each other: BuildOrder needs the data in place, actorNode is the inverse of
// the order, and MakeSkinWeights uses actorNode.
std::shared_ptr<const ActorFileData> PrepareActorFile(ActorData data)
{
    auto file = std::make_shared<ActorFileData>();
    file->data = std::move(data);
    file->order = BuildOrder(file->data);
    file->actorNode.assign(file->data.nodes.size(), -1);
    // An order of {1, 2, 0} gives actorNode {2, 0, 1}.
    for (size_t n = 0; n < file->order.size(); ++n)
        file->actorNode[static_cast<size_t>(file->order[n])] = static_cast<int32_t>(n);
    // Both lists get an entry for every mesh, null skins included, so a mesh index of the data
    // fits them as well.
    for (const MeshData& mesh : file->data.meshes)
    {
        file->positions.push_back(std::make_shared<const std::vector<Vector3>>(mesh.positions));
        file->skins.push_back(MakeSkinWeights(*file, mesh));
    }
    for (const ExpressionPartData& part : file->data.expressionParts)
    {
        std::vector<std::shared_ptr<const MorphOffsets>>& offsets = file->morphs.emplace_back();
        for (const DeformData& deform : part.deforms)
        {
            auto morph = std::make_shared<MorphOffsets>();
            // Vertices and deltas are used in pairs, so the longer list is cut: five vertices with
            // three deltas give three offsets.
            const size_t count = std::min(deform.vertices.size(), deform.positionDeltas.size());
            morph->vertices.assign(deform.vertices.begin(),
                                   deform.vertices.begin() + static_cast<std::ptrdiff_t>(count));
            morph->offsets.assign(deform.positionDeltas.begin(),
                                  deform.positionDeltas.begin() + static_cast<std::ptrdiff_t>(count));
            offsets.push_back(std::move(morph));
        }
    }
    return file;
}

std::shared_ptr<const ActorFileData> ReadActorFile(const uint8_t* bytes, size_t size, const char* name)
{
    const std::string own = name != nullptr ? name : "";
    std::unique_ptr<ActorData> data = TraceReader(own).ReadActor(bytes, size, own);
    return data != nullptr ? PrepareActorFile(std::move(*data)) : nullptr;
}

std::unique_ptr<AnimationActor> BuildAnimationActor(const ActorFileData& file)
{
    const ActorData& data = file.data;
    auto actor = std::make_unique<AnimationActor>(data.name);
    actor->SetMultiplicationOrder(data.multiplicationOrder);
    // Nodes are added in file.order so that a parent exists when its child asks for it, and so
    // that the numbers in actorNode match those GetNode takes.
    for (const int32_t n : file.order)
    {
        const NodeData& source = data.nodes[static_cast<size_t>(n)];
        const int32_t parent = MadeParent(file, n);
        ActorNode* node = actor->AddNode(
            source.name.c_str(),
            parent >= 0 ? actor->GetNode(file.actorNode[static_cast<size_t>(parent)]) : nullptr,
            source.position);
        node->mRotation = source.rotation;
        node->mScale = source.scale;
    }
    // Comes after all nodes have their position, rotation and scale; the loop below then replaces
    // the bind matrices with the file's, so the two must not change places.
    actor->TakeBindPose();
    for (size_t n = 0; n < data.nodes.size(); ++n)
    {
        const NodeData& source = data.nodes[n];
        ActorNode* node = actor->GetNode(file.actorNode[n]);
        // The file's own bind pose, whose inverse the reader checked.
        node->mBindWorld = RowMatrixOf(source.world);
        node->mInverseBind = RowMatrixOf(source.inverseBind);
        // A node without a valid mesh stops here, after its bind matrices are set, because bones
        // need them even when they draw nothing.
        const int32_t mesh = source.renderMesh;
        if (mesh < 0 || static_cast<size_t>(mesh) >= data.meshes.size())
            continue;
        node->SetMesh(0, std::make_unique<ActorMesh>(file.positions[static_cast<size_t>(mesh)]));
        for (size_t p = 0; p < data.expressionParts.size(); ++p)
        {
            const ExpressionPartData& part = data.expressionParts[p];
            for (size_t d = 0; d < part.deforms.size(); ++d)
            {
                // One part may deform several nodes, so only the deforms naming this node by its
                // file index are added. The deformer gets the part's index p, which is also the
                // order in which the parts are added to the actor below.
                if (part.deforms[d].node == static_cast<int32_t>(n))
                    node->AddDeformer(
                        0, std::make_unique<MorphDeformer>(static_cast<int32_t>(p), file.morphs[p][d]));
            }
        }
        if (const std::shared_ptr<const SkinWeights>& skin = file.skins[static_cast<size_t>(mesh)])
            node->AddDeformer(0, std::make_unique<SkinningDeformer>(skin));
    }
    for (const ExpressionPartData& part : data.expressionParts)
    {
        ExpressionPart made;
        made.mName = part.name;
        made.mRangeMinimum = part.rangeMinimum;
        made.mRangeMaximum = part.rangeMaximum;
        for (const NodeTransformationData& change : part.transformations)
        {
            // Only the single change is dropped; the part itself is still added, so the parts'
            // indices stay as the morph deformers hold them.
            if (change.node < 0 || static_cast<size_t>(change.node) >= data.nodes.size())
                continue;
            made.mNodeChanges.push_back({file.actorNode[static_cast<size_t>(change.node)],
                                         change.positionOffset, change.scaleOffset, change.rotation});
        }
        actor->AddExpressionPart(std::move(made));
    }
    if (data.repositioningNode >= 0 && static_cast<size_t>(data.repositioningNode) < data.nodes.size())
        actor->SetRepositioningNode(
            actor->GetNode(file.actorNode[static_cast<size_t>(data.repositioningNode)]));
    actor->SetRepositioningMask(data.repositioningMask);
    return actor;
}

// Parses and prepares the bytes anew on each call, so two actors made this way share no data. For
// several actors of one file, keep the result of ReadActorFile and build from that.
std::unique_ptr<AnimationActor> ReadAnimationActor(const uint8_t* bytes, size_t size, const char* name)
{
    const std::shared_ptr<const ActorFileData> file = ReadActorFile(bytes, size, name);
    return file != nullptr ? BuildAnimationActor(*file) : nullptr;
}

std::unique_ptr<SkeletalMotion> ReadAnimationMotion(const uint8_t* bytes, size_t size, const char* name)
{
    const std::string own = name != nullptr ? name : "";
    const std::unique_ptr<MotionData> data = TraceReader(own).ReadMotion(bytes, size, own);
    return data != nullptr ? BuildAnimationMotion(*data) : nullptr;
}

std::unique_ptr<SkeletalMotion> BuildAnimationMotion(const MotionData& data)
{
    auto motion = std::make_unique<SkeletalMotion>(data.name, data.duration);
    for (const MotionPartData& part : data.parts)
    {
        MotionPart& built = motion->AddPart(part.name.c_str());
        built.mPosePosition = part.posePosition;
        built.mPoseRotation = part.poseRotation;
        built.mPoseScale = part.poseScale;
        for (const VectorKey& key : part.positions)
            built.mPosition.AddKey(key.time, key.value);
        for (const RotationKey& key : part.rotations)
            built.mRotation.AddKey(key.time, RotationOfKey(key));
        for (const VectorKey& key : part.scales)
            built.mScale.AddKey(key.time, key.value);
    }
    // Expressions and phonemes end in one list, expressions first, and nothing set here tells the
    // two kinds apart except the track names.
    for (const std::vector<FacialTrackData>* tracks : {&data.expressions, &data.phonemes})
    {
        for (const FacialTrackData& track : *tracks)
        {
            WeightTrack& built = motion->mExpressions.emplace_back();
            built.mName = track.name;
            // Key weights are scaled from 0..255 to 0..1: 255 gives 1.0 and 51 gives 0.2.
            for (const WeightKey& key : track.keys)
                built.mKeys.push_back({key.time, static_cast<float>(key.weight) / 255.0f});
        }
    }
    return motion;
}

} // namespace qorv
