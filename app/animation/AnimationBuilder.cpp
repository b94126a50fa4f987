#include "app/animation/AnimationBuilder.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "engine/animation/SkeletonFileReader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The reader's reports go to the trace's progress lines, formatted only when the trace writes
// them, and its problems to its error lines. Nothing traces while a session runs.
SkeletonFileReader TraceReader(const std::string& name)
{
    const bool quiet = gGameState.GetState() == GSTATE_DYN;
    SkeletonFileReader reader(
        [name, quiet](SkeletonLogLevel level, const char* line)
        {
            if (!quiet)
                TRACE_LINE(level == SKELETON_LOG_PROBLEM ? TRACE_ERROR : TRACE_PROGRESS, "animation: %s: %s",
                           name.c_str(), line);
        });
    reader.SetLogging(!quiet && gLog.GetLevel() >= TRACE_PROGRESS);
    return reader;
}

} // namespace

std::unique_ptr<AnimationActor> ReadAnimationActor(const uint8_t* bytes, size_t size, const char* name)
{
    const std::string own = name != nullptr ? name : "";
    const std::unique_ptr<ActorData> data = TraceReader(own).ReadActor(bytes, size, own);
    return data != nullptr ? BuildAnimationActor(*data) : nullptr;
}

std::unique_ptr<SkeletalMotion> ReadAnimationMotion(const uint8_t* bytes, size_t size, const char* name)
{
    const std::string own = name != nullptr ? name : "";
    const std::unique_ptr<MotionData> data = TraceReader(own).ReadMotion(bytes, size, own);
    return data != nullptr ? BuildAnimationMotion(*data) : nullptr;
}

std::unique_ptr<AnimationActor> BuildAnimationActor(const ActorData& data)
{
    auto actor = std::make_unique<AnimationActor>(data.name);
    // In passes over the nodes in file order, each taking those whose parent is made.
    const size_t count = data.nodes.size();
    std::vector<ActorNode*> made(count, nullptr);
    size_t left = count;
    while (left > 0)
    {
        const size_t before = left;
        for (size_t i = 0; i < count; ++i)
        {
            const int32_t number = data.nodes[i].parent;
            const bool parentKnown = number >= 0 && static_cast<size_t>(number) < count;
            ActorNode* parent = parentKnown ? made[static_cast<size_t>(number)] : nullptr;
            if (made[i] != nullptr || (parentKnown && parent == nullptr))
                continue;
            made[i] = actor->AddNode(data.nodes[i].name.c_str(), parent, data.nodes[i].position);
            --left;
        }
        if (left == before)
        {
            // Data made without the reader may hang nodes on a loop of parents: the first of
            // them becomes a root.
            const size_t first =
                static_cast<size_t>(std::find(made.begin(), made.end(), nullptr) - made.begin());
            made[first] = actor->AddNode(data.nodes[first].name.c_str(), nullptr, data.nodes[first].position);
            --left;
        }
    }
    return actor;
}

std::unique_ptr<SkeletalMotion> BuildAnimationMotion(const MotionData& data)
{
    auto motion = std::make_unique<SkeletalMotion>(data.name, data.duration);
    for (const MotionPartData& part : data.parts)
    {
        MotionPart& built = motion->mParts.emplace_back();
        built.mNodeName = part.name;
        for (const VectorKey& key : part.positions)
            built.mPosition.AddKey(key.time, key.value);
    }
    return motion;
}

} // namespace qorv
