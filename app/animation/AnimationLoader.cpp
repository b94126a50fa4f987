#include "app/animation/AnimationLoader.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "framework/GameGlobal.h"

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

} // namespace qorv
