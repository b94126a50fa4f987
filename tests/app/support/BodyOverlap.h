// How far two cars' bodies overlap, as the race soak and its checks measure it.
#pragma once

namespace qorv
{
class Vehicle;
}

namespace test
{

// How far the two cars' body boxes overlap across the axis that separates them best, in the
// horizontal plane; 0 or less when apart. Both cars are taken at time (simulation seconds),
// each moved on or back from its last state as it is shown: the player's detailed car is
// stepped between the 40 Hz updates that move the computer cars, so after a frame its state is
// nine of its steps ahead of theirs (half a metre at 25 m/s), and two cars are only measured
// against each other at one time.
float BodyOverlap(const qorv::Vehicle& a, const qorv::Vehicle& b, float time);

} // namespace test
