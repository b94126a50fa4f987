/*
 * Holds one motion from the animation manager for a state, from Load until the next Load or
 * destruction, and plays it on the actor at each Enter.
 */
#include "app/animation/ObjectMotion.h"

#include "app/animation/AnimationActor.h"
#include "app/animation/AnimationLoader.h"
#include "app/animation/AnimationTrace.h"

namespace qorv
{

ObjectMotion::~ObjectMotion()
{
    gAnimMan.UnloadMotion(mMotion);
}

bool ObjectMotion::Load(AnimationActor* actor, const char* motionFile, bool makeSettings)
{
    if (mMotion != nullptr)
        gAnimMan.UnloadMotion(mMotion);
    mActor = actor;
    mMotion = gAnimMan.LoadMotion(motionFile);
    // mMotion is null from here on, so a later Enter plays nothing.
    if (mMotion == nullptr)
    {
        ANIMATION_TRACE(TRACE_PROGRESS, "Failed to load %s", motionFile != nullptr ? motionFile : "");
        return false;
    }
    if (makeSettings)
        mSettings = std::make_unique<PlaybackInfo>();
    return true;
}

void ObjectMotion::Enter(AnimState*)
{
    Play();
}

MotionInstance* ObjectMotion::Play() const
{
    if (mActor == nullptr || mMotion == nullptr)
        return nullptr;
    // Settings are read at each play, so an owner's changes apply from the next Enter.
    return mActor->PlayMotion(mMotion, mSettings != nullptr ? *mSettings : PlaybackInfo{});
}

} // namespace qorv
