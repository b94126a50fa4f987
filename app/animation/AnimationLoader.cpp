#include "app/animation/AnimationLoader.h"

#include "app/shell/Game.h"
#include "app/shell/Trace.h"

namespace qorv
{

AnimationLoader gAnimationLoader;

void AnimationLoader::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AnimationLoader::Init()");
}

void AnimationLoader::Restart()
{
    // The flow also restarts the animations while a session runs, when nothing may trace.
    if (gGame.GetState() != GSTATE_DYN)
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
