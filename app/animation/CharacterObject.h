// An animated figure of the game's animation layer: a skeleton bound to a mesh instance, a
// position and heading on the track, switched on (shown) or off (hidden), and a state machine
// whose states each play one motion. The pit marshal is one.
#pragma once

#include "app/animation/AnimStateMachine.h"
#include "app/animation/AnimationActor.h"
#include "app/animation/SkeletalMotion.h"
#include "engine/util/Vector3.h"

#include <string>

class zelkInstance;

namespace qorv
{

class HTreePoly;

class CharacterObject : public AnimStateMachine
{
public:
    CharacterObject() = default;
    ~CharacterObject() override;
    CharacterObject(const CharacterObject&) = delete;
    CharacterObject& operator=(const CharacterObject&) = delete;

    // Loads the skeleton of the description and binds it to the instance; false on failure.
    bool Load(const char* description, zelkInstance* instance);
    void SetPosition(const Vector3& position, float heading);
    // Switched on shows the instance, off hides it.
    void SetEnabled(bool on);
    bool IsEnabled() const { return mEnabled; }
    // Puts the root on the track surface under it.
    void StickToGround();
    // Each frame: the object's state, then its motions.
    void Update(float dt) override;
    // A new session: back to the object's first state.
    virtual void Restart() {}

    AnimationActor* mSkeleton = nullptr;
    zelkInstance* mInstance = nullptr;
    Vector3 mPosition;
    float mHeading = 0.0f;

protected:
    bool mEnabled = false;
    const HTreePoly* mSurface = nullptr;
};

} // namespace qorv
