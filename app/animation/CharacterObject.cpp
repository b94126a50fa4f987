/*
 * Adds the skeleton's root to an animated object, so that a figure whose root stands away from its
 * origin can be grounded where the root is.
 */
#include "app/animation/CharacterObject.h"

#include "app/animation/AnimationActor.h"
#include "engine/util/Rotation.h"

namespace qorv
{

bool CharacterObject::Load(const char* actorFile, zelkInstance* instance,
                           const std::vector<std::string>* motions)
{
    if (!AnimationObject::Load(actorFile, instance, motions))
        return false;
    mRoot = mActor->FindNodeByName(kRootNodeName);
    return true;
}

Vector3 CharacterObject::GetRootPosition() const
{
    return mRoot != nullptr ? mRoot->GetWorldPosition() : Vector3{};
}

void CharacterObject::PlaceOnGroundAtRoot()
{
    Vector3 p = GetPosition();
    const float heading = GetHeading();
    // The root's offset is turned by the heading before the position is added; only the height
    // found there is kept.
    const Vector3 under = Matrix3Transform(EulerToMatrix({0.0f, heading, 0.0f}), GetRootPosition()) + p;
    p.y = GetGroundPoint(under).y;
    SetPosition(p, heading);
}

} // namespace qorv
