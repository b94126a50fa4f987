// The sample cars' driver at the wheel: his skeleton, motions and meshes. The cars are driven
// from the left with the steering wheel of type 1 (the vehicle files' defaults), so the files
// are the ones the game looks for then: "FPDriver_A.lma" and "ExtDriver_A.lma" (the driver
// seen from his cockpit, arms and legs, and the one seen from outside, with his body), their
// steering motions "FPDriverLHD_M01.lma" and "ExtDriver_M01.lma" (the hands on the rim from
// full lock one way at 0 s to the other at 2 s) and their shifts "FPDriver-ShiftR_M.lma" and
// "ExtDriver-ShiftR_M.lma" (the right hand at the gear stick), in the animations' driver
// folder; the meshes of the instances "FPDRIVER" and "EXTDRIVERBODY", vertex for vertex the
// actors' own, and the helmet "EXTDRIVERHEAD" that the head's node carries.
#pragma once

#include "tools/trackgen/SampleScene.h"

#include <string>
#include <vector>

namespace tools
{

// The seat's hip point in the car's frame, where both driver instances stand.
inline constexpr float kSampleDriverSeat[3] = {0.37f, 0.40f, -0.17f};
// The gear stick's knob in the car's frame (the vehicle files' ShiftStickPosition).
inline constexpr float kSampleShiftStickPos[3] = {0.14f, 0.56f, -0.40f};
inline constexpr int32_t kSampleSteeringWheelType = 1;

std::vector<SampleFile> MakeSampleDriverFiles();
// The three instances' meshes, each as its file name in the car's archive and its bytes.
std::vector<SampleFile> SampleDriverMeshFiles();
// The generation file's lines of the three instances below the car's body.
std::string SampleDriverInstances();

} // namespace tools
