// An animated figure: an animated object with a default motion state for its kind and its
// skeleton's root node "Bip01". The flag marshal, the pit marshal and the spectator are ones.
#pragma once

#include "app/animation/AnimationObject.h"
#include "app/animation/ObjectMotion.h"

namespace qorv
{

class ActorNode;

class CharacterObject : public AnimationObject
{
public:
    bool Load(const char* actorFile, zelkInstance* instance,
              const std::vector<std::string>* motions) override;
    // The root node's position in the actor's space; (0, 0, 0) without the node.
    Vector3 GetRootPosition() const;
    // Puts the instance's height where the surface lies under the root.
    void PlaceOnGroundAtRoot();

    ObjectMotion mDefaultMotion;
    ActorNode* mRoot = nullptr;
};

} // namespace qorv
