// What runs on an actor's skeleton after its motions have posed it and before its meshes are
// deformed: a controller holds its actor and an enabled flag (on when made), and moves nodes
// by their world matrices. The actor owns its controllers and runs the enabled ones in the
// order they were added.
#pragma once

#include <cstdint>
#include <memory>

namespace qorv
{

class AnimationActor;

class Controller
{
public:
    explicit Controller(AnimationActor* owner) : mOwner(owner) {}
    virtual ~Controller() = default;
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    virtual void Update() = 0;
    // A copy bound to another actor; null when this controller cannot be bound to it.
    virtual std::unique_ptr<Controller> Clone(AnimationActor* owner) const = 0;
    virtual uint32_t GetType() const = 0;
    virtual const char* GetTypeString() const = 0;
    virtual void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }
    AnimationActor* GetOwner() const { return mOwner; }

protected:
    AnimationActor* mOwner;
    bool mEnabled = true;
};

} // namespace qorv
