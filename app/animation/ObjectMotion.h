// A state of an animated object that plays one motion on the object's actor when it is
// entered; the motion is loaded and released through the animation manager.
#pragma once

#include "app/animation/AnimStateMachine.h"
#include "app/animation/MotionSystem.h"

#include <memory>

namespace qorv
{

class AnimationActor;
class MotionInstance;
class SkeletalMotion;

class ObjectMotion : public AnimState
{
public:
    ObjectMotion() = default;
    ~ObjectMotion() override;
    ObjectMotion(const ObjectMotion&) = delete;
    ObjectMotion& operator=(const ObjectMotion&) = delete;

    // Releases the motion held, then loads the file's for the actor; with makeSettings the
    // state gets settings of its own (the runtime's defaults, for its owner to change), else it
    // plays with the defaults. False, with a trace line, when there is no such motion.
    bool Load(AnimationActor* actor, const char* motionFile, bool makeSettings);
    void Enter(AnimState* previous) override;
    // Plays the motion on the actor; the playing instance, or null without actor or motion.
    MotionInstance* Play() const;

    AnimationActor* mActor = nullptr;
    SkeletalMotion* mMotion = nullptr;
    std::unique_ptr<PlaybackInfo> mSettings;
};

} // namespace qorv
