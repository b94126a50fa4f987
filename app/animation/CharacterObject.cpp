#include "app/animation/CharacterObject.h"

#include "app/animation/AnimationLoader.h"
#include "app/track/HTree.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/util/Rotation.h"

namespace qorv
{

CharacterObject::~CharacterObject()
{
    AnimationLoader().UnloadActor(mSkeleton);
}

bool CharacterObject::Load(const char* description, zelkInstance* instance)
{
    AnimationLoader loader;
    loader.UnloadActor(mSkeleton);
    mSkeleton = loader.LoadActor(description, 1);
    if (mSkeleton == nullptr || !mSkeleton->ConnectInstance(instance))
        return false;
    mInstance = instance;
    return true;
}

void CharacterObject::SetPosition(const Vector3& position, float heading)
{
    mPosition = position;
    mHeading = heading;
    if (mSkeleton != nullptr)
    {
        mSkeleton->mRootPosition = position;
        mSkeleton->SetRootRotation(EulerToQuaternion({0.0f, heading, 0.0f}));
    }
    if (mInstance != nullptr)
        mInstance->SetPositionAndOrientation(position.x, position.y, position.z, 0.0f, heading, 0.0f);
}

void CharacterObject::SetEnabled(bool on)
{
    mEnabled = on;
    if (mInstance != nullptr)
        mInstance->SetVisible(on ? 1 : 0, on ? 1 : 0, 1);
}

void CharacterObject::Update(float dt)
{
    AnimStateMachine::Update(dt);
    if (mSkeleton != nullptr)
        mSkeleton->Update(dt);
}

void CharacterObject::StickToGround()
{
    HTreeQuery query;
    query.Set(mPosition.x, mPosition.y, mPosition.z, 1000000.0, mSurface);
    mSurface = gHTree.FindPoly(query);
    if (mSurface == nullptr)
        return;
    mPosition.y = static_cast<float>(query.height);
    SetPosition(mPosition, mHeading);
}

} // namespace qorv
