// The sample touring cars' own shapes, in the car's frame (x left, y up, z rearwards, the
// origin on the ground under the middle of the car): a body of a bonnet, a cabin with its
// windows, a boot and wheel arches round the wheels, in its livery's side projection; the
// tyres and the rims that turn with them; the cockpit seen from the driver's seat (the
// dashboard, the pillars and the roof round the windscreen, the bonnet ahead, the gear stick)
// and its steering wheel; the cabin seen through the body's glass. The body keeps the box the cars have always collided with: x -0.88 .. 0.88, y 0.12 ..
// 1.36, z -2.2 .. 2.2, and a tyre its 0.31 m radius and 0.2 m width; the boxes themselves stay
// the meshes the cars collide and their wheels fly through (SampleCar.cpp).
#pragma once

#include "engine/graphics/zelkMesh.h"

#include <memory>

namespace tools
{

// The steering wheel's hub in the car's frame and its rim's radius.
inline constexpr float kSampleSteeringWheelPos[3] = {0.36f, 0.75f, -0.55f};
inline constexpr float kSampleSteeringRimRadius = 0.17f;

std::unique_ptr<zelkMesh> SampleCarBody(const char* name, const char* material);
// A tyre about its axle (the x axis); flat: the thin one of the two-dimensional wheels.
std::unique_ptr<zelkMesh> SampleTyre(const char* name, bool flat);
// The rim inside the tyre, its spokes on both faces, turning with the tyre.
std::unique_ptr<zelkMesh> SampleRim(const char* name);
// The cockpit about the car's origin; the bonnet in the body's material.
std::unique_ptr<zelkMesh> SampleCockpit(const char* name, const char* bodyMaterial);
// The cabin's lining, seats, dashboard and gear stick as seen from outside through the glass.
std::unique_ptr<zelkMesh> SampleInterior(const char* name);
// The steering wheel about its hub, its rim in its own x-y plane (it turns about z).
std::unique_ptr<zelkMesh> SampleSteeringWheel(const char* name);

} // namespace tools
