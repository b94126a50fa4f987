// The pit marshal: one animated figure in the pit lane beside the player's garage. It waits
// (shown) until the player's car stops at its garage spot, plays its arrival once and keeps
// out of sight (outside the menus) until the car's pit state is back to none.
#pragma once

#include "app/animation/CharacterObject.h"

namespace qorv
{

class Slot;

class PitMarshal : public CharacterObject
{
public:
    // Loads the figure; motions are the waiting motion and the arrivals for left-handed and
    // right-handed pits (a list of fewer names plays none of them). False when the figure
    // cannot be loaded.
    bool Load(const char* actorFile, zelkInstance* instance,
              const std::vector<std::string>* motions) override;
    // Back to waiting, shown.
    void Reset() override;
    // Stands 1.5 m along the pit lane and 4 m across from the garage spot, facing it. Without
    // a pit-lane waypoint it stays where it is, hidden.
    void PlaceAtBox();
    // Once a frame: follows the player's car, then the current state's update.
    void Update(float dt) override;

    ObjectMotion mWaiting;
    ObjectMotion mArrival;
    // The player's slot; null when there is none.
    Slot* mSlot = nullptr;
    // True while the arrival state is current.
    bool mArrived = false;

private:
    void EnterWaiting();
    void EnterArrival();
    // Step 2 of both states: hidden until the pit state is back to none.
    void FollowPitState();
};

} // namespace qorv
