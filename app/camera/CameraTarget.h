// What the cameras follow: the viewed car's pose, eye pose and velocity, and the frame times
// a camera steps with.
#pragma once

#include "engine/util/Vector3.h"

namespace qorv
{

class Slot;

// The viewed (current) slot, or null.
Slot* ViewedSlot();
// The viewed slot when it holds a car, else null: a session without cars (multiplayer run
// without a network game) still has a current slot, an empty one.
Slot* ViewedCar();
// The car's position and angles as its graphics hold them. Without a viewed car the pole
// position's spot stands in, so that the trackside cameras show the start of the grid; false
// when the track has none either.
bool GetViewedCarPose(Vector3* position, Vector3* orientation);
// The car's eye pose, or the pole position's spot as above; false when there is neither.
bool GetViewedCarEyePose(Vector3* position, Vector3* orientation);
// The car's world velocity, zero without a viewed car.
Vector3 GetViewedCarVelocity();
// The real frame time, s.
float CameraRealFrameTime();
// The game frame time, s; in replay playback the replay's step, whatever its direction.
float CameraGameFrameTime();

} // namespace qorv
