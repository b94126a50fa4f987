// What the cameras follow: the viewed car's pose, eye pose and velocity, and the frame times
// a camera steps with.
#pragma once

#include "engine/util/Vector3.h"

namespace qorv
{

class Slot;

// The viewed (current) slot, or null.
Slot* ViewedSlot();
// The car's position and angles as its graphics hold them; false without a viewed car.
bool GetViewedCarPose(Vector3* position, Vector3* orientation);
// The car's eye pose; false without a viewed car.
bool GetViewedCarEyePose(Vector3* position, Vector3* orientation);
// The car's world velocity, zero without a viewed car.
Vector3 GetViewedCarVelocity();
// The real frame time, s.
float CameraRealFrameTime();
// The game frame time, s; in replay playback the replay's step, whatever its direction.
float CameraGameFrameTime();

} // namespace qorv
