#include "app/animation/AnimationLoader.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "framework/GameGlobal.h"

#include <cctype>

namespace qorv
{

AnimationLoader gAnimationLoader;
GAME_GLOBAL(gAnimationLoader);

void AnimationLoader::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AnimationLoader::Init()");
}

void AnimationLoader::Restart()
{
    // The flow also restarts the animations while a session runs, when nothing may trace.
    if (gGameState.GetState() != GSTATE_DYN)
        TRACE_LINE(TRACE_PROGRESS, "Entered AnimationLoader::Restart()");
}

void AnimationLoader::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AnimationLoader::Post()");
}

void AnimationLoader::Update(float, bool)
{
}

namespace
{

struct AnimationRegistry
{
    std::map<std::string, AnimationLoader::SkeletonMaker> skeletons;
    std::map<std::string, SkeletalMotion> motions;
};

AnimationRegistry gAnimationRegistry;
GAME_GLOBAL(gAnimationRegistry);

AnimationRegistry& Registry()
{
    return gAnimationRegistry;
}

std::string AnimationFileKey(const char* name)
{
    std::string key = name != nullptr ? name : "";
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

void AnimationLoader::RegisterSkeleton(const char* fileName, SkeletonMaker maker)
{
    Registry().skeletons[AnimationFileKey(fileName)] = std::move(maker);
}

void AnimationLoader::RegisterMotion(const char* fileName, const SkeletalMotion& motion)
{
    Registry().motions[AnimationFileKey(fileName)] = motion;
}

AnimationActor* AnimationLoader::LoadActor(const char* fileName, int32_t)
{
    const auto found = Registry().skeletons.find(AnimationFileKey(fileName));
    if (found == Registry().skeletons.end())
        return nullptr;
    return found->second().release();
}

SkeletalMotion* AnimationLoader::LoadMotion(const char* fileName)
{
    const auto found = Registry().motions.find(AnimationFileKey(fileName));
    if (found == Registry().motions.end())
        return nullptr;
    return new SkeletalMotion(found->second);
}

} // namespace qorv
